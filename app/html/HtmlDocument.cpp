/*
 * Reads the title, the visible body text and the URLs of an HTML page in two ways. ReadPage and
 * its relatives feed start, end and text events to PageTextEvents, from the page scanner first and
 * from libxml2's parser when the scanner gives up; HtmlDocument builds a libxml2 tree and walks it
 * on request. Both share the element kinds, TextCollector and the URL helpers, but the rules on
 * which elements to enter are written once for events and once for the tree, so a change to one
 * needs the same change in the other. Scanner and parser are kept per thread.
 */
#include "app/html/HtmlDocument.h"

#include "app/html/NameTable.h"
#include "app/html/PageEvents.h"
#include "app/html/PageScanner.h"
#include "platform/core/CString.h"
#include "platform/core/Utf8.h"

#include <libxml/HTMLparser.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace lumora::html {
namespace {

// Compares with case, which works because libxml2's HTML parser turns element names into lower
// case.
bool NameIs(const xmlNode* node, const char* name) {
    return node->name && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string_view ViewOf(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// Bits, so that one lookup of a name answers both questions.
enum NameKind : unsigned { kHidden = 1, kBlock = 2 };

// Hidden: elements whose content the reader never sees. Block: elements that
// start a new line or box, whose text never runs into a neighbour's.
unsigned KindOfName(std::string_view name) {
    // Built on first use and shared by all threads afterwards. Elements without content, such as
    // br, hr and img, are listed as blocks so that "one<br>two" reads "one two".
    static const NameTable kKinds = [] {
        std::unordered_map<std::string_view, unsigned> kinds;
        for (const char* hidden : {"script", "style", "head", "template", "title"}) kinds[hidden] |= kHidden;
        for (const char* block :
             {"address", "article", "aside",  "blockquote", "br",     "caption", "center", "dd",       "details",
              "dir",     "div",     "dl",     "dt",         "fieldset", "figcaption", "figure", "footer", "form",
              "frame",   "h1",      "h2",     "h3",         "h4",     "h5",      "h6",     "header",   "hr",
              "iframe",  "img",     "legend", "li",         "main",   "menu",    "nav",    "noscript", "ol",
              "option",  "p",       "pre",    "section",    "summary", "table",  "tbody",  "td",       "tfoot",
              "th",      "thead",   "tr",     "ul",         "body",   "html",    "select", "textarea", "input"})
            kinds[block] |= kBlock;
        NameTable table;
        for (const auto& [kindName, kind] : kinds) table.Add(kindName, static_cast<int>(kind));
        return table;
    }();
    return static_cast<unsigned>(kKinds.Find(name));
}

bool IsHidden(const xmlNode* element) { return element->name && (KindOfName(ViewOf(element->name)) & kHidden) != 0; }

bool IsBlock(const xmlNode* element) { return element->name && (KindOfName(ViewOf(element->name)) & kBlock) != 0; }

inline bool IsBlank(char16_t c) {
    // The two ends are left out on purpose: the space and the no-break space U+00A0 must reach the
    // full test below.
    if (c > u' ' && c < u'\u00A0') return false;  // most characters of most pages
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == u'\u00A0' ||
           c == u'\u3000' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' || c == u'\u205F';
}

// Collects text with runs of blanks collapsed into one space, trimmed at both ends.
class TextCollector {
public:
    void Add(std::u16string_view text) { Append(text); }
    // UTF-8 text, decoded as it is collected; from a sequence that is not
    // well-formed on, decoded first as FromUtf8 decodes it.
    void AddUtf8(std::string_view bytes, std::u16string& buffer) {
        // The new text goes straight behind the old in the same string: grow to the largest
        // possible size, write through out, then cut back to what was written.
        const std::size_t had = m_text.size();
        m_text.resize(had + bytes.size() + 1);  // UTF-8 never takes fewer bytes than UTF-16 takes units
        char16_t* const begin = m_text.data();
        char16_t* out = begin + had;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* const end = p + bytes.size();
        while (p < end) {
            if (*p < 0x80) {
                Put(*p++, begin, out);
                continue;
            }
            char32_t c = 0;
            // Leaves the loop at malformed bytes; what was decoded so far is kept, and the rest
            // goes through FromUtf8 below.
            if (!lumora::utf8::ReadSequence(p, end, c)) break;
            if (c < 0x10000) {
                Put(static_cast<char16_t>(c), begin, out);
            } else {
                // Splits a character beyond U+FFFF into its surrogate pair: U+1F600 gives 0xD7C0 +
                // 0x7D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
                Put(static_cast<char16_t>(0xD7C0 + (c >> 10)), begin, out);
                Put(static_cast<char16_t>(0xDC00 | (c & 0x3FF)), begin, out);
            }
        }
        // Must come before Append, which takes the string's size as the place to write on.
        m_text.resize(static_cast<std::size_t>(out - begin));
        if (p == end) return;
        buffer = lumora::FromUtf8(bytes.substr(static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(bytes.data()))));
        Append(std::u16string_view(buffer));
    }
    // Asks for a space before the next text, as a blank would; with nothing collected yet there is
    // nothing to separate.
    void Separate() { m_pendingSpace = !m_text.empty(); }
    // A space still pending is lost with the text, which is what trims the end.
    std::u16string Take() { return std::move(m_text); }

private:
    // A blank writes nothing and only notes that a space is due; the next other character writes
    // it first. So " a  b " becomes "a b", also when the pieces come from separate calls. As begin
    // is the start of all collected text, not of this piece, leading blanks leave no space due.
    void Put(char16_t c, const char16_t* begin, char16_t*& out) {
        if (IsBlank(c)) {
            m_pendingSpace = out != begin;
        } else {
            if (m_pendingSpace) *out++ = u' ';
            m_pendingSpace = false;
            *out++ = c;
        }
    }

    // Writes in place: at most one space more than the text's own length.
    void Append(std::u16string_view text) {
        const std::size_t had = m_text.size();
        // The one unit more is for a space left pending by an earlier call; any other space
        // written stands for a blank of this text.
        m_text.resize(had + text.size() + 1);
        char16_t* const begin = m_text.data();
        char16_t* out = begin + had;
        for (const char16_t c : text) Put(c, begin, out);
        m_text.resize(static_cast<std::size_t>(out - begin));
    }

    // Holds no leading or trailing blank between calls.
    std::u16string m_text;
    bool m_pendingSpace = false;
};

// The view points into buffer, not into text: it stays good after text is freed, but the next call
// with the same buffer overwrites it.
std::u16string_view Utf8Of(const xmlChar* text, std::u16string& buffer) {
    buffer = lumora::FromUtf8(reinterpret_cast<const char*>(text));
    return buffer;
}

// Walks the subtree below `root` in document order without recursion, so no
// nesting depth can exhaust the stack.
void CollectText(const xmlNode* root, TextCollector& out) {
    std::u16string buffer;
    std::vector<const xmlNode*> pending;
    // Pushed from last to first, so that they are popped in document order.
    for (const xmlNode* child = root->last; child; child = child->prev) pending.push_back(child);
    // A null entry marks the end of a block element whose children were pushed.
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        if (!node) {
            out.Separate();
            continue;
        }
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) out.Add(Utf8Of(node->content, buffer));
        } else if (node->type == XML_ELEMENT_NODE && !IsHidden(node)) {
            const bool block = IsBlock(node);
            if (block) {
                out.Separate();
                // Pushed before the children, hence popped after all of them: in "<p>a</p>b" the
                // text 'a' comes out, then the mark, then 'b', which gives "a b".
                pending.push_back(nullptr);
            }
            for (const xmlNode* child = node->last; child; child = child->prev) pending.push_back(child);
        }
    }
}

