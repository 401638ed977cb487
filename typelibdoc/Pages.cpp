// The HTML pages: one for the library and one per collected type, each
// showing its type as an IDL-like declaration with an anchor before every
// member. Writing a page stores its path (and its members' anchors) in the
// records, for the XML tree.

#include "typelibdoc/CVelCOMTlibToolbox.h"

#include "host/CVelHelper.h"
#include "platform/core/Hooks.h"
#include "platform/core/Thread.h"
#include "text/CTextFileWriter.h"
#include "typelibdoc/HtmlText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

constexpr const WCHAR* kNilGuid = u"00000000-0000-0000-0000-000000000000";

CString Html(const CString& text) { return lumora::typelib::HtmlText(text.View()); }

// A piece of a row: library text, escaped as it is appended.
struct Escaped {
    std::u16string_view text;
};

Escaped Esc(const CString& text) { return {text.View()}; }

void Append(CString& body, const WCHAR* text) { body.Str() += text; }
void Append(CString& body, const CString& text) { body.Str() += text.View(); }
void Append(CString& body, const Escaped& text) { lumora::typelib::AppendHtmlText(body, text.text); }

void AppendNumber(CString& body, long value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    body.Str().append(static_cast<const char*>(digits), end);
}

// Appends Make(n), the whitespace of a row; the widths the pages use are made once.
template <CString (*Make)(int)>
void AppendWhitespace(CString& body, int n) {
    static const std::array<CString, 16> made = [] {
        std::array<CString, 16> texts;
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) texts[i] = Make(i);
        return texts;
    }();
    if (n >= 0 && n < static_cast<int>(made.size())) body += made[n];
    else body += Make(n);
}

// A source line: line break, indentation, blank columns, then the pieces of its content.
template <typename... Pieces>
void Row(CString& body, int indent, int blank, const Pieces&... content) {
    body += u"\r\n";
    AppendWhitespace<CVelHelper::SPACE>(body, indent);
    if (blank > 0) AppendWhitespace<CVelHelper::HTML_BLANK>(body, blank);
    (Append(body, content), ...);
}

template <typename... Pieces>
void BeginBody(CString& body, const Pieces&... heading) {
    Row(body, 2, 0, u"<BODY>");
    Row(body, 4, 0, u"<H1>", heading..., u"</H1>");
    Row(body, 4, 0, u"<P>");
}

void EndBody(CString& body) {
    Row(body, 4, 0, u"</P>");
    Row(body, 2, 0, u"</BODY>");
}

// Whether the text holds more than white space.
bool HasText(const CString& text) {
    if (text.IsEmpty()) return false;
    CString trimmed = text;
    return !trimmed.TrimLeft().IsEmpty();
}

CString Hex8(DWORD value) { return CString(lumora::Format(u"0x%08x", value)); }

void AppendAnchorElement(CString& body, int index) {
    body += u"<a name=\"fm";
    AppendNumber(body, index);
    body += u"\"></a>";
}

CString MemberLink(const CString& path, int index) {
    CString link = path;
    link += u"#fm";
    AppendNumber(link, index);
    return link;
}

enum class FlagRows { None, Interface, Dispatch };

struct TypeFlags {
    int bHidden, bDual, bRestricted, bNonExtensible, bOleAutomation;
};

template <typename Record>
TypeFlags FlagsOf(const Record& record) {
    return {record.bHidden, record.bDual, record.bRestricted, record.bNonExtensible, record.bOleAutomation};
}

