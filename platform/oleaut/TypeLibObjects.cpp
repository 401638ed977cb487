/*
 * Serves a LibraryModel through ITypeLib2 and ITypeInfo. The library object owns the model, one
 * CTypeInfo per type and, on demand, a second one for the interface half of a dual interface. Type
 * infos pass their reference counts to the library, so a reference to one keeps the whole library
 * alive. Descriptors are built per call in a Block, which stays in the type info under the
 * descriptor's address until the matching release call. Function lists are built on first use, and
 * type references taken from another type info are renumbered so that GetRefTypeInfo can send them
 * back to their owner.
 */
#include "platform/oleaut/TypeLibObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <functional>
#include <new>
#include <optional>
#include <set>

namespace lumora::typelib {
namespace {

// Hreftypes that no library file uses: low bits 2 mark those a view makes up.
constexpr HREFTYPE kInterfaceHalfHref = 0xFFFFFFFE;
// Both fixed values end in the bits 10, like the numbers counted up from kForeignHrefBase in steps
// of 4, so GetRefTypeInfo has to test for them before it treats a reference as a foreign one.
constexpr HREFTYPE kStandardDispatchHref = 0xFFFFFFFA;
constexpr HREFTYPE kForeignHrefBase = 0x40000002;
// Ends the walk through base interfaces when a library's references form a circle.
constexpr int kMaxInheritanceDepth = 32;
// Three methods of IUnknown and four of IDispatch.
constexpr WORD kIDispatchMethods = 7;
constexpr std::size_t kMaxFuncs = 0xFFFF;

BSTR MakeBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

void SetBstr(BSTR* out, std::u16string_view text) {
    if (out) *out = MakeBstr(text);
}
// Keeps "no text" apart from "empty text": an absent string gives a null BSTR, a present but empty
// one gives a BSTR of length 0. The caller frees what it receives.
void SetOptionalBstr(BSTR* out, bool present, std::u16string_view text) {
    if (out) *out = present ? MakeBstr(text) : nullptr;
}

// False for an interface half, whose model still has the dispatch kind; ResolveBase therefore
// checks m_interfaceHalf as well.
bool IsInterfaceLike(const TypeInfoModel& info) { return info.kind == TKIND_INTERFACE; }

}  // namespace

// A FUNCDESC, VARDESC or TYPEATTR handed out, with everything it points to.
struct CTypeInfo::Block {
    // A block hands out just one of these three, and the address of that one is its key in
    // m_blocks.
    FUNCDESC func{};
    VARDESC var{};
    TYPEATTR attr{};
    // Lists: what they hold stays where it is, and an empty one allocates nothing.
    std::forward_list<TYPEDESC> typedescs;
    // Raw bytes, because an ARRAYDESC is followed by as many bounds as it has dimensions. When the
    // vector grows only the owning pointers move, not the buffers.
    std::vector<std::unique_ptr<std::byte[]>> arrays;
    // Must get its final size before its address is handed out, since a later resize could move
    // the elements.
    std::vector<ELEMDESC> params;
    std::forward_list<PARAMDESCEX> defaults;
    OwnedVariant constant;

    Block() = default;
    // A copy would hold pointers into the block it was copied from.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
        for (PARAMDESCEX& d : defaults) VariantClear(&d.varDefaultValue);
    }

    // Turns the model's index-linked nodes into the pointer-linked form of COM. A pointer to a
    // user-defined type becomes a VT_PTR whose lptdesc points to an entry in typedescs, and that
    // entry holds the reference as `map` returns it. `ref` must be an index into the nodes of the
    // same `lib`.
    void CopyType(const LibraryModel& lib, TypeRef ref, TYPEDESC& out, const std::function<HREFTYPE(HREFTYPE)>& map) {
        out = TYPEDESC{};
        // kNoType lands here as well and is described as VT_EMPTY.
        if (ref < 0 || static_cast<std::size_t>(ref) >= lib.nodes.size()) {
            out.vt = VT_EMPTY;
            return;
        }
        const TypeNode& node = lib.nodes[ref];
        out.vt = node.vt;
        switch (node.vt) {
        case VT_PTR:
        case VT_SAFEARRAY: {
            // The recursion may add further entries, but list nodes do not move, so this reference
            // and the pointer stored below stay valid.
            TYPEDESC& inner = typedescs.emplace_front();
            CopyType(lib, node.element, inner, map);
            out.lptdesc = &inner;
            break;
        }
        case VT_CARRAY: {
            const std::size_t dims = node.bounds.size();
            // ARRAYDESC already has room for one bound, so three dimensions need two more. The
            // test keeps zero dimensions from wrapping around.
            const std::size_t size = sizeof(ARRAYDESC) + (dims > 1 ? dims - 1 : 0) * sizeof(SAFEARRAYBOUND);
            auto& storage = arrays.emplace_back(std::make_unique<std::byte[]>(size));
            auto* array = ::new (storage.get()) ARRAYDESC{};
            array->cDims = static_cast<USHORT>(dims);
            for (std::size_t d = 0; d < dims; ++d) array->rgbounds[d] = node.bounds[d];
            // A nested array may make `arrays` grow and leave `storage` dangling, so from here on
            // only `array` is used.
            CopyType(lib, node.element, array->tdescElem, map);
            out.lpadesc = array;
            break;
        }
        case VT_USERDEFINED: out.hreftype = map(node.href); break;
        default: break;
        }
    }
};

