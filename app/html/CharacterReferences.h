#pragma once
// Named and numeric character references of HTML ("&amp;", "&#233;", "&#xE9;").

#include <string>
#include <string_view>

namespace lumora::html {

// The text with every complete reference replaced by its character. A
// reference without its closing ';', an unknown name or a number that is no
// character stays as it stands, as browsers show it.
std::u16string DecodeCharacterReferences(std::u16string_view text);

}  // namespace lumora::html
