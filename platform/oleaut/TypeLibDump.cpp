/*
 * Walks a COM type library and returns its contents as IDL-like UTF-8 text. DumpTypeLib creates a
 * Dumper, whose Run writes the library's attribute block and then passes each type description to
 * DumpType, which picks an output form by type kind. Types of variables, parameters and results go
 * through TypeText, which hands the IDL words of IdlTypeNames to TypeDescText; constants and
 * default values go through VariantToIdl. The dump methods share one output string and one indent
 * level, so text comes out in the order of the calls. A COM call that fails usually leaves a
 * comment in the output or drops an attribute, and the walk goes on.
 */
#include "platform/oleaut/TypeLibDump.h"

#include "platform/core/CString.h"
#include "platform/oleaut/Bstr.h"
#include "platform/oleaut/TypeDescText.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace lumora {
namespace {

constexpr int kMaxTypeDepth = 64;

// The result is cut at 127 characters, so only bounded text may pass through here; names and help
// strings are joined as std::string instead. The longest fixed format, the summary line in
// DumpType, reaches 123 characters with every number at its widest.
template <typename... Args>
std::string Printf(const char* format, Args... args) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

std::string Hex(std::uint32_t value) { return Printf("0x%08x", value); }

// The cast keeps the usual spelling of a negative HRESULT: E_FAIL comes out as 0x80004005,
// followed by its message.
std::string Failure(HRESULT hr) { return Hex(static_cast<std::uint32_t>(hr)) + " " + ToUtf8(HResultMessage(hr).View()); }

// Callers hand over the BSTR here and don't free it afterwards; a BSTR that is fetched but not
// passed here needs its own SysFreeString, as in DocAttributes.
std::string TakeUtf8(BSTR& text) { return ToUtf8(TakeBstr(text)); }

// Puts text in double quotes and escapes what would break the literal or the line: a tab becomes
// \t and byte 1 becomes \x01.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Without the cast, a platform with signed char would see UTF-8 bytes from 0x80 up as
            // negative, thus below 0x20, and escape them. With it, multi-byte characters pass
            // through whole.
            if (static_cast<unsigned char>(c) < 0x20) out += Printf("\\x%02x", static_cast<unsigned char>(c));
            else out += c;
        }
    }
    return out + "\"";
}

// Drops the first and last characters of GuidToString's text, since uuid() in IDL takes the bare
// digits and dashes. The text must not be empty, or substr throws.
std::string GuidText(const GUID& guid) {
    std::string text = ToUtf8(GuidToString(guid).View());
    return text.substr(1, text.size() - 2);
}

// The separator goes in only once some text is there, so an empty list gives an empty string, and
// empty parts at the front add no separator.
std::string Join(const std::vector<std::string>& parts, const char* separator = ", ") {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

struct FlagName {
    unsigned bit;
    const char* name;
};

// Appends the name of each set bit in the order of the list, clearing bits as it goes, so that
// whatever is left has no name and is shown as a number. With the library flags, 0x15 gives
// restricted, hidden and flags(0x10).
void AddFlags(std::vector<std::string>& out, unsigned flags, std::initializer_list<FlagName> names) {
    for (const FlagName& flag : names) {
        if (flags & flag.bit) out.push_back(flag.name);
        flags &= ~flag.bit;
    }
    if (flags) out.push_back(Printf("flags(0x%x)", flags));
}

// Returns nullptr for a type without a fixed word. That includes the composite ones, VT_PTR,
// VT_SAFEARRAY, VT_CARRAY and VT_USERDEFINED, whose text depends on more than the VARTYPE.
const char16_t* BaseTypeName(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: return u"EMPTY";
    case VT_NULL: return u"NULL";
    case VT_I2: return u"short";
    case VT_I4: return u"long";
    case VT_R4: return u"float";
    case VT_R8: return u"double";
    case VT_CY: return u"CURRENCY";
    case VT_DATE: return u"DATE";
    case VT_BSTR: return u"BSTR";
    case VT_DISPATCH: return u"IDispatch*";
    case VT_ERROR: return u"SCODE";
    case VT_BOOL: return u"VARIANT_BOOL";
    case VT_VARIANT: return u"VARIANT";
    case VT_UNKNOWN: return u"IUnknown*";
    case VT_DECIMAL: return u"DECIMAL";
    case VT_I1: return u"char";
    case VT_UI1: return u"unsigned char";
    case VT_UI2: return u"unsigned short";
    case VT_UI4: return u"unsigned long";
    case VT_I8: return u"int64";
    case VT_UI8: return u"uint64";
    case VT_INT: return u"int";
    case VT_UINT: return u"unsigned int";
    case VT_VOID: return u"void";
    case VT_HRESULT: return u"HRESULT";
    case VT_LPSTR: return u"LPSTR";
    case VT_LPWSTR: return u"LPWSTR";
    case VT_RECORD: return u"RECORD";
    case VT_INT_PTR: return u"INT_PTR";
    case VT_UINT_PTR: return u"UINT_PTR";
    case VT_FILETIME: return u"FILETIME";
    case VT_BLOB: return u"BLOB";
    case VT_CLSID: return u"CLSID";
    default: return nullptr;
    }
}

