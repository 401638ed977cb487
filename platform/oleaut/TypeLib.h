/*
 * Declares the binary contract for reading type libraries: result codes, flag sets, plain
 * structures and abstract interfaces. A load function yields an ITypeLib, which hands out an
 * ITypeInfo by index or GUID; that in turn hands out the TYPEATTR, FUNCDESC and VARDESC of one
 * type. Those descriptions go back through the matching Release method of the object that gave
 * them. A type refers to another by an HREFTYPE, which GetRefTypeInfo turns into a further
 * ITypeInfo.
 */
#pragma once
// The OLE Automation type-library interfaces and structures with their
// documented names, values and layouts: LoadTypeLib, ITypeLib, ITypeLib2,
// ITypeInfo, TYPEATTR, FUNCDESC, VARDESC and what they are made of.

#include "platform/core/CString.h"
#include "platform/oleaut/Automation.h"

#include <span>
#include <string>

using HREFTYPE = DWORD;

// These values have the top bit set, which marks an HRESULT as a failure. As literals they exceed
// the signed 32-bit range, hence the conversion through MakeHResult.
inline constexpr HRESULT TYPE_E_BUFFERTOOSMALL = MakeHResult(0x80028016);
inline constexpr HRESULT TYPE_E_FIELDNOTFOUND = MakeHResult(0x80028017);
inline constexpr HRESULT TYPE_E_INVDATAREAD = MakeHResult(0x80028018);
inline constexpr HRESULT TYPE_E_UNSUPFORMAT = MakeHResult(0x80028019);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = MakeHResult(0x8002801C);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeHResult(0x8002801D);
inline constexpr HRESULT TYPE_E_UNDEFINEDTYPE = MakeHResult(0x80028027);
inline constexpr HRESULT TYPE_E_QUALIFIEDNAMEDISALLOWED = MakeHResult(0x80028028);
inline constexpr HRESULT TYPE_E_INVALIDSTATE = MakeHResult(0x80028029);
inline constexpr HRESULT TYPE_E_WRONGTYPEKIND = MakeHResult(0x8002802A);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802B);
inline constexpr HRESULT TYPE_E_AMBIGUOUSNAME = MakeHResult(0x8002802C);
inline constexpr HRESULT TYPE_E_NAMECONFLICT = MakeHResult(0x8002802D);
inline constexpr HRESULT TYPE_E_UNKNOWNLCID = MakeHResult(0x8002802E);
inline constexpr HRESULT TYPE_E_DLLFUNCTIONNOTFOUND = MakeHResult(0x8002802F);
inline constexpr HRESULT TYPE_E_BADMODULEKIND = MakeHResult(0x800288BD);
inline constexpr HRESULT TYPE_E_SIZETOOBIG = MakeHResult(0x800288C5);
inline constexpr HRESULT TYPE_E_DUPLICATEID = MakeHResult(0x800288C6);
inline constexpr HRESULT TYPE_E_INVALIDID = MakeHResult(0x800288CF);
inline constexpr HRESULT TYPE_E_TYPEMISMATCH = MakeHResult(0x80028CA0);
inline constexpr HRESULT TYPE_E_OUTOFBOUNDS = MakeHResult(0x80028CA1);
inline constexpr HRESULT TYPE_E_IOERROR = MakeHResult(0x80028CA2);
inline constexpr HRESULT TYPE_E_CANTCREATETMPFILE = MakeHResult(0x80028CA3);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MakeHResult(0x80029C4A);
inline constexpr HRESULT TYPE_E_INCONSISTENTPROPFUNCS = MakeHResult(0x80029C83);
inline constexpr HRESULT TYPE_E_CIRCULARTYPE = MakeHResult(0x80029C84);

