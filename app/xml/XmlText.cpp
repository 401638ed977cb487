#include "app/xml/XmlText.h"

#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/OrderedIndexMap.h"
#include "platform/core/Thread.h"
#include "platform/core/Utf16.h"

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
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
template <typename Char>
bool IsEscapeAt(std::basic_string_view<Char> text, std::size_t i) {
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_') return false;
    for (std::size_t k = 2; k < 6; ++k) {
        if (!IsHex(text[i + k])) return false;
    }
    return true;
}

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

// Writes a tree straight into text, laid out as pugixml lays out the same
// document: two spaces a level, a leaf as <a x="1" />, a value on its
// element's line, and the elements after a value without a line break.
class TreeWriter {
public:
    // With a sink, the text goes to it in pieces of about kPiece bytes and
    // writing stops at the first piece it refuses.
    using Sink = std::function<bool(std::string_view)>;
    static constexpr std::size_t kPiece = 64 * 1024;

    TreeWriter(std::string& out, bool indent, Sink sink = {}) : m_out(out), m_indent(indent), m_sink(std::move(sink)) {}

    // False when the sink refused a piece.
    bool Write(const CXML& root, bool declaration) {
        Begin(declaration);
        Element(root, 0);
        return End();
    }

    // The declaration when asked for; the text that follows starts on a new line.
    void Begin(bool declaration) {
        if (!declaration) return;
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        m_breakBefore = true;
    }

    // An element and everything below it, `depth` levels down.
    void Element(const CXML& node, std::size_t depth) {
        struct Open {
            const CXML* node;
            long next;  // the child written next
        };
        std::vector<Open> open;
        if (Start(node, depth)) open.push_back({&node, 0});
        while (!open.empty() && Pass()) {
            Open& top = open.back();
            if (top.next < top.node->GetChildCount()) {
                const CXML& child = *top.node->GetChildAt(static_cast<int>(top.next++));
                if (Start(child, depth + open.size())) open.push_back({&child, 0});
                continue;
            }
            const CXML& done = *top.node;
            open.pop_back();
            Finish(done, depth + open.size());
        }
    }

    // The start and end tags of an element whose children are written apart.
    // Each child then starts and ends as after a sibling element: the layout
    // of its text does not depend on what came before it.
    bool Open(const CXML& node, std::size_t depth) { return Start(node, depth); }
    void Close(const CXML& node, std::size_t depth) { Finish(node, depth); }
    void AfterElement() { m_breakBefore = m_indentBefore = true; }
    bool Good() const { return m_good; }
    // Text written apart, put in its place.
    void Append(std::string_view text) {
        m_out += text;
        Pass();
    }

    // The last line break and the rest of the text; false when the sink refused a piece.
    bool End() {
        if (m_breakBefore) LineBreak();
        if (m_sink && m_good) m_good = m_sink(m_out);
        return m_good;
    }

private:
    // Hands a full piece to the sink; false once the sink has refused one.
    bool Pass() {
        if (m_sink && m_good && m_out.size() >= kPiece) {
            m_good = m_sink(m_out);
            m_out.clear();
        }
        return m_good;
    }

    // "<name attributes", then "/>" or ">" and the value; true when the element stays open.
    bool Start(const CXML& node, std::size_t depth = 0) {
        Layout(depth);
        m_out += '<';
        AppendName(TagName(node));
        for (int i = 0; i < node.GetAttrCount(); ++i) {
            m_out += ' ';
            if (node.IsAttrTextAscii()) {
                const auto [name, value] = node.GetAttrAsciiAt(i);
                AppendAttribute(name, value);
            } else {
                AppendAttribute(node.GetAttrNameAt(i).View(), node.GetAttrValueAt(i).View());
            }
        }
        const std::u16string_view value = node.GetValueString();  // up to a NUL
        if (value.empty() && node.GetChildCount() == 0) {
            m_out += m_indent ? " />" : "/>";
            return false;
        }
        m_out += '>';
        if (!value.empty()) {
            AppendEscaped(value, false);
            m_breakBefore = m_indentBefore = false;
        }
        return true;
    }

    void Finish(const CXML& node, std::size_t depth) {
        Layout(depth);
        m_out += "</";
        AppendName(TagName(node));
        m_out += '>';
    }

    // The line break and indentation due before a tag; after it both are due again.
    void Layout(std::size_t depth) {
        if (m_breakBefore) LineBreak();
        if (m_indentBefore && m_indent) m_out.append(2 * depth, ' ');
        m_breakBefore = m_indentBefore = true;
    }

    void LineBreak() {
        if (m_indent) m_out += '\n';
    }

