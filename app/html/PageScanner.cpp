#include "app/html/PageScanner.h"

#include "app/html/NameTable.h"
#include "platform/core/Utf8.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace lumora::html {
namespace {

// The elements of libxml2's HTML table; any other name the table knows makes
// the scanner give up.
constexpr std::array kKnownElements = {
    "a", "abbr", "acronym", "address", "applet", "area", "b", "base", "basefont", "bdo", "big", "blockquote",
    "body", "br", "button", "caption", "center", "cite", "code", "col", "colgroup", "dd", "del", "dfn", "dir",
    "div", "dl", "dt", "em", "embed", "fieldset", "font", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5",
    "h6", "head", "hr", "html", "i", "iframe", "img", "input", "ins", "isindex", "kbd", "label", "legend", "li",
    "link", "map", "menu", "meta", "noframes", "noscript", "object", "ol", "optgroup", "option", "p", "param",
    "pre", "q", "s", "samp", "script", "select", "small", "span", "strike", "strong", "style", "sub", "sup",
    "table", "tbody", "td", "textarea", "tfoot", "th", "thead", "title", "tr", "tt", "u", "ul", "var",
};

// What the parser knows of the elements of its table, asked of the parser once.
struct ElementTable {
    NameTable byName;           // the element's number, 1 and up in kKnownElements' order
    std::vector<bool> empty;    // closed as soon as opened
    std::vector<int> priority;  // weighed when an end tag would close it while it is not the last open
    std::vector<std::vector<bool>> closes;  // closes[opening][open]: a start tag closes the open element
    // The elements the parser treats as no other.
    int html = 0, head = 0, body = 0, script = 0, style = 0, meta = 0, link = 0, title = 0, base = 0;
    int frameset = 0, frame = 0, noframes = 0;
};

// An end tag closes the elements opened after its own only when none of them
// has a higher priority than its own; else the parser drops it.
constexpr int kDefaultPriority = 100;
constexpr std::pair<const char*, int> kEndPriorities[] = {
    {"div", 150},   {"td", 160},    {"th", 160},    {"tr", 170},   {"thead", 180}, {"tbody", 180},
    {"tfoot", 180}, {"table", 190}, {"head", 200}, {"body", 200}, {"html", 220},
};

// Whether <name> closes an open <name>: the parser's answer for the page <body><name><name>.
bool ClosesItself(const char* name) {
    const std::string page = std::string("<html><body><") + name + "><" + name + ">";
    struct DocFree {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };
    const std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    const xmlNode* node = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    for (const char* step : {"body", name}) {
        node = node ? node->children : nullptr;
        while (node && !(node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), step) == 0))
            node = node->next;
    }
    if (!node) return true;
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) return false;
    return true;
}

ElementTable BuildElementTable() {
    xmlInitParser();
    ElementTable table;
    const std::size_t count = kKnownElements.size() + 1;
    table.empty.assign(count, false);
    table.priority.assign(count, kDefaultPriority);
    table.closes.assign(count, std::vector<bool>(count, false));
    for (std::size_t i = 0; i < kKnownElements.size(); ++i) {
        const htmlElemDesc* desc = htmlTagLookup(reinterpret_cast<const xmlChar*>(kKnownElements[i]));
        if (!desc) continue;
        table.byName.Add(kKnownElements[i], static_cast<int>(i + 1));
        table.empty[i + 1] = desc->empty != 0;
    }
    for (auto [number, name] : {std::pair{&table.html, "html"}, {&table.head, "head"}, {&table.body, "body"},
                                {&table.script, "script"}, {&table.style, "style"}, {&table.meta, "meta"},
                                {&table.link, "link"}, {&table.title, "title"}, {&table.base, "base"},
                                {&table.frameset, "frameset"}, {&table.frame, "frame"}, {&table.noframes, "noframes"}})
        *number = table.byName.Find(name);
    for (const auto& [name, priority] : kEndPriorities)
        table.priority[static_cast<std::size_t>(table.byName.Find(name))] = priority;
    for (const char* opening : kKnownElements) {
        const auto i = static_cast<std::size_t>(table.byName.Find(opening));
        for (const char* open : kKnownElements) {
            const auto j = static_cast<std::size_t>(table.byName.Find(open));
            if (i == 0 || j == 0) continue;
            if (i == j) {
                table.closes[i][j] = ClosesItself(opening);
                continue;
            }
            // Whether an element `opening` would close an open element named `open`.
            xmlNode element{};
            element.type = XML_ELEMENT_NODE;
            element.name = reinterpret_cast<const xmlChar*>(opening);
            table.closes[i][j] = htmlAutoCloseTag(nullptr, reinterpret_cast<const xmlChar*>(open), &element) == 1;
        }
    }
    return table;
}

