#pragma once
// Small operations on UTF-16 text that the project files' readers share.

#include "platform/core/CString.h"

#include <string>
#include <string_view>

namespace lumora::project {

inline bool IsBlankChar(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

// The text without blanks at either end.
inline std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
    return text;
}

inline std::u16string UpperCased(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) c = lumora::ToUpper(c);
    return upper;
}

}  // namespace lumora::project
