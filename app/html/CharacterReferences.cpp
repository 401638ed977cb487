/*
 * Replaces character references in one pass from left to right: plain text is copied up to each
 * '&', ReferenceValue judges what stands before the next ';', and a refusal leaves the '&' as
 * text. Output is not scanned again, so "&amp;lt;" gives "&lt;".
 */
#include "app/html/CharacterReferences.h"

#include "platform/core/Utf16.h"

#include <libxml/HTMLparser.h>

#include <string>

namespace lumora::html {
namespace {

constexpr std::size_t kLongestName = 32;

// The character of the reference between '&' and ';', or -1.
long ReferenceValue(std::u16string_view body) {
    if (body.empty()) return -1;
    if (body[0] == u'#') {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        std::u16string_view digits = body.substr(hex ? 2 : 1);
        // Leading zeros count towards the eight digits: "&#000000065;" has nine and stays as text.
        if (digits.empty() || digits.size() > 8) return -1;
        long value = 0;
        for (char16_t c : digits) {
            int d;
            if (c >= u'0' && c <= u'9') d = c - u'0';
            else if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
            else return -1;
            value = value * (hex ? 16 : 10) + d;
        }
        if (value == 0 || value > static_cast<long>(utf16::kMaxCodePoint) || utf16::IsSurrogate(static_cast<char32_t>(value))) return -1;
        return value;
    }
    std::string name;
    for (char16_t c : body) {
        // The cast below would cut a wider unit to one byte, which could then spell a known name.
        if (c > 0x7F) return -1;
        name += static_cast<char>(c);
    }
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    return entity ? static_cast<long>(entity->value) : -1;
}

}  // namespace

std::u16string DecodeCharacterReferences(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find(u'&', i);
        if (amp == std::u16string_view::npos) break;
        out.append(text.substr(i, amp - i));
        // Looks at 33 units at most, so a stray '&' does not search the whole text; a body of up
        // to 32 units still has its ';' in reach.
        const std::size_t semicolon = text.substr(amp + 1, kLongestName + 1).find(u';');
        const long value = semicolon == std::u16string_view::npos ? -1 : ReferenceValue(text.substr(amp + 1, semicolon));
        if (value < 0) {
            out += u'&';
            // Resumes right after the '&', so a reference that follows at once is still found:
            // "&&amp;" gives "&&".
            i = amp + 1;
        } else {
            utf16::AppendCodePoint(out, static_cast<char32_t>(value));
            // The index of the ';' counts from amp + 1: in "a&lt;b" amp is 1 and semicolon 2, so i
            // becomes 5, the 'b'.
            i = amp + semicolon + 2;
        }
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

}  // namespace lumora::html