[[gnu::always_inline]] inline const ElementTable& Elements() {
    static const ElementTable table = BuildElementTable();
    return table;
}

// The element's number, 0 for a name outside the parser's table, -1 for a
// name the parser knows and this table does not.
int ElementNumber(std::string_view name) {
    if (const int number = Elements().byName.Find(name)) return number;
    thread_local std::unordered_map<std::string, int> others;
    std::string key(name);
    const auto other = others.find(key);
    if (other != others.end()) return other->second;
    const int number = htmlTagLookup(reinterpret_cast<const xmlChar*>(key.c_str())) ? -1 : 0;
    others.emplace(std::move(key), number);
    return number;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == ':' || c == '-' || c == '_' || c == '.'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Well-formed UTF-8 of characters XML allows: the parser drops or replaces
// anything else, or takes the rest of the page for Latin-1.
bool IsCleanUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Eight bytes at a time while they are printable ASCII.
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        std::uint64_t word = 0;
        const auto printable = [&] {
            std::memcpy(&word, p, 8);
            return ((word | ((word - kOnes * 0x20) & ~word)) & kOnes * 0x80) == 0;
        };
        while (end - p >= 8 && printable()) p += 8;
        if (p == end) break;
        const unsigned char b = *p;
        if (b >= 0x20 && b < 0x80) {
            ++p;
            continue;
        }
        if (b < 0x80) {
            if (b != '\t' && b != '\n' && b != '\r') return false;
            ++p;
            continue;
        }
        char32_t c = 0;
        if (!lumora::utf8::ReadSequence(p, end, c) || !IsXmlChar(c)) return false;
    }
    return true;
}

// The character of a named entity, 0 when the parser knows none by that name.
char32_t EntityCharacter(const std::string& name) {
    thread_local std::unordered_map<std::string, char32_t> known;
    const auto found = known.find(name);
    if (found != known.end()) return found->second;
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    const char32_t c = entity ? entity->value : 0;
    known.emplace(name, c);
    return c;
}

constexpr std::size_t kLongestName = 100;  // the parser cuts longer tag and attribute names

}  // namespace

bool PageScanner::At(std::string_view text) const { return m_in.substr(m_pos, text.size()) == text; }

void PageScanner::SkipBlanks() {
    while (m_pos < m_in.size() && IsBlank(m_in[m_pos])) ++m_pos;
}

bool PageScanner::Scan(std::string_view utf8, PageEvents& events) {
    m_in = utf8;
    m_pos = 0;
    m_events = &events;
    m_depth = 0;
    m_seenHtml = m_seenHead = m_seenBody = false;
    if (!IsCleanUtf8(m_in)) return false;
    if (At("\xEF\xBB\xBF")) m_pos += 3;
    if (!Prolog() || !Content()) return false;
    while (m_depth > 0) Pop();
    return true;
}

// Blanks and comments, then a <!DOCTYPE>, then blanks and comments again.
bool PageScanner::Prolog() {
    if (!Misc()) return false;
    if (At("<!") && m_in.size() - m_pos >= 9) {
        std::string keyword;
        for (std::size_t i = 2; i < 9; ++i) keyword += Lower(m_in[m_pos + i]);
        if (keyword == "doctype" && !Doctype()) return false;
    }
    return Misc();
}

bool PageScanner::Misc() {
    SkipBlanks();
    while (At("<!--")) {
        if (!Comment()) return false;
        SkipBlanks();
    }
    return !At("<?");
}

