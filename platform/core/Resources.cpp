/*
 * Keeps a process-wide list of modules and their embedded resources, and looks them up through
 * Win32-style calls. Registration fills the list without locking, and lookups afterwards only read
 * it. The handles are plain pointers to the records, so nothing has to be closed or freed.
 */
#include "platform/core/Resources.h"

#include "platform/core/CString.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct ResourceRecord {
    std::u16string type;
    std::u16string name;
    // Not copied: the bytes must outlive the registry.
    const unsigned char* data;
    unsigned long long size;
};

struct ModuleRecord {
    std::u16string name;
    std::vector<ResourceRecord> resources;
};

namespace {

// Registration runs during static initialisation of each library, so the
// registry is created on first use.
std::deque<ModuleRecord>& Modules() {
    // A deque leaves its elements in place when it grows at the end, so an HMODULE stays good as
    // more modules register.
    static std::deque<ModuleRecord> modules;
    return modules;
}

ModuleRecord* FindModule(std::u16string_view name) {
    for (ModuleRecord& m : Modules())
        if (lumora::CompareNoCase(m.name, name) == 0) return &m;
    return nullptr;
}

}  // namespace

namespace lumora {

void RegisterResource(std::u16string_view module, std::u16string_view type, std::u16string_view name,
                      const unsigned char* data, unsigned long long size) {
    ModuleRecord* record = FindModule(module);
    if (!record) record = &Modules().emplace_back(ModuleRecord{std::u16string(module), {}});
    // Duplicates are not checked; FindResourceW returns the first match, so the earlier
    // registration wins. Growing this vector may move its records, so an HRSRC holds only until
    // the module gains another resource.
    record->resources.push_back({std::u16string(type), std::u16string(name), data, size});
}

std::span<const BYTE> ResourceBytes(const WCHAR* moduleName, const WCHAR* type, const WCHAR* name) {
    HMODULE module = GetModuleHandleW(moduleName);
    // An unknown module gives null here, which FindResourceW turns into a null resource, so one
    // check covers both.
    HRSRC res = FindResourceW(module, name, type);
    if (!res) return {};
    return {static_cast<const BYTE*>(LockResource(LoadResource(module, res))), SizeofResource(module, res)};
}

}  // namespace lumora

HMODULE GetModuleHandleW(const WCHAR* moduleName) { return moduleName ? FindModule(moduleName) : nullptr; }

HRSRC FindResourceW(HMODULE module, const WCHAR* name, const WCHAR* type) {
    if (!module || !name || !type) return nullptr;
    for (const ResourceRecord& r : module->resources)
        if (lumora::CompareNoCase(r.name, name) == 0 && lumora::CompareNoCase(r.type, type) == 0) return &r;
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource ? resource->data : nullptr; }

const void* LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) { return resource ? static_cast<DWORD>(resource->size) : 0; }