// MEMBERID_NIL asks for the name of the type itself rather than of a member. A failure yields "?",
// so the result can always be placed in a declaration.
std::string TypeName(ITypeInfo* info) {
    BSTR name = nullptr;
    if (FAILED(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr))) return "?";
    return TakeUtf8(name);
}

// The IDL words of the dump; what it cannot name is said in a comment.
class IdlTypeNames final : public TypeDescNames {
public:
    const char16_t* Base(VARTYPE vt) const override { return BaseTypeName(vt); }
    // An HREFTYPE has meaning only for the type info it came from, so info must be the one that
    // holds the type description. The referenced type info is released once its name is copied,
    // and a failure becomes a comment in the place of the name.
    std::u16string UserDefined(ITypeInfo* info, HREFTYPE ref) const override {
        ITypeInfo* target = nullptr;
        const HRESULT hr = info->GetRefTypeInfo(ref, &target);
        if (FAILED(hr)) return FromUtf8("/* unresolved " + Failure(hr) + " */");
        std::u16string name = FromUtf8(TypeName(target));
        target->Release();
        return name;
    }
    // Writes one bracket pair per dimension. A lower bound of 0 gives just the count, so 5
    // elements become [5]; any other bound gives the range, so 5 elements from 1 become [1..5].
    std::u16string Dimensions(const ARRAYDESC& array) const override {
        std::string dims;
        for (USHORT d = 0; d < array.cDims; ++d) {
            const SAFEARRAYBOUND& bound = array.rgbounds[d];
            // Widened before adding because cElements is unsigned: with lower bound -2 and 2
            // elements, 32-bit unsigned arithmetic would give 4294967295 instead of -1.
            const long long last = static_cast<long long>(bound.lLbound) + bound.cElements - 1;
            dims += bound.lLbound ? Printf("[%d..%lld]", bound.lLbound, last) : Printf("[%u]", bound.cElements);
        }
        return FromUtf8(dims);
    }
    // A null type stands for nesting that went too deep; otherwise the number of the unknown
    // VARTYPE is shown.
    std::u16string Unnamed(const TYPEDESC* type) const override {
        return FromUtf8(type ? Printf("/* vt %u */", type->vt) : std::string("/* too deep */"));
    }
    bool DimensionsOnElement() const override { return true; }
};

const IdlTypeNames kIdlNames;

// Holds the state of a single dump. Run neither clears the text nor the library name at its start,
// so a second Run on the same object would append to the first result.
class Dumper {
public:
    std::string Run(ITypeLib* lib) {
        // Has to come first: it writes the attribute block that stands above the library line and
        // sets m_libName, which that line uses.
        DumpLibraryHeader(lib);
        Line("library " + m_libName);
        Line("{");
        ++m_indent;
        const UINT count = lib->GetTypeInfoCount();
        for (UINT i = 0; i < count; ++i) {
            // GetTypeInfo hands out a reference, which is released after DumpType. A type that
            // can't be loaded leaves a comment with its index, and the loop continues.
            ITypeInfo* info = nullptr;
            const HRESULT hr = lib->GetTypeInfo(i, &info);
            if (FAILED(hr)) {
                Line("// type " + std::to_string(i) + ": " + Failure(hr));
                continue;
            }
            DumpType(info);
            info->Release();
        }
        --m_indent;
        Line("};");
        return m_out;
    }

private:
    // Indents by four spaces per level and ends the line. Only the start of the text is indented,
    // so a caller with several lines calls this once for each.
    void Line(const std::string& text) {
        m_out.append(static_cast<std::size_t>(m_indent) * 4, ' ');
        m_out += text;
        m_out += '\n';
    }