// ---------------------------------------------------------------- CTypeLib

CTypeLib::CTypeLib(LibraryModel model, std::u16string path) : m_model(std::move(model)), m_path(std::move(path)) {
    m_infos.reserve(m_model.types.size());
    // Infos are created in the order of the model's types, so one index serves both lists;
    // GetTypeInfoType and FindName rely on this.
    for (std::size_t i = 0; i < m_model.types.size(); ++i) {
        m_infos.push_back(std::make_unique<CTypeInfo>(*this, static_cast<int>(i), false));
    }
}

CTypeLib::~CTypeLib() {
    for (auto& [key, lib] : m_imported) {
        // Null entries stand for imports that were not found.
        if (lib) lib->Release();
    }
}

HRESULT CTypeLib::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeLib || riid == IID_ITypeLib2) {
        *object = static_cast<ITypeLib2*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

UINT CTypeLib::GetTypeInfoCount() { return static_cast<UINT>(m_infos.size()); }

HRESULT CTypeLib::GetTypeInfo(UINT index, ITypeInfo** info) {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    if (index >= m_infos.size()) return TYPE_E_ELEMENTNOTFOUND;
    *info = m_infos[index].get();
    (*info)->AddRef();
    return S_OK;
}

HRESULT CTypeLib::GetTypeInfoType(UINT index, TYPEKIND* kind) {
    if (!kind) return E_INVALIDARG;
    if (index >= m_infos.size()) return TYPE_E_ELEMENTNOTFOUND;
    *kind = m_model.types[index].kind;
    return S_OK;
}

// The first type with the id wins. A dual interface comes back as its dispatch view, because
// m_infos holds no interface halves.
HRESULT CTypeLib::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    for (std::size_t i = 0; i < m_model.types.size(); ++i) {
        if (m_model.types[i].guid == guid) return GetTypeInfo(static_cast<UINT>(i), info);
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

// Each call makes a heap copy that the caller returns through ReleaseTLibAttr, which deletes it
// and accepts null.
HRESULT CTypeLib::GetLibAttr(TLIBATTR** attr) {
    if (!attr) return E_INVALIDARG;
    *attr = std::make_unique<TLIBATTR>(m_model.attr).release();
    return S_OK;
}

void CTypeLib::ReleaseTLibAttr(TLIBATTR* attr) { std::unique_ptr<TLIBATTR> owned(attr); }

HRESULT CTypeLib::GetTypeComp(ITypeComp** comp) {
    if (comp) *comp = nullptr;
    return E_NOTIMPL;
}

HRESULT CTypeLib::GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) {
    // Index -1 means the library itself. For a type, MEMBERID_NIL asks the type info for its own
    // texts and not for those of a member.
    if (index == -1) {
        SetBstr(name, m_model.doc.name);
        SetOptionalBstr(docString, m_model.doc.hasDoc, m_model.doc.doc);
        if (helpContext) *helpContext = m_model.doc.helpContext;
        SetOptionalBstr(helpFile, !m_model.helpFile.empty(), m_model.helpFile);
        return S_OK;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= m_infos.size()) return TYPE_E_ELEMENTNOTFOUND;
    return m_infos[index]->GetDocumentation(MEMBERID_NIL, name, docString, helpContext, helpFile);
}

// Looks through types, members and parameters, but not at the library's own name. The first hit
// decides the spelling that is written back.
HRESULT CTypeLib::IsName(LPOLESTR nameBuffer, ULONG, BOOL* found) {
    if (!nameBuffer || !found) return E_INVALIDARG;
    const std::u16string_view wanted(nameBuffer);
    auto match = [&](const std::u16string& name) {
        // Equal length is required before the copy, so the stored name fits exactly and the
        // buffer's terminator stays in place. `wanted` views the same buffer, which is why the
        // search stops once a name has been copied.
        if (name.size() != wanted.size() || lumora::CompareNoCase(name, wanted) != 0) return false;
        std::copy(name.begin(), name.end(), nameBuffer);  // Windows hands back the stored case
        return true;
    };
    auto inType = [&](const TypeInfoModel& type) {
        if (match(type.doc.name)) return true;
        for (const FuncModel& func : type.funcs) {
            if (match(func.doc.name)) return true;
            for (const ParamModel& param : func.params) {
                if (param.name && match(*param.name)) return true;
            }
        }
        for (const VarModel& var : type.vars) {
            if (match(var.doc.name)) return true;
        }
        return false;
    };
    *found = FALSE;
    for (const TypeInfoModel& type : m_model.types) {
        if (inType(type)) {
            *found = TRUE;
            break;
        }
    }
    return S_OK;
}

// `found` is read as the capacity of both arrays and then overwritten with the number filled in.
// Each type gives at most one entry, with MEMBERID_NIL when its own name matches. With room for 2
// and three matching types, the third is not reported.
HRESULT CTypeLib::FindName(LPOLESTR nameBuffer, ULONG, ITypeInfo** infos, MEMBERID* memids, USHORT* found) {
    if (!nameBuffer || !infos || !memids || !found) return E_INVALIDARG;
    const std::u16string_view wanted(nameBuffer);
    auto named = [&](const std::u16string& name) { return lumora::CompareNoCase(name, wanted) == 0; };
    // The type itself, or the first of its members of that name.
    auto memberOf = [&](const TypeInfoModel& type) -> std::optional<MEMBERID> {
        if (named(type.doc.name)) return MEMBERID_NIL;
        for (const FuncModel& func : type.funcs) {
            if (named(func.doc.name)) return func.memid;
        }
        for (const VarModel& var : type.vars) {
            if (named(var.doc.name)) return var.memid;
        }
        return std::nullopt;
    };
    const USHORT capacity = *found;
    USHORT count = 0;
    for (std::size_t i = 0; i < m_model.types.size() && count < capacity; ++i) {
        if (const auto memid = memberOf(m_model.types[i])) {
            infos[count] = m_infos[i].get();
            infos[count]->AddRef();
            memids[count++] = *memid;
        }
    }
    *found = count;
    return S_OK;
}

HRESULT CTypeLib::GetCustData(REFGUID guid, VARIANT* value) {
    if (!value) return E_INVALIDARG;
    VariantInit(value);
    for (const CustomItem& item : m_model.custom) {
        if (item.guid == guid) return VariantCopy(value, &item.value.get());
    }
    // An id the library does not carry is no error: the value stays VT_EMPTY.
    return S_OK;
}

// Names are folded to upper case before counting, so "Count", "COUNT" and "Item" make 2 names with
// 5 + 4 = 9 characters. Terminators are not counted.
HRESULT CTypeLib::GetLibStatistics(ULONG* uniqueNames, ULONG* chUniqueNames) {
    std::set<std::u16string> names;
    auto add = [&](const std::u16string& name) {
        if (name.empty()) return;
        std::u16string upper = name;
        for (char16_t& ch : upper) ch = lumora::ToUpper(ch);
        names.insert(std::move(upper));
    };
    add(m_model.doc.name);
    for (const TypeInfoModel& type : m_model.types) {
        add(type.doc.name);
        for (const FuncModel& func : type.funcs) {
            add(func.doc.name);
            // A parameter without a name becomes an empty string, which `add` ignores.
            for (const ParamModel& param : func.params) add(param.name.value_or(u""));
        }
        for (const VarModel& var : type.vars) add(var.doc.name);
    }
    ULONG chars = 0;
    for (const std::u16string& name : names) chars += static_cast<ULONG>(name.size());
    if (uniqueNames) *uniqueNames = static_cast<ULONG>(names.size());
    if (chUniqueNames) *chUniqueNames = chars;
    return S_OK;
}

HRESULT CTypeLib::GetDocumentation2(INT index, LCID, BSTR* helpString, DWORD* helpStringContext,
                                    BSTR* helpStringDll) {
    const Documentation* doc = nullptr;
    if (index == -1) doc = &m_model.doc;
    else if (index >= 0 && static_cast<std::size_t>(index) < m_model.types.size()) doc = &m_model.types[index].doc;
    else return TYPE_E_ELEMENTNOTFOUND;
    SetOptionalBstr(helpString, doc->hasDoc, doc->doc);
    if (helpStringContext) *helpStringContext = doc->helpStringContext;
    SetOptionalBstr(helpStringDll, !m_model.helpStringDll.empty(), m_model.helpStringDll);
    return S_OK;
}

HRESULT CTypeLib::GetAllCustData(CUSTDATA* custData) {
    if (!custData) return E_INVALIDARG;
    // Cleared first, so the caller can pass the structure to ClearCustData after a failure as
    // well.
    custData->cCustData = 0;
    custData->prgCustData = nullptr;
    if (m_model.custom.empty()) return S_OK;
    // Has to be calloc or malloc, because ClearCustData releases the array with std::free.
    auto* items = static_cast<CUSTDATAITEM*>(std::calloc(m_model.custom.size(), sizeof(CUSTDATAITEM)));
    if (!items) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < m_model.custom.size(); ++i) {
        items[i].guid = m_model.custom[i].guid;
        // VariantCopy clears its target first, so the target must already be a valid VARIANT.
        VariantInit(&items[i].varValue);
        VariantCopy(&items[i].varValue, &m_model.custom[i].value.get());
    }
    custData->cCustData = static_cast<DWORD>(m_model.custom.size());
    custData->prgCustData = items;
    return S_OK;
}

