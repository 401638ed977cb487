#pragma once
// CVelCOMTlibToolbox: documents a COM type library. The library is read
// through ITypeLib/ITypeInfo into plain records of its own; then one HTML page
// is written per type (and one for the library) and an XML tree of the
// library, grouped by kind of type, is added under the caller's node.
//
//     CVelCOMTlibToolbox toolbox;
//     if (toolbox.IsContainTypeLib(file))
//         toolbox.ParseTypelibInfoFromFile(file, u"out/pages/", &parent);

#include "platform/core/Collections.h"
#include "platform/core/FileIO.h"
#include "platform/core/JobReport.h"
#include "platform/core/WinTypes.h"
#include "platform/oleaut/TypeLib.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CXML;

class CVelCOMTlibToolbox {
public:
    // ---- The records of a collected type and of its members ----
    struct tagEnumItem {
        CString strName;
        LONG lValue = 0;
        CString strDoc;
        CString strLink;
    };
    struct tagRecordItem {
        CString strName;
        MEMBERID memid = 0;
        CString strDoc;
        DWORD dwHelpContext = 0;
        CString strType;
        CString strArraySuffix;
        CString strLink;
    };
    struct tagProperty {
        CString strName;
        MEMBERID memid = 0;
        CString strDoc;
        DWORD dwHelpContext = 0;
        CString strType;
        CString strLink;
    };
    struct tagParam {
        CString strName;
        CString strType;
        WORD wParamFlags = 0;
        CString strDefaultValue;
    };
    struct tagMethod {
        CString strName;
        MEMBERID memid = 0;
        CString strDoc;
        DWORD dwHelpContext = 0;
        CString strCallConv;
        CString strFuncKind;
        CString strInvokeKind;
        CString strInvokeAttr;
        CString strReturnType;
        CVectorArray<tagParam*> arrParams;
        CString strLink;
    };
    struct tagImplInterface {
        CString strGUID;
        int nImplTypeFlags = 0;
    };

    struct tagEnumType {
        CString strName;
        CString strGUID;
        CString strDoc;
        DWORD dwHelpContext = 0;
        CVectorArray<tagEnumItem*> arrItems;
        CString strLink;
    };
    struct tagRecordType {
        CString strName;
        CString strGUID;
        CString strDoc;
        DWORD dwHelpContext = 0;
        CString strVersion;
        CVectorArray<tagRecordItem*> arrMembers;
        CString strLink;
    };
    struct tagInterfaceType {
        CString strName;
        CString strGUID;
        CString strDoc;
        DWORD dwHelpContext = 0;
        CString strVersion;
        int bDual = 0;
        int bHidden = 0;
        int bOleAutomation = 0;
        int bRestricted = 0;
        int bNonExtensible = 0;
        CVectorArray<tagMethod*> arrMethods;
        CStringArray arrInherited;  // GUIDs of the bases, keys without "_interface"
        CString strLink;
        int bTopLevel = 0;  // read as one of the library's own types (or a dual's interface half)
    };
    struct tagDispatchType {
        CString strName;
        CString strGUID;
        CString strDoc;
        DWORD dwHelpContext = 0;
        CString strVersion;
        int bDual = 0;
        int bHidden = 0;
        int bOleAutomation = 0;
        int bRestricted = 0;
        int bNonExtensible = 0;
        CVectorArray<tagProperty*> arrProperties;
        CVectorArray<tagMethod*> arrMethods;
        CStringArray arrInherited;
        CString strLink;
    };
    struct tagCoclassType {
        CString strName;
        CString strGUID;
        CString strDoc;
        DWORD dwHelpContext = 0;
        CString strVersion;
        CVectorArray<tagImplInterface*> arrInterfaces;
        CString strLink;
    };

    // A value of m_mapTypes: the TYPEKIND and the record of that kind.
    struct tagType {
        int nTypeKind = 0;
        void* pType = nullptr;
    };

    // The records that reading one type description made, in the order made.
    struct tagParseTypeEntry {
        CString strKey;  // the record's GUID text
        int nTypeKind = 0;
        void* pType = nullptr;
    };
    struct tagParseTypeResults {
        int nStatus = 0;  // 1 when the type's attributes could not be read
        CVectorArray<tagParseTypeEntry*> arrEntries;
    };

    CVelCOMTlibToolbox();
    virtual ~CVelCOMTlibToolbox();
    CVelCOMTlibToolbox(const CVelCOMTlibToolbox&) = delete;
    CVelCOMTlibToolbox& operator=(const CVelCOMTlibToolbox&) = delete;

    // Reads the library in strFile, writes its pages into strOutputFolder
    // (used as given: it ends with a separator) and adds its tree under
    // pParent. 0 whatever happened; when reading fails nothing is written
    // and nothing added. What went wrong goes to the debug output.
    int ParseTypelibInfoFromFile(CString strFile, CString strOutputFolder, CXML* pParent);
    // The same job, handing back its report instead: the pages written and
    // not written (links and ".." in the pages' folder are refused), the
    // types that could not be read, and as the error a library that could
    // not be read at all.
    lumora::JobReport DocumentTypeLib(CString strFile, CString strOutputFolder, CXML* pParent);
    // 1 when the file holds a type library that can be loaded; drops the
    // types collected before.
    int IsContainTypeLib(CString strFile);

private:
    friend class CVelCOMTlibToolboxTestAccess;

