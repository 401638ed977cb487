/*
 * Implements length-prefixed strings and the clearing and copying of variants. Variants own their
 * strings and hold references on their interface pointers, unless VT_BYREF marks the value as
 * borrowed.
 */
#include "platform/oleaut/Automation.h"

#include <cstdlib>
#include <cstring>

// A BSTR points behind a 4-byte length (in bytes) and ends with a NUL unit.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Keeps the byte sizes within 32 bits: the largest length allowed gives 0x7FFFFFE0 bytes of
    // text.
    if (length > 0x3FFFFFF0u) return nullptr;
    auto* block = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) + (length + 1u) * sizeof(OLECHAR)));
    if (!block) return nullptr;
    *block = length * static_cast<std::uint32_t>(sizeof(OLECHAR));
    auto* chars = reinterpret_cast<OLECHAR*>(block + 1);
    if (text) std::memcpy(chars, text, length * sizeof(OLECHAR));
    else std::memset(chars, 0, length * sizeof(OLECHAR));
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR text) {
    // Steps back over the length to the address malloc returned, so only strings allocated here
    // may be passed.
    if (text) std::free(reinterpret_cast<std::uint32_t*>(text) - 1);
}

UINT SysStringLen(BSTR text) {
    // Read from the prefix, so embedded NULs count.
    return text ? reinterpret_cast<std::uint32_t*>(text)[-1] / static_cast<UINT>(sizeof(OLECHAR)) : 0;
}

void VariantInit(VARIANT* v) {
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_INVALIDARG;
    if (!(v->vt & VT_BYREF)) {
        switch (v->vt) {
        case VT_BSTR: SysFreeString(v->bstrVal); break;
        case VT_DISPATCH:
            if (v->pdispVal) v->pdispVal->Release();
            break;
        case VT_UNKNOWN:
            if (v->punkVal) v->punkVal->Release();
            break;
        default: break;
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
    if (!target || !source) return E_INVALIDARG;
    // Clearing the target first would free the very value to be copied.
    if (target == source) return S_OK;
    // Releases the old value, so the target must already be initialised.
    VariantClear(target);
    *target = *source;
    if (source->vt & VT_BYREF) return S_OK;
    switch (source->vt) {
    case VT_BSTR:
        // The assignment copied only the pointer; without a string of its own, the target would
        // later free the source's.
        target->bstrVal = source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
        if (source->bstrVal && !target->bstrVal) {
            // Drops the tag too, leaving an empty variant on failure.
            VariantInit(target);
            return E_OUTOFMEMORY;
        }
        break;
    case VT_DISPATCH:
        // Both variants now share the object, and this reference balances the Release in
        // VariantClear.
        if (target->pdispVal) target->pdispVal->AddRef();
        break;
    case VT_UNKNOWN:
        if (target->punkVal) target->punkVal->AddRef();
        break;
    default: break;
    }
    return S_OK;
}