// Returns the first match in document order, root included, or null.
const xmlNode* FindElement(const xmlNode* root, const char* name) {
    std::vector<const xmlNode*> pending{root};
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE)
            continue;
        // Tested before the hidden elements are passed over, because title is itself one of them.
        if (node->type == XML_ELEMENT_NODE && NameIs(node, name)) return node;
        // Head is entered, since the title is normally there; a title inside a template or script
        // is not found.
        if (node->type == XML_ELEMENT_NODE && IsHidden(node) && !NameIs(node, "head")) continue;
        for (const xmlNode* child = node->last; child; child = child->prev) pending.push_back(child);
    }
    return nullptr;
}

// What an attribute's value holds URLs as, by the attribute's name.
enum class AttributeUrls { kNone, kUrl, kSrcset, kStyle };
// Declared ahead for PageTextEvents; the definitions follow in a later unnamed namespace of this
// file, which is the same one.
AttributeUrls UrlsOfAttribute(std::string_view name);
void AddReferencesOfAttribute(AttributeUrls kind, std::u16string_view text, std::vector<std::u16string>& refs);
void AddRefreshTarget(std::optional<std::string_view> equiv, std::optional<std::string_view> content,
                      std::vector<std::u16string>& out);
void AppendCss(std::u16string_view css, std::vector<std::u16string>& out);

