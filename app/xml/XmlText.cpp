#include "app/xml/XmlText.h"

#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Utf16.h"

#include <pugixml.hpp>

#include <sstream>
#include <utility>
#include <vector>

namespace lumora::xml {
namespace {

bool IsNameStartChar(char32_t c) {
    return (c >= U'A' && c <= U'Z') || c == U'_' || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

int HexValue(char16_t c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; }

void AppendEscape(std::u16string& out, char16_t unit) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    out += u"_x";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 0xF];
    out += u'_';
}

// True when text[i..] is an escape _xHHHH_.
bool IsEscapeAt(std::u16string_view text, std::size_t i) {
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_') return false;
    for (std::size_t k = 2; k < 6; ++k) {
        if (!IsHex(text[i + k])) return false;
    }
    return true;
}

std::string NameToXml(const CString& name) { return ToUtf8(EncodeXmlName(name.View())); }

CString NameFromXml(const char* name) { return CString(DecodeXmlName(FromUtf8(name))); }

CString LineAndColumn(std::string_view text, std::ptrdiff_t offset) {
    int line = 1, column = 1;
    for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i) {
        if (text[static_cast<std::size_t>(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    CString where;
    where.Format(u"line %d, column %d", line, column);
    return where;
}

void BuildDocument(const CXML& root, pugi::xml_document& document, bool declaration) {
    if (declaration) {
        pugi::xml_node decl = document.append_child(pugi::node_declaration);
        decl.append_attribute("version").set_value("1.0");
        decl.append_attribute("encoding").set_value("UTF-8");
    }
    std::vector<std::pair<const CXML*, pugi::xml_node>> pending{{&root, document.append_child(pugi::node_element)}};
    while (!pending.empty()) {
        auto [node, element] = pending.back();
        pending.pop_back();
        element.set_name(NameToXml(node->GetTagName()).c_str());
        for (int i = 0; i < node->GetAttrCount(); ++i) {
            element.append_attribute(NameToXml(node->GetAttrNameAt(i)).c_str())
                .set_value(ToUtf8(node->GetAttrValueAt(i).View()).c_str());
        }
        if (*node->GetValueString()) {
            element.append_child(pugi::node_pcdata).set_value(ToUtf8(node->GetValueString()).c_str());
        }
        // Elements are created in document order; their contents are filled from the stack afterwards.
        std::vector<std::pair<const CXML*, pugi::xml_node>> children;
        for (long i = 0; i < node->GetChildCount(); ++i) {
            children.emplace_back(node->GetChildAt(static_cast<int>(i)), element.append_child(pugi::node_element));
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

std::unique_ptr<CXML> BuildTree(pugi::xml_node rootElement) {
    auto root = std::make_unique<CXML>();
    std::vector<std::pair<pugi::xml_node, CXML*>> pending{{rootElement, root.get()}};
    while (!pending.empty()) {
        auto [element, node] = pending.back();
        pending.pop_back();
        node->SetTagName(NameFromXml(element.name()));
        for (pugi::xml_attribute attribute : element.attributes()) {
            node->SetAttr(NameFromXml(attribute.name()), CString(FromUtf8(attribute.value())));
        }
        std::string value;
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                value += child.value();
            } else if (child.type() == pugi::node_element) {
                pending.emplace_back(child, node->AddChild(std::make_unique<CXML>()));
            }
        }
        node->SetValue(CString(FromUtf8(value)));
    }
    return root;
}

unsigned FormatFlags(const WriteOptions& options) {
    unsigned flags = pugi::format_raw;
    if (options.indent) flags = pugi::format_indent;
    return flags | pugi::format_no_declaration;  // BuildDocument writes its own
}

}  // namespace

std::u16string EncodeXmlName(std::u16string_view name) {
    if (name.empty()) return u"_";
    if (name == u"_") return u"_x005F_";
    std::u16string out;
    for (std::size_t i = 0; i < name.size();) {
        const auto [c, units] = utf16::CodePointAt(name, i);
        const bool valid = c != U':' && (i == 0 ? IsNameStartChar(c) : IsNameChar(c));
        if (!valid || (c == U'_' && IsEscapeAt(name, i))) {
            for (std::size_t k = 0; k < units; ++k) AppendEscape(out, name[i + k]);
        } else {
            out.append(name.substr(i, units));
        }
        i += units;
    }
    return out;
}

std::u16string DecodeXmlName(std::u16string_view name) {
    if (name == u"_") return {};
    std::u16string out;
    for (std::size_t i = 0; i < name.size();) {
        if (IsEscapeAt(name, i)) {
            char16_t unit = 0;
            for (std::size_t k = 2; k < 6; ++k) unit = static_cast<char16_t>((unit << 4) | HexValue(name[i + k]));
            out += unit;
            i += 7;
        } else {
            out += name[i++];
        }
    }
    return out;
}

std::string ToXmlText(const CXML& root, const WriteOptions& options) {
    pugi::xml_document document;
    BuildDocument(root, document, options.declaration);
    std::ostringstream out;
    document.save(out, "  ", FormatFlags(options), pugi::encoding_utf8);
    return out.str();
}

bool SaveXmlFile(const CXML& root, const CString& path, CString* error, const WriteOptions& options) {
    const Expected<void> written = WriteFileAtomically(ToStdPath(path.View()), ToXmlText(root, options));
    if (!written && error) *error = CString(FromUtf8(written.GetError().message));
    return written.HasValue();
}

std::unique_ptr<CXML> ParseXmlText(std::string_view utf8, CString* error) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(
        utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    if (!result) {
        if (error) *error = LineAndColumn(utf8, result.offset) + u": " + CString(FromUtf8(result.description()));
        return nullptr;
    }
    const pugi::xml_node rootElement = document.document_element();
    if (!rootElement) {
        if (error) *error = u"No document element found";
        return nullptr;
    }
    return BuildTree(rootElement);
}

std::unique_ptr<CXML> LoadXmlFile(const CString& path, CString* error) {
    const Expected<std::string> bytes = ReadWholeFile(ToStdPath(path.View()));
    if (!bytes) {
        if (error) *error = CString(FromUtf8(bytes.GetError().message));
        return nullptr;
    }
    CString parseError;
    std::unique_ptr<CXML> root = ParseXmlText(*bytes, &parseError);
    if (!root && error) *error = path + u": " + parseError;
    return root;
}

}  // namespace lumora::xml