// "typedef [ uuid, version, helpstring, helpcontext, flags ]" of the type pages.
void AttributeBlock(CString& body, const CString& guid, const CString& version, const CString& doc,
                    DWORD helpContext, FlagRows flagRows, const TypeFlags& flags) {
    Row(body, 6, 0, u"<font class=\"keyword\">typedef</font><br>");
    Row(body, 6, 0, u"[<br>");
    if (flagRows == FlagRows::Interface) Row(body, 6, 4, u"odl,<br>");
    if (guid != kNilGuid) Row(body, 8, 4, u"<font class=\"keyword\">UUID</font>(", Esc(guid), u")<br>");
    Row(body, 8, 4, u"<font class=\"keyword\">version</font>(", Esc(version), u")<br>");
    if (HasText(doc))
        Row(body, 8, 4, u"<font class=\"keyword\">helpstring</font>(\"<font class=\"string\">", Esc(doc), u"</font>\")<br>");
    if (helpContext != 0) Row(body, 8, 4, u"<font class=\"keyword\">helpcontext</font>(", Hex8(helpContext), u")<br>");
    if (flagRows != FlagRows::None) {
        const struct {
            int set;
            const WCHAR* word;
        } rows[] = {{flags.bHidden, u"hidden"},
                    {flags.bDual, u"dual"},
                    {flags.bRestricted, u"restricted"},
                    {flags.bNonExtensible, u"nonextensible"},
                    {flags.bOleAutomation, u"oleautomation"}};
        for (const auto& row : rows) {
            if (!row.set) continue;
            if (flagRows == FlagRows::Interface) Row(body, 8, 4, u"<font class=\"keyword\">", row.word, u"</font>,<br>");
            else Row(body, 8, 4, u"<font class=\"keyword\">", row.word, u",</font><br>");
        }
    }
    Row(body, 6, 0, u"]<br>");
}

// The id, helpstring and helpcontext rows of a dispinterface member, or of an interface method.
template <typename Member>
void MemberAttributeRows(CString& body, int indent, int blank, const Member& member) {
    Row(body, indent, blank, CString(lumora::Format(u"<font class=\"keyword\">id</font>(0x%08lx),<br>", member.memid)));
    if (HasText(member.strDoc))
        Row(body, indent, blank, u"<font class=\"keyword\">helpstring</font>(\"<font class=\"string\">",
            Esc(member.strDoc), u"</font>\"),<br>");
    if (member.dwHelpContext != 0)
        Row(body, indent, blank, u"<font class=\"keyword\">helpcontext</font>(", Hex8(member.dwHelpContext), u"),<br>");
}

void AppendDataType(CString& text, const CString& type) {
    text += u"<font class=\"datatype\">";
    Append(text, Esc(type));
    text += u"</font>";
}

void AppendParameterList(CString& text, const CVectorArray<CVelCOMTlibToolbox::tagParam*>& params) {
    for (int j = 0; j < params.GetSize(); ++j) {
        const CVelCOMTlibToolbox::tagParam* param = params[j];
        if (!param) continue;
        if (j > 0) text += u", ";
        if (param->wParamFlags == 0) {
            AppendDataType(text, param->strType);
            AppendWhitespace<CVelHelper::HTML_BLANK>(text, 1);
            Append(text, Esc(param->strName));
            continue;
        }
        CString words;
        const auto addWord = [&words](const CString& word) {
            if (!words.IsEmpty()) words += u" ,";
            words += word;
        };
        if (param->wParamFlags & PARAMFLAG_FIN) addWord(u"in");
        if (param->wParamFlags & PARAMFLAG_FOUT) addWord(u"out");
        if (param->wParamFlags & PARAMFLAG_FRETVAL) addWord(u"retval");
        if (param->wParamFlags & PARAMFLAG_FOPT) addWord(u"optional");
        if (param->wParamFlags & PARAMFLAG_FHASDEFAULT) addWord(u"defaultvalue(" + Html(param->strDefaultValue) + u")");
        text += u"[";
        text += words;
        text += u"] ";
        AppendDataType(text, param->strType);
        text += u" ";
        Append(text, Esc(param->strName));
    }
}