    template <typename Char>
    void AppendAttribute(std::basic_string_view<Char> name, std::basic_string_view<Char> value) {
        AppendName(name);
        m_out += "=\"";
        AppendEscaped(UpToNul(value), true);
        m_out += '"';
    }

    template <typename Char>
    static std::basic_string_view<Char> UpToNul(std::basic_string_view<Char> text) {
        return text.substr(0, text.find(Char{0}));
    }

    static std::u16string_view TagName(const CXML& node) { return node.GetTagName(); }

    template <typename Char>
    void AppendName(std::basic_string_view<Char> name) {
        if (IsPlainName(name)) AppendUtf8(name);
        else AppendUtf8(EncodeXmlName(std::u16string(name.begin(), name.end())));
    }

    // ASCII letters, digits, '_' (not starting an escape), '-' and '.', led by a letter or '_'.
    template <typename Char>
    static bool IsPlainName(std::basic_string_view<Char> name) {
        if (name.empty() || (name.size() == 1 && name[0] == Char('_'))) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const auto c = static_cast<char16_t>(name[i]);  // ASCII when Char is char
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
            const bool other = c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
            if (!(letter || (i > 0 && other)) || (c == u'_' && IsEscapeAt(name, i))) return false;
        }
        return true;
    }

    // Escapes as pugixml does: & < always, " in attributes, > in text; tab,
    // CR and LF stand as they are in text and as references in attributes.
    // What XML 1.0 does not allow at all (utf16::IsUnwritable) becomes U+FFFD,
    // so the text always parses.
    template <typename Char>
    void AppendEscaped(std::basic_string_view<Char> text, bool attribute) {
        std::size_t run = 0;  // start of the units not yet written
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<std::make_unsigned_t<Char>>(text[i]);
            if (c >= 0x80) {
                const std::size_t units = WritableUnitsAt(text, i);
                if (units > 0) {
                    i += units - 1;
                    continue;
                }
            } else if (!NeedsReference(static_cast<char16_t>(c), attribute)) {
                continue;
            }
            AppendUtf8(text.substr(run, i - run));
            run = i + 1;
            if (c >= 0x80 || utf16::IsUnwritable(c)) {
                m_out += kReplacementUtf8;
                continue;
            }
            switch (c) {
            case u'&': m_out += "&amp;"; break;
            case u'<': m_out += "&lt;"; break;
            case u'>': m_out += "&gt;"; break;
            case u'"': m_out += "&quot;"; break;
            default:
                m_out += "&#";
                m_out += static_cast<char>('0' + c / 10);
                m_out += static_cast<char>('0' + c % 10);
                m_out += ';';
                break;
            }
        }
        AppendUtf8(text.substr(run));
    }

    static constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

    // How many units the character at text[i] (not ASCII) takes when XML allows it, else 0.
    template <typename Char>
    static std::size_t WritableUnitsAt(std::basic_string_view<Char> text, std::size_t i) {
        if constexpr (sizeof(Char) == 1) {
            return 1;  // narrow text comes from ASCII-only nodes
        } else {
            const auto [c, units] = utf16::CodePointAt(text, i);
            return utf16::IsUnwritable(c) ? 0 : units;
        }
    }

    static bool NeedsReference(char16_t c, bool attribute) {
        if (c == u'&' || c == u'<') return true;
        if (c < 0x20) return attribute || (c != u'\t' && c != u'\r' && c != u'\n');
        return attribute ? c == u'"' : c == u'>';
    }

    void AppendUtf8(std::string_view ascii) { m_out += ascii; }

    // ASCII is copied unit by unit; other text goes through the UTF-8 encoder.
    void AppendUtf8(std::u16string_view text) {
        const std::size_t ascii = AsciiPrefix(text);
        const std::size_t before = m_out.size();
        m_out.resize(before + ascii);
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(ascii), m_out.begin() + static_cast<std::ptrdiff_t>(before));
        if (ascii < text.size()) m_out += ToUtf8(text.substr(ascii));
    }

    static std::size_t AsciiPrefix(std::u16string_view text) {
        std::size_t i = 0;
        while (i < text.size() && text[i] < 0x80) ++i;
        return i;
    }

    std::string& m_out;
    const bool m_indent;
    const Sink m_sink;
    bool m_good = true;
    bool m_breakBefore = false;
    bool m_indentBefore = true;
};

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