// Creates the half once and keeps it as long as the library. The pointer carries no reference, so
// a caller that hands it out must call AddRef.
CTypeInfo* CTypeLib::InterfaceHalf(int index) {
    std::lock_guard lock(m_mutex);
    auto& half = m_interfaceHalves[index];
    if (!half) half = std::make_unique<CTypeInfo>(*this, index, true);
    return half.get();
}

HRESULT CTypeLib::ImportedType(HREFTYPE href, ITypeInfo** info) {
    *info = nullptr;
    const auto it = m_model.imports.find(href & ~3u);
    if (it == m_model.imports.end()) return TYPE_E_ELEMENTNOTFOUND;
    // Borrowed from m_imported, so it is not released here; the type info returned holds its own
    // reference to that library.
    ITypeLib* lib = nullptr;
    if (const HRESULT hr = ImportedLibrary(it->second.file, &lib); FAILED(hr)) return hr;
    if (it->second.byGuid) return lib->GetTypeInfoOfGuid(it->second.guid, info);
    if (it->second.index < 0) return TYPE_E_ELEMENTNOTFOUND;
    return lib->GetTypeInfo(static_cast<UINT>(it->second.index), info);
}

HRESULT CTypeLib::StandardDispatch(ITypeInfo** info) {
    *info = nullptr;
    // Passing -1 on makes ImportedLibrary go straight to the built-in copy.
    int stdole = -1;  // the built-in library when this one does not import stdole
    for (const auto& [key, file] : m_model.importFiles) {
        if (file.libGuid == LIBID_STDOLE) stdole = key;
    }
    ITypeLib* lib = nullptr;
    if (const HRESULT hr = ImportedLibrary(stdole, &lib); FAILED(hr)) return hr;
    return lib->GetTypeInfoOfGuid(IID_IDispatch, info);
}