// "type&nbsp;&nbsp;name" of a record member or a property.
void AppendTypedName(CString& body, const CString& type, const CString& name) {
    AppendDataType(body, type);
    AppendWhitespace<CVelHelper::HTML_BLANK>(body, 2);
    body += u"<font class=\"membername\">";
    Append(body, Esc(name));
    body += u"</font>";
}

// How a method is laid out on the interface and on the dispinterface page.
struct MethodLayout {
    int blank;             // blank columns of the brackets
    int attributeBlank;    // blank columns of the attribute rows
    bool invokeRow;        // the propget/propput row
    int gapBlank;          // blank columns between the return type and the name; 0: one space
};

constexpr MethodLayout kInterfaceMethod{4, 8, true, 0};
constexpr MethodLayout kDispatchMethod{8, 10, false, 2};

// One method at anchor k; the method's link is set to path#fmk.
void MethodRows(CString& body, const CVelCOMTlibToolbox::tagMethod& method, int k, const MethodLayout& layout) {
    AppendAnchorElement(body, k);
    Row(body, 6, layout.blank, u"[<br>");
    if (layout.invokeRow && method.strInvokeAttr.CompareNoCase(u"func") != 0)
        Row(body, 6, layout.attributeBlank, u"<font class=\"keyword\">", method.strInvokeAttr, u"</font>,<br>");
    MemberAttributeRows(body, 6, layout.attributeBlank, method);
    Row(body, 6, layout.blank, u"]<br>");
    Row(body, 6, layout.blank);
    AppendDataType(body, method.strReturnType);
    if (layout.gapBlank > 0) AppendWhitespace<CVelHelper::HTML_BLANK>(body, layout.gapBlank);
    else body += u" ";
    body += u"<font class=\"membername\">";
    Append(body, Esc(method.strName));
    body += u"</font>(";
    AppendParameterList(body, method.arrParams);
    body += u");<hr>";
}

// The members' links, path#fm0, path#fm1, ..., counting from first.
template <typename Member>
int FillMemberLinks(const CVectorArray<Member*>& members, const CString& path, int first = 0) {
    int k = first;
    for (Member* member : members) {
        if (member) member->strLink = MemberLink(path, k);
        ++k;
    }
    return k;
}

// Pages are few enough per worker beyond this that more threads only add start-up time.
constexpr unsigned kMaxPageWorkers = 8;
constexpr std::size_t kPagesPerWorker = 32;

unsigned PageWorkersFor(std::size_t pages) {
    const std::size_t wanted = std::max<std::size_t>(1, pages / kPagesPerWorker);
    return static_cast<unsigned>(std::min<std::size_t>({wanted, lumora::WorkerThreadCount(), kMaxPageWorkers}));
}

}  // namespace

void CVelCOMTlibToolbox::GenOutputFilename(int kind, CString& path) {
    ++m_nFileCounter;
    switch (kind) {
    case TKIND_ENUM: path.Format(u"%senum_%d.htm", m_strOutputFolder, m_nFileCounter); break;
    case TKIND_RECORD: path.Format(u"%srecord_%d.htm", m_strOutputFolder, m_nFileCounter); break;
    case TKIND_MODULE: path.Format(u"%smodule_%d.htm", m_strOutputFolder, m_nFileCounter); break;
    case TKIND_INTERFACE: path.Format(u"%sinter_%d.htm", m_strOutputFolder, m_nFileCounter); break;
    case TKIND_DISPATCH: path.Format(u"%sdisp_%d.htm", m_strOutputFolder, m_nFileCounter); break;
    case TKIND_COCLASS: path.Format(u"%scoclass_%d.htm", m_strOutputFolder, m_nFileCounter); break;
    case TKIND_ALIAS:
    case TKIND_UNION:
    case TKIND_MAX: path.Format(u"%sother_%d.htm", m_strOutputFolder, m_nFileCounter); break;
    default: break;
    }
}

void CVelCOMTlibToolbox::GenHTMLHeader(CString title) { m_strHTMLHeader = HTMLHeaderOf(title); }

