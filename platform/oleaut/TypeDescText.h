#pragma once
// The text of a type description (TYPEDESC): one walk over pointers, safe
// arrays, C arrays and user-defined types, with the leaves named by the
// caller, each of which keeps its own words ("CY" or "CURRENCY").

#include "platform/oleaut/TypeLib.h"

#include <string>

namespace lumora {

class TypeDescNames {
public:
    virtual ~TypeDescNames() = default;
    // A base type's name; null when the caller has none for it.
    virtual const char16_t* Base(VARTYPE vt) const = 0;
    // A user-defined type's name, reached through the type that refers to it.
    virtual std::u16string UserDefined(ITypeInfo* info, HREFTYPE ref) const = 0;
    // The dimensions of a C array ("[2][3]").
    virtual std::u16string Dimensions(const ARRAYDESC& array) const = 0;
    // What stands for a type without a name: a vt the caller has no name for,
    // or (null) a description that is missing or nested too deeply.
    virtual std::u16string Unnamed(const TYPEDESC* type) const = 0;
    // Whether a C array's dimensions follow its element when no suffix is asked for.
    virtual bool DimensionsOnElement() const = 0;
};

// The text of `type`; a C array puts its dimensions into `suffix` when one is given.
std::u16string TypeDescText(const TypeDescNames& names, ITypeInfo* info, const TYPEDESC* type,
                            std::u16string* suffix = nullptr);

}  // namespace lumora
