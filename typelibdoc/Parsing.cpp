// Reading a type library into the records of CVelCOMTlibToolbox, keeping
// them in m_mapTypes and freeing them.

#include "typelibdoc/CVelCOMTlibToolbox.h"

#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/OutputRoute.h"
#include "platform/oleaut/Bstr.h"
#include "platform/core/Thread.h"
#include "text/CPath.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// Bases nested deeper than this only come from damaged libraries.
constexpr int kMaxParseDepth = 128;
// Room for the longest text of the kind renderers.
constexpr int kKindTextLength = 32;
// Compared as text with what VelUuidToString produced. Enums and records whose type info carries
// no GUID arrive with this key and are given a fresh one when they are collected.
constexpr const WCHAR* kNilGuid = u"00000000-0000-0000-0000-000000000000";
// The two halves of a dual interface share one GUID. The suffix gives the TKIND_INTERFACE record a
// key of its own in m_mapTypes, so it can stand beside the dispinterface stored under the bare
// GUID.
constexpr const WCHAR* kInterfaceKeySuffix = u"_interface";

// The folder the pages land in: the output folder's text is glued to their names.
std::filesystem::path PagesFolderOf(const CString& outputFolder) {
    // The added "x" stands for the start of a page name, so parent_path cuts at the right place:
    // "out/" becomes "out/x" and gives "out", while "out/doc_" becomes "out/doc_x" and also gives
    // "out". Empty text leaves "x" without a parent, which the next line turns into the current
    // folder.
    const std::filesystem::path folder = lumora::ToStdPath((outputFolder + u"x").View()).parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

struct Documentation {
    CString strName;
    CString strDoc;
    DWORD dwHelpContext = 0;
};

// MEMBERID_NIL as memid asks for the text of the type itself, any other id for that of one member.
// When the call fails the result is empty strings and a zero help context, so callers need no
// check of their own.
Documentation ReadDocumentation(ITypeInfo* pTypeInfo, MEMBERID memid) {
    BSTR name = nullptr;
    BSTR doc = nullptr;
    Documentation result;
    if (SUCCEEDED(pTypeInfo->GetDocumentation(memid, &name, &doc, &result.dwHelpContext, nullptr))) {
        result.strName = CString(lumora::TakeBstr(name));
        result.strDoc = CString(lumora::TakeBstr(doc));
    } else {
        // The call received a pointer straight into result, so the field is reset in case
        // something was written there before the failure.
        result.dwHelpContext = 0;
    }
    return result;
}

// What every type record begins with.
struct TypeValues {
    CString strGUID;
    CString strVersion;
    Documentation doc;
};

// Allocates a record of the wanted kind and fills the fields the kinds share; the version is
// copied only into kinds that have a strVersion field. The raw pointer belongs to the caller,
// which in ParseType hands it on through AppendEntry.
template <typename Record>
Record* NewTypeRecord(const TypeValues& values) {
    auto* record = new Record;
    record->strName = values.doc.strName;
    record->strGUID = values.strGUID;
    record->strDoc = values.doc.strDoc;
    record->dwHelpContext = values.doc.dwHelpContext;
    if constexpr (requires { record->strVersion; }) record->strVersion = values.strVersion;
    return record;
}

// Reduces each flag bit to 0 or 1, so the fields hold plain truth values and not the mask:
// TYPEFLAG_FHIDDEN is 0x10, yet bHidden becomes 1.
template <typename Record>
void SetTypeFlags(Record* record, WORD typeFlags) {
    record->bHidden = (typeFlags & TYPEFLAG_FHIDDEN) ? 1 : 0;
    record->bDual = (typeFlags & TYPEFLAG_FDUAL) ? 1 : 0;
    record->bNonExtensible = (typeFlags & TYPEFLAG_FNONEXTENSIBLE) ? 1 : 0;
    record->bOleAutomation = (typeFlags & TYPEFLAG_FOLEAUTOMATION) ? 1 : 0;
    record->bRestricted = (typeFlags & TYPEFLAG_FRESTRICTED) ? 1 : 0;
}

// The value of an enumeration constant. Only a VAR_CONST carries one; the
// narrower integer forms are widened by their own sign.
LONG ConstantValue(const VARDESC& desc) {
    // lpvarValue shares a union with the instance offset, so varkind has to be tested before the
    // pointer is looked at.
    if (desc.varkind != VAR_CONST || !desc.lpvarValue) return 0;
    const VARIANT& value = *desc.lpvarValue;
    switch (value.vt) {
    // The cast fixes the sign whether plain char is signed or not: the byte 0xFF gives -1 here and
    // 255 in the VT_UI1 case below. In the same way VT_BOOL, read through iVal, gives -1 for true.
    case VT_I1: return static_cast<signed char>(value.cVal);
    case VT_UI1: return value.bVal;
    case VT_I2:
    case VT_BOOL: return value.iVal;
    case VT_UI2: return value.uiVal;
    default: return value.lVal;
    }
}

const WCHAR* InvokeAttributeWord(int invokeKind) {
    switch (invokeKind) {
    case INVOKE_FUNC: return u"func";
    case INVOKE_PROPERTYGET: return u"propget";
    case INVOKE_PROPERTYPUT: return u"propput";
    case INVOKE_PROPERTYPUTREF: return u"propputref";
    default: return u"";
    }
}

// QueryInterface, AddRef, Release, GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke.
bool IsDispatchBaseMember(MEMBERID memid) {
    static constexpr MEMBERID kMembers[] = {0x60000000, 0x60000001, 0x60000002, 0x60010000,
                                            0x60010001, 0x60010002, 0x60010003};
    return std::find(std::begin(kMembers), std::end(kMembers), memid) != std::end(kMembers);
}

bool IsNilKey(const CString& key) { return key.IsEmpty() || key == kNilGuid; }

}  // namespace

CVelCOMTlibToolbox::CVelCOMTlibToolbox() = default;

// Cleanup leaves the library kept by IsContainTypeLib alone, because ParseTypelibInfoFromFile
// calls it before asking for that library. The second call is what releases it here.
CVelCOMTlibToolbox::~CVelCOMTlibToolbox() {
    Cleanup();
    DropCheckedTypeLib();
}