CString CVelCOMTlibToolbox::HTMLHeaderOf(const CString& title) {
    CString header = CVelHelper::SPACE(2) + u"<HEAD>";
    header += u"\r\n" + CVelHelper::SPACE(4) + u"<meta http-equiv=\"Content-Type\" content=\"text/html\"/>";
    header += u"\r\n" + CVelHelper::SPACE(4) + u"<LINK REL=\"stylesheet\"TYPE=\"text/css\" HREF=\"../css/comtlib.css\"/>";
    header += u"\r\n" + CVelHelper::SPACE(4) + u"<TITLE>" + Html(title) + u"</TITLE>";
    header += u"\r\n" + CVelHelper::SPACE(2) + u"</HEAD>";
    return header;
}

bool CVelCOMTlibToolbox::WritePage(const CString& path, const CString& header, const CString& body) {
    CTextFileWriter writer;
    int result = writer.OpenTextFile(path, ENC_ASCII, 0, 1);
    if (result == 0) {
        // In pieces, not joined: none of them ends inside a line break.
        for (const WCHAR* piece : {u"<HTML>\r\n", header.GetString(), body.GetString(), u"\r\n</HTML>"})
            writer.WriteUTF16LETextToFile(piece);
        result = writer.CloseTextFile();
    }
    return result == 0;
}

void CVelCOMTlibToolbox::ReportFailedPage(const CString& path) {
    // The run goes on with the next page; the record still links to this one.
    m_arrFailedPages.push_back(path);
}

CString CVelCOMTlibToolbox::BeginTypePage(const WCHAR* kindWord, const CString& name, CString& body) {
    BeginBody(body, kindWord, u" Type: ", Esc(name));
    return HTMLHeaderOf(CString(kindWord) + u" Type - " + name);
}

bool CVelCOMTlibToolbox::FinishPage(const CString& path, const CString& header, CString& body) {
    EndBody(body);
    return WritePage(path, header, body);
}

void CVelCOMTlibToolbox::WholeTypeLib2HTML() { WholeTypeLib2HTML({}); }

void CVelCOMTlibToolbox::WholeTypeLib2HTML(const std::function<void()>& alongside) {
    TypeLibInfo2HTML();
    std::vector<PageTask> tasks;
    for (const int kind : {TKIND_ENUM, TKIND_RECORD, TKIND_DISPATCH, TKIND_INTERFACE, TKIND_COCLASS})
        Type2HTML(kind, tasks);
    // Each type's links are its own: filled side by side once every page has its name.
    lumora::ForEachIndexOnThreads(tasks.size(), PageWorkersFor(tasks.size()),
                                  [&tasks](std::size_t i) { FillLinks(*tasks[i].pType, tasks[i].strPath); });
    WriteTypePages(tasks, alongside);
}

void CVelCOMTlibToolbox::Type2HTML(int kind, std::vector<PageTask>& tasks) {
    ForEachType([this, kind, &tasks](tagType& type) {
        if (type.nTypeKind != kind || !type.pType) return;
        PageTask task{&type, {}};
        GenOutputFilename(kind, task.strPath);
        tasks.push_back(std::move(task));
    });
}

void CVelCOMTlibToolbox::WriteTypePages(const std::vector<PageTask>& tasks, const std::function<void()>& alongside) {
    std::vector<char> failed(tasks.size(), 0);
    // This thread writes pages too once alongside is done.
    lumora::ForEachIndexOnThreads(
        tasks.size(), PageWorkersFor(tasks.size()) + (alongside ? 1 : 0),
        [this, &tasks, &failed](std::size_t i) { failed[i] = TypeObject2HTML(tasks[i].pType, tasks[i].strPath) ? 0 : 1; },
        alongside);
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (failed[i]) ReportFailedPage(tasks[i].strPath);
}

