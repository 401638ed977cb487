#include "app/html/HtmlDocument.h"

#include "platform/core/CString.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <vector>

namespace lumora::html {
namespace {

bool NameIs(const xmlNode* node, const char* name) {
    return node->name && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Elements whose content the reader never sees.
bool IsHidden(const xmlNode* element) {
    for (const char* name : {"script", "style", "head", "template", "title"})
        if (NameIs(element, name)) return true;
    return false;
}

// Elements that start a new line or box: their text never runs into a neighbour's.
bool IsBlock(const xmlNode* element) {
    static const char* const kBlocks[] = {
        "address", "article", "aside",  "blockquote", "br",     "caption", "center", "dd",       "details",
        "dir",     "div",     "dl",     "dt",         "fieldset", "figcaption", "figure", "footer", "form",
        "frame",   "h1",      "h2",     "h3",         "h4",     "h5",      "h6",     "header",   "hr",
        "iframe",  "img",     "legend", "li",         "main",   "menu",    "nav",    "noscript", "ol",
        "option",  "p",       "pre",    "section",    "summary", "table",  "tbody",  "td",       "tfoot",
        "th",      "thead",   "tr",     "ul",         "body",   "html",    "select", "textarea", "input",
    };
    for (const char* name : kBlocks)
        if (NameIs(element, name)) return true;
    return false;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == u'\u00A0' ||
           c == u'\u3000' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' || c == u'\u205F';
}

// Collects text with runs of blanks collapsed into one space, trimmed at both ends.
class TextCollector {
public:
    void Add(std::u16string_view text) {
        for (char16_t c : text) {
            if (IsBlank(c)) {
                m_pendingSpace = !m_text.empty();
            } else {
                if (m_pendingSpace) m_text += u' ';
                m_pendingSpace = false;
                m_text += c;
            }
        }
    }
    void Separate() { m_pendingSpace = !m_text.empty(); }
    std::u16string Take() { return std::move(m_text); }

private:
    std::u16string m_text;
    bool m_pendingSpace = false;
};

std::u16string_view Utf8Of(const xmlChar* text, std::u16string& buffer) {
    buffer = lumora::FromUtf8(reinterpret_cast<const char*>(text));
    return buffer;
}

// Walks the subtree below `root` in document order without recursion, so no
// nesting depth can exhaust the stack.
void CollectText(const xmlNode* root, TextCollector& out) {
    std::u16string buffer;
    std::vector<const xmlNode*> pending;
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
                pending.push_back(nullptr);
            }
            for (const xmlNode* child = node->last; child; child = child->prev) pending.push_back(child);
        }
    }
}

const xmlNode* FindElement(const xmlNode* root, const char* name) {
    std::vector<const xmlNode*> pending{root};
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE)
            continue;
        if (node->type == XML_ELEMENT_NODE && NameIs(node, name)) return node;
        if (node->type == XML_ELEMENT_NODE && IsHidden(node) && !NameIs(node, "head")) continue;
        for (const xmlNode* child = node->last; child; child = child->prev) pending.push_back(child);
    }
    return nullptr;
}

}  // namespace

void HtmlDocument::DocFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

