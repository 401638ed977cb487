// The HTML pages: one for the library and one per collected type, each
// showing its type as an IDL-like declaration with an anchor before every
// member. Writing a page stores its path (and its members' anchors) in the
// records, for the XML tree.

#include "typelibdoc/CVelCOMTlibToolbox.h"

#include "host/CVelHelper.h"
#include "platform/core/Hooks.h"
#include "text/CTextFileWriter.h"
#include "typelibdoc/HtmlText.h"

#include <array>

namespace {

constexpr const WCHAR* kNilGuid = u"00000000-0000-0000-0000-000000000000";

CString Html(const CString& text) { return lumora::typelib::HtmlText(text.View()); }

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

// A source line: line break, indentation, blank columns, content.
void Row(CString& body, int indent, int blank, const CString& content) {
    body += u"\r\n";
    AppendWhitespace<CVelHelper::SPACE>(body, indent);
    if (blank > 0) AppendWhitespace<CVelHelper::HTML_BLANK>(body, blank);
    body += content;
}

void BeginBody(CString& body, const CString& heading) {
    Row(body, 2, 0, u"<BODY>");
    Row(body, 4, 0, u"<H1>" + heading + u"</H1>");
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

CString Anchor(int index) { return CString(lumora::Format(u"fm%d", index)); }

CString AnchorElement(int index) { return u"<a name=\"" + Anchor(index) + u"\"></a>"; }

CString MemberLink(const CString& path, int index) { return path + u"#" + Anchor(index); }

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
    if (guid != kNilGuid) Row(body, 8, 4, u"<font class=\"keyword\">UUID</font>(" + Html(guid) + u")<br>");
    Row(body, 8, 4, u"<font class=\"keyword\">version</font>(" + Html(version) + u")<br>");
    if (HasText(doc))
        Row(body, 8, 4,
            u"<font class=\"keyword\">helpstring</font>(\"<font class=\"string\">" + Html(doc) + u"</font>\")<br>");
    if (helpContext != 0) Row(body, 8, 4, u"<font class=\"keyword\">helpcontext</font>(" + Hex8(helpContext) + u")<br>");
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
            const CString word(row.word);
            Row(body, 8, 4,
                flagRows == FlagRows::Interface ? u"<font class=\"keyword\">" + word + u"</font>,<br>"
                                                : u"<font class=\"keyword\">" + word + u",</font>" + u"<br>");
        }
    }
    Row(body, 6, 0, u"]<br>");
}

// The id, helpstring and helpcontext rows of a dispinterface member, or of an interface method.
template <typename Member>
void MemberAttributeRows(CString& body, int indent, int blank, const Member& member) {
    Row(body, indent, blank, CString(lumora::Format(u"<font class=\"keyword\">id</font>(0x%08lx),<br>", member.memid)));
    if (HasText(member.strDoc))
        Row(body, indent, blank,
            u"<font class=\"keyword\">helpstring</font>(\"<font class=\"string\">" + Html(member.strDoc) +
                u"</font>\"),<br>");
    if (member.dwHelpContext != 0)
        Row(body, indent, blank, u"<font class=\"keyword\">helpcontext</font>(" + Hex8(member.dwHelpContext) + u"),<br>");
}