void CVelCOMTlibToolbox::FillLinks(tagType& type, const CString& path) {
    switch (type.nTypeKind) {
    case TKIND_ENUM: {
        auto* pEnum = static_cast<tagEnumType*>(type.pType);
        FillMemberLinks(pEnum->arrItems, path);
        pEnum->strLink = path;
        break;
    }
    case TKIND_RECORD: {
        auto* pRecord = static_cast<tagRecordType*>(type.pType);
        FillMemberLinks(pRecord->arrMembers, path);
        pRecord->strLink = path;
        break;
    }
    case TKIND_INTERFACE: {
        auto* pInterface = static_cast<tagInterfaceType*>(type.pType);
        FillMemberLinks(pInterface->arrMethods, path);
        pInterface->strLink = path;
        break;
    }
    case TKIND_DISPATCH: {
        // One anchor counter over the properties, then the methods.
        auto* pDispatch = static_cast<tagDispatchType*>(type.pType);
        FillMemberLinks(pDispatch->arrMethods, path, FillMemberLinks(pDispatch->arrProperties, path));
        pDispatch->strLink = path;
        break;
    }
    case TKIND_COCLASS: static_cast<tagCoclassType*>(type.pType)->strLink = path; break;
    default: break;
    }
}

bool CVelCOMTlibToolbox::TypeObject2HTML(const tagType* pType, const CString& path) const {
    if (!pType) return true;
    switch (pType->nTypeKind) {
    case TKIND_ENUM: return EnumType2HTML(static_cast<const tagEnumType*>(pType->pType), path);
    case TKIND_RECORD: return RecordType2HTML(static_cast<const tagRecordType*>(pType->pType), path);
    case TKIND_INTERFACE: return InterfaceType2HTML(static_cast<const tagInterfaceType*>(pType->pType), path);
    case TKIND_DISPATCH: return DispatchType2HTML(static_cast<const tagDispatchType*>(pType->pType), path);
    case TKIND_COCLASS: return CoclassType2HTML(static_cast<const tagCoclassType*>(pType->pType), path);
    default: return true;
    }
}

void CVelCOMTlibToolbox::TypeLibInfo2HTML() {
    const CString title = u"Type library - " + m_strFile;
    GenHTMLHeader(title);
    CString path;
    GenOutputFilename(TKIND_MAX, path);

    CString body;
    BeginBody(body, u"typelib filename: ", Esc(m_strFile));
    Row(body, 6, 0, u"[<br>");
    if (m_strLibGUID != kNilGuid)
        Row(body, 8, 4, u"<font class=\"keyword\">UUID</font>(" + Html(m_strLibGUID) + u")<br>");
    Row(body, 8, 4,
        CString(lumora::Format(u"<font class=\"keyword\">version</font>(%d.%d)<br>", m_wMajorVer, m_wMinorVer)));
    if (!m_strLibDoc.IsEmpty())
        Row(body, 8, 4,
            u"<font class=\"keyword\">helpstring</font>(\"<font class=\"string\">" + Html(m_strLibDoc) +
                u"</font>\")<br>");
    if (!m_strHelpFile.IsEmpty())
        Row(body, 8, 4, u"<font class=\"keyword\">helpfile</font>(\"" + Html(m_strHelpFile) + u"\")<br>");
    if (m_dwHelpContext != 0)
        Row(body, 8, 4, u"<font class=\"keyword\">helpcontext</font>(\"" + Hex8(m_dwHelpContext) + u"\")<br>");
    Row(body, 6, 0, u"]<br>");
    EndBody(body);
    if (!WritePage(path, m_strHTMLHeader, body)) ReportFailedPage(path);
    m_strLibLink = path;
}