// Runs DocumentTypeLib and sends its warnings and unwritten pages to the debug output. The result
// is 0 whatever the report holds, so a caller that has to react to failures needs DocumentTypeLib
// itself.
int CVelCOMTlibToolbox::ParseTypelibInfoFromFile(CString strFile, CString strOutputFolder, CXML* pParent) {
    const lumora::JobReport report = DocumentTypeLib(strFile, strOutputFolder, pParent);
    for (const CString& warning : report.warnings) OutputDebugStringW(u"Type library: " + warning + u"\r\n");
    for (const lumora::OutputReport::Failure& failure : report.output.notWritten)
        OutputDebugStringW(u"Type library: cannot write " + lumora::FromStdPath(failure.file) + u"\r\n");
    return 0;
}

// Reads the library into m_mapTypes first and writes pages only when that worked. While it runs,
// m_report and m_arrFailedPages collect what goes wrong; both are emptied at the start and moved
// out at the end, so one job's findings don't reach the next.
lumora::JobReport CVelCOMTlibToolbox::DocumentTypeLib(CString strFile, CString strOutputFolder, CXML* pParent) {
    m_report = {};
    m_arrFailedPages.clear();
    if (ParseTypelibInfoFromFile(strFile) != 0) {
        m_report.Fail(u"cannot read the types of " + strFile);
        return std::exchange(m_report, {});
    }
    // The pages go through the sink of the folder they land in (the caller's,
    // when it has one): a link there is refused, never followed. A folder that
    // cannot be made fails every page.
    const lumora::Expected<std::unique_ptr<lumora::JobOutput>> output = lumora::JobOutput::Open(PagesFolderOf(strOutputFolder));
    TLib2XMLByGroup(strOutputFolder, pParent);
    lumora::JobReport report = std::exchange(m_report, {});
    // Stays empty when the sink could not be opened. Each failed page then finds no match below
    // and gets the general EIO entry.
    lumora::OutputReport noted;
    if (output) noted = (*output)->Report();
    report.output.written = std::move(noted.written);
    // The pages in page order, each with the sink's reason when it has one.
    for (const CString& page : std::exchange(m_arrFailedPages, {})) {
        const std::filesystem::path path = lumora::ToStdPath(page.View());
        // Both sides are normalized before the comparison, so "out/./a.xml" and "out/a.xml" count
        // as the same page. This is a comparison of text only; the disk is not consulted.
        const auto same = std::find_if(noted.notWritten.begin(), noted.notWritten.end(),
                                       [&path](const lumora::OutputReport::Failure& f) {
                                           return f.file.lexically_normal() == path.lexically_normal();
                                       });
        if (same == noted.notWritten.end()) {
            report.output.notWritten.push_back({path, lumora::Error{EIO, "cannot write " + path.native()}});
            continue;
        }
        // The entry is moved out before it is erased, since erase invalidates the iterator.
        // Erasing it also keeps the loop after this one from reporting the same page twice.
        report.output.notWritten.push_back(std::move(*same));
        noted.notWritten.erase(same);
    }
    for (lumora::OutputReport::Failure& other : noted.notWritten) report.output.notWritten.push_back(std::move(other));
    return report;
}

// Tells whether the file loads as a type library: 1 if so, otherwise 0. A loaded library is kept
// with its path and stamp, so that a following parse of the same file need not load it again. The
// call also frees all records read earlier, through Cleanup.
int CVelCOMTlibToolbox::IsContainTypeLib(CString strFile) {
    DropCheckedTypeLib();
    m_strFile = strFile;
    // Stamped before loading: a file changed meanwhile does not match afterwards.
    const std::optional<lumora::FileStamp> stamp = lumora::StampOf(lumora::ToStdPath(strFile.View()));
    const HRESULT hr = LoadTypeLib(m_strFile, &m_pTypeLib);
    const int contains = SUCCEEDED(hr) && m_pTypeLib ? 1 : 0;
    if (contains && stamp) {
        // Moving the pointer out of m_pTypeLib keeps the Cleanup below from releasing it. Without
        // a stamp the library is not kept, as a later change of the file could not be noticed, and
        // Cleanup then releases it.
        m_pCheckedTypeLib = std::exchange(m_pTypeLib, nullptr);
        m_strCheckedFile = strFile;
        m_checkedStamp = stamp;
    }
    Cleanup();
    return contains;
}

// Hands over the kept library, with its reference, if path and stamp still match; otherwise
// returns null. The kept state is gone after the call either way, so it serves one parse at most.
// A file that can no longer be stamped does not match, because m_checkedStamp holds a value
// whenever a library is kept.
ITypeLib* CVelCOMTlibToolbox::TakeCheckedTypeLib(const CString& strFile) {
    ITypeLib* lib = nullptr;
    if (m_pCheckedTypeLib && strFile == m_strCheckedFile &&
        lumora::StampOf(lumora::ToStdPath(strFile.View())) == m_checkedStamp)
        lib = std::exchange(m_pCheckedTypeLib, nullptr);
    DropCheckedTypeLib();
    return lib;
}

void CVelCOMTlibToolbox::DropCheckedTypeLib() {
    if (m_pCheckedTypeLib) m_pCheckedTypeLib->Release();
    m_pCheckedTypeLib = nullptr;
    m_strCheckedFile.Empty();
    m_checkedStamp.reset();
}

