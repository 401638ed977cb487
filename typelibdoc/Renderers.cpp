// The texts of types, default values, kinds, flags and GUIDs that the
// records keep and the pages show.

#include "typelibdoc/CVelCOMTlibToolbox.h"

#include "platform/core/Hooks.h"
#include "platform/oleaut/Bstr.h"
#include "platform/oleaut/TypeDescText.h"

#include <algorithm>

namespace {

// Used wherever a type cannot be named, among them a referenced type whose information or name
// cannot be read.
constexpr const WCHAR* kUnknownType = u"UNKNOWN_TYPE";

// Gives null for a VARTYPE outside the table, which includes the compound kinds VT_PTR,
// VT_SAFEARRAY, VT_CARRAY and VT_USERDEFINED. The texts are literals, so callers may keep the
// pointer.
const WCHAR* ScalarTypeText(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: return u"EMPTY";
    case VT_NULL: return u"NULL";
    case VT_I2: return u"short";
    case VT_I4: return u"long";
    case VT_R4: return u"float";
    case VT_R8: return u"double";
    case VT_CY: return u"CY";
    case VT_DATE: return u"DATE";
    case VT_BSTR: return u"BSTR";
    case VT_DISPATCH: return u"IDispatch*";
    case VT_ERROR: return u"SCODE";
    case VT_BOOL: return u"VARIANT_BOOL";
    case VT_VARIANT: return u"VARIANT";
    case VT_UNKNOWN: return u"IUnknown*";
    case VT_DECIMAL: return u"Decimal";
    case VT_I1: return u"signed char";
    case VT_UI1: return u"unsigned char";
    case VT_UI2: return u"unsigned short";
    case VT_UI4: return u"unsigned long";
    case VT_I8: return u"signed int64";
    case VT_UI8: return u"unsigned int64";
    case VT_INT: return u"signed int";
    case VT_UINT: return u"unsigned int";
    case VT_VOID: return u"void";
    case VT_HRESULT: return u"HRESULT";
    case VT_LPSTR: return u"LPSTR";
    case VT_LPWSTR: return u"VT_LPWSTR";
    default: return nullptr;
    }
}

// The words of the pages; whatever they cannot name is UNKNOWN_TYPE.
class PageTypeNames final : public lumora::TypeDescNames {
public:
    const char16_t* Base(VARTYPE vt) const override { return ScalarTypeText(vt); }
    // An HREFTYPE has meaning only for the ITypeInfo it came from, so it is resolved through that
    // one; MEMBERID_NIL then asks for the name of the type itself, not of a member.
    std::u16string UserDefined(ITypeInfo* pTypeInfo, HREFTYPE refType) const override {
        ITypeInfo* pRefInfo = nullptr;
        if (!pTypeInfo || FAILED(pTypeInfo->GetRefTypeInfo(refType, &pRefInfo)) || !pRefInfo) return kUnknownType;
        BSTR name = nullptr;
        const HRESULT hr = pRefInfo->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        pRefInfo->Release();
        // Decided before name is handed to TakeBstr. A successful call may still leave the name
        // null, which counts as unnamed.
        const bool named = SUCCEEDED(hr) && name;
        std::u16string text = lumora::TakeBstr(name);
        return named ? text : std::u16string(kUnknownType);
    }
    // Writes one bracket per dimension in the order of rgbounds, with element counts only: bounds
    // of 3 and 4 elements give "[3][4]". Lower bounds are not shown.
    std::u16string Dimensions(const ARRAYDESC& array) const override {
        CString dimensions;
        for (USHORT i = 0; i < array.cDims; ++i) dimensions.AppendFormat(u"[%u]", array.rgbounds[i].cElements);
        return dimensions.Str();
    }
    std::u16string Unnamed(const TYPEDESC*) const override { return kUnknownType; }
    bool DimensionsOnElement() const override { return false; }
};

const PageTypeNames kPageTypeNames;

// Copies the terminator too and ignores a null buffer. The size of the buffer is not known here,
// so the caller must provide room: "INVOKE_PROPERTYPUT" takes 18 characters and the terminator, 19
// in all.
void CopyText(const WCHAR* text, WCHAR* buffer) {
    if (buffer) std::copy(text, text + lumora::WideLength(text) + 1, buffer);
}

}  // namespace

// TypeDescText gets a place for the suffix only when the caller asked for one; otherwise it gets
// null.
void CVelCOMTlibToolbox::TypeToString(ITypeInfo* pTypeInfo, TYPEDESC* pTypeDesc, CString& text, CString* arraySuffix) {
    std::u16string suffix;
    text = CString(lumora::TypeDescText(kPageTypeNames, pTypeInfo, pTypeDesc, arraySuffix ? &suffix : nullptr));
    if (arraySuffix) *arraySuffix = CString(std::move(suffix));
}

