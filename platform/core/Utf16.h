#pragma once
// UTF-16 code units, surrogate pairs and code points.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumora::utf16 {

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point of a high and a low surrogate.
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }
// The surrogates of a code point above U+FFFF.
constexpr char16_t HighSurrogateOf(char32_t codePoint) { return static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)); }
constexpr char16_t LowSurrogateOf(char32_t codePoint) { return static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)); }

// What no escaper writes as it stands, because XML 1.0 and UTF-8 have no
// place for it: C0 controls other than tab, LF and CR, U+FFFE, U+FFFF and
// lone surrogates (as CodePointAt gives them). Escapers write U+FFFD instead,
// unless they escape the character their own way.
constexpr bool IsUnwritable(char32_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF || IsSurrogate(c);
}

// HTML also rules out DEL and the C1 controls; a reference to one of 0x80-0x9F
// even stands for a windows-1252 character.
constexpr bool IsUnwritableInHtml(char32_t c) { return IsUnwritable(c) || (c >= 0x7F && c <= 0x9F); }

struct CodePoint {
    char32_t value;
    std::size_t units;  // 2 for a surrogate pair, else 1
};

// The code point at text[i]: a surrogate pair as one, a lone surrogate as
// itself (what it becomes is the caller's choice; IsSurrogate tells it).
constexpr CodePoint CodePointAt(std::u16string_view text, std::size_t i) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        return {CombineSurrogates(unit, text[i + 1]), 2};
    return {unit, 1};
}

// Appends a code point up to U+10FFFF as one unit or a surrogate pair.
inline void AppendCodePoint(std::u16string& out, char32_t codePoint) {
    if (codePoint <= 0xFFFF) {
        out += static_cast<char16_t>(codePoint);
    } else {
        out += HighSurrogateOf(codePoint);
        out += LowSurrogateOf(codePoint);
    }
}

}  // namespace lumora::utf16