// Fills m_mapTypes from the file, one type description after the other. It returns 0 with the
// records in place and the library released, or -1 after Cleanup has emptied the map. A single
// type description that cannot be fetched fails the whole library.
int CVelCOMTlibToolbox::ParseTypelibInfoFromFile(CString strFile) {
    Cleanup();
    m_strFile = strFile;
    // A library without these must not show the values of the one read before.
    m_strLibGUID.Empty();
    m_strLibDoc.Empty();
    m_strHelpFile.Empty();
    m_dwHelpContext = 0;
    m_wMajorVer = m_wMinorVer = 0;

    m_pTypeLib = TakeCheckedTypeLib(m_strFile);
    // A library taken over from IsContainTypeLib needs no loading, so hr is set to S_OK to pass
    // the check that follows.
    HRESULT hr = m_pTypeLib ? S_OK : LoadTypeLib(m_strFile, &m_pTypeLib);
    if (FAILED(hr) || !m_pTypeLib) {
        Cleanup();
        DisplayError(hr);
        return -1;
    }
    hr = m_pTypeLib->QueryInterface(IID_ITypeLib2, reinterpret_cast<void**>(&m_pTypeLib2));
    if (FAILED(hr) || !m_pTypeLib2) {
        Cleanup();
        DisplayError(hr);
        return -1;
    }
    // From here on m_pTypeLib2 holds the library through its own reference. The pointer is set to
    // null so that a later Cleanup does not release it a second time.
    m_pTypeLib->Release();
    m_pTypeLib = nullptr;

    BSTR doc = nullptr;
    BSTR helpFile = nullptr;
    DWORD helpContext = 0;
    // The index -1 asks for the documentation of the library itself and not of one of its types.
    if (SUCCEEDED(m_pTypeLib2->GetDocumentation(-1, nullptr, &doc, &helpContext, &helpFile))) {
        m_strLibDoc = CString(lumora::TakeBstr(doc));
        m_dwHelpContext = helpContext;
        const CString helpPath = CString(lumora::TakeBstr(helpFile));
        if (!helpPath.IsEmpty()) {
            CPath path;
            path.SetPath(helpPath);
            m_strHelpFile = path.GetFileName();
        }
    }

    if (FAILED(m_pTypeLib2->GetLibAttr(&m_pLibAttr)) || !m_pLibAttr) {
        Cleanup();
        return -1;
    }
    VelUuidToString(&m_pLibAttr->guid, m_strLibGUID);
    m_wMajorVer = m_pLibAttr->wMajorVerNum;
    m_wMinorVer = m_pLibAttr->wMinorVerNum;
    // The attributes have to go back to the library they came from while it is still held.
    // Clearing the pointer afterwards keeps Cleanup from returning them again.
    m_pTypeLib2->ReleaseTLibAttr(m_pLibAttr);
    m_pLibAttr = nullptr;

    const UINT count = m_pTypeLib2->GetTypeInfoCount();
    if (count == 0) {
        Cleanup();
        return -1;
    }

    m_nEnumCount = m_nRecordCount = m_nDispatchCount = m_nInterfaceCount = m_nCoclassCount = 0;
    // Has to come before the loop: the parse methods called from there look in m_readAhead first
    // and read a type themselves only when it is not found.
    ReadMembersAhead(m_pTypeLib2, count);
    tagParseTypeResults results;
    for (UINT i = 0; i < count; ++i) {
        ITypeInfo* pTypeInfo = nullptr;
        hr = m_pTypeLib2->GetTypeInfo(i, &pTypeInfo);
        if (FAILED(hr) || !pTypeInfo) {
            DisplayError(hr);
            CleanupParseTypeResultSet(&results);
            DropReadAhead();
            Cleanup();
            return -1;
        }
        // Deletes the entries of the previous round but not their records, which
        // CollectParseResult has already moved into m_mapTypes or freed. Collecting after each
        // type also lets FindReadType find the earlier types in the map.
        CleanupParseTypeResultSet(&results);
        ParseType(pTypeInfo, &results, 1);
        CollectParseResult(&results);
        pTypeInfo->Release();
    }
    // Readings no parse asked for are still in the map, each with a reference to its type
    // description, so they are freed before the library is let go.
    DropReadAhead();
    m_pTypeLib2->Release();
    m_pTypeLib2 = nullptr;
    CleanupParseTypeResultSet(&results);
    return 0;
}

// ---- Members read ahead ----

namespace {

// The smallest number of types worth starting threads for: with 31 types everything is read in the
// main loop, with 32 the members are read ahead.
constexpr std::size_t kTypesForReadAhead = 32;
constexpr unsigned kMaxReadAheadWorkers = 8;

// The interface half of a dual dispinterface, AddRef'd; null for any other type.
ITypeInfo* InterfaceHalfOf(ITypeInfo* pTypeInfo, const TYPEATTR& attr) {
    // Index -1 is how a dual dispinterface names its other half. It is asked for only when the
    // dual flag is set, and a failure on the way counts as having no half.
    if (attr.typekind != TKIND_DISPATCH || !(attr.wTypeFlags & TYPEFLAG_FDUAL)) return nullptr;
    HREFTYPE refType = 0;
    ITypeInfo* half = nullptr;
    if (FAILED(pTypeInfo->GetRefTypeOfImplType(static_cast<UINT>(-1), &refType))) return nullptr;
    if (FAILED(pTypeInfo->GetRefTypeInfo(refType, &half))) return nullptr;
    return half;
}

}  // namespace

// Reads the members of the types on several threads and leaves them in m_readAhead, keyed by the
// pointer of the type description. The later parse finds them only if the library hands out the
// same pointer again; otherwise it reads the type itself. Types that fail here are left out and so
// also fall to the main loop.
void CVelCOMTlibToolbox::ReadMembersAhead(ITypeLib2* pTypeLib, UINT count) {
    if (count < kTypesForReadAhead) return;
    // The type descriptions and the interface halves of the duals, each
    // asked for its attributes once here: what they work out on first use is
    // then in place before several threads read them.
    std::vector<ITypeInfo*> infos;
    for (UINT i = 0; i < count; ++i) {
        ITypeInfo* pTypeInfo = nullptr;
        if (FAILED(pTypeLib->GetTypeInfo(i, &pTypeInfo)) || !pTypeInfo) continue;
        TYPEATTR* attr = nullptr;
        if (FAILED(pTypeInfo->GetTypeAttr(&attr)) || !attr) {
            pTypeInfo->Release();
            continue;
        }
        ITypeInfo* half = InterfaceHalfOf(pTypeInfo, *attr);
        pTypeInfo->ReleaseTypeAttr(attr);
        // The list takes over the reference from GetTypeInfo. It passes on to m_readAhead and is
        // given up in TakeReadAhead, which keeps the pointer valid as a key until then.
        infos.push_back(pTypeInfo);
        if (!half) continue;
        TYPEATTR* halfAttr = nullptr;
        if (SUCCEEDED(half->GetTypeAttr(&halfAttr)) && halfAttr) {
            half->ReleaseTypeAttr(halfAttr);
            infos.push_back(half);
        } else {
            half->Release();
        }
    }
    // Sized before the threads start, so the vector does not grow under them. Each index writes to
    // its own slot, which is why no lock is needed.
    std::vector<ReadAheadMembers> members(infos.size());
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(lumora::WorkerThreadCount(), kMaxReadAheadWorkers));
    lumora::ForEachIndexOnThreads(infos.size(), threads, [&](std::size_t i) { ReadMembersOf(infos[i], members[i]); });
    // m_readAhead is filled only after all threads are done. They look into it through
    // TakeReadAhead, which is harmless just as long as nobody changes the map meanwhile.
    for (std::size_t i = 0; i < infos.size(); ++i) {
        // A type description met twice (a library listing one twice) keeps its first reading.
        if (!m_readAhead.try_emplace(infos[i], std::move(members[i])).second) {
            // try_emplace leaves its argument unmoved when the key exists, so members[i] still
            // owns its reading and has to be freed here, along with the extra reference.
            FreeReadAhead(members[i]);
            infos[i]->Release();
        }
    }
}

