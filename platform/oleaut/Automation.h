/*
 * Declares what a caller and an automation object have to agree on. A late-bound call asks
 * GetIDsOfNames for the number of a name, packs its arguments as VARIANTs into a DISPPARAMS and
 * hands both to Invoke, which answers through an HRESULT, a result VARIANT and, after an
 * exception, an EXCEPINFO. A VARIANT owns the string or object it holds unless it is by reference,
 * so values are set up, copied and released with the Sys and Variant functions at the end.
 */
#pragma once
// The OLE Automation basics: HRESULT, BSTR, VARIANT, IUnknown and IDispatch,
// with their documented names, values and layouts (64-bit).

#include "platform/core/Guid.h"
#include "platform/core/WinTypes.h"

#include <cstdint>

using HRESULT = std::int32_t;
using SHORT = short;
using USHORT = unsigned short;
using INT = int;
using ULONG_PTR = std::uintptr_t;
using SCODE = std::int32_t;
using LCID = DWORD;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using DATE = double;
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A length-prefixed, NUL-terminated UTF-16 string from SysAllocString.
using BSTR = OLECHAR*;

// True has all 16 bits set, so a bitwise NOT turns it into VARIANT_FALSE and back. Code that reads
// one should test for non-zero, since a comparison with 1 fails.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Only the sign decides: S_FALSE (1) also counts as success, so callers that care about it must
// compare with S_OK.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// The codes are written as unsigned hex, which does not fit a signed 32-bit value directly:
// 0x80004005 becomes -2147467259. The severity bit turns into the sign that SUCCEEDED and FAILED
// test.
constexpr HRESULT MakeHResult(std::uint32_t value) { return static_cast<HRESULT>(value); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
inline constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003);
// Doubles as a marker: a VT_ERROR argument with this scode stands for an omitted optional
// argument, and DispatchArgs::At turns it into null.
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008);
// Tells the caller that the details are in the EXCEPINFO, whose scode carries the real error code.
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeHResult(0x8002000F);

// The low 12 bits name the base type and the bits above them modify it. VT_BYREF | VT_I4 is
// 0x4003, and masking that with VT_TYPEMASK gives back 3. Combined values are not enumerators, so
// code compares vt with the whole combination.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_RECORD = 36,
    VT_INT_PTR = 37,
    VT_UINT_PTR = 38,
    VT_FILETIME = 64,
    VT_BLOB = 65,
    VT_STREAM = 66,
    VT_STORAGE = 67,
    VT_STREAMED_OBJECT = 68,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CF = 71,
    VT_CLSID = 72,
    VT_VERSIONED_STREAM = 73,
    VT_BSTR_BLOB = 0x0fff,
    VT_VECTOR = 0x1000,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_RESERVED = 0x8000,
    VT_ILLEGAL = 0xffff,
    VT_ILLEGALMASKED = 0x0fff,
    VT_TYPEMASK = 0x0fff,
};

// A fixed-point amount scaled by 10,000: 1.25 is stored as 12500 in int64. The sign lies in Hi; Lo
// is plain low bits.
union CY {
    struct {
        std::uint32_t Lo;
        std::int32_t Hi;
    } parts;
    LONGLONG int64;
};

// A 96-bit integer, Hi32 above Lo64, divided by ten to the power of scale; the sign is kept apart.
// 1.5 is Lo64 = 15 with scale 1.
struct DECIMAL {
    WORD wReserved;
    BYTE scale;
    BYTE sign;
    ULONG Hi32;
    ULONGLONG Lo64;
};

// The order of the virtual methods is the binary contract, as calls go by vtable slot. Adding,
// moving or removing one breaks callers built against the old order.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual: nobody can delete an object through an interface pointer, only
    // Release it, and the destructor takes up no vtable slot.
    ~IUnknown() = default;
};

struct ITypeInfo;
struct SAFEARRAY;

// vt says which union member is valid, so both must change together. The three reserved words put
// the union at offset 8. A VT_BYREF value points to storage that belongs to someone else, and
// clearing the VARIANT does not free it.
struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        short iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        struct IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        short* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        float* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        struct IDispatch** ppdispVal;
        VARIANT* pvarVal;
        void* byref;
        char cVal;
        unsigned short uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        int intVal;
        unsigned int uintVal;
        DECIMAL* pdecVal;
        char* pcVal;
        unsigned short* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        int* pintVal;
        unsigned int* puintVal;
    };
};
using VARIANTARG = VARIANT;

// Named arguments come first in rgvarg, paired by index with rgdispidNamedArgs, and cArgs counts
// them too. A call f(a, b) without names has b in rgvarg[0] and a in rgvarg[1].
struct DISPPARAMS {
    VARIANTARG* rgvarg;          // arguments in reverse order
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// Filled by the object that failed; the three strings then belong to the caller, who frees them.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

// These are bits, not a list of choices: a caller that cannot tell a method from a property read
// may pass 0x1 | 0x2.
inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;
inline constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

// Its methods take the vtable slots after the three of IUnknown, so their order is fixed as well.
struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argError) = 0;

protected:
    ~IDispatch() = default;
};

// {00000000-0000-0000-C000-000000000046} and {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_NULL{};

BSTR SysAllocString(const OLECHAR* text);
// Takes exactly length characters, embedded NULs included, while SysAllocString stops at the first
// NUL.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// Only marks the VARIANT as empty and frees nothing. Use it on raw storage, and VariantClear on
// one that already holds a value.
void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