enum SYSKIND : int { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

// Bits to be combined, so TLIBATTR stores them in a plain WORD, wLibFlags, and not in this enum
// type.
enum LIBFLAGS : WORD {
    LIBFLAG_FRESTRICTED = 0x1,
    LIBFLAG_FCONTROL = 0x2,
    LIBFLAG_FHIDDEN = 0x4,
    LIBFLAG_FHASDISKIMAGE = 0x8,
};

enum TYPEKIND : int {
    TKIND_ENUM = 0,
    TKIND_RECORD = 1,
    TKIND_MODULE = 2,
    TKIND_INTERFACE = 3,
    TKIND_DISPATCH = 4,
    TKIND_COCLASS = 5,
    TKIND_ALIAS = 6,
    TKIND_UNION = 7,
    // An upper bound for range checks, not a kind of type.
    TKIND_MAX = 8,
};

// Bits for TYPEATTR::wTypeFlags. For example, 0x1040 is TYPEFLAG_FDUAL together with
// TYPEFLAG_FDISPATCHABLE.
enum TYPEFLAGS : WORD {
    TYPEFLAG_FAPPOBJECT = 0x1,
    TYPEFLAG_FCANCREATE = 0x2,
    TYPEFLAG_FLICENSED = 0x4,
    TYPEFLAG_FPREDECLID = 0x8,
    TYPEFLAG_FHIDDEN = 0x10,
    TYPEFLAG_FCONTROL = 0x20,
    TYPEFLAG_FDUAL = 0x40,
    TYPEFLAG_FNONEXTENSIBLE = 0x80,
    TYPEFLAG_FOLEAUTOMATION = 0x100,
    TYPEFLAG_FRESTRICTED = 0x200,
    TYPEFLAG_FAGGREGATABLE = 0x400,
    TYPEFLAG_FREPLACEABLE = 0x800,
    TYPEFLAG_FDISPATCHABLE = 0x1000,
    TYPEFLAG_FREVERSEBIND = 0x2000,
    TYPEFLAG_FPROXY = 0x4000,
};

enum FUNCKIND : int { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL = 1, FUNC_NONVIRTUAL = 2, FUNC_STATIC = 3, FUNC_DISPATCH = 4 };

// The values are separate bits so that they can also form a mask. A property's getter and setter
// share one MEMBERID, which is why GetDllEntry and AddressOfMember take an INVOKEKIND beside it.
enum INVOKEKIND : int {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
    INVOKE_PROPERTYPUTREF = 8,
};

enum CALLCONV : int {
    CC_FASTCALL = 0,
    CC_CDECL = 1,
    CC_MSCPASCAL = 2,
    // The same value as CC_MSCPASCAL, so a switch cannot have a case for both names.
    CC_PASCAL = CC_MSCPASCAL,
    CC_MACPASCAL = 3,
    CC_STDCALL = 4,
    CC_FPFASTCALL = 5,
    CC_SYSCALL = 6,
    CC_MPWCDECL = 7,
    CC_MPWPASCAL = 8,
    CC_MAX = 9,
};

// Not interchangeable with VARFLAGS although many bits agree: restricted is 0x1 here but 0x80
// there, and 0x80 here means FUNCFLAG_FUSESGETLASTERROR.
enum FUNCFLAGS : WORD {
    FUNCFLAG_FRESTRICTED = 0x1,
    FUNCFLAG_FSOURCE = 0x2,
    FUNCFLAG_FBINDABLE = 0x4,
    FUNCFLAG_FREQUESTEDIT = 0x8,
    FUNCFLAG_FDISPLAYBIND = 0x10,
    FUNCFLAG_FDEFAULTBIND = 0x20,
    FUNCFLAG_FHIDDEN = 0x40,
    FUNCFLAG_FUSESGETLASTERROR = 0x80,
    FUNCFLAG_FDEFAULTCOLLELEM = 0x100,
    FUNCFLAG_FUIDEFAULT = 0x200,
    FUNCFLAG_FNONBROWSABLE = 0x400,
    FUNCFLAG_FREPLACEABLE = 0x800,
    FUNCFLAG_FIMMEDIATEBIND = 0x1000,
};

// Decides which member of the VARDESC union is valid.
enum VARKIND : int { VAR_PERINSTANCE = 0, VAR_STATIC = 1, VAR_CONST = 2, VAR_DISPATCH = 3 };

enum VARFLAGS : WORD {
    VARFLAG_FREADONLY = 0x1,
    VARFLAG_FSOURCE = 0x2,
    VARFLAG_FBINDABLE = 0x4,
    VARFLAG_FREQUESTEDIT = 0x8,
    VARFLAG_FDISPLAYBIND = 0x10,
    VARFLAG_FDEFAULTBIND = 0x20,
    VARFLAG_FHIDDEN = 0x40,
    VARFLAG_FRESTRICTED = 0x80,
    VARFLAG_FDEFAULTCOLLELEM = 0x100,
    VARFLAG_FUIDEFAULT = 0x200,
    VARFLAG_FNONBROWSABLE = 0x400,
    VARFLAG_FREPLACEABLE = 0x800,
    VARFLAG_FIMMEDIATEBIND = 0x1000,
};

// Zero, so it can only be compared for equality; a test with & would never succeed. The others
// combine: 0xA is PARAMFLAG_FOUT with PARAMFLAG_FRETVAL.
inline constexpr USHORT PARAMFLAG_NONE = 0x0;
inline constexpr USHORT PARAMFLAG_FIN = 0x1;
inline constexpr USHORT PARAMFLAG_FOUT = 0x2;
inline constexpr USHORT PARAMFLAG_FLCID = 0x4;
inline constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
inline constexpr USHORT PARAMFLAG_FOPT = 0x10;
inline constexpr USHORT PARAMFLAG_FHASDEFAULT = 0x20;
inline constexpr USHORT PARAMFLAG_FHASCUSTDATA = 0x40;

// Defined through the PARAMFLAG values because ELEMDESC overlays IDLDESC and PARAMDESC, and both
// views must read the same bits.
inline constexpr USHORT IDLFLAG_NONE = PARAMFLAG_NONE;
inline constexpr USHORT IDLFLAG_FIN = PARAMFLAG_FIN;
inline constexpr USHORT IDLFLAG_FOUT = PARAMFLAG_FOUT;
inline constexpr USHORT IDLFLAG_FLCID = PARAMFLAG_FLCID;
inline constexpr USHORT IDLFLAG_FRETVAL = PARAMFLAG_FRETVAL;

// Describes how a coclass relates to one of its interfaces, as GetImplTypeFlags reports it. A
// value of 3 is the default source interface, the one for events.
inline constexpr int IMPLTYPEFLAG_FDEFAULT = 0x1;
inline constexpr int IMPLTYPEFLAG_FSOURCE = 0x2;
inline constexpr int IMPLTYPEFLAG_FRESTRICTED = 0x4;
inline constexpr int IMPLTYPEFLAG_FDEFAULTVTABLE = 0x8;

// One dimension, given as a count and a first index: cElements 5 with lLbound 1 covers the indexes
// 1 to 5.
struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// Declared ahead because TYPEDESC points to an ARRAYDESC, which itself contains a TYPEDESC by
// value.
struct ARRAYDESC;

// The union carries no tag of its own: read vt first, then only the member noted for it. For a
// base type such as VT_I4 no member has a meaning.
struct TYPEDESC {
    union {
        TYPEDESC* lptdesc;     // VT_PTR, VT_SAFEARRAY
        ARRAYDESC* lpadesc;    // VT_CARRAY
        HREFTYPE hreftype;     // VT_USERDEFINED
    };
    VARTYPE vt;
};

// sizeof covers a single bound, so three dimensions need room for two more SAFEARRAYBOUNDs, 16
// bytes. Copying the structure by value loses every bound after the first.
struct ARRAYDESC {
    TYPEDESC tdescElem;
    USHORT cDims;
    SAFEARRAYBOUND rgbounds[1];  // cDims bounds follow in the same block
};

// cBytes holds the size of this structure.
struct PARAMDESCEX {
    ULONG cBytes;
    VARIANTARG varDefaultValue;
};

// Test the flag before following the pointer; without PARAMFLAG_FHASDEFAULT there is no default
// value to read.
struct PARAMDESC {
    PARAMDESCEX* pparamdescex;  // set when wParamFlags has PARAMFLAG_FHASDEFAULT
    USHORT wParamFlags;
};

// dwReserved is as wide as a pointer, which puts wIDLFlags at the same offset as
// PARAMDESC::wParamFlags.
struct IDLDESC {
    ULONG_PTR dwReserved;
    USHORT wIDLFlags;
};

struct ELEMDESC {
    TYPEDESC tdesc;
    union {
        IDLDESC idldesc;
        PARAMDESC paramdesc;
    };
};

// The counts here bound the index arguments of ITypeInfo: cFuncs for GetFuncDesc, cVars for
// GetVarDesc, cImplTypes for GetRefTypeOfImplType. With cFuncs 3 the valid indexes are 0 to 2.
struct TYPEATTR {
    GUID guid;
    LCID lcid;
    DWORD dwReserved;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    LPOLESTR lpstrSchema;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD cbSizeVft;
    WORD cbAlignment;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    TYPEDESC tdescAlias;  // TKIND_ALIAS
    IDLDESC idldescType;
};

// lprgelemdescParam points to cParams elements and lprgscode to cScodes elements; the return type
// is kept apart in elemdescFunc.
struct FUNCDESC {
    MEMBERID memid;
    SCODE* lprgscode;
    ELEMDESC* lprgelemdescParam;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    // Counts optional parameters at the end of the list; -1 instead marks a final parameter array
    // that takes the remaining arguments.
    SHORT cParamsOpt;
    // A byte offset into the vtable, not a slot number: 24 with 8-byte entries is slot 3.
    SHORT oVft;
    SHORT cScodes;
    ELEMDESC elemdescFunc;
    WORD wFuncFlags;
};

// varkind says how to read the union. Taking oInst for a pointer, or the reverse, gives a
// meaningless value, so check it first.
struct VARDESC {
    MEMBERID memid;
    LPOLESTR lpstrSchema;
    union {
        ULONG oInst;          // VAR_PERINSTANCE, VAR_DISPATCH
        VARIANT* lpvarValue;  // VAR_CONST
    };
    ELEMDESC elemdescVar;
    WORD wVarFlags;
    VARKIND varkind;
};

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};

