/*
 * Walks the length-prefixed records of a #SYSTEM file and keeps the names and texts as raw bytes,
 * since the language record that decides their code page may come after them. Decoding is
 * therefore a later step: TextCodePage picks the code page from the finished record, and
 * DecodeStoredText applies it.
 */
#include "app/chm/ChmSystemInfo.h"

#include "app/html/PageEncoding.h"
#include "platform/core/CodePage.h"
#include "platform/core/LittleEndian.h"

#include <cstdint>
#include <optional>

namespace lumora::chm {
namespace {

enum SystemRecord : std::uint16_t {
    kContentsFile = 0,
    kIndexFile = 1,
    kDefaultTopic = 2,
    kTitle = 3,
    kLanguage = 4,
};

// A record's text ends at its first zero byte.
std::string TextOf(std::string_view data) { return std::string(data.substr(0, data.find('\0'))); }

}  // namespace

ChmSystemInfo ParseSystemFile(std::string_view bytes) {
    ChmSystemInfo info;
    std::size_t at = 4;  // after the version
    for (;;) {
        const std::optional<std::uint16_t> code = ReadLittleEndian<std::uint16_t>(bytes, at);
        const std::optional<std::uint16_t> length = ReadLittleEndian<std::uint16_t>(bytes, at + 2);
        if (!code || !length) break;
        at += 4;
        // Both reads succeeded, so at is within bytes and the subtraction cannot wrap. Fields read
        // before a cut-off record are kept.
        if (*length > bytes.size() - at) break;
        const std::string_view data = bytes.substr(at, *length);
        // Moves on before the switch, so unknown codes are skipped by length; a repeated code
        // overwrites the earlier value.
        at += *length;
        switch (*code) {
        case kContentsFile: info.contentsFile = TextOf(data); break;
        case kIndexFile: info.indexFile = TextOf(data); break;
        case kDefaultTopic: info.defaultTopic = TextOf(data); break;
        case kTitle: info.title = TextOf(data); break;
        case kLanguage:
            info.languageId = ReadLittleEndian<std::uint32_t>(data, 0).value_or(info.languageId);
            break;
        default: break;
        }
    }
    return info;
}

unsigned TextCodePage(const ChmSystemInfo& info) {
    return info.languageId ? codepage::AnsiCodePageOfLanguage(info.languageId) : codepage::AnsiCodePage();
}

std::u16string DecodeStoredText(std::string_view bytes, unsigned codePage) {
    std::u16string text;
    // Bytes C3 A9 give one "é" even under code page 1252; a lone E9 is invalid UTF-8 and goes
    // through codePage.
    if (!html::LooksLikeUtf8(bytes) || !codepage::Decode(codepage::kUtf8, bytes, text)) codepage::Decode(codePage, bytes, text);
    return text;
}

}  // namespace lumora::chm
