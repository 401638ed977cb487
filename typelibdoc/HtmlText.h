#pragma once
// Texts of a type library as HTML text: the characters HTML treats specially
// become entities and every character outside ASCII a numeric character
// reference, so pages without a declared charset read the same in every
// browser and code page.

#include "platform/core/CString.h"

#include <string_view>

namespace lumora::typelib {

// "&", "<", ">" and '"' as entities; non-ASCII as "&#N;" (a surrogate pair as
// one reference, a lone surrogate and control characters other than tab, CR
// and LF as "&#65533;").
CString HtmlText(std::u16string_view text);

}  // namespace lumora::typelib