struct CUSTDATAITEM {
    GUID guid;
    VARIANTARG varValue;
};

// cCustData is the length of the array at prgCustData. Once filled by GetAllCustData, the block is
// released with ClearCustData.
struct CUSTDATA {
    DWORD cCustData;
    CUSTDATAITEM* prgCustData;
};

struct ITypeLib;
struct ITypeComp;

// The order of the methods is the vtable layout that callers are compiled against, so methods must
// not be moved, inserted or removed.
struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(TYPEATTR** attr) = 0;
    virtual HRESULT GetTypeComp(ITypeComp** comp) = 0;
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** desc) = 0;
    virtual HRESULT GetVarDesc(UINT index, VARDESC** desc) = 0;
    // For a function the first name is its own and the parameter names follow. namesReceived tells
    // how many strings were filled in, and the caller frees each with SysFreeString.
    virtual HRESULT GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* namesReceived) = 0;
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* refType) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, INT* implTypeFlags) = 0;
    virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* memids) = 0;
    virtual HRESULT Invoke(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argError) = 0;
    // MEMBERID_NIL in place of a member asks about the type itself.
    virtual HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext,
                                     BSTR* helpFile) = 0;
    virtual HRESULT GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* dllName, BSTR* name, WORD* ordinal) = 0;
    // An HREFTYPE has meaning only to the type info it came from, so resolve it there and not on
    // another one.
    virtual HRESULT GetRefTypeInfo(HREFTYPE refType, ITypeInfo** info) = 0;
    virtual HRESULT AddressOfMember(MEMBERID memid, INVOKEKIND invKind, void** address) = 0;
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT GetMops(MEMBERID memid, BSTR* mops) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attr) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* desc) = 0;
    virtual void ReleaseVarDesc(VARDESC* desc) = 0;