// Runs on the worker threads and reads the members of one type with the same methods the main
// parse uses. It stays away from bases and coclass members, because following those would touch
// m_nParseDepth and the shared results. The record is a local shell; only its arrays are moved
// out.
void CVelCOMTlibToolbox::ReadMembersOf(ITypeInfo* pTypeInfo, ReadAheadMembers& read) {
    TYPEATTR* attr = nullptr;
    if (FAILED(pTypeInfo->GetTypeAttr(&attr)) || !attr) return;
    switch (attr->typekind) {
    case TKIND_ENUM: {
        tagEnumType type;
        ParseEnumItems(pTypeInfo, *attr, &type);
        read.arrItems = std::move(type.arrItems);
        break;
    }
    case TKIND_RECORD: {
        tagRecordType type;
        ParseRecordMembers(pTypeInfo, *attr, &type);
        read.arrRecordMembers = std::move(type.arrMembers);
        break;
    }
    case TKIND_INTERFACE: {
        tagInterfaceType type;
        ParseInterfaceMethods(pTypeInfo, *attr, &type);
        read.arrMethods = std::move(type.arrMethods);
        break;
    }
    case TKIND_DISPATCH: {
        tagDispatchType type;
        ParseDispatchMembers(pTypeInfo, *attr, &type);
        read.arrMethods = std::move(type.arrMethods);
        read.arrProperties = std::move(type.arrProperties);
        break;
    }
    default: break;
    }
    pTypeInfo->ReleaseTypeAttr(attr);
}

// Deletes what the arrays point to. The item, member and property arrays keep their stale
// pointers, so the struct must not be used again after this.
void CVelCOMTlibToolbox::FreeReadAhead(ReadAheadMembers& read) {
    for (tagEnumItem* item : read.arrItems) delete item;
    for (tagRecordItem* member : read.arrRecordMembers) delete member;
    CleanupMethods(read.arrMethods);
    for (tagProperty* property : read.arrProperties) delete property;
}

// Moves the reading of one type into the caller's arrays and returns true, or returns false when
// there is none and the caller has to read the type itself. A null array means that kind is not
// wanted. The entry is removed, so a second request for the same type description misses.
bool CVelCOMTlibToolbox::TakeReadAhead(ITypeInfo* pTypeInfo, CVectorArray<tagEnumItem*>* items,
                                       CVectorArray<tagRecordItem*>* recordMembers,
                                       CVectorArray<tagMethod*>* methods, CVectorArray<tagProperty*>* properties) {
    const auto found = m_readAhead.find(pTypeInfo);
    if (found == m_readAhead.end()) return false;
    ReadAheadMembers read = std::move(found->second);
    m_readAhead.erase(found);
    // Gives up the reference held since ReadMembersAhead. A caller that goes on using the type
    // description needs a reference of its own, as ParseType's callers have.
    pTypeInfo->Release();
    const auto take = [](auto* into, auto& from) {
        // After the swap, read holds whatever the caller's array contained before, and
        // FreeReadAhead deletes it. Callers therefore pass arrays that are still empty.
        if (into) std::swap(*into, from);
    };
    take(items, read.arrItems);
    take(recordMembers, read.arrRecordMembers);
    take(methods, read.arrMethods);
    take(properties, read.arrProperties);
    // What the caller did not ask for (none in a library that reads as before) is freed.
    FreeReadAhead(read);
    return true;
}

void CVelCOMTlibToolbox::DropReadAhead() {
    // Each call removes the first entry, which ends the loop, and with no arrays to fill
    // everything in that entry is freed.
    while (!m_readAhead.empty()) {
        ITypeInfo* pTypeInfo = m_readAhead.begin()->first;
        TakeReadAhead(pTypeInfo, nullptr, nullptr, nullptr, nullptr);
    }
}

// ---- One type description ----