// ---------------------------------------------------------------- CTypeInfo

CTypeInfo::CTypeInfo(CTypeLib& lib, int index, bool interfaceHalf)
    : m_lib(lib), m_index(index), m_interfaceHalf(interfaceHalf) {}

// Defined here because destroying m_blocks needs the full definition of Block. Descriptors still
// held are freed at this point.
CTypeInfo::~CTypeInfo() = default;

// Null for a null pointer and for an ITypeInfo of another implementation; callers check for both.
CTypeInfo* AsTypeInfo(ITypeInfo* info) { return dynamic_cast<CTypeInfo*>(info); }

HRESULT CTypeInfo::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
        *object = static_cast<ITypeInfo*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CTypeInfo::AddRef() { return m_lib.AddRef(); }

ULONG CTypeInfo::Release() { return m_lib.Release(); }  // may delete this object with its library

// Returns a borrowed pointer, or null when the reference cannot be resolved or names something
// that has no vtable functions to inherit. A null base just ends the inheritance chain.
CTypeInfo* CTypeInfo::ResolveBase(HREFTYPE href) {
    ITypeInfo* base = nullptr;
    if (FAILED(GetRefTypeInfo(href, &base)) || !base) return nullptr;
    CTypeInfo* ours = AsTypeInfo(base);
    base->Release();  // still alive: held by this library or by one it imports
    // Swapping in the interface half yields the functions the dual interface declares itself,
    // without those its dispatch view adds from its bases.
    if (ours && ours->IsDispatchView() && ours->Model().IsDualDispatch()) ours = ours->m_lib.InterfaceHalf(ours->m_index);
    if (ours && !IsInterfaceLike(ours->Model()) && !ours->m_interfaceHalf) return nullptr;
    return ours;
}

void CTypeInfo::CollectInterfaceFuncs(CTypeInfo* info, int depth) {
    if (!info || depth > kMaxInheritanceDepth) return;
    const TypeInfoModel& model = info->Model();
    // Bases go first, so the list runs from the root interface down to the most derived one.
    // Entries go into this object's m_funcs, while `info` is noted as the owner whose library
    // their type references belong to.
    if (!model.implTypes.empty()) CollectInterfaceFuncs(info->ResolveBase(model.implTypes[0].href), depth + 1);
    for (const FuncModel& func : model.funcs) {
        if (m_funcs.size() >= kMaxFuncs) return;  // all a TYPEATTR can count
        m_funcs.push_back({info, &func});
    }
}