protected:
    // Protected, so that nobody deletes through the interface instead of calling Release, and not
    // virtual, because a virtual destructor would add entries to the vtable.
    ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR** attr) = 0;
    virtual HRESULT GetTypeComp(ITypeComp** comp) = 0;
    // index -1 (as UINT or INT) describes the library itself.
    virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext,
                                     BSTR* helpFile) = 0;
    // The buffer is not const because a match may rewrite it with the letter case used in the
    // library.
    virtual HRESULT IsName(LPOLESTR nameBuffer, ULONG hashValue, BOOL* found) = 0;
    // found works both ways: on entry the number of matches the two arrays can hold, on return the
    // number written.
    virtual HRESULT FindName(LPOLESTR nameBuffer, ULONG hashValue, ITypeInfo** infos, MEMBERID* memids,
                             USHORT* found) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* attr) = 0;

protected:
    ~ITypeLib() = default;
};

// Its methods come after those of ITypeLib in the vtable, so a pointer to it also serves as an
// ITypeLib pointer.
struct ITypeLib2 : ITypeLib {
    virtual HRESULT GetCustData(REFGUID guid, VARIANT* value) = 0;
    virtual HRESULT GetLibStatistics(ULONG* uniqueNames, ULONG* chUniqueNames) = 0;
    virtual HRESULT GetDocumentation2(INT index, LCID lcid, BSTR* helpString, DWORD* helpStringContext,
                                      BSTR* helpStringDll) = 0;
    virtual HRESULT GetAllCustData(CUSTDATA* custData) = 0;

protected:
    ~ITypeLib2() = default;
};

