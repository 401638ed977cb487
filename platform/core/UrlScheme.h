#pragma once
// Whether a text starts with a URL scheme ("http:", "mailto:", "ms-its:").

#include <cstddef>
#include <string_view>

namespace lumora {

// The length of the scheme the text starts with, without its ':', or 0 when
// there is none. A scheme is a letter, then letters, digits, '+', '-' or '.',
// then ':'; a single letter before ':' is a drive ("C:\\Help"), not a scheme.
template <typename Char>
constexpr std::size_t UrlSchemeLength(std::basic_string_view<Char> text) {
    const auto isLetter = [](Char c) { return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')); };
    if (text.empty() || !isLetter(text[0])) return 0;
    std::size_t i = 1;
    while (i < text.size() && (isLetter(text[i]) || (text[i] >= Char('0') && text[i] <= Char('9')) ||
                               text[i] == Char('+') || text[i] == Char('-') || text[i] == Char('.')))
        ++i;
    return i > 1 && i < text.size() && text[i] == Char(':') ? i : 0;
}

constexpr bool HasUrlScheme(std::u16string_view text) { return UrlSchemeLength(text) > 0; }
constexpr bool HasUrlScheme(std::string_view text) { return UrlSchemeLength(text) > 0; }

}  // namespace lumora