    // ---- Reading ----
    int ParseTypelibInfoFromFile(CString strFile);
    void ParseType(ITypeInfo* pTypeInfo, tagParseTypeResults* pResults, int bTopLevel);
    static void AppendEntry(tagParseTypeResults* pResults, const CString& strKey, int nTypeKind, void* pType);
    void ParseEnumItems(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagEnumType* pEnum);
    void ParseRecordMembers(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagRecordType* pRecord);
    void ParseInterfaceMembers(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagParseTypeResults* pResults,
                               tagInterfaceType* pInterface);
    void ParseInterfaceMethods(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagInterfaceType* pInterface);
    void ParseDispatchMembers(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagDispatchType* pDispatch);
    void ParseDispatchBases(ITypeInfo* pTypeInfo, const TYPEATTR& attr, tagParseTypeResults* pResults,
                            tagDispatchType* pDispatch);
    tagMethod* ParseMethod(ITypeInfo* pTypeInfo, const FUNCDESC& desc);
    // Reads the type that refType names as a base (or a dual's interface
    // half) and appends its key to arrInherited; a type that cannot be reached is left out.
    void ParseInheritedType(ITypeInfo* pTypeInfo, HREFTYPE refType, tagParseTypeResults* pResults, int bTopLevel,
                            CStringArray& arrInherited);
    void ParseCoclassMember(ITypeInfo* pTypeInfo, UINT index, tagParseTypeResults* pResults, tagCoclassType* pCoclass);
    // The record of that GUID and kind when it was collected already or is
    // being read in pResults; a second reading would only repeat it.
    void* FindReadType(const CString& strGUID, int nTypeKind, const tagParseTypeResults* pResults) const;
    void CollectParseResult(tagParseTypeResults* pResults);
    // Puts the record under key, freeing a record stored there before; true when the key is new.
    bool ReplaceType(const CString& key, int nTypeKind, void* pType);
    tagType* IsExistedInterface(CString strGUID) const;
    // Calls visit(tagType&) for every collected type, in the order of m_mapTypes.
    template <typename Visit>
    void ForEachType(Visit visit) const {
        POSITION pos = m_mapTypes.GetStartPosition();
        while (pos) {
            CString key;
            void* value = nullptr;
            m_mapTypes.GetNextAssoc(pos, key, value);
            if (value) visit(*static_cast<tagType*>(value));
        }
    }

    // The library IsContainTypeLib loaded, handed over when strFile names the
    // same unchanged file; null otherwise. Either way nothing stays kept.
    ITypeLib* TakeCheckedTypeLib(const CString& strFile);
    void DropCheckedTypeLib();

    // ---- Members read ahead ----
    // The members of a type description, read on several threads before the
    // types are read and collected in order; a reading in order takes them
    // instead of reading them again. Reading members looks at nothing but
    // the type description, so what it takes is what it would have read.
    struct ReadAheadMembers {
        CVectorArray<tagEnumItem*> arrItems;
        CVectorArray<tagRecordItem*> arrRecordMembers;
        CVectorArray<tagMethod*> arrMethods;
        CVectorArray<tagProperty*> arrProperties;
    };
    void ReadMembersAhead(ITypeLib2* pTypeLib, UINT count);
    void ReadMembersOf(ITypeInfo* pTypeInfo, ReadAheadMembers& read);
    static void FreeReadAhead(ReadAheadMembers& read);
    // True, with the members moved into the arrays given, when they were read ahead.
    bool TakeReadAhead(ITypeInfo* pTypeInfo, CVectorArray<tagEnumItem*>* items,
                       CVectorArray<tagRecordItem*>* recordMembers, CVectorArray<tagMethod*>* methods,
                       CVectorArray<tagProperty*>* properties);
    void DropReadAhead();

    // ---- Freeing ----
    void Cleanup();
    void CleanupParseTypeResultSet(tagParseTypeResults* pResults);
    static void CleanupEnumType(tagEnumType* pEnum);
    static void CleanupRecordType(tagRecordType* pRecord);
    static void CleanupInterfaceType(tagInterfaceType* pInterface);
    static void CleanupDispatchType(tagDispatchType* pDispatch);
    static void CleanupCoclassType(tagCoclassType* pCoclass);
    static void CleanupMethods(CVectorArray<tagMethod*>& arrMethods);
    static void CleanupRecord(int nTypeKind, void* pType);