namespace {

// A large tree is written on several threads: the elements a few levels down
// are each written on their own, then put in order between their parents'
// tags. Only elements without a value are split, so that every piece starts
// and ends as it would in one pass.
struct TreePiece {
    enum Kind { kStart, kElement, kEnd };
    const CXML* node;
    std::size_t depth;
    Kind kind;
};

constexpr std::size_t kPiecesForThreads = 64;
constexpr std::size_t kMaxSplitDepth = 6;
constexpr unsigned kMaxWriterThreads = 8;

bool IsSplittable(const CXML& node) { return node.GetChildCount() > 0 && node.GetValueString()[0] == u'\0'; }

std::size_t ElementCount(const std::vector<TreePiece>& pieces) {
    return static_cast<std::size_t>(
        std::count_if(pieces.begin(), pieces.end(), [](const TreePiece& p) { return p.kind == TreePiece::kElement; }));
}

// The pieces of the tree in document order: split level by level until there
// are enough elements to share out; none when the tree never gives that many.
std::vector<TreePiece> PlanPieces(const CXML& root) {
    std::vector<TreePiece> pieces{{&root, 0, TreePiece::kElement}};
    for (std::size_t level = 0; level < kMaxSplitDepth && ElementCount(pieces) < kPiecesForThreads; ++level) {
        std::vector<TreePiece> next;
        bool split = false;
        for (const TreePiece& piece : pieces) {
            if (piece.kind != TreePiece::kElement || !IsSplittable(*piece.node)) {
                next.push_back(piece);
                continue;
            }
            split = true;
            next.push_back({piece.node, piece.depth, TreePiece::kStart});
            for (long i = 0; i < piece.node->GetChildCount(); ++i)
                next.push_back({piece.node->GetChildAt(static_cast<int>(i)), piece.depth + 1, TreePiece::kElement});
            next.push_back({piece.node, piece.depth, TreePiece::kEnd});
        }
        if (!split) break;
        pieces = std::move(next);
    }
    return ElementCount(pieces) >= kPiecesForThreads ? pieces : std::vector<TreePiece>();
}

void WritePieces(TreeWriter& writer, const std::vector<TreePiece>& pieces, bool indent, unsigned threads) {
    // The elements' text is made on worker threads a bounded number of
    // elements ahead of the one written here in order.
    std::vector<const TreePiece*> elements;
    for (const TreePiece& piece : pieces)
        if (piece.kind == TreePiece::kElement) elements.push_back(&piece);
    OrderedIndexMap<std::string> texts(elements.size(), threads, 4 * std::size_t{threads}, [&](std::size_t i) {
        std::string text;
        TreeWriter element(text, indent);
        element.AfterElement();
        element.Element(*elements[i]->node, elements[i]->depth);
        return text;
    });
    for (const TreePiece& piece : pieces) {
        if (!writer.Good()) return;
        switch (piece.kind) {
        case TreePiece::kStart: writer.Open(*piece.node, piece.depth); break;
        case TreePiece::kEnd: writer.Close(*piece.node, piece.depth); break;
        case TreePiece::kElement:
            writer.Append(texts.TakeNext());
            writer.AfterElement();
            break;
        }
    }
}

// Writes the whole tree through writer, on several threads when it is large.
bool WriteTree(TreeWriter& writer, const CXML& root, const WriteOptions& options) {
    const unsigned threads = std::min(WorkerThreadCount(), kMaxWriterThreads);
    const std::vector<TreePiece> pieces = threads < 2 ? std::vector<TreePiece>() : PlanPieces(root);
    if (pieces.empty()) return writer.Write(root, options.declaration);
    writer.Begin(options.declaration);
    WritePieces(writer, pieces, options.indent, threads);
    return writer.End();
}

}  // namespace

std::string ToXmlText(const CXML& root, const WriteOptions& options) {
    std::string out;
    TreeWriter writer(out, options.indent);
    WriteTree(writer, root, options);
    return out;
}

bool SaveXmlFile(const CXML& root, const CString& path, CString* error, const WriteOptions& options) {
    const auto write = [&](const BytesOut& out) -> Expected<void> {
        Expected<void> result;
        std::string piece;
        piece.reserve(TreeWriter::kPiece + 4096);
        TreeWriter writer(piece, options.indent, [&](std::string_view bytes) {
            result = out(bytes);
            return result.HasValue();
        });
        WriteTree(writer, root, options);
        return result;
    };
    const Expected<void> written = WriteFileAtomically(ToStdPath(path.View()), write, options.sync);
    if (!written && error) *error = FromFileSystemPath(written.GetError().message);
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
        if (error) *error = FromFileSystemPath(bytes.GetError().message);
        return nullptr;
    }
    CString parseError;
    std::unique_ptr<CXML> root = ParseXmlText(*bytes, &parseError);
    if (!root && error) *error = path + u": " + parseError;
    return root;
}

}  // namespace lumora::xml