bool CVelCOMTlibToolbox::EnumType2HTML(const tagEnumType* pEnum, const CString& path) const {
    if (!pEnum) return true;
    CString body;
    const CString header = BeginTypePage(u"Enum", pEnum->strName, body);
    Row(body, 6, 0, u"<font class=\"keyword\">typedef enum</font><br>");
    Row(body, 6, 0, u"{<br>");
    for (int i = 0; i < pEnum->arrItems.GetSize(); ++i) {
        const tagEnumItem* item = pEnum->arrItems[i];
        if (!item) continue;
        AppendAnchorElement(body, i);
        Row(body, 8, 4, Esc(item->strName), u" = ", CString(lumora::Format(u"0x%lx", item->lValue)), u",");
        if (!item->strDoc.IsEmpty()) Row(body, 8, 0, u"<font class=\"string\">  // ", Esc(item->strDoc), u"</font>");
        body += u"<hr>";
    }
    Row(body, 6, 0, u"}  <font class=\"membername\">", Esc(pEnum->strName), u"</font>;");
    return FinishPage(path, header, body);
}

bool CVelCOMTlibToolbox::RecordType2HTML(const tagRecordType* pRecord, const CString& path) const {
    if (!pRecord) return true;
    CString body;
    const CString header = BeginTypePage(u"Record", pRecord->strName, body);
    AttributeBlock(body, pRecord->strGUID, pRecord->strVersion, pRecord->strDoc, pRecord->dwHelpContext,
                   FlagRows::None, {});
    Row(body, 6, 0, u"<font class=\"keyword\">struct</font> tag", Esc(pRecord->strName), u"<br>");
    Row(body, 6, 0, u"{<br>");
    const int count = pRecord->arrMembers.GetSize();
    for (int i = 0; i < count; ++i) {
        const tagRecordItem* member = pRecord->arrMembers[i];
        if (!member) continue;
        AppendAnchorElement(body, i);
        body += u"<br>";
        Row(body, 8, 4, u"[<br>");
        Row(body, 10, 8, CString(lumora::Format(u"<font class=\"keyword\">id</font>(0x%08lx)<br>", member->memid)));
        if (HasText(member->strDoc))
            Row(body, 10, 8, u"<font class=\"keyword\">helpstring</font>(\"", Esc(member->strDoc), u"\")<br>");
        if (member->dwHelpContext != 0)
            Row(body, 10, 8,
                CString(lumora::Format(u"<font class=\"keyword\">helpcontext</font>(0x%08lx)<br>",
                                       member->dwHelpContext)));
        Row(body, 8, 4, u"]<br>");
        Row(body, 8, 4);
        AppendTypedName(body, member->strType, member->strName);
        if (!member->strArraySuffix.IsEmpty()) Row(body, 8, 0, Esc(member->strArraySuffix));
        Row(body, 8, 0, u";");
        if (i + 1 < count) body += u"<br><br>";
    }
    Row(body, 6, 0, u"}", Esc(pRecord->strName), u";");
    return FinishPage(path, header, body);
}

CString CVelCOMTlibToolbox::BaseListHTML(const CStringArray& arrInherited) const {
    if (arrInherited.IsEmpty()) return CString();
    CString text = u": ";
    for (int i = 0; i < arrInherited.GetSize(); ++i) {
        if (i > 0) text += u", ";
        const CString& guid = arrInherited[i];
        void* value = nullptr;
        const auto* base = m_mapTypes.Lookup(guid + u"_interface", value) ? static_cast<tagType*>(value) : nullptr;
        text += base && base->pType ? Html(static_cast<tagInterfaceType*>(base->pType)->strName) : Html(guid);
    }
    return text;
}

bool CVelCOMTlibToolbox::InterfaceType2HTML(const tagInterfaceType* pInterface, const CString& path) const {
    if (!pInterface) return true;
    CString body;
    const CString header = BeginTypePage(u"Interface", pInterface->strName, body);
    AttributeBlock(body, pInterface->strGUID, pInterface->strVersion, pInterface->strDoc, pInterface->dwHelpContext,
                   FlagRows::Interface, FlagsOf(*pInterface));
    Row(body, 6, 0, u"<font class=\"keyword\">interface</font> ", Esc(pInterface->strName),
        BaseListHTML(pInterface->arrInherited));
    Row(body, 6, 0, u"<br>{<br>");
    for (int k = 0; k < pInterface->arrMethods.GetSize(); ++k) {
        if (const tagMethod* method = pInterface->arrMethods[k]) MethodRows(body, *method, k, kInterfaceMethod);
    }
    Row(body, 6, 0, u"};");
    return FinishPage(path, header, body);
}