// <!DOCTYPE name [PUBLIC "id" ["uri"] | SYSTEM "uri"]>
bool PageScanner::Doctype() {
    m_pos += 9;
    SkipBlanks();
    const std::size_t nameStart = m_pos;
    while (IsLetter(Peek())) ++m_pos;
    if (m_pos == nameStart) return false;
    SkipBlanks();
    const auto literal = [this] {
        const char quote = Peek();
        if (quote != '"' && quote != '\'') return false;
        const std::size_t end = m_in.find(quote, m_pos + 1);
        if (end == std::string_view::npos || m_in.substr(m_pos, end - m_pos).find_first_of("<>") != std::string_view::npos)
            return false;
        m_pos = end + 1;
        SkipBlanks();
        return true;
    };
    std::string keyword;
    while (IsLetter(Peek())) keyword += m_in[m_pos++];
    if (keyword == "PUBLIC") {
        SkipBlanks();
        if (!literal()) return false;
        if ((Peek() == '"' || Peek() == '\'') && !literal()) return false;
    } else if (keyword == "SYSTEM") {
        SkipBlanks();
        if (!literal()) return false;
    } else if (!keyword.empty()) {
        return false;
    }
    if (Peek() != '>') return false;
    ++m_pos;
    return true;
}

// <!-- ... -->, ended by the first "-->"; the parser's own endings ("<!-->",
// "<!--->", "--!>") and a comment left open give up.
bool PageScanner::Comment() {
    const std::size_t start = m_pos + 4;
    if (m_in.substr(start, 1) == ">" || m_in.substr(start, 2) == "->") return false;
    const std::size_t end = m_in.find("-->", start);
    if (end == std::string_view::npos) return false;
    if (m_in.substr(start, end + 3 - start).find("--!>") != std::string_view::npos) return false;
    m_pos = end + 3;
    return true;
}

bool PageScanner::Content() {
    while (m_pos < m_in.size()) {
        if (m_depth > 0 && (m_open[m_depth - 1].element == Elements().script || m_open[m_depth - 1].element == Elements().style)) {
            if (!RawText()) return false;
            continue;
        }
        bool read = false;
        if (m_in[m_pos] != '<')
            read = Text();
        else if (Peek(1) == '/')
            read = EndTag();
        else if (IsLetter(Peek(1)))
            read = StartTag();
        else if (At("<!--"))
            read = Comment();
        if (!read) return false;
    }
    return true;
}

bool PageScanner::TextMayStandHere() const {
    // Text outside any element, or in <html> or <head>, makes the parser open a <p> (and more).
    return m_depth > 0 && m_open[m_depth - 1].element != Elements().html && m_open[m_depth - 1].element != Elements().head;
}

bool PageScanner::IsOpen(int element) const {
    for (std::size_t i = 0; i < m_depth; ++i)
        if (m_open[i].element == element) return true;
    return false;
}

// Text up to the next tag, references decoded.
bool PageScanner::Text() {
    const bool mayStand = TextMayStandHere();
    while (m_pos < m_in.size() && m_in[m_pos] != '<') {
        if (m_in[m_pos] == '&') {
            if (!mayStand) return false;
            m_text.clear();
            if (!Reference(m_text)) return false;
            m_events->OnText(m_text);
            continue;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_in.size() && m_in[m_pos] != '<' && m_in[m_pos] != '&') {
            if (!mayStand && !IsBlank(m_in[m_pos])) return false;
            ++m_pos;
        }
        m_events->OnText(m_in.substr(start, m_pos - start));
    }
    return true;
}

