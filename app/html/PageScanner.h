#pragma once
// A fast reader of a page in UTF-8 that reports what libxml2's HTML parser
// reports for it (with the options of HtmlDocument), for the pages whose
// reading is certain: as soon as the page holds anything the parser repairs,
// implies or reads in a way of its own, it gives up and the parser reads it.

#include "app/html/PageEvents.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::html {

class PageScanner {
public:
    // Reports the page to `events`. True when the page was read to its end;
    // false when the scanner is not sure of the page, and what it reported is
    // then to be thrown away. One scanner reads page after page, keeping its buffers.
    bool Scan(std::string_view utf8, PageEvents& events);

private:
    struct Open {
        std::string name;  // only of an element outside the parser's table
        int element = 0;   // the element's number in the parser's table; 0 when not there
    };
    // Where an attribute's name and value are kept when they are not as the page writes them.
    struct AttributeText {
        std::string name;
        std::string value;
    };

    bool Prolog();
    bool Misc();
    bool Doctype();
    bool Comment();
    bool Content();
    bool Text();
    bool Reference(std::string& out);
    bool StartTag();
    bool Attributes(bool& selfClosing);
    bool AttributeValue(std::string& buffer, std::string_view& value);
    bool Push(std::string_view name, int element, bool selfClosing);
    void Pop();
    bool EndTag();
    bool CloseUpTo(std::size_t match);
    bool RawText();
    bool Name(std::string& buffer, std::string_view& name);
    void SkipBlanks();
    bool TextMayStandHere() const;
    bool IsOpen(int element) const;
    bool At(std::string_view text) const;
    char Peek(std::size_t ahead = 0) const { return m_pos + ahead < m_in.size() ? m_in[m_pos + ahead] : '\0'; }

    std::string_view m_in;
    std::size_t m_pos = 0;
    PageEvents* m_events = nullptr;
    std::vector<Open> m_open;
    std::size_t m_depth = 0;  // elements open: the first m_depth of m_open
    bool m_seenHtml = false;
    bool m_seenHead = false;
    bool m_seenBody = false;
    std::string m_tagName;
    std::string m_name;  // of an entity
    std::deque<AttributeText> m_attributeTexts;  // stays where it is as it grows: m_attributes views it
    std::vector<PageAttribute> m_attributes;
    std::string m_text;
};

}  // namespace lumora::html