// Follows a reader's events as the tree walk of Title and BodyText follows
// the tree: the first title outside hidden elements (its own text), and the
// text of the first body, hidden elements left out, blocks apart; and, as
// References walks the tree, the URLs of every element in document order.
class PageTextEvents final : public PageEvents {
public:
    PageTextEvents(bool withText, std::vector<std::u16string>* references)
        : m_withText(withText), m_references(references) {
        m_open.reserve(32);
    }

    std::u16string TakeTitle() { return m_title.Take(); }
    std::u16string TakeBody() { return m_body.Take(); }

    void OnStart(std::string_view name, std::span<const PageAttribute> attributes) override {
        // The count of elements open around this one serves as its mark: with html at 0 and head
        // at 1, title has depth 2, and its own text arrives while three elements are open.
        const int depth = static_cast<int>(m_open.size());
        // Comes before the tests for hidden elements, so the src of a script is reported although
        // its text is not.
        if (m_references) AddReferences(name, attributes, depth);
        const unsigned kind = KindOfName(name);
        const bool hidden = (kind & kHidden) != 0;
        const bool block = (kind & kBlock) != 0;
        const bool isHead = hidden && name == "head";
        // The first title wins: later ones are stopped by m_titleDone, nested ones by m_titleAt,
        // and those inside a hidden element by m_hiddenDepth.
        if (hidden && m_hiddenDepth == 0 && !m_titleDone && m_titleAt < 0 && name == "title") m_titleAt = depth;
        if (block && m_hiddenDepth == 0 && !m_bodyDone && m_bodyAt < 0 && name == "body") {
            m_bodyAt = depth;
        } else if (m_bodyAt >= 0 && m_hiddenDepth == 0 && !hidden && block) {
            m_body.Separate();
        }
        // Head is stored as not hidden, so that a title below it still finds m_hiddenDepth at 0.
        // OnEnd counts down by this entry, which keeps the two in step.
        m_open.push_back({hidden && !isHead, block});
        if (hidden && !isHead) ++m_hiddenDepth;
    }
    void OnEnd() override {
        // An end without a start is ignored.
        if (m_open.empty()) return;
        const Open element = m_open.back();
        m_open.pop_back();
        // Taken after the pop, so it equals the depth OnStart saw for this element. A mark of -1
        // matches no depth.
        const int depth = static_cast<int>(m_open.size());
        if (depth == m_styleAt) {
            m_styleAt = -1;
            // The style sheet's URLs join the list when the element closes. A style mark is set
            // only when references are wanted, so the pointer is not null here.
            AppendCss(lumora::FromUtf8(m_styleText), *m_references);
        }
        if (element.hidden) --m_hiddenDepth;
        if (depth == m_titleAt) {
            m_titleAt = -1;
            m_titleDone = true;
        }
        if (depth == m_bodyAt) {
            m_bodyAt = -1;
            m_bodyDone = true;
        } else if (m_bodyAt >= 0 && m_hiddenDepth == 0 && !element.hidden && element.block) {
            m_body.Separate();
        }
    }
    void OnText(std::string_view bytes) override {
        const int depth = static_cast<int>(m_open.size());
        // Kept apart from the text switch below, as URLs are wanted even when title and body are
        // not. Pieces are joined first, so a "url(" cut between two events is still recognized.
        if (m_styleAt >= 0 && depth == m_styleAt + 1) m_styleText += bytes;
        if (!m_withText) return;
        // Direct text of the title only: text inside an element nested in it has a greater depth
        // and is left out.
        if (m_titleAt >= 0 && depth == m_titleAt + 1) m_title.AddUtf8(bytes, m_buffer);
        if (m_bodyAt >= 0 && m_hiddenDepth == 0) m_body.AddUtf8(bytes, m_buffer);
    }

private:
    struct Open {
        bool hidden;
        bool block;
    };