void CVelCOMTlibToolbox::ParseType(ITypeInfo* pTypeInfo, tagParseTypeResults* pResults, int bTopLevel) {
    // Turns one type description into a record and appends it to pResults, followed by the bases
    // or coclass members it leads to. The type's own entry comes before those of the types it
    // refers to; ParseInheritedType and ParseCoclassMember rely on that to find its key. nStatus
    // becomes 1 when the attributes cannot be read.
    if (!pTypeInfo || !pResults) return;
    pResults->nStatus = 0;
    TYPEATTR* attr = nullptr;
    const HRESULT hr = pTypeInfo->GetTypeAttr(&attr);
    if (FAILED(hr) || !attr) {
        DisplayError(hr);
        pResults->nStatus = 1;
        return;
    }
    // At the limit the type is skipped without an entry and without an error status, so the record
    // that refers to it simply lists one base less. The check sits before the increment, which
    // leaves the counter balanced.
    if (m_nParseDepth >= kMaxParseDepth) {
        pTypeInfo->ReleaseTypeAttr(attr);
        return;
    }
    ++m_nParseDepth;

    TypeValues values;
    VelUuidToString(&attr->guid, values.strGUID);
    values.strVersion.Format(u"%d.%d", attr->wMajorVerNum, attr->wMinorVerNum);
    values.doc = ReadDocumentation(pTypeInfo, MEMBERID_NIL);

    switch (attr->typekind) {
    case TKIND_ENUM: {
        tagEnumType* pEnum = NewTypeRecord<tagEnumType>(values);
        ParseEnumItems(pTypeInfo, *attr, pEnum);
        AppendEntry(pResults, values.strGUID, TKIND_ENUM, pEnum);
        break;
    }
    case TKIND_RECORD: {
        tagRecordType* pRecord = NewTypeRecord<tagRecordType>(values);
        AppendEntry(pResults, values.strGUID, TKIND_RECORD, pRecord);
        ParseRecordMembers(pTypeInfo, *attr, pRecord);
        break;
    }
    case TKIND_INTERFACE: {
        tagInterfaceType* pInterface = NewTypeRecord<tagInterfaceType>(values);
        SetTypeFlags(pInterface, attr->wTypeFlags);
        pInterface->bTopLevel = bTopLevel;
        // Appended before the bases are read: in a circle of bases FindReadType then meets this
        // unfinished record and the recursion stops.
        AppendEntry(pResults, values.strGUID, TKIND_INTERFACE, pInterface);
        ParseInterfaceMembers(pTypeInfo, *attr, pResults, pInterface);
        break;
    }
    case TKIND_DISPATCH: {
        tagDispatchType* pDispatch = NewTypeRecord<tagDispatchType>(values);
        SetTypeFlags(pDispatch, attr->wTypeFlags);
        ParseDispatchMembers(pTypeInfo, *attr, pDispatch);
        // The members above don't touch pResults, so it is enough that the entry is in place
        // before the bases are followed.
        AppendEntry(pResults, values.strGUID, TKIND_DISPATCH, pDispatch);
        ParseDispatchBases(pTypeInfo, *attr, pResults, pDispatch);
        break;
    }
    case TKIND_COCLASS: {
        tagCoclassType* pCoclass = NewTypeRecord<tagCoclassType>(values);
        AppendEntry(pResults, values.strGUID, TKIND_COCLASS, pCoclass);
        for (UINT i = 0; i < attr->cImplTypes; ++i) ParseCoclassMember(pTypeInfo, i, pResults, pCoclass);
        break;
    }
    default: break;  // modules, aliases and unions are not documented
    }
    --m_nParseDepth;
    pTypeInfo->ReleaseTypeAttr(attr);
}

// The entry only carries the record to CollectParseResult, which decides whether it is kept or
// freed. Deleting the entry later does not free the record.
void CVelCOMTlibToolbox::AppendEntry(tagParseTypeResults* pResults, const CString& strKey, int nTypeKind, void* pType) {
    auto* entry = new tagParseTypeEntry;
    entry->strKey = strKey;
    entry->nTypeKind = nTypeKind;
    entry->pType = pType;
    pResults->arrEntries.Add(entry);
}

void CVelCOMTlibToolbox::ParseEnumItems(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagEnumType* pEnum) {
    if (TakeReadAhead(pTypeInfo, &pEnum->arrItems, nullptr, nullptr, nullptr)) return;
    for (UINT i = 0; i < attr.cVars; ++i) {
        VARDESC* desc = nullptr;
        // A constant whose description cannot be read is left out, so arrItems may hold fewer
        // items than cVars says. The other member loops skip in the same way.
        if (FAILED(pTypeInfo->GetVarDesc(i, &desc)) || !desc) continue;
        auto* item = new tagEnumItem;
        item->lValue = ConstantValue(*desc);
        Documentation doc = ReadDocumentation(pTypeInfo, desc->memid);
        item->strName = std::move(doc.strName);
        item->strDoc = std::move(doc.strDoc);
        pTypeInfo->ReleaseVarDesc(desc);
        pEnum->arrItems.Add(item);
    }
}

void CVelCOMTlibToolbox::ParseRecordMembers(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagRecordType* pRecord) {
    if (TakeReadAhead(pTypeInfo, nullptr, &pRecord->arrMembers, nullptr, nullptr)) return;
    for (UINT i = 0; i < attr.cVars; ++i) {
        VARDESC* desc = nullptr;
        if (FAILED(pTypeInfo->GetVarDesc(i, &desc)) || !desc) continue;
        auto* member = new tagRecordItem;
        pRecord->arrMembers.Add(member);
        member->memid = desc->memid;
        Documentation doc = ReadDocumentation(pTypeInfo, desc->memid);
        member->strName = std::move(doc.strName);
        member->strDoc = std::move(doc.strDoc);
        member->dwHelpContext = doc.dwHelpContext;
        // The array part of the type goes into a string of its own, because in a declaration it
        // stands behind the member's name. Parameters and properties pass null instead.
        TypeToString(pTypeInfo, &desc->elemdescVar.tdesc, member->strType, &member->strArraySuffix);
        pTypeInfo->ReleaseVarDesc(desc);
    }
}

void CVelCOMTlibToolbox::ParseInterfaceMembers(ITypeInfo* pTypeInfo, const TYPEATTR& attr,
                                               tagParseTypeResults* pResults, tagInterfaceType* pInterface) {
    // The methods are read by a separate method so that the worker threads can use it without
    // pResults. The bases, which do need pResults, are followed here on the calling thread.
    ParseInterfaceMethods(pTypeInfo, attr, pInterface);
    for (UINT i = 0; i < attr.cImplTypes; ++i) {
        HREFTYPE refType = 0;
        if (FAILED(pTypeInfo->GetRefTypeOfImplType(i, &refType))) continue;
        ParseInheritedType(pTypeInfo, refType, pResults, 0, pInterface->arrInherited);
    }
}

void CVelCOMTlibToolbox::ParseInterfaceMethods(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagInterfaceType* pInterface) {
    if (TakeReadAhead(pTypeInfo, nullptr, nullptr, &pInterface->arrMethods, nullptr)) return;
    for (UINT i = 0; i < attr.cFuncs; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(pTypeInfo->GetFuncDesc(i, &desc)) || !desc) continue;
        pInterface->arrMethods.Add(ParseMethod(pTypeInfo, *desc));
        pTypeInfo->ReleaseFuncDesc(desc);
    }
}

