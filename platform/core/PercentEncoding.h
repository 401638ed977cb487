#pragma once
// Bytes as a URI carries them (file URLs, the trash's Path= lines).

#include <string>
#include <string_view>

namespace lumora {

// RFC 3986's unreserved characters (letters, digits, - . _ ~) and the bytes
// of `keep` stay as they are; every other byte becomes %XX (upper-case hex).
inline std::string PercentEncode(std::string_view bytes, std::string_view keep = {}) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const unsigned char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || keep.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace lumora