// A reference at '&' appended as the parser decodes it: a known named entity
// ended by ';' or a numeric reference to a character XML allows; anything else
// but '&' followed by no name and an unknown or unended name stays as written.
bool PageScanner::Reference(std::string& out) {
    ++m_pos;
    if (Peek() == '#') {
        ++m_pos;
        const bool hex = Peek() == 'x' || Peek() == 'X';
        if (hex) ++m_pos;
        const std::size_t start = m_pos;
        char32_t value = 0;
        for (; m_pos < m_in.size(); ++m_pos) {
            const char c = m_in[m_pos];
            int digit = -1;
            if (IsDigit(c)) digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) break;
            if (value < 0x110000) value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        if (m_pos == start || Peek() != ';' || !IsXmlChar(value)) return false;
        ++m_pos;
        lumora::utf8::AppendCodePoint(out, value);
        return true;
    }
    const char first = Peek();
    if (static_cast<unsigned char>(first) >= 0x80) return false;
    if (!IsLetter(first) && first != '_' && first != ':') {
        out += '&';
        return true;
    }
    m_name.clear();
    while (m_pos < m_in.size() && IsNameChar(m_in[m_pos])) m_name += m_in[m_pos++];
    if (static_cast<unsigned char>(Peek()) >= 0x80) return false;
    if (Peek() == ';') {
        if (const char32_t c = EntityCharacter(m_name)) {
            ++m_pos;
            lumora::utf8::AppendCodePoint(out, c);
            return true;
        }
    }
    out += '&';
    out += m_name;
    return true;
}

// A tag or attribute name in lower case, as the parser reads it: a view of
// the page, or of `buffer` where the page has capitals.
bool PageScanner::Name(std::string& buffer, std::string_view& name) {
    const std::size_t start = m_pos;
    bool capitals = false;
    for (; m_pos < m_in.size() && IsNameChar(m_in[m_pos]); ++m_pos) capitals = capitals || (m_in[m_pos] >= 'A' && m_in[m_pos] <= 'Z');
    name = m_in.substr(start, m_pos - start);
    if (capitals) {
        buffer.assign(name);
        for (char& c : buffer) c = Lower(c);
        name = buffer;
    }
    return !name.empty() && name.size() < kLongestName;
}

bool PageScanner::StartTag() {
    ++m_pos;
    std::string_view name;
    if (!Name(m_tagName, name)) return false;
    bool selfClosing = false;
    if (!Attributes(selfClosing)) return false;
    const int element = ElementNumber(name);
    const ElementTable& table = Elements();
    if (element < 0 || element == table.frameset || element == table.frame || element == table.noframes) return false;
    // The open elements this one closes.
    while (m_depth > 0 && element > 0 && m_open[m_depth - 1].element > 0 &&
           table.closes[static_cast<std::size_t>(element)][static_cast<std::size_t>(m_open[m_depth - 1].element)])
        Pop();
    // Anything that would make the parser open <html>, <head> or <body> of its own, or drop the tag.
    if (element == table.html) {
        if (m_depth > 0 || m_seenHtml) return false;
    } else if (m_depth == 0) {
        return false;
    } else if (element == table.head) {
        if (m_depth != 1 || m_seenHead) return false;
    } else if (element == table.body) {
        if (m_seenBody) return false;
    } else if (m_depth == 1 && (element == table.script || element == table.style || element == table.meta ||
                                element == table.link || element == table.title || element == table.base)) {
        if (!m_seenHead) return false;
    } else if (!m_seenBody && !IsOpen(table.head)) {
        // (an open <body> is a <body> seen)
        return false;
    }
    return Push(name, element, selfClosing || (element > 0 && table.empty[static_cast<std::size_t>(element)]));
}

bool PageScanner::Push(std::string_view name, int element, bool selfClosing) {
    if (m_depth == m_open.size()) m_open.emplace_back();
    if (element <= 0) m_open[m_depth].name = name;  // a known element goes by its number
    m_open[m_depth].element = element;
    ++m_depth;
    m_seenHtml = m_seenHtml || element == Elements().html;
    m_seenHead = m_seenHead || element == Elements().head;
    m_seenBody = m_seenBody || element == Elements().body;
    m_events->OnStart(name, m_attributes);
    if (selfClosing) Pop();
    return true;
}

void PageScanner::Pop() {
    --m_depth;
    m_events->OnEnd();
}

