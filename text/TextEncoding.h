#pragma once
// The encodings of every text reader and writer, their byte-order marks, and
// the results of the text objects.

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <span>

enum TextEncoding : std::int32_t {
    ENC_ASCII = 0,    // 8-bit text in the object's code page; no mark
    ENC_UTF8 = 1,     // EF BB BF
    ENC_UTF16BE = 2,  // FE FF
    ENC_UTF16LE = 3,  // FF FE
    ENC_NONE = 8,     // a reader without an encoding yet; read as ENC_UTF16LE
};

// Results of the text objects besides 0 for success.
inline constexpr int TEXT_ERR_END_OF_TEXT = 0x101;  // the source was used up before a Read
inline constexpr int TEXT_ERR_READ_ONLY = 0x102;    // the output file is read-only
inline constexpr int TEXT_ERR_OPEN_FAILED = 0x103;  // the file cannot be opened
inline constexpr int TEXT_ERR_WRITE_FAILED = 0x104; // bytes did not reach the file (a full disk)
inline constexpr int TEXT_ERR_NO_MEMORY = 0x165;    // no working buffer

namespace lumora {

// 3 for ENC_UTF8, 2 for the UTF-16 encodings, else 0.
constexpr int ByteOrderMarkLength(TextEncoding encoding) {
    switch (encoding) {
    case ENC_UTF8: return 3;
    case ENC_UTF16BE:
    case ENC_UTF16LE: return 2;
    default: return 0;
    }
}

// The encoding that a block's first bytes announce: FE FF, FF FE (so FF FE 00
// 00 is UTF-16LE), EF BB BF; anything else is ENC_ASCII.
constexpr TextEncoding DetectByteOrderMark(std::span<const BYTE> bytes) {
    if (bytes.size() < 2) return ENC_ASCII;
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) return ENC_UTF16BE;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) return ENC_UTF16LE;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return ENC_UTF8;
    return ENC_ASCII;
}

}  // namespace lumora