// Builds the list once; it does not change afterwards, so the reference returned can be used
// without the lock. Only a dispatch view includes inherited functions, other types list their own.
const std::vector<CTypeInfo::Member>& CTypeInfo::Funcs() {
    std::lock_guard lock(m_mutex);
    if (m_funcsBuilt) return m_funcs;
    m_funcsBuilt = true;
    const TypeInfoModel& model = Model();
    if (IsDispatchView() && !model.implTypes.empty()) {
        CollectInterfaceFuncs(ResolveBase(model.implTypes[0].href), 1);
    }
    for (const FuncModel& func : model.funcs) {
        if (m_funcs.size() >= kMaxFuncs) break;
        m_funcs.push_back({this, &func});
    }
    m_funcsByMemid.reserve(m_funcs.size());
    // Sorting pairs of member id and position keeps functions that share an id, such as a
    // property's get and put, in list order.
    for (std::size_t i = 0; i < m_funcs.size(); ++i) m_funcsByMemid.emplace_back(m_funcs[i].func->memid, i);
    std::sort(m_funcsByMemid.begin(), m_funcsByMemid.end());
    return m_funcs;
}

// Gives a reference from another type info a number that is valid on this one. The same owner and
// reference get the same number again, and slots are not removed, so numbers handed out stay
// valid. The third foreign reference, slot 2, becomes 0x40000002 + 2 * 4 = 0x4000000A.
HREFTYPE CTypeInfo::MapHref(CTypeInfo* owner, HREFTYPE href) {
    if (owner == this) return href;
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_foreignRefs.size(); ++i) {
        if (m_foreignRefs[i].first == owner && m_foreignRefs[i].second == href) {
            return kForeignHrefBase + static_cast<HREFTYPE>(i) * 4;
        }
    }
    m_foreignRefs.emplace_back(owner, href);
    return kForeignHrefBase + static_cast<HREFTYPE>(m_foreignRefs.size() - 1) * 4;
}

HRESULT CTypeInfo::GetTypeAttr(TYPEATTR** attr) {
    if (!attr) return E_INVALIDARG;
    const TypeInfoModel& model = Model();
    const LibraryModel& lib = m_lib.Model();
    auto block = std::make_unique<Block>();
    TYPEATTR& a = block->attr;
    a.guid = model.guid;
    a.lcid = lib.attr.lcid;
    a.memidConstructor = MEMBERID_NIL;
    a.memidDestructor = MEMBERID_NIL;
    a.cbSizeInstance = model.sizeInstance;
    a.typekind = m_interfaceHalf ? TKIND_INTERFACE : model.kind;
    // Fits a WORD because Funcs stops at kMaxFuncs.
    a.cFuncs = static_cast<WORD>(Funcs().size());
    // Variables belong to the dispatch view alone; GetVarDesc and FindVar refuse them on the
    // interface half too.
    a.cVars = m_interfaceHalf ? 0 : static_cast<WORD>(model.vars.size());
    a.cImplTypes = static_cast<WORD>(model.implTypes.size());
    a.cbSizeVft = model.sizeVft;
    a.cbAlignment = model.alignment;
    a.wTypeFlags = model.typeFlags;
    a.wMajorVerNum = model.majorVersion;
    a.wMinorVerNum = model.minorVersion;
    if (IsDispatchView()) {
        a.cImplTypes = 1;  // every dispinterface derives from IDispatch
        // 7 * 4 = 28 bytes in a 32-bit library and 7 * 8 = 56 in a 64-bit one, whatever the
        // interface's own vtable size is.
        a.cbSizeVft = static_cast<WORD>(kIDispatchMethods * lib.PointerSize());
        a.wTypeFlags &= static_cast<WORD>(~TYPEFLAG_FOLEAUTOMATION);
    }
    // The alias and its target reference belong to this type info, so the reference needs no
    // renumbering.
    if (model.kind == TKIND_ALIAS) block->CopyType(lib, model.aliasOf, a.tdescAlias, [](HREFTYPE h) { return h; });
    *attr = &block->attr;
    // Locked only for the insertion, since Funcs takes the same mutex itself. Moving the
    // unique_ptr leaves the block, and with it the address handed out, where it is.
    std::lock_guard lock(m_mutex);
    m_blocks[*attr] = std::move(block);
    return S_OK;
}

// Has to be called on the type info that gave out the descriptor, because each one keeps its own
// blocks. An unknown pointer is ignored.
void CTypeInfo::ReleaseTypeAttr(TYPEATTR* attr) {
    std::lock_guard lock(m_mutex);
    m_blocks.erase(attr);
}

HRESULT CTypeInfo::GetTypeComp(ITypeComp** comp) {
    if (comp) *comp = nullptr;
    return E_NOTIMPL;
}