CString ParameterListHTML(const CVectorArray<CVelCOMTlibToolbox::tagParam*>& params) {
    CString text;
    for (int j = 0; j < params.GetSize(); ++j) {
        const CVelCOMTlibToolbox::tagParam* param = params[j];
        if (!param) continue;
        if (j > 0) text += u", ";
        const CString type = u"<font class=\"datatype\">" + Html(param->strType) + u"</font>";
        if (param->wParamFlags == 0) {
            text += type + CVelHelper::HTML_BLANK(1) + Html(param->strName);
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
        text += u"[" + words + u"] " + type + u" " + Html(param->strName);
    }
    return text;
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
void MethodRows(CString& body, CVelCOMTlibToolbox::tagMethod& method, int k, const CString& path,
                const MethodLayout& layout) {
    body += AnchorElement(k);
    Row(body, 6, layout.blank, u"[<br>");
    if (layout.invokeRow && method.strInvokeAttr.CompareNoCase(u"func") != 0)
        Row(body, 6, layout.attributeBlank, u"<font class=\"keyword\">" + method.strInvokeAttr + u"</font>,<br>");
    MemberAttributeRows(body, 6, layout.attributeBlank, method);
    Row(body, 6, layout.blank, u"]<br>");
    Row(body, 6, layout.blank,
        u"<font class=\"datatype\">" + Html(method.strReturnType) + u"</font>" +
            (layout.gapBlank > 0 ? CVelHelper::HTML_BLANK(layout.gapBlank) : CString(u" ")) +
            u"<font class=\"membername\">" + Html(method.strName) + u"</font>(");
    body += ParameterListHTML(method.arrParams) + u");<hr>";
    method.strLink = MemberLink(path, k);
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

void CVelCOMTlibToolbox::GenHTMLHeader(CString title) {
    m_strHTMLHeader.Empty();
    m_strHTMLHeader += CVelHelper::SPACE(2) + u"<HEAD>";
    m_strHTMLHeader += u"\r\n" + CVelHelper::SPACE(4) + u"<meta http-equiv=\"Content-Type\" content=\"text/html\"/>";
    m_strHTMLHeader +=
        u"\r\n" + CVelHelper::SPACE(4) + u"<LINK REL=\"stylesheet\"TYPE=\"text/css\" HREF=\"../css/comtlib.css\"/>";
    m_strHTMLHeader += u"\r\n" + CVelHelper::SPACE(4) + u"<TITLE>" + Html(title) + u"</TITLE>";
    m_strHTMLHeader += u"\r\n" + CVelHelper::SPACE(2) + u"</HEAD>";
}

void CVelCOMTlibToolbox::WritePage(const CString& path, const CString& body) {
    const CString page = u"<HTML>\r\n" + m_strHTMLHeader + body + u"\r\n</HTML>";
    CTextFileWriter writer;
    int result = writer.OpenTextFile(path, ENC_ASCII, 0, 1);
    if (result == 0) {
        writer.WriteUTF16LETextToFile(page);
        result = writer.CloseTextFile();
    }
    if (result != 0) {
        // The run goes on with the next page; the record still links to this one.
        ++m_nFailedPageCount;
        OutputDebugStringW(u"Type library: cannot write " + path + u"\r\n");
    }
}

CString CVelCOMTlibToolbox::BeginTypePage(const WCHAR* kindWord, int kind, const CString& name, CString& body) {
    GenHTMLHeader(CString(kindWord) + u" Type - " + name);
    CString path;
    GenOutputFilename(kind, path);
    BeginBody(body, CString(kindWord) + u" Type: " + Html(name));
    return path;
}

void CVelCOMTlibToolbox::FinishPage(const CString& path, CString& body, CString& link) {
    EndBody(body);
    WritePage(path, body);
    link = path;
}

void CVelCOMTlibToolbox::WholeTypeLib2HTML() {
    TypeLibInfo2HTML();
    for (const int kind : {TKIND_ENUM, TKIND_RECORD, TKIND_DISPATCH, TKIND_INTERFACE, TKIND_COCLASS}) Type2HTML(kind);
}

void CVelCOMTlibToolbox::Type2HTML(int kind) {
    ForEachType([this, kind](tagType& type) {
        if (type.nTypeKind == kind) TypeObject2HTML(&type);
    });
}

void CVelCOMTlibToolbox::TypeObject2HTML(tagType* pType) {
    if (!pType) return;
    switch (pType->nTypeKind) {
    case TKIND_ENUM: EnumType2HTML(static_cast<tagEnumType*>(pType->pType)); break;
    case TKIND_RECORD: RecordType2HTML(static_cast<tagRecordType*>(pType->pType)); break;
    case TKIND_INTERFACE: InterfaceType2HTML(static_cast<tagInterfaceType*>(pType->pType)); break;
    case TKIND_DISPATCH: DispatchType2HTML(static_cast<tagDispatchType*>(pType->pType)); break;
    case TKIND_COCLASS: CoclassType2HTML(static_cast<tagCoclassType*>(pType->pType)); break;
    default: break;
    }
}

void CVelCOMTlibToolbox::TypeLibInfo2HTML() {
    const CString title = u"Type library - " + m_strFile;
    GenHTMLHeader(title);
    CString path;
    GenOutputFilename(TKIND_MAX, path);

    CString body;
    BeginBody(body, u"typelib filename: " + Html(m_strFile));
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
    FinishPage(path, body, m_strLibLink);
}

void CVelCOMTlibToolbox::EnumType2HTML(tagEnumType* pEnum) {
    if (!pEnum) return;
    CString body;
    const CString path = BeginTypePage(u"Enum", TKIND_ENUM, pEnum->strName, body);
    Row(body, 6, 0, u"<font class=\"keyword\">typedef enum</font><br>");
    Row(body, 6, 0, u"{<br>");
    for (int i = 0; i < pEnum->arrItems.GetSize(); ++i) {
        tagEnumItem* item = pEnum->arrItems[i];
        if (!item) continue;
        body += AnchorElement(i);
        Row(body, 8, 4, Html(item->strName) + u" = " + CString(lumora::Format(u"0x%lx", item->lValue)) + u",");
        if (!item->strDoc.IsEmpty()) Row(body, 8, 0, u"<font class=\"string\">  // " + Html(item->strDoc) + u"</font>");
        body += u"<hr>";
        item->strLink = MemberLink(path, i);
    }
    Row(body, 6, 0, u"}  <font class=\"membername\">" + Html(pEnum->strName) + u"</font>;");
    FinishPage(path, body, pEnum->strLink);
}

void CVelCOMTlibToolbox::RecordType2HTML(tagRecordType* pRecord) {
    if (!pRecord) return;
    CString body;
    const CString path = BeginTypePage(u"Record", TKIND_RECORD, pRecord->strName, body);
    AttributeBlock(body, pRecord->strGUID, pRecord->strVersion, pRecord->strDoc, pRecord->dwHelpContext,
                   FlagRows::None, {});
    Row(body, 6, 0, u"<font class=\"keyword\">struct</font> tag" + Html(pRecord->strName) + u"<br>");
    Row(body, 6, 0, u"{<br>");
    const int count = pRecord->arrMembers.GetSize();
    for (int i = 0; i < count; ++i) {
        tagRecordItem* member = pRecord->arrMembers[i];
        if (!member) continue;
        body += AnchorElement(i) + u"<br>";
        Row(body, 8, 4, u"[<br>");
        Row(body, 10, 8, CString(lumora::Format(u"<font class=\"keyword\">id</font>(0x%08lx)<br>", member->memid)));
        if (HasText(member->strDoc))
            Row(body, 10, 8, u"<font class=\"keyword\">helpstring</font>(\"" + Html(member->strDoc) + u"\")<br>");
        if (member->dwHelpContext != 0)
            Row(body, 10, 8,
                CString(lumora::Format(u"<font class=\"keyword\">helpcontext</font>(0x%08lx)<br>",
                                       member->dwHelpContext)));
        Row(body, 8, 4, u"]<br>");
        Row(body, 8, 4,
            u"<font class=\"datatype\">" + Html(member->strType) + u"</font>" + CVelHelper::HTML_BLANK(2) +
                u"<font class=\"membername\">" + Html(member->strName) + u"</font>");
        if (!member->strArraySuffix.IsEmpty()) Row(body, 8, 0, Html(member->strArraySuffix));
        Row(body, 8, 0, u";");
        if (i + 1 < count) body += u"<br><br>";
        member->strLink = MemberLink(path, i);
    }
    Row(body, 6, 0, u"}" + Html(pRecord->strName) + u";");
    FinishPage(path, body, pRecord->strLink);
}

CString CVelCOMTlibToolbox::BaseListHTML(const CStringArray& arrInherited) {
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

void CVelCOMTlibToolbox::InterfaceType2HTML(tagInterfaceType* pInterface) {
    if (!pInterface) return;
    CString body;
    const CString path = BeginTypePage(u"Interface", TKIND_INTERFACE, pInterface->strName, body);
    AttributeBlock(body, pInterface->strGUID, pInterface->strVersion, pInterface->strDoc, pInterface->dwHelpContext,
                   FlagRows::Interface, FlagsOf(*pInterface));
    Row(body, 6, 0,
        u"<font class=\"keyword\">interface</font> " + Html(pInterface->strName) + BaseListHTML(pInterface->arrInherited));
    Row(body, 6, 0, u"<br>{<br>");
    for (int k = 0; k < pInterface->arrMethods.GetSize(); ++k) {
        if (tagMethod* method = pInterface->arrMethods[k]) MethodRows(body, *method, k, path, kInterfaceMethod);
    }
    Row(body, 6, 0, u"};");
    FinishPage(path, body, pInterface->strLink);
}

void CVelCOMTlibToolbox::DispatchType2HTML(tagDispatchType* pDispatch) {
    if (!pDispatch) return;
    CString body;
    const CString path = BeginTypePage(u"Dispatch", TKIND_DISPATCH, pDispatch->strName, body);
    AttributeBlock(body, pDispatch->strGUID, pDispatch->strVersion, pDispatch->strDoc, pDispatch->dwHelpContext,
                   FlagRows::Dispatch, FlagsOf(*pDispatch));
    Row(body, 6, 0, u"<font class=\"keyword\">dispinterface</font> " + Html(pDispatch->strName) + u"<br>");
    Row(body, 6, 0, u"{<br>");
    int k = 0;  // one anchor counter over the properties, then the methods
    Row(body, 6, 0, u"<p class=\"clear\">");
    Row(body, 6, 6, u"properties:</p>");
    const int propertyCount = pDispatch->arrProperties.GetSize();
    for (int i = 0; i < propertyCount; ++i, ++k) {
        tagProperty* property = pDispatch->arrProperties[i];
        if (!property) continue;
        body += AnchorElement(k) + u"<br>";
        Row(body, 6, 8, u"[<br>");
        MemberAttributeRows(body, 6, 10, *property);
        Row(body, 6, 8, u"]<br>");
        Row(body, 6, 8,
            u"<font class=\"datatype\">" + Html(property->strType) + u"</font>" + CVelHelper::HTML_BLANK(2) +
                u"<font class=\"membername\">" + Html(property->strName) + u"</font>");
        if (i + 1 < propertyCount) body += u"<hr>";
        property->strLink = MemberLink(path, k);
    }
    Row(body, 6, 0, u"<p class=\"clear\">");
    Row(body, 6, 6, u"methods:</p>");
    for (int i = 0; i < pDispatch->arrMethods.GetSize(); ++i, ++k) {
        if (tagMethod* method = pDispatch->arrMethods[i]) MethodRows(body, *method, k, path, kDispatchMethod);
    }
    Row(body, 6, 0, u"};");
    FinishPage(path, body, pDispatch->strLink);
}

void CVelCOMTlibToolbox::CoclassType2HTML(tagCoclassType* pCoclass) {
    if (!pCoclass) return;
    CString body;
    const CString path = BeginTypePage(u"Coclass", TKIND_COCLASS, pCoclass->strName, body);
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
    FinishPage(path, body, pCoclass->strLink);
}
