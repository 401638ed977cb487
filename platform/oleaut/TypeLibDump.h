#pragma once
// Everything a type library tells through ITypeLib and ITypeInfo, written as
// IDL-like text: attributes, members, parameters, flags, defaults and the
// references between types, with the views of dual interfaces.

#include "platform/oleaut/TypeLib.h"

#include <string>

namespace lumora {

// UTF-8 text, one declaration per line group; stable for the same library.
std::string DumpTypeLib(ITypeLib* lib);

// The IDL form of a value: 42, -1, 2.5, "text", ...
std::string VariantToIdl(const VARIANT& value);

}  // namespace lumora
