#pragma once
// What a type library file holds, read once and checked: the plain model
// behind the ITypeLib and ITypeInfo objects (internal to platform/oleaut).

#include "platform/oleaut/OwnedVariant.h"
#include "platform/oleaut/TypeLib.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumora::typelib {

// Index into LibraryModel::nodes.
using TypeRef = int;
inline constexpr TypeRef kNoType = -1;

// One level of a type description; pointers, safe arrays and C arrays name
// their element, user-defined types their reference.
struct TypeNode {
    VARTYPE vt = VT_EMPTY;
    HREFTYPE href = 0;
    TypeRef element = kNoType;
    std::vector<SAFEARRAYBOUND> bounds;
};

struct Documentation {
    std::u16string name;
    std::u16string doc;
    bool hasDoc = false;
    DWORD helpContext = 0;
    DWORD helpStringContext = 0;
};

struct CustomItem {
    GUID guid;
    OwnedVariant value;
};

struct ParamModel {
    TypeRef type = kNoType;
    USHORT flags = 0;
    std::optional<std::u16string> name;
    std::optional<OwnedVariant> defaultValue;
};

struct FuncModel {
    MEMBERID memid = 0;
    FUNCKIND funckind = FUNC_PUREVIRTUAL;
    INVOKEKIND invkind = INVOKE_FUNC;
    CALLCONV callconv = CC_STDCALL;
    SHORT oVft = 0;
    SHORT cParamsOpt = 0;
    WORD flags = 0;
    TypeRef result = kNoType;
    std::vector<ParamModel> params;
    Documentation doc;
    // Module functions: the entry point by name or by ordinal.
    std::optional<std::u16string> entryName;
    WORD entryOrdinal = 0;
};

struct VarModel {
    MEMBERID memid = 0;
    VARKIND varkind = VAR_PERINSTANCE;
    WORD flags = 0;
    TypeRef type = kNoType;
    ULONG oInst = 0;
    std::optional<OwnedVariant> value;
    Documentation doc;
};

struct ImplTypeModel {
    HREFTYPE href = 0;
    int flags = 0;
};

inline constexpr HREFTYPE kNoHref = 0xFFFFFFFF;

struct TypeInfoModel {
    TYPEKIND kind = TKIND_ENUM;
    GUID guid{};
    WORD typeFlags = 0;
    WORD majorVersion = 0;
    WORD minorVersion = 0;
    ULONG sizeInstance = 0;
    WORD alignment = 0;
    WORD sizeVft = 0;
    Documentation doc;
    std::vector<FuncModel> funcs;
    std::vector<VarModel> vars;
    // Interfaces: the base; coclasses: their members; dispinterfaces: the
    // interface they stand for (a dual interface's own half), if any.
    std::vector<ImplTypeModel> implTypes;
    TypeRef aliasOf = kNoType;
    std::u16string dllName;  // modules
    std::vector<CustomItem> custom;

    bool IsDualDispatch() const { return kind == TKIND_DISPATCH && (typeFlags & TYPEFLAG_FDUAL); }
};

// A type that lives in another library.
struct ImportedType {
    int file = 0;         // key into LibraryModel::importFiles
    bool byGuid = false;  // else by index in the library
    GUID guid{};
    int index = 0;
};

struct ImportFile {
    GUID libGuid{};
    LCID lcid = 0;
    WORD majorVersion = 0;
    WORD minorVersion = 0;
    std::u16string fileName;
};

struct LibraryModel {
    TLIBATTR attr{};
    Documentation doc;
    std::u16string helpFile;
    std::u16string helpStringDll;
    std::vector<TypeInfoModel> types;
    std::map<HREFTYPE, int> localTypes;        // hreftype -> index into types
    std::map<HREFTYPE, ImportedType> imports;  // hreftype (with its low bit) -> imported type
    std::map<int, ImportFile> importFiles;
    std::vector<TypeNode> nodes;
    std::vector<CustomItem> custom;
    HREFTYPE dispatchHref = kNoHref;  // IDispatch, as the library refers to it

    int PointerSize() const { return attr.syskind == SYS_WIN64 ? 8 : 4; }
};

// Reads an MSFT-format library; S_OK, or TYPE_E_INVDATAREAD / TYPE_E_UNSUPFORMAT.
HRESULT ReadMsft(std::span<const BYTE> bytes, LibraryModel& model);

}  // namespace lumora::typelib
