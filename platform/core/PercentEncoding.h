#pragma once
// Bytes as a URI carries them (file URLs, links, the trash's Path= lines).

#include <cstddef>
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

// A file's name or relative path as an address: only '#', '?' and '%', which
// a browser reads as fragment, query and escape, become %XX.
inline std::u16string AddressOfFileName(std::u16string_view name) {
    std::u16string address;
    address.reserve(name.size());
    for (const char16_t c : name) {
        if (c == u'#') address += u"%23";
        else if (c == u'?') address += u"%3F";
        else if (c == u'%') address += u"%25";
        else address += c;
    }
    return address;
}

// %XX escapes (either case of hex) become their bytes; a '%' that does not
// begin one stays as it is.
inline std::string PercentDecode(std::string_view bytes) {
    const auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = bytes[i] == '%' && i + 2 < bytes.size() ? hexValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(bytes[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

}  // namespace lumora
