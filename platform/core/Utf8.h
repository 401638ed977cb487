#pragma once
// UTF-8 bytes of code points, and the one strict reader of them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lumora::utf8 {

// Appends a code point up to U+10FFFF as one to four bytes.
inline void AppendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads the sequence that begins with the byte at p, one above 0x7F, into c and
// moves p past it. False, with p left where it was, for a sequence that is not
// well-formed: a stray or missing continuation byte, an overlong form, a
// surrogate, or a code point beyond U+10FFFF.
inline bool ReadSequence(const unsigned char*& p, const unsigned char* end, char32_t& c) {
    const unsigned char lead = *p;
    int length;
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, least = 0x10000;
    else return false;
    if (end - p < length) return false;
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return false;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    c = code;
    p += length;
    return true;
}

// Past the bytes below 0x80 from p on, eight at a time.
inline const unsigned char* SkipAscii(const unsigned char* p, const unsigned char* end) {
    for (std::uint64_t word; end - p >= 8; p += 8) {
        std::memcpy(&word, p, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    while (p < end && *p < 0x80) ++p;
    return p;
}

// Whether the bytes are well-formed UTF-8 (as ReadSequence reads it); nonAscii
// tells whether any byte is above 0x7F, as far as they were read.
inline bool IsWellFormed(std::string_view bytes, bool& nonAscii) {
    nonAscii = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    for (char32_t c; (p = SkipAscii(p, end)) != end;) {
        nonAscii = true;
        if (!ReadSequence(p, end, c)) return false;
    }
    return true;
}

inline bool IsWellFormed(std::string_view bytes) {
    bool nonAscii = false;
    return IsWellFormed(bytes, nonAscii);
}

}  // namespace lumora::utf8