bool CVelCOMTlibToolbox::DispatchType2HTML(const tagDispatchType* pDispatch, const CString& path) const {
    if (!pDispatch) return true;
    CString body;
    const CString header = BeginTypePage(u"Dispatch", pDispatch->strName, body);
    AttributeBlock(body, pDispatch->strGUID, pDispatch->strVersion, pDispatch->strDoc, pDispatch->dwHelpContext,
                   FlagRows::Dispatch, FlagsOf(*pDispatch));
    Row(body, 6, 0, u"<font class=\"keyword\">dispinterface</font> ", Esc(pDispatch->strName), u"<br>");
    Row(body, 6, 0, u"{<br>");
    int k = 0;  // one anchor counter over the properties, then the methods
    Row(body, 6, 0, u"<p class=\"clear\">");
    Row(body, 6, 6, u"properties:</p>");
    const int propertyCount = pDispatch->arrProperties.GetSize();
    for (int i = 0; i < propertyCount; ++i, ++k) {
        const tagProperty* property = pDispatch->arrProperties[i];
        if (!property) continue;
        AppendAnchorElement(body, k);
        body += u"<br>";
        Row(body, 6, 8, u"[<br>");
        MemberAttributeRows(body, 6, 10, *property);
        Row(body, 6, 8, u"]<br>");
        Row(body, 6, 8);
        AppendTypedName(body, property->strType, property->strName);
        if (i + 1 < propertyCount) body += u"<hr>";
    }
    Row(body, 6, 0, u"<p class=\"clear\">");
    Row(body, 6, 6, u"methods:</p>");
    for (int i = 0; i < pDispatch->arrMethods.GetSize(); ++i, ++k) {
        if (const tagMethod* method = pDispatch->arrMethods[i]) MethodRows(body, *method, k, kDispatchMethod);
    }
    Row(body, 6, 0, u"};");
    return FinishPage(path, header, body);
}

bool CVelCOMTlibToolbox::CoclassType2HTML(const tagCoclassType* pCoclass, const CString& path) const {
    if (!pCoclass) return true;
    CString body;
    const CString header = BeginTypePage(u"Coclass", pCoclass->strName, body);
    AttributeBlock(body, pCoclass->strGUID, pCoclass->strVersion, pCoclass->strDoc, pCoclass->dwHelpContext,
                   FlagRows::None, {});
    Row(body, 6, 0, u"<font class=\"keyword\">coclass</font> " + Html(pCoclass->strName) + u"<br>");
    Row(body, 6, 0, u"{<br>");
    for (const tagImplInterface* member : pCoclass->arrInterfaces) {
        if (!member) continue;
        const tagType* type = IsExistedInterface(member->strGUID);
        if (!type || !type->pType) continue;
        CString line;
        if (type->nTypeKind == TKIND_INTERFACE)
            line = u" interface " + Html(static_cast<const tagInterfaceType*>(type->pType)->strName) + u";";
        else if (type->nTypeKind == TKIND_DISPATCH)
            line = u" dispinterface " + Html(static_cast<const tagDispatchType*>(type->pType)->strName) + u";";
        else
            continue;
        CString flags;
        CreateInterfaceFlagString_HTML(member->nImplTypeFlags, flags);
        Row(body, 6, 4, flags + line);
        Row(body, 8, 0, u"<br>");
    }
    Row(body, 6, 0, u"};");
    return FinishPage(path, header, body);
}
