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

inline std::optional<int> IntValue(const pugi::xml_node& node, const char* attribute = "w:val") {
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return std::nullopt;
    std::string_view text = a.value();
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{}) {
        // Some writers store measures as decimals ("720.0").
        double d = 0;
        const auto dr = std::from_chars(text.data(), text.data() + text.size(), d);
        if (dr.ec != std::errc{} || d != d || d > 2e9 || d < -2e9) return std::nullopt;
        value = static_cast<int>(d);
    }
    return value;
}

// A toggle property such as <w:b/>, <w:b w:val="0"/>; nullopt when absent.
inline std::optional<bool> OnOff(const pugi::xml_node& properties, const char* name) {
    const pugi::xml_node node = properties.child(name);
    if (!node) return std::nullopt;
    const std::string_view v = Value(node);
    return !(v == "0" || v == "false" || v == "off" || v == "none");
}

}  // namespace lumora::word::xml