void CVelCOMTlibToolbox::ParseDispatchMembers(ITypeInfo* pTypeInfo, const TYPEATTR& attr,
                                              tagDispatchType* pDispatch) {
    if (TakeReadAhead(pTypeInfo, nullptr, nullptr, &pDispatch->arrMethods, &pDispatch->arrProperties)) return;
    for (UINT i = 0; i < attr.cFuncs; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(pTypeInfo->GetFuncDesc(i, &desc)) || !desc) continue;
        // Leaves out the members inherited from IUnknown and IDispatch, which would otherwise
        // appear on the page of each dispinterface that lists them.
        if (!IsDispatchBaseMember(desc->memid)) pDispatch->arrMethods.Add(ParseMethod(pTypeInfo, *desc));
        pTypeInfo->ReleaseFuncDesc(desc);
    }
    // Only members declared as variables become properties here. Properties declared through
    // propget or propput functions were added to arrMethods by the loop above.
    for (UINT i = 0; i < attr.cVars; ++i) {
        VARDESC* desc = nullptr;
        if (FAILED(pTypeInfo->GetVarDesc(i, &desc)) || !desc) continue;
        auto* property = new tagProperty;
        property->memid = desc->memid;
        Documentation doc = ReadDocumentation(pTypeInfo, desc->memid);
        property->strName = std::move(doc.strName);
        property->strDoc = std::move(doc.strDoc);
        property->dwHelpContext = doc.dwHelpContext;
        TypeToString(pTypeInfo, &desc->elemdescVar.tdesc, property->strType, nullptr);
        pTypeInfo->ReleaseVarDesc(desc);
        pDispatch->arrProperties.Add(property);
    }
}

void CVelCOMTlibToolbox::ParseDispatchBases(ITypeInfo* pTypeInfo, const TYPEATTR& attr,
                                            tagParseTypeResults* pResults, tagDispatchType* pDispatch) {
    // The half is read with bTopLevel set to 1, and its own bases are followed from there by
    // ParseType. The early return keeps the ordinary base list of the dispinterface from being
    // read as well.
    if (pDispatch->bDual) {
        // The interface half of a dual interface is documented as one of the library's own.
        HREFTYPE refType = 0;
        if (SUCCEEDED(pTypeInfo->GetRefTypeOfImplType(static_cast<UINT>(-1), &refType)))
            ParseInheritedType(pTypeInfo, refType, pResults, 1, pDispatch->arrInherited);
        return;
    }
    for (UINT i = 0; i < attr.cImplTypes; ++i) {
        HREFTYPE refType = 0;
        if (FAILED(pTypeInfo->GetRefTypeOfImplType(i, &refType))) continue;
        ParseInheritedType(pTypeInfo, refType, pResults, 0, pDispatch->arrInherited);
    }
}

// Builds the record of one function; the caller owns it together with its parameters. The kind
// texts share one buffer and each is stored before the next call overwrites it.
CVelCOMTlibToolbox::tagMethod* CVelCOMTlibToolbox::ParseMethod(ITypeInfo* pTypeInfo, const FUNCDESC& desc) {
    auto* method = new tagMethod;
    method->memid = desc.memid;
    Documentation doc = ReadDocumentation(pTypeInfo, desc.memid);
    method->strName = std::move(doc.strName);
    method->strDoc = std::move(doc.strDoc);
    method->dwHelpContext = doc.dwHelpContext;
    WCHAR text[kKindTextLength];
    CallConvToString(desc.callconv, text);
    method->strCallConv = text;
    FuncKindToString(desc.funckind, text);
    method->strFuncKind = text;
    InvokeKindToString(desc.invkind, text);
    method->strInvokeKind = text;
    method->strInvokeAttr = InvokeAttributeWord(desc.invkind);
    TypeToString(pTypeInfo, const_cast<TYPEDESC*>(&desc.elemdescFunc.tdesc), method->strReturnType, nullptr);
    if (desc.cParams <= 0 || !desc.lprgelemdescParam) return method;

    // GetNames puts the function's name first and the parameters after it, hence one slot more
    // than there are parameters.
    const UINT maxNames = static_cast<UINT>(desc.cParams) + 1;
    std::vector<BSTR> names(maxNames, nullptr);
    UINT received = 0;
    if (FAILED(pTypeInfo->GetNames(desc.memid, names.data(), maxNames, &received))) received = 0;
    received = std::min(received, maxNames);
    for (SHORT j = 0; j < desc.cParams; ++j) {
        const ELEMDESC& element = desc.lprgelemdescParam[j];
        auto* param = new tagParam;
        TypeToString(pTypeInfo, const_cast<TYPEDESC*>(&element.tdesc), param->strType, nullptr);
        param->wParamFlags = element.paramdesc.wParamFlags;
        if (element.paramdesc.pparamdescex)
            VariantValueToString(&element.paramdesc.pparamdescex->varDefaultValue, param->strDefaultValue);
        // Parameter j has its name at j + 1. For a property put with one parameter maxNames is 2,
        // but only the function's name comes back: received is 1, position 1 is not below it, and
        // the parameter is called "rhs".
        const UINT position = static_cast<UINT>(j) + 1;
        // The value of a property put has no name of its own.
        param->strName = position < received && names[position]
                             ? CString(names[position], static_cast<int>(SysStringLen(names[position])))
                             : CString(u"rhs");
        method->arrParams.Add(param);
    }
    // The names are copied into CString above, so the strings from GetNames are freed here, up to
    // the number received.
    for (UINT k = 0; k < received; ++k) SysFreeString(names[k]);
    return method;
}

// ---- Referenced types: bases, dual halves, coclass members ----

void* CVelCOMTlibToolbox::FindReadType(const CString& strGUID, int nTypeKind,
                                       const tagParseTypeResults* pResults) const {
    // Looks for a record of this GUID and kind, first among the collected types and then among
    // those of the current parse, which are not in the map yet. Enums, records and other kinds
    // give null, so they count as not read.
    if (nTypeKind != TKIND_INTERFACE && nTypeKind != TKIND_DISPATCH && nTypeKind != TKIND_COCLASS) return nullptr;
    void* value = nullptr;
    const CString key = nTypeKind == TKIND_INTERFACE ? strGUID + kInterfaceKeySuffix : strGUID;
    if (m_mapTypes.Lookup(key, value) && value) {
        const auto* collected = static_cast<const tagType*>(value);
        // The bare GUID may lead to a record of another kind. The callers cast the result by kind,
        // so a mismatch must not be returned.
        if (collected->nTypeKind == nTypeKind) return collected->pType;
    }
    for (const tagParseTypeEntry* entry : pResults->arrEntries) {
        if (entry && entry->pType && entry->nTypeKind == nTypeKind && entry->strKey == strGUID) return entry->pType;
    }
    return nullptr;
}

