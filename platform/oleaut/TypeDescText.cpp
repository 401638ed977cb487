/*
 * Turns a TYPEDESC into text by recursion, with the leaf names supplied by the caller's
 * TypeDescNames. Pointers and safe arrays wrap the text of their target. Only an outermost C array
 * can write to the suffix, since nested levels are passed null.
 */
#include "platform/oleaut/TypeDescText.h"

namespace lumora {
namespace {

// Deeper type descriptions than this only come from damaged libraries.
constexpr int kMaxTypeDepth = 64;

std::u16string Walk(const TypeDescNames& names, ITypeInfo* info, const TYPEDESC* type, std::u16string* suffix, int depth) {
    // The depth limit also ends a chain of descriptions that loops back on itself.
    if (!type || depth > kMaxTypeDepth) return names.Unnamed(nullptr);
    switch (type->vt) {
    case VT_PTR: return Walk(names, info, type->lptdesc, nullptr, depth + 1) + u"*";
    case VT_SAFEARRAY: return u"SAFEARRAY(" + Walk(names, info, type->lptdesc, nullptr, depth + 1) + u")";
    case VT_CARRAY: {
        if (!type->lpadesc) return names.Unnamed(nullptr);
        const std::u16string dimensions = names.Dimensions(*type->lpadesc);
        // With dimensions "[2][3]" and element "int", a suffix receives "[2][3]" and "int" is
        // returned; without one, DimensionsOnElement chooses between "int[2][3]" and "int".
        if (suffix) *suffix += dimensions;
        const std::u16string element = Walk(names, info, &type->lpadesc->tdescElem, nullptr, depth + 1);
        return !suffix && names.DimensionsOnElement() ? element + dimensions : element;
    }
    case VT_USERDEFINED: return names.UserDefined(info, type->hreftype);
    default:
        if (const char16_t* name = names.Base(type->vt)) return name;
        return names.Unnamed(type);
    }
}

}  // namespace

std::u16string TypeDescText(const TypeDescNames& names, ITypeInfo* info, const TYPEDESC* type, std::u16string* suffix) {
    return Walk(names, info, type, suffix, 0);
}

}  // namespace lumora