HRESULT CTypeInfo::GetFuncDesc(UINT index, FUNCDESC** desc) {
    if (!desc) return E_INVALIDARG;
    *desc = nullptr;
    const auto& funcs = Funcs();
    if (index >= funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
    const Member member = funcs[index];
    const FuncModel& func = *member.func;
    // An inherited function may come from another library, and its type indexes only make sense in
    // that library's nodes.
    const LibraryModel& lib = member.owner->m_lib.Model();
    // References are renumbered as seen from this type info, so the caller can resolve them here
    // without knowing the owner.
    auto map = [this, owner = member.owner](HREFTYPE href) { return MapHref(owner, href); };

    auto block = std::make_unique<Block>();
    FUNCDESC& f = block->func;
    f.memid = func.memid;
    f.funckind = func.funckind;
    f.invkind = func.invkind;
    f.callconv = func.callconv;
    f.cParamsOpt = func.cParamsOpt;
    f.oVft = func.oVft;
    f.wFuncFlags = func.flags;
    block->CopyType(lib, func.result, f.elemdescFunc.tdesc, map);
    std::size_t shown = func.params.size();
    // The dispatch view of a vtable function: an HRESULT's [retval] parameter
    // becomes the result, and an HRESULT without one becomes void.
    if (IsDispatchView() && func.funckind != FUNC_DISPATCH) {
        f.funckind = FUNC_DISPATCH;
        f.callconv = CC_STDCALL;
        if (f.elemdescFunc.tdesc.vt == VT_HRESULT) {
            // For example, HRESULT get_Count([out, retval] long* n) is shown as long get_Count():
            // the result takes the type behind the pointer, and `shown` drops from 1 to 0.
            const ParamModel* last = shown ? &func.params.back() : nullptr;
            if (last && (last->flags & PARAMFLAG_FRETVAL) && lib.nodes[last->type].vt == VT_PTR) {
                block->CopyType(lib, lib.nodes[last->type].element, f.elemdescFunc.tdesc, map);
                --shown;
            } else {
                f.elemdescFunc.tdesc = TYPEDESC{};
                f.elemdescFunc.tdesc.vt = VT_VOID;
            }
        }
    }
    // Sized once, before any address is taken. A [retval] parameter that became the result is left
    // out.
    block->params.resize(shown);
    for (std::size_t j = 0; j < shown; ++j) {
        const ParamModel& param = func.params[j];
        ELEMDESC& e = block->params[j];
        block->CopyType(lib, param.type, e.tdesc, map);
        e.paramdesc.wParamFlags = param.flags;
        e.paramdesc.pparamdescex = nullptr;
        if (param.defaultValue) {
            // Each default lives in a list node, so the pointer put into the parameter outlasts
            // the defaults added after it. The block's destructor clears the value.
            PARAMDESCEX& d = block->defaults.emplace_front();
            d.cBytes = sizeof(PARAMDESCEX);
            VariantInit(&d.varDefaultValue);
            VariantCopy(&d.varDefaultValue, &param.defaultValue->get());
            e.paramdesc.pparamdescex = &d;
        }
    }
    f.cParams = static_cast<SHORT>(shown);
    f.lprgelemdescParam = shown ? block->params.data() : nullptr;
    *desc = &block->func;
    // MapHref locks this mutex while the types are copied, so it is taken only after that.
    std::lock_guard lock(m_mutex);
    m_blocks[*desc] = std::move(block);
    return S_OK;
}

void CTypeInfo::ReleaseFuncDesc(FUNCDESC* desc) {
    std::lock_guard lock(m_mutex);
    m_blocks.erase(desc);
}

HRESULT CTypeInfo::GetVarDesc(UINT index, VARDESC** desc) {
    if (!desc) return E_INVALIDARG;
    *desc = nullptr;
    const TypeInfoModel& model = Model();
    if (m_interfaceHalf || index >= model.vars.size()) return TYPE_E_ELEMENTNOTFOUND;
    const VarModel& var = model.vars[index];
    auto block = std::make_unique<Block>();
    VARDESC& v = block->var;
    v.memid = var.memid;
    v.varkind = var.varkind;
    v.wVarFlags = var.flags;
    // Variables are not inherited here, so their references already belong to this type info.
    block->CopyType(m_lib.Model(), var.type, v.elemdescVar.tdesc, [](HREFTYPE h) { return h; });
    // lpvarValue and oInst share storage in a VARDESC, so only the one that fits the kind may be
    // written. The constant is copied into the block, and the pointer is set even when the model
    // holds no value.
    if (var.varkind == VAR_CONST) {
        if (var.value) block->constant = *var.value;
        v.lpvarValue = &block->constant.get();
    } else {
        v.oInst = var.oInst;
    }
    *desc = &block->var;
    std::lock_guard lock(m_mutex);
    m_blocks[*desc] = std::move(block);
    return S_OK;
}

void CTypeInfo::ReleaseVarDesc(VARDESC* desc) {
    std::lock_guard lock(m_mutex);
    m_blocks.erase(desc);
}

const FuncModel* CTypeInfo::FindFunc(MEMBERID memid) {
    // Must come before the search, because Funcs also builds m_funcsByMemid.
    const std::vector<Member>& funcs = Funcs();
    // Position 0 is the lowest there can be, so the search stops at the first function with that
    // id. If a get is at 4 and its put at 5, the get is found.
    const auto first = std::lower_bound(m_funcsByMemid.begin(), m_funcsByMemid.end(), std::pair{memid, std::size_t{0}});
    return first != m_funcsByMemid.end() && first->first == memid ? funcs[first->second].func : nullptr;
}

const VarModel* CTypeInfo::FindVar(MEMBERID memid) const {
    if (m_interfaceHalf) return nullptr;
    for (const VarModel& var : Model().vars) {
        if (var.memid == memid) return &var;
    }
    return nullptr;
}

// The member's name comes first, then its parameters in order, up to maxNames. For Item(index,
// value) and room for 2, the caller receives "Item" and "index". A limit of 0 succeeds with no
// names. The caller frees the strings.
HRESULT CTypeInfo::GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* namesReceived) {
    if (!names || !namesReceived) return E_INVALIDARG;
    *namesReceived = 0;
    if (const FuncModel* func = FindFunc(memid)) {
        if (maxNames == 0) return S_OK;
        names[(*namesReceived)++] = MakeBstr(func->doc.name);
        // Names stop at the first parameter that has none (a property put's value).
        for (const ParamModel& param : func->params) {
            if (*namesReceived >= maxNames || !param.name) break;
            names[(*namesReceived)++] = MakeBstr(*param.name);
        }
        return S_OK;
    }
    if (const VarModel* var = FindVar(memid)) {
        if (maxNames > 0) names[(*namesReceived)++] = MakeBstr(var->doc.name);
        return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CTypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* refType) {
    if (!refType) return E_INVALIDARG;
    const TypeInfoModel& model = Model();
    if (IsDispatchView()) {
        // Index -1 is the way from the dispatch view of a dual interface to its interface half;
        // GetRefTypeInfo resolves the made-up reference.
        if (index == static_cast<UINT>(-1)) {
            if (!model.IsDualDispatch()) return TYPE_E_ELEMENTNOTFOUND;
            *refType = kInterfaceHalfHref;
            return S_OK;
        }
        if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
        // When the library has no reference to IDispatch of its own, a made-up one is returned,
        // which GetRefTypeInfo resolves through StandardDispatch.
        const HREFTYPE dispatch = m_lib.Model().dispatchHref;
        *refType = dispatch != kNoHref ? dispatch : kStandardDispatchHref;
        return S_OK;
    }
    if (index >= model.implTypes.size()) return TYPE_E_ELEMENTNOTFOUND;
    *refType = model.implTypes[index].href;
    return S_OK;
}

HRESULT CTypeInfo::GetImplTypeFlags(UINT index, INT* implTypeFlags) {
    if (!implTypeFlags) return E_INVALIDARG;
    // Flags are reported for the members of a coclass alone; for the other kinds a valid index
    // gives 0.
    const TypeInfoModel& model = Model();
    if (IsDispatchView()) {
        if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
        *implTypeFlags = 0;
        return S_OK;
    }
    if (index >= model.implTypes.size()) return TYPE_E_ELEMENTNOTFOUND;
    *implTypeFlags = model.kind == TKIND_COCLASS ? model.implTypes[index].flags : 0;
    return S_OK;
}

// The first name is the member, the others are its parameters, whose ids are their positions. For
// Move(x, y), the names "Move" and "y" give Move's member id and 1. Functions are tried before
// variables.
HRESULT CTypeInfo::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* memids) {
    if (!names || !memids || count == 0) return E_INVALIDARG;
    const FuncModel* found = nullptr;
    for (const Member& member : Funcs()) {
        if (lumora::CompareNoCase(member.func->doc.name, names[0]) == 0) {
            found = member.func;
            break;
        }
    }
    if (!found) {
        for (UINT i = 0; i < count; ++i) memids[i] = MEMBERID_NIL;
        for (const VarModel& var : Model().vars) {
            if (!m_interfaceHalf && lumora::CompareNoCase(var.doc.name, names[0]) == 0) {
                memids[0] = var.memid;
                // A variable has no parameters, so any further name is unknown, though its own id
                // is still returned.
                return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    memids[0] = found->memid;
    HRESULT result = S_OK;
    for (UINT i = 1; i < count; ++i) {
        memids[i] = MEMBERID_NIL;
        // Searches the stored parameters, including a [retval] one that GetFuncDesc hides in the
        // dispatch view.
        for (std::size_t j = 0; j < found->params.size(); ++j) {
            if (found->params[j].name && lumora::CompareNoCase(*found->params[j].name, names[i]) == 0) {
                memids[i] = static_cast<MEMBERID>(j);
            }
        }
        // The loop goes on after an unknown name, so the caller still gets the ids of the others.
        if (memids[i] == MEMBERID_NIL) result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT CTypeInfo::Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;  // a description read from a file has no object behind it
}

HRESULT CTypeInfo::GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext,
                                    BSTR* helpFile) {
    const Documentation* doc = nullptr;
    // MEMBERID_NIL means the type itself. For members, functions are searched before variables, so
    // a function wins when both use the same id.
    if (memid == MEMBERID_NIL) doc = &Model().doc;
    else if (const FuncModel* func = FindFunc(memid)) doc = &func->doc;
    else if (const VarModel* var = FindVar(memid)) doc = &var->doc;
    if (!doc) return TYPE_E_ELEMENTNOTFOUND;
    SetBstr(name, doc->name);
    SetOptionalBstr(docString, doc->hasDoc, doc->doc);
    if (helpContext) *helpContext = doc->helpContext;
    const std::u16string& file = m_lib.Model().helpFile;
    SetOptionalBstr(helpFile, !file.empty(), file);
    return S_OK;
}

HRESULT CTypeInfo::GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* dllName, BSTR* name, WORD* ordinal) {
    const TypeInfoModel& model = Model();
    if (model.kind != TKIND_MODULE) return TYPE_E_BADMODULEKIND;
    for (const FuncModel& func : model.funcs) {
        // The id alone is not enough, as the accessors of a property can share one.
        if (func.memid != memid || func.invkind != invKind) continue;
        SetBstr(dllName, model.dllName);
        // An entry is given either by name, with ordinal 0, or by ordinal, with a null name.
        if (name) *name = func.entryName ? MakeBstr(*func.entryName) : nullptr;
        if (ordinal) *ordinal = func.entryName ? 0 : func.entryOrdinal;
        return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CTypeInfo::GetRefTypeInfo(HREFTYPE refType, ITypeInfo** info) {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    const TypeInfoModel& model = Model();
    if (refType == kInterfaceHalfHref) {
        if (!IsDispatchView() || !model.IsDualDispatch()) return TYPE_E_ELEMENTNOTFOUND;
        *info = m_lib.InterfaceHalf(m_index);
        (*info)->AddRef();
        return S_OK;
    }
    // This value and the one above also have the low bits 2, so both are handled before the
    // foreign references.
    if (refType == kStandardDispatchHref) return m_lib.StandardDispatch(info);
    // The low bits tell where a reference leads: 2 to another type info's reference, 0 to a type
    // in this library, and an odd value to an imported library.
    if ((refType & 3) == 2) {
        std::pair<CTypeInfo*, HREFTYPE> foreign{};
        {
            std::lock_guard lock(m_mutex);
            // Reverses MapHref: (0x4000000A - 0x40000002) / 4 = 2. For a value below the base the
            // subtraction wraps around, but the range test on the next line rejects it before the
            // slot is used.
            const std::size_t slot = (refType - kForeignHrefBase) / 4;
            if (refType < kForeignHrefBase || slot >= m_foreignRefs.size()) return TYPE_E_ELEMENTNOTFOUND;
            // Copied, so that the lock is released before the owner is asked; the owner may take
            // its own lock or go on to a further one.
            foreign = m_foreignRefs[slot];
        }
        return foreign.first->GetRefTypeInfo(foreign.second, info);
    }
    HRESULT hr = S_OK;
    if ((refType & 3) == 0) {
        const auto it = m_lib.Model().localTypes.find(refType);
        if (it == m_lib.Model().localTypes.end()) return TYPE_E_ELEMENTNOTFOUND;
        *info = m_lib.Info(it->second);
        (*info)->AddRef();
    } else {
        hr = m_lib.ImportedType(refType, info);
        if (FAILED(hr)) return hr;
    }
    // An interface's base that is a dual interface is its interface half.
    const bool isBase = !model.implTypes.empty() && model.implTypes[0].href == refType;
    if (isBase && (model.kind == TKIND_INTERFACE || m_interfaceHalf)) {
        // Null for a type info of another implementation, which is then returned as it is.
        CTypeInfo* target = AsTypeInfo(*info);
        if (target && target->IsDispatchView() && target->Model().IsDualDispatch()) {
            ITypeInfo* half = target->m_lib.InterfaceHalf(target->m_index);
            // The new reference is taken before the old one is dropped. Both count on the same
            // library, so its count cannot reach zero in between.
            half->AddRef();
            (*info)->Release();
            *info = half;
        }
    }
    return hr;
}

HRESULT CTypeInfo::AddressOfMember(MEMBERID, INVOKEKIND, void** address) {
    if (address) *address = nullptr;
    return E_NOTIMPL;
}

HRESULT CTypeInfo::CreateInstance(IUnknown*, REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOTIMPL;
}

// Succeeds with a null string, as there is no marshaling text to give.
HRESULT CTypeInfo::GetMops(MEMBERID, BSTR* mops) {
    if (!mops) return E_INVALIDARG;
    *mops = nullptr;
    return S_OK;
}

HRESULT CTypeInfo::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
    if (lib) {
        *lib = &m_lib;
        m_lib.AddRef();
    }
    // Both views of a dual interface report the same index; asking the library for it again gives
    // the dispatch view.
    if (index) *index = static_cast<UINT>(m_index);
    return S_OK;
}

}  // namespace lumora::typelib