void CVelCOMTlibToolbox::ParseInheritedType(ITypeInfo* pTypeInfo, HREFTYPE refType, tagParseTypeResults* pResults,
                                            int bTopLevel, CStringArray& arrInherited) {
    ITypeInfo* pRefInfo = nullptr;
    if (FAILED(pTypeInfo->GetRefTypeInfo(refType, &pRefInfo)) || !pRefInfo) return;
    // A type read already (or being read, in a circle of bases) is not read
    // again: the second record would be dropped as a duplicate anyway.
    TYPEATTR* attr = nullptr;
    if (SUCCEEDED(pRefInfo->GetTypeAttr(&attr)) && attr) {
        CString guid;
        VelUuidToString(&attr->guid, guid);
        const int kind = attr->typekind;
        pRefInfo->ReleaseTypeAttr(attr);
        if (void* record = FindReadType(guid, kind, pResults)) {
            // The flag is only ever raised here. An interface first met as a plain base becomes
            // top level when a dual dispinterface names it as its half, and a later use as a base
            // does not take that back.
            if (bTopLevel && kind == TKIND_INTERFACE) static_cast<tagInterfaceType*>(record)->bTopLevel = 1;
            arrInherited.Add(guid);
            pRefInfo->Release();
            return;
        }
    }
    // The size before the call is the index the type's own entry will get. With 3 entries present,
    // the type lands at index 3 and its bases from 4 on, so index 3 gives the key to note. If
    // nothing was added, the type was skipped and no base is recorded.
    const int before = pResults->arrEntries.GetSize();
    ParseType(pRefInfo, pResults, bTopLevel);
    if (pResults->arrEntries.GetSize() > before) arrInherited.Add(pResults->arrEntries[before]->strKey);
    pRefInfo->Release();
}

void CVelCOMTlibToolbox::ParseCoclassMember(ITypeInfo* pTypeInfo, UINT index, tagParseTypeResults* pResults,
                                            tagCoclassType* pCoclass) {
    HREFTYPE refType = 0;
    ITypeInfo* pRefInfo = nullptr;
    if (FAILED(pTypeInfo->GetRefTypeOfImplType(index, &refType))) return;
    if (FAILED(pTypeInfo->GetRefTypeInfo(refType, &pRefInfo)) || !pRefInfo) return;
    TYPEATTR* attr = nullptr;
    const HRESULT hr = pRefInfo->GetTypeAttr(&attr);
    if (FAILED(hr) || !attr) {
        DisplayError(hr);
        pRefInfo->Release();
        return;
    }
    // The coclass stores just the GUID and flags of each member; the interface itself is a record
    // of its own. It is parsed only when neither the map nor the current results have it.
    CString guid;
    VelUuidToString(&attr->guid, guid);
    INT flags = 0;
    if (FAILED(pTypeInfo->GetImplTypeFlags(index, &flags))) flags = 0;
    const auto addMember = [pCoclass, flags](const CString& strGUID) {
        auto* member = new tagImplInterface;
        member->strGUID = strGUID;
        member->nImplTypeFlags = flags;
        pCoclass->arrInterfaces.Add(member);
    };
    // attr->typekind is still needed here, which is why the attributes are released at the end and
    // not right after the GUID is read.
    if (IsExistedInterface(guid) || FindReadType(guid, attr->typekind, pResults)) {
        addMember(guid);
    } else {
        const int before = pResults->arrEntries.GetSize();
        ParseType(pRefInfo, pResults, 0);
        if (pResults->arrEntries.GetSize() > before) addMember(pResults->arrEntries[before]->strKey);
    }
    pRefInfo->ReleaseTypeAttr(attr);
    pRefInfo->Release();
}

// ---- Collecting ----

void CVelCOMTlibToolbox::CollectParseResult(tagParseTypeResults* pResults) {
    // Moves the records of one parse into m_mapTypes and counts the new ones. For enums, records
    // and coclasses a later record replaces the earlier one; for interfaces and dispinterfaces the
    // first stays and the newcomer is freed. Either way the entries no longer own anything
    // afterwards.
    if (!pResults) return;
    for (tagParseTypeEntry* entry : pResults->arrEntries) {
        if (!entry || !entry->pType) continue;
        switch (entry->nTypeKind) {
        case TKIND_ENUM:
        case TKIND_RECORD: {
            CString key = entry->strKey;
            // Types without a GUID would all share one key and replace each other, leaving just
            // the last. A fresh GUID for each keeps them apart, though it differs from one run to
            // the next.
            if (IsNilKey(key)) {
                GUID fresh;
                CoCreateGuid(&fresh);
                VelUuidToString(&fresh, key);
            }
            if (ReplaceType(key, entry->nTypeKind, entry->pType))
                ++(entry->nTypeKind == TKIND_ENUM ? m_nEnumCount : m_nRecordCount);
            break;
        }
        case TKIND_COCLASS:
            if (ReplaceType(entry->strKey, TKIND_COCLASS, entry->pType)) ++m_nCoclassCount;
            break;
        case TKIND_INTERFACE: {
            const CString key = entry->strKey + kInterfaceKeySuffix;
            auto* record = static_cast<tagInterfaceType*>(entry->pType);
            void* value = nullptr;
            if (m_mapTypes.Lookup(key, value)) {
                // The first record stays; a later reading as one of the library's
                // own types still puts it into the interface group.
                auto* kept = static_cast<tagType*>(value);
                if (kept && kept->nTypeKind == TKIND_INTERFACE && record->bTopLevel)
                    static_cast<tagInterfaceType*>(kept->pType)->bTopLevel = 1;
                CleanupInterfaceType(record);
                // The record has just been freed; clearing the pointer makes any later pass over
                // the entries skip this one.
                entry->pType = nullptr;
            } else {
                m_mapTypes.SetAt(key, new tagType{TKIND_INTERFACE, record});
                ++m_nInterfaceCount;
            }
            break;
        }
        case TKIND_DISPATCH: {
            void* value = nullptr;
            if (m_mapTypes.Lookup(entry->strKey, value)) {
                CleanupDispatchType(static_cast<tagDispatchType*>(entry->pType));
                entry->pType = nullptr;
            } else {
                m_mapTypes.SetAt(entry->strKey, new tagType{TKIND_DISPATCH, entry->pType});
                ++m_nDispatchCount;
            }
            break;
        }
        default:
            CleanupRecord(entry->nTypeKind, entry->pType);
            entry->pType = nullptr;
            break;
        }
    }
}