HtmlDocument::HtmlDocument(std::u16string_view html) {
    // libxml2 sets up its globals once, before any thread parses.
    static const bool initialized = (xmlInitParser(), true);
    (void)initialized;
    const std::string utf8 = lumora::ToUtf8(html);
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                        HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT | XML_PARSE_HUGE;
    m_doc.reset(htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", options));
}

HtmlDocument::~HtmlDocument() = default;
HtmlDocument::HtmlDocument(HtmlDocument&&) noexcept = default;
HtmlDocument& HtmlDocument::operator=(HtmlDocument&&) noexcept = default;

bool HtmlDocument::Title(std::u16string& out) const {
    out.clear();
    const xmlNode* title = m_doc ? FindElement(reinterpret_cast<const xmlNode*>(m_doc.get()), "title") : nullptr;
    if (!title) return false;
    TextCollector text;
    std::u16string buffer;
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
    CollectText(body, text);
    out = text.Take();
    return true;
}

namespace {

bool IsCssBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

std::u16string_view TrimCss(std::u16string_view text) {
    while (!text.empty() && IsCssBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsCssBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::u16string_view Unquoted(std::u16string_view text) {
    text = TrimCss(text);
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

void AddSrcset(std::u16string_view srcset, std::vector<std::u16string>& out) {
    std::size_t start = 0;
    while (start < srcset.size()) {
        std::size_t end = srcset.find(u',', start);
        if (end == std::u16string_view::npos) end = srcset.size();
        std::u16string_view candidate = TrimCss(srcset.substr(start, end - start));
        candidate = candidate.substr(0, std::min(candidate.size(), candidate.find_first_of(u" \t\r\n")));
        if (!candidate.empty()) out.emplace_back(candidate);
        start = end + 1;
    }
}

// <meta http-equiv="refresh" content="0; url=next.htm">
void AddRefreshTarget(const xmlNode* meta, std::vector<std::u16string>& out) {
    xmlChar* equiv = xmlGetProp(meta, reinterpret_cast<const xmlChar*>("http-equiv"));
    xmlChar* content = xmlGetProp(meta, reinterpret_cast<const xmlChar*>("content"));
    if (equiv && content && xmlStrcasecmp(equiv, reinterpret_cast<const xmlChar*>("refresh")) == 0) {
        const std::u16string text = lumora::FromUtf8(reinterpret_cast<const char*>(content));
        for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
            if (lumora::CompareNoCase(std::u16string_view(text).substr(i, 4), u"url=") != 0) continue;
            const std::u16string_view url = Unquoted(std::u16string_view(text).substr(i + 4));
            if (!url.empty()) out.emplace_back(url);
            break;
        }
    }
    xmlFree(equiv);
    xmlFree(content);
}

void AppendCss(std::u16string_view css, std::vector<std::u16string>& out) {
    std::vector<std::u16string> found = CssReferences(css);
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

}  // namespace

std::vector<std::u16string> CssReferences(std::u16string_view css) {
    std::vector<std::u16string> urls;
    std::size_t i = 0;
    while (i < css.size()) {
        if (css.substr(i, 2) == u"/*") {
            const std::size_t end = css.find(u"*/", i + 2);
            i = end == std::u16string_view::npos ? css.size() : end + 2;
        } else if ((css[i] == u'u' || css[i] == u'U') && i + 4 <= css.size() &&
                   lumora::CompareNoCase(css.substr(i, 4), u"url(") == 0) {
            const std::size_t end = css.find(u')', i + 4);
            if (end == std::u16string_view::npos) break;
            const std::u16string_view url = Unquoted(css.substr(i + 4, end - i - 4));
            if (!url.empty()) urls.emplace_back(url);
            i = end + 1;
        } else if (css[i] == u'@' && i + 7 <= css.size() && lumora::CompareNoCase(css.substr(i, 7), u"@import") == 0) {
            std::size_t j = i + 7;
            while (j < css.size() && IsCssBlank(css[j])) ++j;
            if (j < css.size() && (css[j] == u'"' || css[j] == u'\'')) {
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
                const char* name = reinterpret_cast<const char*>(attr->name);
                xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attr));
                if (!value) continue;
                const std::u16string_view text = Utf8Of(value, buffer);
                xmlFree(value);
                if (!std::strcmp(name, "src") || !std::strcmp(name, "href") || !std::strcmp(name, "background") ||
                    !std::strcmp(name, "data") || !std::strcmp(name, "poster") || !std::strcmp(name, "lowsrc")) {
                    if (!TrimCss(text).empty()) refs.emplace_back(TrimCss(text));
                } else if (!std::strcmp(name, "srcset")) {
                    AddSrcset(text, refs);
                } else if (!std::strcmp(name, "style")) {
                    AppendCss(text, refs);
                }
            }
            if (NameIs(node, "meta")) AddRefreshTarget(node, refs);
            if (NameIs(node, "style")) {
                for (const xmlNode* child = node->children; child; child = child->next)
                    if (child->content) AppendCss(Utf8Of(child->content, buffer), refs);
                continue;
            }
        } else if (node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE) {
            continue;
        }
        for (const xmlNode* child = node->last; child; child = child->prev) pending.push_back(child);
    }
    return refs;
}

}  // namespace lumora::html