// {00020400-...}-style identifiers of the type-library interfaces.
inline constexpr IID IID_ITypeInfo{0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Differs from the neighbouring identifiers only in its first field, so comparisons have to
// include that field.
inline constexpr IID IID_ITypeLib{0x00020402, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ITypeLib2{0x00020411, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The standard OLE library every type library imports: stdole2.tlb (version 2.0) and stdole32.tlb (1.0).
inline constexpr GUID LIBID_STDOLE{0x00020430, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Loads a type library from a .tlb file, or from the TYPELIB resource of a PE
// file (.dll, .ocx, .exe); "file.dll\2" names its resource 2. Imported
// libraries are found beside the file, then in the folders of
// LUMORA_TYPELIB_PATH (separated by ':'), then in the built-in stdole.
HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** lib);

// Clears the values and frees the array that GetAllCustData allocated; the CUSTDATA structure
// itself remains the caller's.
void ClearCustData(CUSTDATA* custData);

namespace lumora {
// Loads a library from bytes in memory (copied); `path` is where imported
// libraries are looked for beside, and may be empty.
HRESULT LoadTypeLibFromMemory(std::span<const BYTE> bytes, std::u16string_view path, ITypeLib** lib);

// Why LoadTypeLib refuses the file, in words: it cannot be read (missing, a
// folder, a pipe), holds no such library ("file.tlb\2" of a file that is one
// library), or is no type library or a damaged one. Empty when it loads.
std::string TypeLibLoadProblem(std::u16string_view file);

// The system's message text for an HRESULT, as FormatMessage gives it (no line
// break at the end); "Unknown error 0x%08X" for codes it does not know.
CString HResultMessage(HRESULT hr);
}  // namespace lumora