// The attributes up to '>' or "/>", a later one of the same name left out as the parser leaves it.
bool PageScanner::Attributes(bool& selfClosing) {
    std::size_t count = 0;
    m_attributes.clear();
    for (;;) {
        SkipBlanks();
        if (m_pos >= m_in.size()) return false;
        if (m_in[m_pos] == '>') {
            ++m_pos;
            break;
        }
        if (m_in[m_pos] == '/' && Peek(1) == '>') {
            m_pos += 2;
            selfClosing = true;
            break;
        }
        const char first = m_in[m_pos];
        if (!IsLetter(first) && first != '_' && first != ':' && first != '.') return false;
        if (count == m_attributeTexts.size()) m_attributeTexts.emplace_back();
        AttributeText& text = m_attributeTexts[count];
        PageAttribute attribute;
        if (!Name(text.name, attribute.name)) return false;
        SkipBlanks();
        if (Peek() == '=') {
            ++m_pos;
            SkipBlanks();
            if (!AttributeValue(text.value, attribute.value)) return false;
        }
        bool again = false;
        for (const PageAttribute& earlier : m_attributes) again = again || earlier.name == attribute.name;
        if (again) continue;
        m_attributes.push_back(attribute);
        ++count;
    }
    return true;
}

// A value in quotes, or up to a blank or '>', references decoded: a view of
// the page, or of `buffer` where it has references.
bool PageScanner::AttributeValue(std::string& buffer, std::string_view& value) {
    const char quote = Peek() == '"' || Peek() == '\'' ? Peek() : '\0';
    if (quote) ++m_pos;
    const std::size_t start = m_pos;
    if (quote) {
        m_pos = m_in.find(quote, m_pos);
        if (m_pos == std::string_view::npos) m_pos = m_in.size();
    } else {
        while (m_pos < m_in.size() && !IsBlank(m_in[m_pos]) && m_in[m_pos] != '>') ++m_pos;
    }
    if (m_pos >= m_in.size() || (!quote && m_pos == start)) return false;
    const std::size_t end = m_pos;
    const bool references = m_in.substr(start, end - start).find('&') != std::string_view::npos;
    if (quote) ++m_pos;
    value = m_in.substr(start, end - start);
    if (!references) return true;
    // Decoded: a reference never runs past the value's end, as its name stops at the quote, a blank or '>'.
    const std::size_t after = m_pos;
    buffer.clear();
    m_pos = start;
    while (m_pos < end) {
        const std::size_t amp = std::min(end, m_in.find('&', m_pos));
        buffer.append(m_in.substr(m_pos, amp - m_pos));
        m_pos = amp;
        if (m_pos < end && !Reference(buffer)) return false;
    }
    m_pos = after;
    value = buffer;
    return true;
}

// </name>: closes the open element of that name and those opened after it,
// unless one of those outranks it; an end tag of no open element is dropped
// as the parser drops it.
bool PageScanner::EndTag() {
    m_pos += 2;
    std::string_view name;
    if (!IsLetter(Peek()) || !Name(m_tagName, name)) return false;
    SkipBlanks();
    if (Peek() != '>') return false;
    ++m_pos;
    const int element = ElementNumber(name);
    if (element < 0) return false;
    std::size_t match = m_depth;
    while (match > 0 && (m_open[match - 1].element != element || (element == 0 && m_open[match - 1].name != name)))
        --match;
    if (match == 0) return true;
    return CloseUpTo(match - 1);
}

bool PageScanner::CloseUpTo(std::size_t match) {
    const auto priority = [](int element) {
        return element > 0 ? Elements().priority[static_cast<std::size_t>(element)] : kDefaultPriority;
    };
    const int closing = priority(m_open[match].element);
    for (std::size_t i = match + 1; i < m_depth; ++i)
        if (priority(m_open[i].element) > closing) return true;
    while (m_depth > match) Pop();
    return true;
}

// The text of <script> or <style> as it stands, up to "</" and its name in any
// case, then its end tag.
bool PageScanner::RawText() {
    const std::string_view name = kKnownElements[static_cast<std::size_t>(m_open[m_depth - 1].element - 1)];
    std::size_t end = m_pos;
    for (;;) {
        end = m_in.find("</", end);
        if (end == std::string_view::npos) return false;
        bool same = m_in.size() - end - 2 >= name.size();
        for (std::size_t i = 0; same && i < name.size(); ++i) same = Lower(m_in[end + 2 + i]) == name[i];
        if (same) break;
        end += 2;
    }
    if (end > m_pos) m_events->OnText(m_in.substr(m_pos, end - m_pos));
    m_pos = end;
    const std::size_t before = m_depth;
    if (!EndTag()) return false;
    return m_depth < before;
}

}  // namespace lumora::html
