#pragma once
// A page parsed by libxml2's HTML parser, for its title and visible text.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;

namespace lumora::html {

class HtmlDocument {
public:
    // Parses UTF-16 text; any charset the page declares is ignored, the text is already decoded.
    explicit HtmlDocument(std::u16string_view html);
    ~HtmlDocument();
    HtmlDocument(HtmlDocument&&) noexcept;
    HtmlDocument& operator=(HtmlDocument&&) noexcept;

    // False when the page has no <title> (or no <body>); the text is then empty.
    bool Title(std::u16string& out) const;
    bool BodyText(std::u16string& out) const;
    // Every URL the page refers to, in document order: src, href, background,
    // data, poster and srcset attributes, the target of a refreshing <meta>,
    // and url() and @import in style attributes and <style> elements. Values
    // as written, entities decoded.
    std::vector<std::u16string> References() const;

private:
    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };
    std::unique_ptr<_xmlDoc, DocFree> m_doc;
};

// What one pass over a page gives: the title and body text as HtmlDocument's
// Title and BodyText give them, and the URLs as its References gives them.
struct PageReading {
    std::u16string title;
    std::u16string body;
    std::vector<std::u16string> references;
};

// Reads a page in UTF-8 in one pass without building the tree; the title and
// body stay empty unless `withText`.
void ReadPage(std::string_view utf8, PageReading& page, bool withText);

// ReadPage by each of its two readers alone, for comparing them: the fast
// scanner, false when it is not sure of the page (which is then left empty),
// and libxml2's parser, which reads any page.
bool ReadPageByScanner(std::string_view utf8, PageReading& page, bool withText);
void ReadPageByParser(std::string_view utf8, PageReading& page, bool withText);

// The title and body text of a page in UTF-8, as HtmlDocument's Title and
// BodyText give them, read in one pass without building the tree.
void ReadTitleAndBodyText(std::string_view utf8, std::u16string& title, std::u16string& body);

// The URLs of url(...) and @import "..." in a style sheet, in order.
std::vector<std::u16string> CssReferences(std::u16string_view css);

}  // namespace lumora::html
