/*
 * Turns path text into UTF-8 bytes and back, one code point at a time, with ICU's UTF-8 macros.
 * Both directions share one escape: reading adds kEscapeBase to each ill-formed byte and writing
 * subtracts it again, so the two must change together. DecodeLegacyNames is a separate step over
 * text already read, which gives the escaped bytes a reading in a legacy code page.
 */
#include "platform/core/FileSystemPath.h"

#include "platform/core/CodePage.h"
#include "platform/core/Utf16.h"

#include <unicode/utf8.h>

namespace lumora {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // a byte b that is no UTF-8 becomes U+DC00 + b (b >= 0x80)

bool IsEscapedByte(char32_t unit) { return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF; }

void AppendUtf8(std::string& out, char32_t codePoint) {
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, codePoint);
    out.append(bytes, length);
}

}  // namespace

std::string ToFileSystemPath(std::u16string_view path) {
    std::string native;
    native.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const utf16::CodePoint c = utf16::CodePointAt(path, i);
        i += c.units;
        // The escape test must come before the surrogate test, as U+DC80..U+DCFF are surrogates
        // themselves: U+DCE9 goes out as the byte 0xE9, while a lone U+D800 becomes the
        // replacement character.
        if (c.value == u'\\') native += '/';
        else if (IsEscapedByte(c.value)) native += static_cast<char>(c.value - kEscapeBase);  // restored
        else if (utf16::IsSurrogate(c.value)) AppendUtf8(native, utf16::kReplacementCharacter);  // no name carried it
        else AppendUtf8(native, c.value);
    }
    return native;
}

CString FromFileSystemPath(std::string_view native) {
    std::u16string path;
    path.reserve(native.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(native.data());
    const auto length = static_cast<std::int32_t>(native.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 codePoint = 0;
        // U8_NEXT moves i past what it read and gives a negative code point for an ill-formed
        // sequence, so start is needed to find its bytes again.
        U8_NEXT(bytes, i, length, codePoint);
        if (codePoint >= 0) {
            utf16::AppendCodePoint(path, static_cast<char32_t>(codePoint));
        } else {
            // Every byte of an ill-formed sequence is kept (all are 0x80 or above).
            for (std::int32_t k = start; k < i; ++k) path += static_cast<char16_t>(kEscapeBase + bytes[k]);
        }
    }
    return CString(std::move(path));
}

CString DecodeLegacyNames(std::u16string_view path, unsigned codePage) {
    const auto escaped = [](char16_t c) { return IsEscapedByte(c); };
    if (std::none_of(path.begin(), path.end(), escaped)) return CString(path);
    std::u16string decoded;
    for (std::size_t i = 0; i < path.size();) {
        if (!escaped(path[i])) {
            decoded += path[i++];
            continue;
        }
        std::string bytes;
        // The whole run is gathered before decoding, since a character of a legacy code page can
        // take more than one byte.
        for (; i < path.size() && escaped(path[i]); ++i) bytes += static_cast<char>(path[i] - kEscapeBase);
        std::u16string text;
        if (codePage != 0 && codepage::Decode(codePage, bytes, text)) decoded += text;
        else decoded += FromFileSystemPath(bytes).Str();  // left as it was
    }
    return CString(decoded);
}

}  // namespace lumora