    // ---- Text of types, values and flags ----
    static void TypeToString(ITypeInfo* pTypeInfo, TYPEDESC* pTypeDesc, CString& text, CString* arraySuffix);
    static void VariantValueToString(VARIANT* pVariant, CString& text);
    static void CallConvToString(int callConv, WCHAR* buffer);
    static void FuncKindToString(int funcKind, WCHAR* buffer);
    static void InvokeKindToString(int invokeKind, WCHAR* buffer);
    static void IDLFlagsToString(int flags, WCHAR* buffer);
    static void VelUuidToString(const GUID* pGuid, CString& text);
    static void CreateInterfaceFlagString(int flags, CString& text);
    static void CreateInterfaceFlagString_HTML(int flags, CString& text);
    // Notes the failure in the job's report.
    void DisplayError(HRESULT hr);

    // ---- Pages ----
    // A type page to write: its record and its path, numbered in the order of the pages.
    struct PageTask {
        tagType* pType = nullptr;
        CString strPath;
    };
    void GenOutputFilename(int kind, CString& path);
    void GenHTMLHeader(CString title);
    static CString HTMLHeaderOf(const CString& title);
    void TypeLibInfo2HTML();
    void WholeTypeLib2HTML();
    // As above, running alongside on this thread while the type pages are written.
    void WholeTypeLib2HTML(const std::function<void()>& alongside);
    // Numbers the pages of that kind (their links are filled once all are numbered).
    void Type2HTML(int kind, std::vector<PageTask>& tasks);
    // Writes the pages on all cores (they only read the records); the failed
    // ones are counted and reported in page order.
    void WriteTypePages(const std::vector<PageTask>& tasks, const std::function<void()>& alongside);
    // False when the page could not be written.
    bool TypeObject2HTML(const tagType* pType, const CString& path) const;
    static void FillLinks(tagType& type, const CString& path);
    bool EnumType2HTML(const tagEnumType* pEnum, const CString& path) const;
    bool RecordType2HTML(const tagRecordType* pRecord, const CString& path) const;
    bool InterfaceType2HTML(const tagInterfaceType* pInterface, const CString& path) const;
    bool DispatchType2HTML(const tagDispatchType* pDispatch, const CString& path) const;
    bool CoclassType2HTML(const tagCoclassType* pCoclass, const CString& path) const;
    CString BaseListHTML(const CStringArray& arrInherited) const;
    // Heading of a type page ("Enum", "Record", ...) into body; the page's header.
    static CString BeginTypePage(const WCHAR* kindWord, const CString& name, CString& body);
    // Closes the body and writes the page; false when it could not be written.
    static bool FinishPage(const CString& path, const CString& header, CString& body);
    static bool WritePage(const CString& path, const CString& header, const CString& body);
    void ReportFailedPage(const CString& path);

    // ---- XML tree ----
    int TLib2XMLByGroup(CString strOutputFolder, CXML* pParent);
    // The library's node and its groups under pParent; reads the records only.
    void AddTypeTree(CXML* pParent) const;
    // The node of one collected type; null for a type the tree leaves out.
    std::unique_ptr<CXML> TypeNode(const tagType& type) const;
    void EnumType2XML(tagEnumType* pEnum, CXML* node) const;
    void RecordType2XML(tagRecordType* pRecord, CXML* node) const;
    void InterfaceType2XML(tagInterfaceType* pInterface, CXML* node) const;
    void DispatchType2XML(tagDispatchType* pDispatch, CXML* node) const;
    void CoclassType2XML(tagCoclassType* pCoclass, CXML* node) const;
    void InheritedInterface2XML(CXML* node, tagInterfaceType* pInterface) const;
    void InheritedInterface2XML(CXML* node, tagDispatchType* pDispatch) const;
    void InheritedInterfaces2XML(CXML* node, const CStringArray& arrInherited,
                                 std::vector<const tagInterfaceType*>& chain) const;

    ITypeLib* m_pTypeLib = nullptr;
    ITypeLib2* m_pTypeLib2 = nullptr;
    TLIBATTR* m_pLibAttr = nullptr;
    CString m_strLibGUID;
    CString m_strFile;
    CString m_strLibDoc;
    CString m_strHelpFile;
    WORD m_wMajorVer = 0;
    WORD m_wMinorVer = 0;
    DWORD m_dwHelpContext = 0;
    CMapStringToPtr m_mapTypes{10};
    CString m_strLibLink;
    int m_nEnumCount = 0;
    int m_nRecordCount = 0;
    int m_nDispatchCount = 0;
    int m_nInterfaceCount = 0;
    int m_nCoclassCount = 0;
    CString m_strOutputFolder;
    CString m_strHTMLHeader;
    int m_nFileCounter = 0;
    // How deeply bases and members are being read inside one another.
    int m_nParseDepth = 0;
    // What the current job could not do; its files come from its output.
    lumora::JobReport m_report;
    // The pages of the current job that could not be written, in page order.
    std::vector<CString> m_arrFailedPages;
    // Kept from IsContainTypeLib for the reading that usually follows, so
    // that the file is not read and decoded twice.
    ITypeLib* m_pCheckedTypeLib = nullptr;
    CString m_strCheckedFile;
    std::optional<lumora::FileStamp> m_checkedStamp;
    // Held (AddRef'd) with their members until taken or dropped.
    std::unordered_map<ITypeInfo*, ReadAheadMembers> m_readAhead;
};