    // Collects attributes from three independent sources: the TLIBATTR, the documentation, and
    // ITypeLib2. If one fails, its attributes are left out and the block is still written. If the
    // documentation fails, m_libName stays empty.
    void DumpLibraryHeader(ITypeLib* lib) {
        TLIBATTR* attr = nullptr;
        std::vector<std::string> attrs;
        if (SUCCEEDED(lib->GetLibAttr(&attr))) {
            attrs.push_back("uuid(" + GuidText(attr->guid) + ")");
            attrs.push_back(Printf("version(%u.%u)", attr->wMajorVerNum, attr->wMinorVerNum));
            attrs.push_back(Printf("lcid(0x%x)", attr->lcid));
            // Ordered by SYSKIND value, from SYS_WIN16 as 0 to SYS_WIN64 as 3. The range check
            // below keeps other values from indexing past the table and shows them as "?".
            static const char* const kSyskinds[] = {"win16", "win32", "mac", "win64"};
            attrs.push_back(std::string("syskind(") +
                            (attr->syskind >= 0 && attr->syskind <= 3 ? kSyskinds[attr->syskind] : "?") + ")");
            AddFlags(attrs, attr->wLibFlags,
                     {{LIBFLAG_FRESTRICTED, "restricted"}, {LIBFLAG_FCONTROL, "control"},
                      {LIBFLAG_FHIDDEN, "hidden"}, {LIBFLAG_FHASDISKIMAGE, "hasdiskimage"}});
            lib->ReleaseTLibAttr(attr);
        }
        BSTR name = nullptr, doc = nullptr, file = nullptr;
        DWORD context = 0;
        // Index -1 asks for the documentation of the library itself instead of one of its types.
        if (SUCCEEDED(lib->GetDocumentation(-1, &name, &doc, &context, &file))) {
            m_libName = TakeUtf8(name);
            if (doc) attrs.push_back("helpstring(" + Quoted(TakeUtf8(doc)) + ")");
            if (context) attrs.push_back("helpcontext(" + Hex(context) + ")");
            if (file) attrs.push_back("helpfile(" + Quoted(TakeUtf8(file)) + ")");
        }
        // Help string DLLs and custom data exist only on ITypeLib2, so a library object without
        // that interface skips this whole block.
        ITypeLib2* lib2 = nullptr;
        if (SUCCEEDED(lib->QueryInterface(IID_ITypeLib2, reinterpret_cast<void**>(&lib2)))) {
            BSTR dll = nullptr;
            DWORD stringContext = 0;
            if (SUCCEEDED(lib2->GetDocumentation2(-1, 0, nullptr, &stringContext, &dll))) {
                if (stringContext) attrs.push_back("helpstringcontext(" + Hex(stringContext) + ")");
                if (dll) attrs.push_back("helpstringdll(" + Quoted(TakeUtf8(dll)) + ")");
            }
            CUSTDATA custom{};
            if (SUCCEEDED(lib2->GetAllCustData(&custom))) {
                for (DWORD i = 0; i < custom.cCustData; ++i) {
                    attrs.push_back("custom(" + GuidText(custom.prgCustData[i].guid) + ", " +
                                    VariantToIdl(custom.prgCustData[i].varValue) + ")");
                }
                // Frees the array and the variants in it, so it must come after the loop that
                // turns them into text.
                ClearCustData(&custom);
            }
            lib2->Release();
        }
        Line("[");
        // Each attribute gets its own line, with a comma after all but the last.
        for (std::size_t i = 0; i < attrs.size(); ++i) Line("  " + attrs[i] + (i + 1 < attrs.size() ? "," : ""));
        Line("]");
    }

    // The IDL text of a type; C arrays put their dimensions into `suffix`.
    std::string TypeText(ITypeInfo* info, const TYPEDESC& type, std::string* suffix = nullptr) {
        std::u16string dimensions;
        const std::string text = ToUtf8(TypeDescText(kIdlNames, info, &type, suffix ? &dimensions : nullptr));
        if (suffix) *suffix += ToUtf8(dimensions);
        return text;
    }

