#pragma once
// Byte strings for the text tests: written from hexadecimal, shown as
// hexadecimal, and texts encoded independently of the code under test.

#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "text/TextEncoding.h"

#include <cstdio>
#include <string>

namespace lumora::test {

// "EF BB BF 61" -> the four bytes.
inline std::string Bytes(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
        i += 2;
    }
    return bytes;
}

inline std::string Hex(std::string_view bytes) {
    std::string hex;
    char part[4];
    for (const unsigned char b : bytes) {
        std::snprintf(part, sizeof part, hex.empty() ? "%02X" : " %02X", b);
        hex += part;
    }
    return hex;
}

// The text in an encoding, behind its byte-order mark when withMark is set;
// ENC_ASCII in the given code page.
inline std::string Encode(std::u16string_view text, TextEncoding encoding, bool withMark, unsigned codePage = 0) {
    std::string bytes;
    switch (encoding) {
    case ENC_UTF8: return (withMark ? Bytes("EF BB BF") : "") + ToUtf8(text);
    case ENC_UTF16BE:
    case ENC_UTF16LE: {
        const bool big = encoding == ENC_UTF16BE;
        if (withMark) bytes = big ? Bytes("FE FF") : Bytes("FF FE");
        for (const char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += big ? high : low;
            bytes += big ? low : high;
        }
        return bytes;
    }
    default: codepage::Encode(codePage, text, bytes); return bytes;
    }
}

}  // namespace lumora::test
