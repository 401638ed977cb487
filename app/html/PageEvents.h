#pragma once
// What a reader of a page reports as it goes: elements opening and closing and
// the text between them, in the order libxml2's HTML parser reports them.

#include <span>
#include <string_view>

namespace lumora::html {

// One attribute of a start tag: its name in lower case and its value with
// entities decoded ("" when it has none).
struct PageAttribute {
    std::string_view name;
    std::string_view value;
};

class PageEvents {
public:
    virtual ~PageEvents() = default;
    // `name` is in lower case.
    virtual void OnStart(std::string_view name, std::span<const PageAttribute> attributes) = 0;
    // Closes the element opened last.
    virtual void OnEnd() = 0;
    // Text in UTF-8, entities decoded; one run of text may come in several pieces.
    virtual void OnText(std::string_view utf8) = 0;
};

}  // namespace lumora::html
