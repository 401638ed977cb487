// Loads mutated type libraries (MSFT data or PE images) and walks every type,
// member, name and reference through the interfaces, as the documenter does.

#include "platform/oleaut/TypeLib.h"
#include "platform/oleaut/TypeLibDump.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ITypeLib* lib = nullptr;
    if (FAILED(lumora::LoadTypeLibFromMemory(std::span(data, size), u"", &lib))) return 0;
    lumora::DumpTypeLib(lib);

    OLECHAR name[] = u"Value";
    BOOL found = FALSE;
    lib->IsName(name, 0, &found);
    ITypeInfo* infos[4] = {};
    MEMBERID memids[4] = {};
    USHORT count = 4;
    if (SUCCEEDED(lib->FindName(name, 0, infos, memids, &count))) {
        for (USHORT i = 0; i < count; ++i) infos[i]->Release();
    }
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        if (FAILED(lib->GetTypeInfo(i, &info))) continue;
        LPOLESTR names[] = {name};
        MEMBERID id = 0;
        info->GetIDsOfNames(names, 1, &id);
        info->Release();
    }
    lib->Release();
    return 0;
}
