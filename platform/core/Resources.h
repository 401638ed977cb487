#pragma once
// Files compiled into a library (see lumora_embed_resources in cmake/), found by
// module, type and name as Windows finds its module resources.

#include "platform/core/WinTypes.h"

#include <span>
#include <string_view>

struct ModuleRecord;
using HMODULE = ModuleRecord*;
using HINSTANCE = HMODULE;
struct ResourceRecord;
using HRSRC = const ResourceRecord*;
using HGLOBAL = const void*;

// The module of the given name (the library name given to lumora_embed_resources); null when unknown.
HMODULE GetModuleHandleW(const WCHAR* moduleName);
// Names and types compare without regard to case; null when the module has no such resource.
HRSRC FindResourceW(HMODULE module, const WCHAR* name, const WCHAR* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace lumora {
// The bytes of a resource; empty when it does not exist. Always followed by a NUL byte in memory.
std::span<const BYTE> ResourceBytes(const WCHAR* moduleName, const WCHAR* type, const WCHAR* name);
// Called by the generated registration code before main().
void RegisterResource(std::u16string_view module, std::u16string_view type, std::u16string_view name,
                      const unsigned char* data, unsigned long long size);
}  // namespace lumora
