#pragma once
// A page parsed by libxml2's HTML parser, for its title and visible text.

#include <memory>
#include <string>
#include <string_view>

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

private:
    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };
    std::unique_ptr<_xmlDoc, DocFree> m_doc;
};

}  // namespace lumora::html
