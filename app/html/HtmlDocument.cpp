#include "app/html/HtmlDocument.h"

#include "platform/core/CString.h"

#include <libxml/HTMLparser.h>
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
    const std::string utf8 = lumora::ToUtf8(html);
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                        HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;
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

}  // namespace lumora::html
