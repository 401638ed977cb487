#pragma once
// How the bytes of a web page or sitemap become text: the byte-order mark,
// else the charset a <meta> element declares, else UTF-8 when the bytes are
// valid UTF-8, else a fallback code page.

#include "platform/core/CString.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumora::html {

// The charset named by the first <meta charset="..."> or
// <meta http-equiv="Content-Type" content="...; charset=..."> before <body>,
// outside comments; empty when there is none. The bytes may be in any
// ASCII-compatible encoding.
std::string DeclaredCharset(std::string_view bytes);

// True when the bytes are well-formed UTF-8 and hold at least one non-ASCII
// character: text that no single-byte code page would give by chance.
bool LooksLikeUtf8(std::string_view bytes);

struct DecodedPage {
    std::u16string text;  // without the byte-order mark
    unsigned codePage = 0;  // the code page the bytes were decoded with
};

// Decodes a page; `fallbackCodePage` (0 is the ANSI code page) serves when
// nothing else tells the encoding. A declared charset is read as browsers
// read it: ISO-8859-1 and US-ASCII as windows-1252, a UTF-16 declaration
// without a byte-order mark as no declaration.
DecodedPage DecodePage(std::string_view bytes, unsigned fallbackCodePage);

// The page's own bytes (after a byte-order mark) when, read as UTF-8, they
// give the text DecodePage gives: well-formed UTF-8 in UTF-8, or ASCII in a
// code page that keeps ASCII; else nothing. `codePage` is the one DecodePage
// would use. Large pages are scanned on several threads.
std::optional<std::string_view> PageBytesAsUtf8(std::string_view bytes, unsigned fallbackCodePage, unsigned& codePage);

// The page as DecodePage reads it, in UTF-8 for the parser: its own bytes when
// decoding would give them back (well-formed UTF-8, or ASCII in a code page
// that keeps ASCII), else the decoded text in `buffer`. `codePage` is the one
// DecodePage would use.
std::string_view PageAsUtf8(std::string_view bytes, unsigned fallbackCodePage, std::string& buffer, unsigned& codePage);

}  // namespace lumora::html