    void AddReferences(std::string_view name, std::span<const PageAttribute> attributes, int depth) {
        std::optional<std::string_view> equiv;
        std::optional<std::string_view> content;
        std::u16string value;
        for (const PageAttribute& attribute : attributes) {
            if (const AttributeUrls kind = UrlsOfAttribute(attribute.name); kind != AttributeUrls::kNone) {
                // Decoded just for attributes that can hold URLs; the others cost a name test.
                value = lumora::FromUtf8(attribute.value);
                AddReferencesOfAttribute(kind, value, *m_references);
            }
            // The first of duplicate attributes counts. An empty value counts as present too,
            // since the optional is then set.
            if (!equiv && attribute.name == "http-equiv") equiv = attribute.value;
            if (!content && attribute.name == "content") content = attribute.value;
        }
        // Waits for the end of the loop because http-equiv and content may come in either order.
        if (name == "meta") AddRefreshTarget(equiv, content, *m_references);
        if (m_styleAt < 0 && name == "style") {
            m_styleAt = depth;
            m_styleText.clear();
        }
    }

    bool m_withText;
    std::vector<std::u16string>* m_references;  // none: the references are not wanted
    std::vector<Open> m_open;                   // every element open now
    int m_hiddenDepth = 0;                      // open hidden elements other than head
    int m_titleAt = -1;                         // depth of the title being read
    int m_bodyAt = -1;                          // depth of the body being read
    bool m_titleDone = false;
    bool m_bodyDone = false;
    // Scratch space for AddUtf8, used when a piece of text is not well-formed.
    std::u16string m_buffer;
    TextCollector m_title;
    TextCollector m_body;
    int m_styleAt = -1;  // depth of the <style> element whose text is being gathered
    std::string m_styleText;
};

// Hands libxml2's SAX events to the page's events.
struct ParserEvents {
    PageEvents& events;
    std::vector<PageAttribute> attributes;

    // ParseWith sets _private for the length of one parse; the callbacks depend on it.
    static ParserEvents& Of(void* context) {
        return *static_cast<ParserEvents*>(static_cast<htmlParserCtxtPtr>(context)->_private);
    }
    static void Start(void* context, const xmlChar* name, const xmlChar** attributes) {
        ParserEvents& e = Of(context);
        e.attributes.clear();
        // libxml2 passes name and value in turn, ended by a null name; an attribute written
        // without a value has a null one and becomes an empty view. The views are meant for the
        // OnStart call alone.
        for (const xmlChar** a = attributes; a && a[0]; a += 2)
            e.attributes.push_back({ViewOf(a[0]), a[1] ? ViewOf(a[1]) : std::string_view()});
        e.events.OnStart(ViewOf(name), e.attributes);
    }
    static void End(void* context, const xmlChar*) { Of(context).events.OnEnd(); }
    static void Characters(void* context, const xmlChar* text, int length) {
        Of(context).events.OnText(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
    }
};

// Used for both the events and the tree, so the two parse alike. The page's own encoding
// declaration is ignored because the bytes handed over are already UTF-8; nothing is fetched from
// the network, and XML_PARSE_HUGE lifts the parser's size limits.
constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                              HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT | XML_PARSE_HUGE;

// One scanner a thread, its buffers kept from page to page.
PageScanner& Scanner() {
    thread_local PageScanner scanner;
    return scanner;
}

void InitializeParser() {
    // libxml2 sets up its globals once, before any thread parses.
    static const bool initialized = (xmlInitParser(), true);
    (void)initialized;
}

}  // namespace

