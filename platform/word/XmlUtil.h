#pragma once
// Small helpers for the WordprocessingML parts (the usual "w:" prefixes).

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::word::xml {

inline std::string_view Value(const pugi::xml_node& node, const char* attribute = "w:val") {
    return node.attribute(attribute).value();
}

// A whole number, or a decimal one truncated; none when it is missing or beyond
// +-2e9, far past any measure or counter, so that negating or counting on from it
// stays within an int.
inline std::optional<int> IntValue(const pugi::xml_node& node, const char* attribute = "w:val") {
    constexpr double kLimit = 2e9;
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return std::nullopt;
    std::string_view text = a.value();
    long long whole = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), whole).ec == std::errc{}) {
        if (whole > kLimit || whole < -kLimit) return std::nullopt;
        return static_cast<int>(whole);
    }
    // Some writers store measures as decimals ("720.5").
    double d = 0;
    const auto dr = std::from_chars(text.data(), text.data() + text.size(), d);
    if (dr.ec != std::errc{} || d != d || d > kLimit || d < -kLimit) return std::nullopt;
    return static_cast<int>(d);
}

// A toggle property such as <w:b/>, <w:b w:val="0"/>; nullopt when absent.
inline std::optional<bool> OnOff(const pugi::xml_node& properties, const char* name) {
    const pugi::xml_node node = properties.child(name);
    if (!node) return std::nullopt;
    const std::string_view v = Value(node);
    return !(v == "0" || v == "false" || v == "off" || v == "none");
}

}  // namespace lumora::word::xml
