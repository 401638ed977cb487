/*
 * Implements the parts of IDispatch that automation objects have in common. A derived class
 * supplies a name table and a Call method: GetIDsOfNames searches the table, and Invoke wraps the
 * raw parameters in DispatchArgs, runs Call and turns exceptions into HRESULTs. Members read
 * arguments through DispatchArgs and write their answer with the Set helpers, which need an
 * initialised VARIANT; Invoke provides one even when the caller wants no result.
 */
#include "platform/oleaut/DispatchObject.h"

#include "platform/core/CString.h"
#include "platform/core/FileSystemPath.h"

#include <charconv>
#include <limits>

namespace lumora {
namespace {

// A floating-point argument as a whole number, truncated; none when it does not fit.
std::optional<LONG> FromFloating(double value) {
    // The bounds are open and one beyond the range of LONG, because truncation brings a value such
    // as max + 0.5 back into it. The test is negated so that NaN, which fails every comparison, is
    // refused too.
    if (!(value > double(std::numeric_limits<LONG>::min()) - 1 && value < double(std::numeric_limits<LONG>::max()) + 1))
        return std::nullopt;
    return static_cast<LONG>(value);
}

}  // namespace

const VARIANT* DispatchArgs::At(UINT index) const {
    if (index >= Count()) return nullptr;
    // Positional arguments lie reversed after the named ones. With cArgs 3 and cNamedArgs 1, Count
    // is 2: index 0 reads rgvarg[2], index 1 reads rgvarg[1], and rgvarg[0] is the named one.
    const VARIANT* value = &m_params->rgvarg[m_params->cArgs - 1 - index];
    while (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal) value = value->pvarVal;
    // Tested after the references are followed, so an omitted argument passed on by reference is
    // recognised as well.
    if (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND) return nullptr;
    return value;
}

// Looks for the argument named DISPID_PROPERTYPUT. A caller that did not name it still gets
// through: the fallback is rgvarg[0], the last argument in declared order.
const VARIANT* DispatchArgs::PutValue() const {
    if (!m_params) return nullptr;
    for (UINT i = 0; i < m_params->cNamedArgs; ++i)
        if (m_params->rgdispidNamedArgs && m_params->rgdispidNamedArgs[i] == DISPID_PROPERTYPUT) return &m_params->rgvarg[i];
    return m_params->cArgs > 0 ? &m_params->rgvarg[0] : nullptr;
}

std::optional<LONG> DispatchArgs::ToInt(const VARIANT* v) {
    if (!v) return std::nullopt;
    switch (v->vt) {
    case VT_I1: return v->cVal;
    case VT_UI1: return v->bVal;
    case VT_I2: return v->iVal;
    case VT_UI2: return v->uiVal;
    case VT_I4: return v->lVal;
    case VT_UI4: return static_cast<LONG>(v->ulVal);
    case VT_INT: return v->intVal;
    case VT_UINT: return static_cast<LONG>(v->uintVal);
    case VT_I8: return static_cast<LONG>(v->llVal);
    // Gives 1 for true instead of the stored -1.
    case VT_BOOL: return v->boolVal ? 1 : 0;
    case VT_R8: return FromFloating(v->dblVal);
    case VT_R4: return FromFloating(v->fltVal);
    case VT_BYREF | VT_I4: return v->plVal ? std::optional<LONG>(*v->plVal) : std::nullopt;
    case VT_BYREF | VT_I2: return v->piVal ? std::optional<LONG>(*v->piVal) : std::nullopt;
    case VT_BYREF | VT_INT: return v->pintVal ? std::optional<LONG>(*v->pintVal) : std::nullopt;
    case VT_BSTR: {
        const std::string text = ToUtf8(v->bstrVal ? std::u16string_view(v->bstrVal, SysStringLen(v->bstrVal)) : u"");
        LONG value = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text has to be a number: "12" gives 12, while "12px", " 12" and an empty
        // string give none. A number too large for LONG sets r.ec and gives none as well.
        if (r.ec == std::errc{} && r.ptr == text.data() + text.size()) return value;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<std::u16string> DispatchArgs::ToString(const VARIANT* v) {
    if (!v) return std::nullopt;
    // A null BSTR counts as an empty string, not as a missing argument. Numbers are not converted
    // to text.
    if (v->vt == VT_BSTR) return v->bstrVal ? std::u16string(v->bstrVal, SysStringLen(v->bstrVal)) : std::u16string();
    if (v->vt == (VT_BYREF | VT_BSTR) && v->pbstrVal)
        return *v->pbstrVal ? std::u16string(*v->pbstrVal, SysStringLen(*v->pbstrVal)) : std::u16string();
    return std::nullopt;
}

std::optional<LONG> DispatchArgs::Int(UINT index) const { return ToInt(At(index)); }

// Goes through Int, so numbers and numeric strings work as well: any value but 0 is true, and an
// omitted argument stays none.
std::optional<bool> DispatchArgs::Bool(UINT index) const {
    auto value = Int(index);
    if (!value) return std::nullopt;
    return *value != 0;
}

std::optional<std::u16string> DispatchArgs::String(UINT index) const { return ToString(At(index)); }

HRESULT DispatchObject::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        // The pointer handed out carries its own reference, which the caller has to release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// A count of 0 tells callers that there is no type information, which agrees with GetTypeInfo
// refusing.
HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        // Only the first name is a member; those after it name parameters. Each of them gets
        // DISPID_UNKNOWN and the call as a whole fails, though a member ID found for the first
        // name is still filled in.
        if (i > 0 || !names[i]) {
            hr = DISP_E_UNKNOWNNAME;  // named arguments are not supported
            continue;
        }
        for (const Member& member : Members())
            if (CompareNoCase(member.name, names[i]) == 0) ids[i] = member.id;
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispatchObject::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* argError) {
    if (argError) *argError = 0;
    VARIANT scratch;
    VariantInit(&scratch);
    // Members always get a target to write to. If the caller passed none, the value lands in
    // scratch and is cleared afterwards, which frees its string or object.
    VARIANT* target = result ? result : &scratch;
    // The caller's VARIANT is treated as raw storage, so it is initialised and not cleared.
    if (result) VariantInit(result);
    try {
        const HRESULT hr = Call(member, flags, DispatchArgs(params), target);
        if (!result) VariantClear(&scratch);
        return hr;
    } catch (const AutomationError& e) {
        // A member may have set its result before it threw; the value is dropped so that a failed
        // call returns nothing to free. This handler must precede the one for std::exception, from
        // which AutomationError derives.
        VariantClear(target);
        Describe(exception, e.what(), e.Code());
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        VariantClear(target);
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        // Nothing may unwind into the caller.
        VariantClear(target);
        Describe(exception, e.what(), E_FAIL);
        return DISP_E_EXCEPTION;
    }
}

void DispatchObject::Describe(EXCEPINFO* exception, const char* description, HRESULT code) const {
    if (!exception) return;
    *exception = EXCEPINFO{};
    // Both strings are new allocations that pass to the caller along with the structure.
    exception->bstrSource = SysAllocString(FromUtf8(ClassName()).c_str());
    // Descriptions name files by their native bytes, which are kept.
    exception->bstrDescription = SysAllocString(FromFileSystemPath(description).Str().c_str());
    exception->scode = code;
}

void DispatchObject::SetInt(VARIANT* result, LONG value) {
    if (!result) return;
    VariantClear(result);
    result->vt = VT_I4;
    result->lVal = value;
}

void DispatchObject::SetBool(VARIANT* result, bool value) {
    if (!result) return;
    VariantClear(result);
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The old result is freed before the text is copied, so value must not point into the string that
// result holds.
void DispatchObject::SetString(VARIANT* result, std::u16string_view value) {
    if (!result) return;
    VariantClear(result);
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
}

// The reference is used up on both paths: it moves into the result or, without one, is released
// here. A null object gives a VT_DISPATCH holding null.
void DispatchObject::SetDispatch(VARIANT* result, IDispatch* object) {
    if (!result) {
        if (object) object->Release();
        return;
    }
    VariantClear(result);
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
}

}  // namespace lumora
