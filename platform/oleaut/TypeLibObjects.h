#pragma once
// The ITypeLib2 and ITypeInfo objects over a library model (internal to
// platform/oleaut). A library owns its type infos; a type info that is held
// keeps its library alive. Views as Windows gives them: a dual interface
// is a dispinterface (IUnknown's and IDispatch's members first, all as
// FUNC_DISPATCH) whose index -1 implemented type is its interface half.

#include "platform/oleaut/RefCounted.h"
#include "platform/oleaut/TypeLibModel.h"

#include <map>
#include <memory>
#include <mutex>

namespace lumora::typelib {

class CTypeInfo;

// Starts with the one reference of its creator.
class CTypeLib final : public RefCounted<ITypeLib2> {
public:
    CTypeLib(LibraryModel model, std::u16string path);

    HRESULT QueryInterface(REFIID riid, void** object) override;

    UINT GetTypeInfoCount() override;
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override;
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override;
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override;
    HRESULT GetLibAttr(TLIBATTR** attr) override;
    HRESULT GetTypeComp(ITypeComp** comp) override;
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override;
    HRESULT IsName(LPOLESTR nameBuffer, ULONG hashValue, BOOL* found) override;
    HRESULT FindName(LPOLESTR nameBuffer, ULONG hashValue, ITypeInfo** infos, MEMBERID* memids,
                     USHORT* found) override;
    void ReleaseTLibAttr(TLIBATTR* attr) override;

    HRESULT GetCustData(REFGUID guid, VARIANT* value) override;
    HRESULT GetLibStatistics(ULONG* uniqueNames, ULONG* chUniqueNames) override;
    HRESULT GetDocumentation2(INT index, LCID lcid, BSTR* helpString, DWORD* helpStringContext,
                              BSTR* helpStringDll) override;
    HRESULT GetAllCustData(CUSTDATA* custData) override;

    const LibraryModel& Model() const { return m_model; }
    // Not AddRef'd: they live as long as this library.
    CTypeInfo* Info(int index) const { return m_infos[index].get(); }
    CTypeInfo* InterfaceHalf(int index);
    // The type an imported hreftype names, AddRef'd.
    HRESULT ImportedType(HREFTYPE href, ITypeInfo** info);
    // IDispatch of the standard OLE library, AddRef'd.
    HRESULT StandardDispatch(ITypeInfo** info);

    ~CTypeLib() override;  // through Release

private:
    HRESULT ImportedLibrary(int fileKey, ITypeLib** lib);

    LibraryModel m_model;
    std::u16string m_path;
    std::vector<std::unique_ptr<CTypeInfo>> m_infos;
    std::recursive_mutex m_mutex;
    std::map<int, std::unique_ptr<CTypeInfo>> m_interfaceHalves;
    std::map<int, ITypeLib*> m_imported;  // held; null when the import was not found
};

class CTypeInfo final : public ITypeInfo {
public:
    CTypeInfo(CTypeLib& lib, int index, bool interfaceHalf);
    ~CTypeInfo();
    CTypeInfo(const CTypeInfo&) = delete;
    CTypeInfo& operator=(const CTypeInfo&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    // A type info lives as long as its library: these count on the library.
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeAttr(TYPEATTR** attr) override;
    HRESULT GetTypeComp(ITypeComp** comp) override;
    HRESULT GetFuncDesc(UINT index, FUNCDESC** desc) override;
    HRESULT GetVarDesc(UINT index, VARDESC** desc) override;
    HRESULT GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* namesReceived) override;
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* refType) override;
    HRESULT GetImplTypeFlags(UINT index, INT* implTypeFlags) override;
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* memids) override;
    HRESULT Invoke(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;
    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext,
                             BSTR* helpFile) override;
    HRESULT GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* dllName, BSTR* name, WORD* ordinal) override;
    HRESULT GetRefTypeInfo(HREFTYPE refType, ITypeInfo** info) override;
    HRESULT AddressOfMember(MEMBERID memid, INVOKEKIND invKind, void** address) override;
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT GetMops(MEMBERID memid, BSTR* mops) override;
    HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) override;
    void ReleaseTypeAttr(TYPEATTR* attr) override;
    void ReleaseFuncDesc(FUNCDESC* desc) override;
    void ReleaseVarDesc(VARDESC* desc) override;

    const TypeInfoModel& Model() const { return m_lib.Model().types[m_index]; }
    bool IsDispatchView() const { return Model().kind == TKIND_DISPATCH && !m_interfaceHalf; }

    struct Block;

private:
    // A function as this view lists it, with the type info that declares it.
    struct Member {
        CTypeInfo* owner;
        const FuncModel* func;
    };

    const std::vector<Member>& Funcs();
    void CollectInterfaceFuncs(CTypeInfo* info, int depth);
    // The interface a base hreftype names, as an interface (a dual's half); not AddRef'd.
    CTypeInfo* ResolveBase(HREFTYPE href);
    HREFTYPE MapHref(CTypeInfo* owner, HREFTYPE href);
    const FuncModel* FindFunc(MEMBERID memid);
    const VarModel* FindVar(MEMBERID memid) const;

    CTypeLib& m_lib;
    int m_index;
    bool m_interfaceHalf;
    std::recursive_mutex m_mutex;  // a damaged file may lead a lookup back here
    bool m_funcsBuilt = false;
    std::vector<Member> m_funcs;
    // (memid, position in m_funcs), sorted: a memid's first function found without a scan.
    std::vector<std::pair<MEMBERID, std::size_t>> m_funcsByMemid;
    std::vector<std::pair<CTypeInfo*, HREFTYPE>> m_foreignRefs;
    std::map<const void*, std::unique_ptr<Block>> m_blocks;
};

// Casts an ITypeInfo of this platform to its object; null for any other.
CTypeInfo* AsTypeInfo(ITypeInfo* info);

// Loads a library from bytes: a PE image's resource `resourceId`, MSFT or SLTG data.
// `why`, when given, receives the reason of a failure in words.
HRESULT LoadFromBytes(std::span<const BYTE> bytes, std::u16string_view path, unsigned resourceId, ITypeLib** lib,
                      std::string* why = nullptr);

}  // namespace lumora::typelib