    // Returns the help attributes and, as a second result, the name through the pointer. On
    // failure the name becomes a comment with the error, so the caller can still print the rest of
    // the declaration.
    std::vector<std::string> DocAttributes(ITypeInfo* info, MEMBERID memid, std::string* name) {
        std::vector<std::string> attrs;
        BSTR nameText = nullptr, doc = nullptr;
        DWORD context = 0;
        const HRESULT hr = info->GetDocumentation(memid, &nameText, &doc, &context, nullptr);
        if (FAILED(hr)) {
            if (name) *name = "/* " + Failure(hr) + " */";
            return attrs;
        }
        if (name) *name = TakeUtf8(nameText);
        else SysFreeString(nameText);
        if (doc) attrs.push_back("helpstring(" + Quoted(TakeUtf8(doc)) + ")");
        if (context) attrs.push_back("helpcontext(" + Hex(context) + ")");
        return attrs;
    }

    // The trailing space lets callers put the next word directly behind it; an empty list gives
    // nothing at all rather than empty brackets.
    static std::string Bracket(const std::vector<std::string>& attrs) {
        return attrs.empty() ? std::string() : "[" + Join(attrs) + "] ";
    }

    // Gathers the name and attributes, writes a summary comment and then the body for the type's
    // kind. The TYPEATTR is passed by reference to the helpers, so it's released only after the
    // switch; a return added in between would leak it.
    void DumpType(ITypeInfo* info) {
        TYPEATTR* attr = nullptr;
        const HRESULT hr = info->GetTypeAttr(&attr);
        if (FAILED(hr)) {
            Line("// " + Failure(hr));
            return;
        }
        std::string name;
        std::vector<std::string> attrs;
        // A null GUID and version 0.0 both count as not set and are left out.
        if (attr->guid != GUID_NULL) attrs.push_back("uuid(" + GuidText(attr->guid) + ")");
        if (attr->wMajorVerNum || attr->wMinorVerNum) {
            attrs.push_back(Printf("version(%u.%u)", attr->wMajorVerNum, attr->wMinorVerNum));
        }
        // This call also fills name, which the cases of the switch need.
        for (const std::string& a : DocAttributes(info, MEMBERID_NIL, &name)) attrs.push_back(a);
        AddFlags(attrs, attr->wTypeFlags,
                 {{TYPEFLAG_FAPPOBJECT, "appobject"}, {TYPEFLAG_FCANCREATE, "cancreate"},
                  {TYPEFLAG_FLICENSED, "licensed"}, {TYPEFLAG_FPREDECLID, "predeclid"},
                  {TYPEFLAG_FHIDDEN, "hidden"}, {TYPEFLAG_FCONTROL, "control"}, {TYPEFLAG_FDUAL, "dual"},
                  {TYPEFLAG_FNONEXTENSIBLE, "nonextensible"}, {TYPEFLAG_FOLEAUTOMATION, "oleautomation"},
                  {TYPEFLAG_FRESTRICTED, "restricted"}, {TYPEFLAG_FAGGREGATABLE, "aggregatable"},
                  {TYPEFLAG_FREPLACEABLE, "replaceable"}, {TYPEFLAG_FDISPATCHABLE, "dispatchable"},
                  {TYPEFLAG_FREVERSEBIND, "reversebind"}, {TYPEFLAG_FPROXY, "proxy"}});
        // The order follows the TYPEKIND values, so TKIND_ALIAS, which is 6, finds "typedef".
        // Reordering the entries would mislabel types.
        static const char* const kKinds[] = {"enum", "struct", "module", "interface", "dispinterface",
                                             "coclass", "typedef", "union"};
        const char* kind = attr->typekind < TKIND_MAX ? kKinds[attr->typekind] : "?";
        Line("");
        Line(Printf("// %s: size %u, alignment %u, vtable %u, %u functions, %u variables, %u implemented types",
                    kind, attr->cbSizeInstance, attr->cbAlignment, attr->cbSizeVft, attr->cFuncs, attr->cVars,
                    attr->cImplTypes));
        switch (attr->typekind) {
        case TKIND_ENUM:
        case TKIND_RECORD:
        case TKIND_UNION:
            // The name is written twice, first as the tag and then after the closing brace as the
            // typedef name. The last argument of DumpVars selects the enumerator form.
            Line("typedef " + Bracket(attrs) + kind + " " + name + " {");
            DumpVars(info, *attr, attr->typekind == TKIND_ENUM);
            Line("} " + name + ";");
            break;
        case TKIND_ALIAS: Line("typedef " + Bracket(attrs) + TypeText(info, attr->tdescAlias) + " " + name + ";"); break;
        case TKIND_MODULE: {
            BSTR dll = nullptr;
            // GetDllEntry answers for a function, not for the module, so the DLL name is taken
            // from the first function. A module without functions, or a failed call, leaves dll
            // null and gets no dllname.
            if (attr->cFuncs) {
                FUNCDESC* func = nullptr;
                if (SUCCEEDED(info->GetFuncDesc(0, &func))) {
                    info->GetDllEntry(func->memid, func->invkind, &dll, nullptr, nullptr);
                    info->ReleaseFuncDesc(func);
                }
            }
            if (dll) attrs.insert(attrs.begin(), "dllname(" + Quoted(TakeUtf8(dll)) + ")");
            Line(Bracket(attrs) + "module " + name + " {");
            DumpVars(info, *attr, false);
            DumpFuncs(info, *attr, true);
            Line("};");
            break;
        }
        case TKIND_INTERFACE:
            Line(Bracket(attrs) + "interface " + name + Bases(info, *attr) + " {");
            DumpFuncs(info, *attr, false);
            Line("};");
            break;
        case TKIND_DISPATCH: DumpDispatch(info, *attr, attrs, name); break;
        case TKIND_COCLASS:
            Line(Bracket(attrs) + "coclass " + name + " {");
            DumpImplTypes(info, *attr);
            Line("};");
            break;
        default: Line("// unknown kind " + std::to_string(attr->typekind)); break;
        }
        info->ReleaseTypeAttr(attr);
    }

