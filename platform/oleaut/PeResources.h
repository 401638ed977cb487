#pragma once
// Finds the TYPELIB resources of a PE image (.dll, .ocx, .exe; 32 and 64 bit)
// without loading it (internal to platform/oleaut).

#include "platform/core/WinTypes.h"

#include <span>

namespace lumora::typelib {

enum class PeLookup { kFound, kNotPe, kNoResource, kDamaged };

bool LooksLikePe(std::span<const BYTE> image);

// The bytes of the resource of type "TYPELIB" with the numeric name `id`
// (its first language), inside `image`.
PeLookup FindTypeLibResource(std::span<const BYTE> image, unsigned id, std::span<const BYTE>& data);

}  // namespace lumora::typelib
