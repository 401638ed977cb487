#include "app/chm/ChmSystemInfo.h"

#include "app/html/PageEncoding.h"
#include "platform/core/CodePage.h"

#include <cstdint>

namespace lumora::chm {
namespace {

enum SystemRecord : std::uint16_t {
    kContentsFile = 0,
    kIndexFile = 1,
    kDefaultTopic = 2,
    kTitle = 3,
    kLanguage = 4,
};

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint16_t Read16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// A record's text ends at its first zero byte.
std::string TextOf(std::string_view data) { return std::string(data.substr(0, data.find('\0'))); }

}  // namespace

ChmSystemInfo ParseSystemFile(std::string_view bytes) {
    ChmSystemInfo info;
    std::size_t at = 4;  // after the version
    while (at + 4 <= bytes.size()) {
        const std::uint16_t code = Read16(bytes, at);
        const std::uint16_t length = Read16(bytes, at + 2);
        at += 4;
        if (length > bytes.size() - at) break;
        const std::string_view data = bytes.substr(at, length);
        at += length;
        switch (code) {
        case kContentsFile: info.contentsFile = TextOf(data); break;
        case kIndexFile: info.indexFile = TextOf(data); break;
        case kDefaultTopic: info.defaultTopic = TextOf(data); break;
        case kTitle: info.title = TextOf(data); break;
        case kLanguage:
            if (data.size() >= 4) info.languageId = Read32(data, 0);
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
    if (!html::LooksLikeUtf8(bytes) || !codepage::Decode(codepage::kUtf8, bytes, text)) codepage::Decode(codePage, bytes, text);
    return text;
}

}  // namespace lumora::chm