    // Lists only the directly implemented types and doesn't follow their own bases. Each takes two
    // steps, from index to HREFTYPE and from there to a type info; a failure in either puts a
    // comment in that place in the list.
    std::string Bases(ITypeInfo* info, const TYPEATTR& attr) {
        std::vector<std::string> bases;
        for (UINT i = 0; i < attr.cImplTypes; ++i) {
            HREFTYPE href = 0;
            ITypeInfo* base = nullptr;
            HRESULT hr = info->GetRefTypeOfImplType(i, &href);
            if (SUCCEEDED(hr)) hr = info->GetRefTypeInfo(href, &base);
            if (FAILED(hr)) {
                bases.push_back("/* " + Failure(hr) + " */");
                continue;
            }
            bases.push_back(TypeName(base));
            base->Release();
        }
        return bases.empty() ? std::string() : " : " + Join(bases);
    }

    void DumpDispatch(ITypeInfo* info, const TYPEATTR& attr, const std::vector<std::string>& attrs,
                      const std::string& name) {
        Line(Bracket(attrs) + "dispinterface " + name + Bases(info, attr) + " {");
        Line("properties:");
        DumpVars(info, attr, false);
        Line("methods:");
        DumpFuncs(info, attr, false);
        Line("};");
        HREFTYPE href = 0;
        // For a dual interface, index -1 gives the handle of its TKIND_INTERFACE counterpart.
        // Failure is the normal answer for a plain dispinterface, so it returns without a message.
        if (FAILED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &href))) return;
        ITypeInfo* half = nullptr;
        const HRESULT hr = info->GetRefTypeInfo(href, &half);
        if (FAILED(hr)) {
            Line("// interface half: " + Failure(hr));
            return;
        }
        Line("// its interface half:");
        // Calls back into DumpType, which has just called this method. The recursion ends there
        // because the half is of kind TKIND_INTERFACE, which doesn't lead to DumpDispatch.
        DumpType(half);
        half->Release();
    }

    void DumpImplTypes(ITypeInfo* info, const TYPEATTR& attr) {
        ++m_indent;
        for (UINT i = 0; i < attr.cImplTypes; ++i) {
            HREFTYPE href = 0;
            INT flags = 0;
            ITypeInfo* member = nullptr;
            // The type info is fetched last, so when any of the three steps fails there is no
            // reference to release before continue.
            HRESULT hr = info->GetRefTypeOfImplType(i, &href);
            if (SUCCEEDED(hr)) hr = info->GetImplTypeFlags(i, &flags);
            if (SUCCEEDED(hr)) hr = info->GetRefTypeInfo(href, &member);
            if (FAILED(hr)) {
                Line("// " + Failure(hr));
                continue;
            }
            std::vector<std::string> attrs;
            AddFlags(attrs, static_cast<unsigned>(flags),
                     {{IMPLTYPEFLAG_FDEFAULT, "default"}, {IMPLTYPEFLAG_FSOURCE, "source"},
                      {IMPLTYPEFLAG_FRESTRICTED, "restricted"}, {IMPLTYPEFLAG_FDEFAULTVTABLE, "defaultvtable"}});
            TYPEATTR* memberAttr = nullptr;
            // Stays "interface" if the attributes can't be read or the kind is anything but
            // TKIND_DISPATCH.
            const char* kind = "interface";
            if (SUCCEEDED(member->GetTypeAttr(&memberAttr))) {
                if (memberAttr->typekind == TKIND_DISPATCH) kind = "dispinterface";
                member->ReleaseTypeAttr(memberAttr);
            }
            Line(Bracket(attrs) + kind + " " + TypeName(member) + ";");
            member->Release();
        }
        --m_indent;
    }

    // With enumeration set, ids are left out and constants are written as "name = value,". A
    // variable that can't be read uses continue, not return, so that the indent is always restored
    // at the end.
    void DumpVars(ITypeInfo* info, const TYPEATTR& attr, bool enumeration) {
        ++m_indent;
        for (UINT i = 0; i < attr.cVars; ++i) {
            VARDESC* var = nullptr;
            const HRESULT hr = info->GetVarDesc(i, &var);
            if (FAILED(hr)) {
                Line("// " + Failure(hr));
                continue;
            }
            std::string name;
            std::vector<std::string> attrs;
            // Shown as unsigned hex, so the negative ids reserved by Automation keep their full
            // bit pattern: -4 becomes id(0xfffffffc).
            if (!enumeration) attrs.push_back("id(" + Hex(static_cast<std::uint32_t>(var->memid)) + ")");
            for (const std::string& a : DocAttributes(info, var->memid, &name)) attrs.push_back(a);
            AddFlags(attrs, var->wVarFlags,
                     {{VARFLAG_FREADONLY, "readonly"}, {VARFLAG_FSOURCE, "source"}, {VARFLAG_FBINDABLE, "bindable"},
                      {VARFLAG_FREQUESTEDIT, "requestedit"}, {VARFLAG_FDISPLAYBIND, "displaybind"},
                      {VARFLAG_FDEFAULTBIND, "defaultbind"}, {VARFLAG_FHIDDEN, "hidden"},
                      {VARFLAG_FRESTRICTED, "restricted"}, {VARFLAG_FDEFAULTCOLLELEM, "defaultcollelem"},
                      {VARFLAG_FUIDEFAULT, "uidefault"}, {VARFLAG_FNONBROWSABLE, "nonbrowsable"},
                      {VARFLAG_FREPLACEABLE, "replaceable"}, {VARFLAG_FIMMEDIATEBIND, "immediatebind"}});
            // Checks the name from GetDocumentation against GetNames, which should give exactly
            // one name for a variable. The order of the tests matters: names[0] is read only after
            // the call succeeded with one name. If GetDocumentation failed, name holds an error
            // comment and the mark appears as well.
            BSTR names[1] = {};
            UINT received = 0;
            if (FAILED(info->GetNames(var->memid, names, 1, &received)) || received != 1 ||
                TakeUtf8(names[0]) != name) {
                attrs.push_back("/* GetNames disagrees */");
            }
            // VARDESC keeps lpvarValue and oInst in one union, so varkind must be tested before
            // either is read: the pointer is valid only for VAR_CONST, the offset only for
            // VAR_PERINSTANCE.
            if (enumeration && var->varkind == VAR_CONST) {
                Line(Bracket(attrs) + name + " = " + VariantToIdl(*var->lpvarValue) + ",");
            } else if (var->varkind == VAR_CONST) {
                Line(Bracket(attrs) + "const " + TypeText(info, var->elemdescVar.tdesc) + " " + name + " = " +
                     VariantToIdl(*var->lpvarValue) + ";");
            } else {
                std::string suffix;
                const std::string type = TypeText(info, var->elemdescVar.tdesc, &suffix);
                const std::string where = var->varkind == VAR_PERINSTANCE ? Printf(" /* offset %u */", var->oInst)
                                          : var->varkind == VAR_STATIC    ? " /* static */"
                                                                          : "";
                Line(Bracket(attrs) + type + " " + name + suffix + ";" + where);
            }
            info->ReleaseVarDesc(var);
        }
        --m_indent;
    }

    std::string ParamText(ITypeInfo* info, const ELEMDESC& param, const std::string& name) {
        std::vector<std::string> attrs;
        const USHORT flags = param.paramdesc.wParamFlags;
        // The default flag is masked out because it's reported below together with its value; left
        // in, it would show up as an unnamed flags(0x20).
        AddFlags(attrs, flags & ~PARAMFLAG_FHASDEFAULT,
                 {{PARAMFLAG_FIN, "in"}, {PARAMFLAG_FOUT, "out"}, {PARAMFLAG_FLCID, "lcid"},
                  {PARAMFLAG_FRETVAL, "retval"}, {PARAMFLAG_FOPT, "optional"}, {PARAMFLAG_FHASCUSTDATA, "custdata"}});
        if (flags & PARAMFLAG_FHASDEFAULT) {
            // The flag alone doesn't prove that a value is there, so a null pparamdescex is
            // written as missing instead of being followed.
            attrs.push_back(param.paramdesc.pparamdescex
                                ? "defaultvalue(" + VariantToIdl(param.paramdesc.pparamdescex->varDefaultValue) + ")"
                                : "defaultvalue(/* missing */)");
        }
        std::string suffix;
        const std::string type = TypeText(info, param.tdesc, &suffix);
        return Bracket(attrs) + type + " " + name + suffix;
    }

    // With module set, each function also gets its DLL entry. The rest is the same for interfaces
    // and dispinterfaces.
    void DumpFuncs(ITypeInfo* info, const TYPEATTR& attr, bool module) {
        // Both tables are ordered by the values of FUNCKIND and CALLCONV, so CC_STDCALL, which is
        // 4, finds "stdcall". Lookups below check the range first and fall back to "?".
        static const char* const kFuncKinds[] = {"virtual", "purevirtual", "nonvirtual", "static", "dispatch"};
        static const char* const kCallConvs[] = {"fastcall", "cdecl", "pascal", "macpascal", "stdcall",
                                                 "fpfastcall", "syscall", "mpwcdecl", "mpwpascal"};
        ++m_indent;
        for (UINT i = 0; i < attr.cFuncs; ++i) {
            FUNCDESC* func = nullptr;
            const HRESULT hr = info->GetFuncDesc(i, &func);
            if (FAILED(hr)) {
                Line("// " + Failure(hr));
                continue;
            }
            std::string name;
            std::vector<std::string> attrs{"id(" + Hex(static_cast<std::uint32_t>(func->memid)) + ")"};
            switch (func->invkind) {
            case INVOKE_PROPERTYGET: attrs.push_back("propget"); break;
            case INVOKE_PROPERTYPUT: attrs.push_back("propput"); break;
            case INVOKE_PROPERTYPUTREF: attrs.push_back("propputref"); break;
            default: break;
            }
            for (const std::string& a : DocAttributes(info, func->memid, &name)) attrs.push_back(a);
            if (module) {
                BSTR entry = nullptr;
                WORD ordinal = 0;
                if (SUCCEEDED(info->GetDllEntry(func->memid, func->invkind, nullptr, &entry, &ordinal))) {
                    // A DLL function is exported by name or by ordinal; a null entry name means
                    // that the ordinal identifies it.
                    attrs.push_back(entry ? "entry(" + Quoted(TakeUtf8(entry)) + ")" : Printf("entry(%u)", ordinal));
                }
            }
            AddFlags(attrs, func->wFuncFlags,
                     {{FUNCFLAG_FRESTRICTED, "restricted"}, {FUNCFLAG_FSOURCE, "source"},
                      {FUNCFLAG_FBINDABLE, "bindable"}, {FUNCFLAG_FREQUESTEDIT, "requestedit"},
                      {FUNCFLAG_FDISPLAYBIND, "displaybind"}, {FUNCFLAG_FDEFAULTBIND, "defaultbind"},
                      {FUNCFLAG_FHIDDEN, "hidden"}, {FUNCFLAG_FUSESGETLASTERROR, "usesgetlasterror"},
                      {FUNCFLAG_FDEFAULTCOLLELEM, "defaultcollelem"}, {FUNCFLAG_FUIDEFAULT, "uidefault"},
                      {FUNCFLAG_FNONBROWSABLE, "nonbrowsable"}, {FUNCFLAG_FREPLACEABLE, "replaceable"},
                      {FUNCFLAG_FIMMEDIATEBIND, "immediatebind"}});
            // A count of -1 marks a variable argument list. A positive count goes into the
            // trailing comment instead, and 0 is not mentioned.
            if (func->cParamsOpt == -1) attrs.push_back("vararg");

            // GetNames puts the function's own name in slot 0 and the parameter names after it,
            // hence the extra element.
            std::vector<BSTR> names(static_cast<std::size_t>(func->cParams) + 1, nullptr);
            UINT received = 0;
            info->GetNames(func->memid, names.data(), static_cast<UINT>(names.size()), &received);
            std::vector<std::string> nameTexts;
            // Slot 0 is converted too, though only the parameter names are used, so that every
            // received BSTR is handed over.
            for (UINT n = 0; n < received; ++n) nameTexts.push_back(TakeUtf8(names[n]));
            std::vector<std::string> params;
            for (SHORT j = 0; j < func->cParams; ++j) {
                // Fewer names than parameters may come back. With 2 parameters and received at 2,
                // parameter 0 takes slot 1, while parameter 1 fails the test 2 < 2 and is written
                // as unnamed.
                const std::string paramName = static_cast<UINT>(j) + 1 < received ? nameTexts[j + 1] : "/* unnamed */";
                params.push_back(ParamText(info, func->lprgelemdescParam[j], paramName));
            }
            const char* funcKind = func->funckind >= 0 && func->funckind <= 4 ? kFuncKinds[func->funckind] : "?";
            const char* callConv = func->callconv >= 0 && func->callconv < CC_MAX ? kCallConvs[func->callconv] : "?";
            std::string comment = Printf(" /* %s %s", funcKind, callConv);
            // A vtable offset means nothing for a function reached through IDispatch, so it's left
            // out there.
            if (func->funckind != FUNC_DISPATCH) comment += Printf(" vtable %d", func->oVft);
            if (func->cParamsOpt > 0) comment += Printf(" optional %d", func->cParamsOpt);
            comment += " */";
            Line(Bracket(attrs) + TypeText(info, func->elemdescFunc.tdesc) + " " + name + "(" + Join(params) + ");" +
                 comment);
            info->ReleaseFuncDesc(func);
        }
        --m_indent;
    }

    std::string m_out;
    std::string m_libName;
    int m_indent = 0;
};

}  // namespace