namespace {

// A page parser with the events' callbacks, kept by each thread from page to
// page: a parser made anew takes a lock of libxml2's shared by all threads
// (its dictionary's random seed), and another when it is freed.
class ReusedParser {
public:
    ~ReusedParser() { Drop(); }

    htmlParserCtxtPtr For(std::string_view utf8) {
        // Names met on every page stay in the parser's dictionary: a bound keeps it small.
        if (m_ctxt && xmlDictSize(m_ctxt->dict) > kMaxNames) Drop();
        if (!m_ctxt) {
            m_ctxt = htmlNewParserCtxt();
            if (!m_ctxt) return nullptr;
            // Clears libxml2's default handlers, which would build a tree; just the events set
            // below are delivered.
            std::memset(m_ctxt->sax, 0, sizeof(*m_ctxt->sax));
            m_ctxt->sax->initialized = 1;
            m_ctxt->sax->startElement = &ParserEvents::Start;
            m_ctxt->sax->endElement = &ParserEvents::End;
            m_ctxt->sax->characters = &ParserEvents::Characters;
            // libxml2 reports the content of script and style through this callback, so without it
            // the URLs in style sheets would be missed.
            m_ctxt->sax->cdataBlock = &ParserEvents::Characters;
        }
        // The cast relies on ParseWith having turned away pages above INT_MAX bytes.
        xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(utf8.data(), static_cast<int>(utf8.size()), XML_CHAR_ENCODING_NONE);
        xmlParserInputPtr input = buffer ? xmlNewIOInputStream(m_ctxt, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
        if (!input) {
            // The input stream takes over the buffer once it exists, so the buffer is freed here
            // only when no stream was made.
            if (buffer) xmlFreeParserInputBuffer(buffer);
            // The next page then starts with a new parser.
            Drop();
            return nullptr;
        }
        inputPush(m_ctxt, input);
        return m_ctxt;
    }

    // The page is done: what the parser holds of it is freed, its dictionary kept.
    void Done() { htmlCtxtReset(m_ctxt); }

private:
    static constexpr int kMaxNames = 100000;
    void Drop() {
        if (m_ctxt) htmlFreeParserCtxt(m_ctxt);
        m_ctxt = nullptr;
    }
    htmlParserCtxtPtr m_ctxt = nullptr;
};

// Runs the parser over the page with the events' callbacks.
void ParseWith(std::string_view utf8, PageEvents& pageEvents) {
    InitializeParser();
    // No events are sent for such a page, so its title, body and references stay empty.
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return;
    // An empty page gives no parser; a tree of it has no title and no body either.
    thread_local ReusedParser parser;
    htmlParserCtxtPtr ctxt = parser.For(utf8.empty() ? std::string_view(" ") : utf8);
    if (!ctxt) return;
    ParserEvents events{pageEvents, {}};
    // Points to a local of this call, so it is cleared again below before the call ends.
    ctxt->_private = &events;
    htmlCtxtUseOptions(ctxt, kParseOptions);
    // The input was made without an encoding; this names it in place of leaving the parser to
    // detect one.
    xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
    htmlParseDocument(ctxt);
    ctxt->_private = nullptr;
    parser.Done();
}

}  // namespace

namespace {

// The scanner's reading; false when it is not sure of the page, whose events are then spoilt.
bool Scan(std::string_view utf8, PageTextEvents& events) {
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return false;  // the parser reads nothing of it
    return Scanner().Scan(utf8, events);
}

// The scanner's reading, or the parser's where the scanner is not sure.
void Read(std::string_view utf8, bool withText, std::vector<std::u16string>* references, std::u16string& title,
          std::u16string& body) {
    InitializeParser();
    const auto take = [&](PageTextEvents& events) {
        title = events.TakeTitle();
        body = events.TakeBody();
    };
    if (references) references->clear();
    // A scan that gives up may already have collected text and references. The text goes away with
    // this object, and the list, which belongs to the caller, is cleared below before the parser
    // fills it anew.
    if (PageTextEvents events(withText, references); Scan(utf8, events)) return take(events);
    if (references) references->clear();
    PageTextEvents events(withText, references);
    ParseWith(utf8, events);
    take(events);
}

}  // namespace

bool ReadPageByScanner(std::string_view utf8, PageReading& page, bool withText) {
    InitializeParser();
    page.references.clear();
    // With withText false, title and body come out empty while the references are still gathered.
    PageTextEvents events(withText, &page.references);
    if (!Scan(utf8, events)) {
        // Wipes the references added before the scanner gave up, so the caller gets an empty page
        // with the false.
        page = {};
        return false;
    }
    page.title = events.TakeTitle();
    page.body = events.TakeBody();
    return true;
}

void ReadPageByParser(std::string_view utf8, PageReading& page, bool withText) {
    page.references.clear();
    PageTextEvents events(withText, &page.references);
    ParseWith(utf8, events);
    page.title = events.TakeTitle();
    page.body = events.TakeBody();
}

void ReadPage(std::string_view utf8, PageReading& page, bool withText) {
    Read(utf8, withText, &page.references, page.title, page.body);
}

void ReadTitleAndBodyText(std::string_view utf8, std::u16string& title, std::u16string& body) {
    // The null list switches off the gathering of URLs, style sheets included.
    Read(utf8, true, nullptr, title, body);
}

void HtmlDocument::DocFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

HtmlDocument::HtmlDocument(std::u16string_view html) {
    InitializeParser();
    const std::string utf8 = lumora::ToUtf8(html);
    // Leaves m_doc null, as a failed read does; Title and BodyText then return false and
    // References an empty list.
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return;
    m_doc.reset(htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", kParseOptions));
}

HtmlDocument::~HtmlDocument() = default;
HtmlDocument::HtmlDocument(HtmlDocument&&) noexcept = default;
HtmlDocument& HtmlDocument::operator=(HtmlDocument&&) noexcept = default;

bool HtmlDocument::Title(std::u16string& out) const {
    out.clear();
    // The cast works because an xmlDoc begins with the same fields as an xmlNode, type and child
    // links among them.
    const xmlNode* title = m_doc ? FindElement(reinterpret_cast<const xmlNode*>(m_doc.get()), "title") : nullptr;
    if (!title) return false;
    TextCollector text;
    std::u16string buffer;
    // Takes direct text children only, as OnText does. A title without text still returns true,
    // with out empty.
    for (const xmlNode* child = title->children; child; child = child->next)
        if (child->type == XML_TEXT_NODE && child->content) text.Add(Utf8Of(child->content, buffer));
    out = text.Take();
    return true;
}

bool HtmlDocument::BodyText(std::u16string& out) const {
    out.clear();
    const xmlNode* body = m_doc ? FindElement(reinterpret_cast<const xmlNode*>(m_doc.get()), "body") : nullptr;
    if (!body) return false;
    TextCollector text;
    // CollectText looks at what is below the body, not at the body element itself.
    CollectText(body, text);
    out = text.Take();
    return true;
}

namespace {

// Narrower than IsBlank: a no-break space at the edge of a URL stays part of it.
bool IsCssBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

std::u16string_view TrimCss(std::u16string_view text) {
    while (!text.empty() && IsCssBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsCssBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::u16string_view Unquoted(std::u16string_view text) {
    text = TrimCss(text);
    // At least two characters are needed, or a lone quote would count as both opening and closing.
    // One pair is removed, and blanks inside it stay.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

// Takes the first word of each part between commas: "a.png 1x, b.png 2x" gives "a.png" and
// "b.png".
void AddSrcset(std::u16string_view srcset, std::vector<std::u16string>& out) {
    std::size_t start = 0;
    while (start < srcset.size()) {
        std::size_t end = srcset.find(u',', start);
        if (end == std::u16string_view::npos) end = srcset.size();
        std::u16string_view candidate = TrimCss(srcset.substr(start, end - start));
        // With no descriptor the search gives npos, and the minimum keeps the whole candidate.
        candidate = candidate.substr(0, std::min(candidate.size(), candidate.find_first_of(u" \t\r\n")));
        if (!candidate.empty()) out.emplace_back(candidate);
        start = end + 1;
    }
}

// <meta http-equiv="refresh" content="0; url=next.htm">
void AddRefreshTarget(std::optional<std::string_view> equiv, std::optional<std::string_view> content,
                      std::vector<std::u16string>& out) {
    const auto isRefresh = [](std::string_view text) {
        constexpr std::string_view kRefresh = "refresh";
        if (text.size() != kRefresh.size()) return false;
        // Setting bit 0x20 lowers an ASCII letter, 'R' 0x52 to 'r' 0x72, so "Refresh" matches as
        // well.
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((text[i] | 0x20) != kRefresh[i]) return false;
        return true;
    };
    if (!equiv || !content || !isRefresh(*equiv)) return;
    const std::u16string text = lumora::FromUtf8(*content);
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        if (lumora::CompareNoCase(std::u16string_view(text).substr(i, 4), u"url=") != 0) continue;
        // The target runs to the end of the value: "0; URL='next.htm'" gives "next.htm".
        const std::u16string_view url = Unquoted(std::u16string_view(text).substr(i + 4));
        if (!url.empty()) out.emplace_back(url);
        // Only the first "url=" is looked at, even when nothing follows it.
        break;
    }
}

void AddRefreshTarget(const xmlNode* meta, std::vector<std::u16string>& out) {
    // xmlGetProp returns copies that this function owns. The views below point into them, so they
    // are freed after the call; a missing attribute becomes nullopt, not an empty text.
    xmlChar* equiv = xmlGetProp(meta, reinterpret_cast<const xmlChar*>("http-equiv"));
    xmlChar* content = xmlGetProp(meta, reinterpret_cast<const xmlChar*>("content"));
    const auto viewOf = [](const xmlChar* text) { return text ? std::optional(ViewOf(text)) : std::nullopt; };
    AddRefreshTarget(viewOf(equiv), viewOf(content), out);
    xmlFree(equiv);
    xmlFree(content);
}

void AppendCss(std::u16string_view css, std::vector<std::u16string>& out) {
    std::vector<std::u16string> found = CssReferences(css);
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

// The element plays no part: an href counts on a, link or any other element. Names are compared in
// lower case, so they must arrive that way.
AttributeUrls UrlsOfAttribute(std::string_view name) {
    if (name == "src" || name == "href" || name == "background" || name == "data" || name == "poster" ||
        name == "lowsrc")
        return AttributeUrls::kUrl;
    if (name == "srcset") return AttributeUrls::kSrcset;
    if (name == "style") return AttributeUrls::kStyle;
    return AttributeUrls::kNone;
}

// The URLs an attribute of an element holds.
void AddReferencesOfAttribute(AttributeUrls kind, std::u16string_view text, std::vector<std::u16string>& refs) {
    switch (kind) {
    case AttributeUrls::kUrl:
        // A value of nothing but blanks names no target and is left out.
        if (!TrimCss(text).empty()) refs.emplace_back(TrimCss(text));
        break;
    case AttributeUrls::kSrcset: AddSrcset(text, refs); break;
    case AttributeUrls::kStyle: AppendCss(text, refs); break;
    case AttributeUrls::kNone: break;
    }
}

}  // namespace

// Goes through the text once and returns the URLs in the order found, duplicates included. Each
// branch moves i forward, so the loop ends.
std::vector<std::u16string> CssReferences(std::u16string_view css) {
    std::vector<std::u16string> urls;
    std::size_t i = 0;
    while (i < css.size()) {
        if (css.substr(i, 2) == u"/*") {
            const std::size_t end = css.find(u"*/", i + 2);
            // URLs inside a comment are not reported; a comment left open hides everything after
            // it.
            i = end == std::u16string_view::npos ? css.size() : end + 2;
        } else if ((css[i] == u'u' || css[i] == u'U') && i + 4 <= css.size() &&
                   lumora::CompareNoCase(css.substr(i, 4), u"url(") == 0) {
            const std::size_t end = css.find(u')', i + 4);
            // Without a closing ')' the scan stops, keeping what was found before.
            if (end == std::u16string_view::npos) break;
            // For "url(a.png)" at i = 0, end is 9 and the length 9 - 0 - 4 = 5, which is "a.png".
            const std::u16string_view url = Unquoted(css.substr(i + 4, end - i - 4));
            if (!url.empty()) urls.emplace_back(url);
            i = end + 1;
        } else if (css[i] == u'@' && i + 7 <= css.size() && lumora::CompareNoCase(css.substr(i, 7), u"@import") == 0) {
            std::size_t j = i + 7;
            while (j < css.size() && IsCssBlank(css[j])) ++j;
            if (j < css.size() && (css[j] == u'"' || css[j] == u'\'')) {
                // Searches for the same quote that opened the name, so the other kind may occur
                // inside it.
                const std::size_t end = css.find(css[j], j + 1);
                if (end == std::u16string_view::npos) break;
                urls.emplace_back(css.substr(j + 1, end - j - 1));
                i = end + 1;
            } else {
                i = j;  // @import url(...) is found as url(
            }
        } else {
            ++i;
        }
    }
    return urls;
}

// Lists the URLs in document order with duplicates kept. Unlike the text walk it enters hidden
// elements, so links in head and the src of scripts are included.
std::vector<std::u16string> HtmlDocument::References() const {
    std::vector<std::u16string> refs;
    if (!m_doc) return refs;
    std::vector<const xmlNode*> pending{reinterpret_cast<const xmlNode*>(m_doc.get())};
    std::u16string buffer;
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        if (node->type == XML_ELEMENT_NODE) {
            for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
                const AttributeUrls kind = UrlsOfAttribute(ViewOf(attr->name));
                if (kind == AttributeUrls::kNone) continue;
                xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attr));
                if (!value) continue;
                const std::u16string_view text = Utf8Of(value, buffer);
                // Can be freed already, since text views the decoded copy in buffer.
                xmlFree(value);
                AddReferencesOfAttribute(kind, text, refs);
            }
            // Follows the attribute loop, the same order in which PageTextEvents adds them.
            if (NameIs(node, "meta")) AddRefreshTarget(node, refs);
            if (NameIs(node, "style")) {
                for (const xmlNode* child = node->children; child; child = child->next)
                    if (child->content) AppendCss(Utf8Of(child->content, buffer), refs);
                // The content of a style element was read as CSS just above, so its children are
                // not visited again.
                continue;
            }
        } else if (node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE) {
            continue;
        }
        // In reverse, so that the stack returns the first child first.
        for (const xmlNode* child = node->last; child; child = child->prev) pending.push_back(child);
    }
    return refs;
}

}  // namespace lumora::html