// Stores the record under the key and takes ownership of it. True means the key was new, and only
// then does the caller raise its counter; false means an earlier record was freed and its tagType
// reused.
bool CVelCOMTlibToolbox::ReplaceType(const CString& key, int nTypeKind, void* pType) {
    void* value = nullptr;
    if (m_mapTypes.Lookup(key, value) && value) {
        // A later record under the same key takes the earlier one's place.
        auto* existing = static_cast<tagType*>(value);
        // Has to run before the two fields are overwritten, since the old kind decides which type
        // the old pointer is cast to.
        CleanupRecord(existing->nTypeKind, existing->pType);
        existing->nTypeKind = nTypeKind;
        existing->pType = pType;
        return false;
    }
    m_mapTypes.SetAt(key, new tagType{nTypeKind, pType});
    return true;
}

// Finds a collected type of any kind, not just an interface. The bare GUID is tried first, so for
// a dual interface with both halves collected the dispinterface is returned. The pointer still
// belongs to the map.
CVelCOMTlibToolbox::tagType* CVelCOMTlibToolbox::IsExistedInterface(CString strGUID) const {
    void* value = nullptr;
    if (m_mapTypes.Lookup(strGUID, value) && value) return static_cast<tagType*>(value);
    if (m_mapTypes.Lookup(strGUID + kInterfaceKeySuffix, value) && value) return static_cast<tagType*>(value);
    return nullptr;
}

// ---- Freeing ----

void CVelCOMTlibToolbox::Cleanup() {
    // The attributes can be returned only through the library, so this comes before its release.
    // Since each pointer is cleared once it is released, Cleanup can be called repeatedly and at
    // any stage of a parse.
    if (m_pLibAttr && m_pTypeLib2) m_pTypeLib2->ReleaseTLibAttr(m_pLibAttr);
    m_pLibAttr = nullptr;
    if (m_pTypeLib) m_pTypeLib->Release();
    m_pTypeLib = nullptr;
    if (m_pTypeLib2) m_pTypeLib2->Release();
    m_pTypeLib2 = nullptr;
    // The callback deletes the tagType objects while the map still holds their addresses, so
    // RemoveAll has to follow at once.
    ForEachType([](tagType& type) {
        CleanupRecord(type.nTypeKind, type.pType);
        delete &type;
    });
    m_mapTypes.RemoveAll();
}

void CVelCOMTlibToolbox::CleanupParseTypeResultSet(tagParseTypeResults* pResults) {
    // Deletes the entries but not the records they point to. Once CollectParseResult has run,
    // those belong to m_mapTypes or are gone.
    if (!pResults) return;
    for (tagParseTypeEntry* entry : pResults->arrEntries) delete entry;
    pResults->arrEntries.RemoveAll();
}

// Records are stored as void*, and deleting one through that would run no destructor. The kind
// picks the cast, so it must be the one the record was created with.
void CVelCOMTlibToolbox::CleanupRecord(int nTypeKind, void* pType) {
    switch (nTypeKind) {
    case TKIND_ENUM: CleanupEnumType(static_cast<tagEnumType*>(pType)); break;
    case TKIND_RECORD: CleanupRecordType(static_cast<tagRecordType*>(pType)); break;
    case TKIND_INTERFACE: CleanupInterfaceType(static_cast<tagInterfaceType*>(pType)); break;
    case TKIND_DISPATCH: CleanupDispatchType(static_cast<tagDispatchType*>(pType)); break;
    case TKIND_COCLASS: CleanupCoclassType(static_cast<tagCoclassType*>(pType)); break;
    default: break;
    }
}

void CVelCOMTlibToolbox::CleanupEnumType(tagEnumType* pEnum) {
    if (!pEnum) return;
    for (tagEnumItem* item : pEnum->arrItems) delete item;
    pEnum->arrItems.RemoveAll();
    delete pEnum;
}

void CVelCOMTlibToolbox::CleanupRecordType(tagRecordType* pRecord) {
    if (!pRecord) return;
    for (tagRecordItem* member : pRecord->arrMembers) delete member;
    pRecord->arrMembers.RemoveAll();
    delete pRecord;
}

// Shared by interfaces, dispinterfaces and the readings made ahead. Parameters are deleted before
// the method whose array lists them, and the emptied array can be used again.
void CVelCOMTlibToolbox::CleanupMethods(CVectorArray<tagMethod*>& arrMethods) {
    for (tagMethod* method : arrMethods) {
        if (!method) continue;
        for (tagParam* param : method->arrParams) delete param;
        method->arrParams.RemoveAll();
        delete method;
    }
    arrMethods.RemoveAll();
}

void CVelCOMTlibToolbox::CleanupInterfaceType(tagInterfaceType* pInterface) {
    if (!pInterface) return;
    CleanupMethods(pInterface->arrMethods);
    // The list holds GUID texts and not pointers. The base interfaces are records with their own
    // entries in m_mapTypes and are freed from there, so a base shared by several interfaces is
    // deleted once.
    pInterface->arrInherited.RemoveAll();
    delete pInterface;
}

void CVelCOMTlibToolbox::CleanupDispatchType(tagDispatchType* pDispatch) {
    if (!pDispatch) return;
    for (tagProperty* property : pDispatch->arrProperties) delete property;
    pDispatch->arrProperties.RemoveAll();
    CleanupMethods(pDispatch->arrMethods);
    pDispatch->arrInherited.RemoveAll();
    delete pDispatch;
}

void CVelCOMTlibToolbox::CleanupCoclassType(tagCoclassType* pCoclass) {
    if (!pCoclass) return;
    // Deletes the notes of GUID and flags; the interfaces they name are separate records and stay
    // untouched.
    for (tagImplInterface* member : pCoclass->arrInterfaces) delete member;
    pCoclass->arrInterfaces.RemoveAll();
    delete pCoclass;
}