// Only reads the variant; the caller still owns it and whatever it points to.
std::string VariantToIdl(const VARIANT& value) {
    switch (value.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return std::to_string(value.iVal);
    case VT_I4: case VT_INT: case VT_HRESULT: return std::to_string(value.lVal);
    case VT_ERROR: return Printf("0x%08x", static_cast<std::uint32_t>(value.scode));
    case VT_R4: return Printf("%g", static_cast<double>(value.fltVal));
    // 17 significant digits are enough to read back the same double, at the price of texts such as
    // 0.10000000000000001 for 0.1.
    case VT_R8: return Printf("%.17g", value.dblVal);
    case VT_DATE: return Printf("DATE(%.17g)", value.date);
    // Prints the raw integer, which CURRENCY scales by 10000, so 1.5 becomes CURRENCY(15000).
    case VT_CY: return Printf("CURRENCY(%lld)", static_cast<long long>(value.cyVal.int64));
    case VT_BOOL:
        // VARIANT_TRUE is -1, so a stored 1 is neither constant and is shown as the number 1.
        return value.boolVal == VARIANT_TRUE ? "VARIANT_TRUE"
               : value.boolVal == VARIANT_FALSE ? "VARIANT_FALSE"
                                                : std::to_string(value.boolVal);
    case VT_BSTR:
        // The length comes from the BSTR itself, so embedded null characters don't end the text. A
        // null BSTR gives NULL without quotes, which sets it apart from an empty string in quotes.
        return value.bstrVal ? Quoted(ToUtf8(std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal))))
                             : "NULL";
    case VT_DISPATCH: return value.pdispVal ? "/* IDispatch */" : "0";
    case VT_UNKNOWN: return value.punkVal ? "/* IUnknown */" : "0";
    case VT_I1: return std::to_string(static_cast<int>(value.cVal));
    case VT_UI1: return std::to_string(value.bVal);
    case VT_UI2: return std::to_string(value.uiVal);
    case VT_UI4: case VT_UINT: return std::to_string(value.ulVal);
    case VT_I8: return std::to_string(value.llVal);
    case VT_UI8: return std::to_string(value.ullVal);
    // Arrays and by-reference values land here too, since their flag bits are part of vt: an array
    // of BSTR is 0x2008 and gives vt 8200.
    default: return Printf("/* vt %u */", value.vt);
    }
}

// Uses a fresh Dumper for each call, so nothing carries over between dumps. The library is
// borrowed: no reference to it is added or released here.
std::string DumpTypeLib(ITypeLib* lib) { return Dumper().Run(lib); }

}  // namespace lumora