// Kinds without a readable form become a marker between exclamation marks; a null variant gets the
// same marker as an unlisted kind.
void CVelCOMTlibToolbox::VariantValueToString(VARIANT* pVariant, CString& text) {
    if (!pVariant) {
        text = u"!!!---!!!";
        return;
    }
    switch (pVariant->vt) {
    case VT_I2:
    // VT_BOOL can share this case because a VARIANT_BOOL is a 16-bit value in the same union:
    // VARIANT_TRUE shows as -1, VARIANT_FALSE as 0.
    case VT_BOOL: text.Format(u"%d", pVariant->iVal); break;
    case VT_I4: text.Format(u"%ld", pVariant->lVal); break;
    case VT_R4: text.Format(u"%f", pVariant->fltVal); break;
    case VT_R8: text.Format(u"%f", pVariant->dblVal); break;
    case VT_CY: text = u"!!!VT_CY!!!"; break;
    case VT_DATE: text = u"!!!VT_DATE!!!"; break;
    case VT_BSTR: {
        // A null BSTR counts as an empty string and shows as two quotes. The length comes from
        // SysStringLen, not from a search for the terminator.
        const BSTR value = pVariant->bstrVal;
        text = u"\"" + CString(value, value ? static_cast<int>(SysStringLen(value)) : 0) + u"\"";
        break;
    }
    case VT_DISPATCH: text = u"!!!VT_DISPATCH!!!"; break;
    // Signed decimal, so E_FAIL (0x80004005) shows as -2147467259.
    case VT_ERROR: text.Format(u"%d", pVariant->scode); break;
    case VT_UNKNOWN: text = u"!!!VT_UNKNOWN!!!"; break;
    case VT_UI1: text.Format(u"%d", pVariant->bVal); break;
    default: text = u"!!!---!!!"; break;
    }
}

void CVelCOMTlibToolbox::CallConvToString(int callConv, WCHAR* buffer) {
    switch (callConv) {
    case CC_CDECL: CopyText(u"CC_CDECL", buffer); break;
    case CC_PASCAL: CopyText(u"CC_PASCAL", buffer); break;
    case CC_MACPASCAL: CopyText(u"CC_MACPASCAL", buffer); break;
    case CC_STDCALL: CopyText(u"CC_STDCALL", buffer); break;
    case CC_SYSCALL: CopyText(u"CC_SYSCALL", buffer); break;
    default: CopyText(u"Unknown", buffer); break;
    }
}

void CVelCOMTlibToolbox::FuncKindToString(int funcKind, WCHAR* buffer) {
    switch (funcKind) {
    case FUNC_VIRTUAL: CopyText(u"FUNC_VIRTUAL", buffer); break;
    case FUNC_PUREVIRTUAL: CopyText(u"FUNC_PUREVIRTUAL", buffer); break;
    case FUNC_NONVIRTUAL: CopyText(u"FUNC_NONVIRTUAL", buffer); break;
    case FUNC_STATIC: CopyText(u"FUNC_STATIC", buffer); break;
    case FUNC_DISPATCH: CopyText(u"FUNC_DISPATCH", buffer); break;
    default: CopyText(u"Unknown", buffer); break;
    }
}

// The kinds are separate bits but are compared as whole values, so a combination such as get and
// put together (2 + 4) is "Unknown".
void CVelCOMTlibToolbox::InvokeKindToString(int invokeKind, WCHAR* buffer) {
    switch (invokeKind) {
    case INVOKE_FUNC: CopyText(u"INVOKE_FUNC", buffer); break;
    case INVOKE_PROPERTYGET: CopyText(u"INVOKE_PROPERTYGET", buffer); break;
    case INVOKE_PROPERTYPUT: CopyText(u"INVOKE_PROPERTYPUT", buffer); break;
    case INVOKE_PROPERTYPUTREF: CopyText(u"DISPATCH_PROPERTYPUTREF", buffer); break;
    default: CopyText(u"Unknown", buffer); break;
    }
}

// Looks at the two direction bits alone; other flags do not change the text. With neither bit set
// the buffer still receives an empty, terminated string.
void CVelCOMTlibToolbox::IDLFlagsToString(int flags, WCHAR* buffer) {
    if (flags & IDLFLAG_FIN) CopyText(flags & IDLFLAG_FOUT ? u"IN|OUT" : u"IN", buffer);
    else if (flags & IDLFLAG_FOUT) CopyText(u"OUT", buffer);
    else CopyText(u"", buffer);
}

void CVelCOMTlibToolbox::VelUuidToString(const GUID* pGuid, CString& text) {
    // A null pointer is shown as the GUID of zeros, so text is set in either case.
    const GUID guid = pGuid ? *pGuid : GUID_NULL;
    text.Format(u"%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.Data1, guid.Data2, guid.Data3,
                guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
    text.MakeUpper();
}

namespace {

// Both flags give "[default ,source]", one flag gives its word in brackets, and neither gives an
// empty text without brackets. Other bits are ignored.
void ImplementationFlagText(int flags, const WCHAR* defaultWord, const WCHAR* sourceWord, CString& text) {
    CString words;
    if (flags & IMPLTYPEFLAG_FDEFAULT) words += defaultWord;
    if (flags & IMPLTYPEFLAG_FSOURCE) {
        if (!words.IsEmpty()) words += u" ,";
        words += sourceWord;
    }
    text = words.IsEmpty() ? CString() : u"[" + words + u"]";
}

}  // namespace

void CVelCOMTlibToolbox::CreateInterfaceFlagString(int flags, CString& text) {
    ImplementationFlagText(flags, u"default", u"source", text);
}

// The words carry their own markup, so the result must go into the page as it is; escaping it
// would show the tags.
void CVelCOMTlibToolbox::CreateInterfaceFlagString_HTML(int flags, CString& text) {
    ImplementationFlagText(flags, u"<font class=\"keyword\">default</font>",
                           u"<font class=\"specialkeyword\">source</font>", text);
}

// Adds a warning to the report: the code as eight hexadecimal digits, then its message.
void CVelCOMTlibToolbox::DisplayError(HRESULT hr) {
    m_report.Warn(CString(lumora::Format(u"0x%08X ", static_cast<std::uint32_t>(hr))) + lumora::HResultMessage(hr));
}
