#pragma once
// How the bytes of a web page or sitemap become text: the byte-order mark,
// else the charset a <meta> element declares, else UTF-8 when the bytes are
// valid UTF-8, else a fallback code page.

#include <string>
#include <string_view>

namespace lumora::html {

// The charset named by the first <meta charset="..."> or
// <meta http-equiv="Content-Type" content="...; charset=..."> before <body>,
// outside comments; empty when there is none. The bytes may be in any
// ASCII-compatible encoding.
std::string DeclaredCharset(std::string_view bytes);

// The Windows code page of a charset name (as IANA and browsers spell it,
// case-insensitive, aliases included); 0 when the name is unknown.
unsigned CodePageOfCharset(std::string_view name);

struct DecodedPage {
    std::u16string text;  // without the byte-order mark
    unsigned codePage = 0;  // the code page the bytes were decoded with
};

// Decodes a page; `fallbackCodePage` (0 is the ANSI code page) serves when
// nothing else tells the encoding.
DecodedPage DecodePage(std::string_view bytes, unsigned fallbackCodePage);

}  // namespace lumora::html
