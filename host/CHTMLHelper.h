#pragma once
// The application's HTML helpers as the libraries see them: a page's title,
// its visible body text and the charset it declares, and the removal of
// punctuation and symbols before text is cut into words.

#include "platform/core/CString.h"

#include <string>
#include <string_view>

class CHTMLHelper {
public:
    static CHTMLHelper* Instance();

    // The text with every punctuation, symbol and separator character turned into a space.
    CString ReplaceSymbolsWithSpace(CString text);
    // Each gives TRUE and fills `out` when the page has the element; otherwise
    // FALSE with `out` empty. Title and body text come with white space
    // collapsed to single spaces and trimmed; block elements are separated by
    // a space; script, style and comments are left out; entities are decoded.
    BOOL ParseTitleElement(const std::u16string& html, CString& out);
    BOOL ParseBodyElement(const std::u16string& html, CString& out);
    // Both of the above from one parse of the page; safe to call from several threads at once.
    void ParseTitleAndBodyElements(const std::u16string& html, CString& title, CString& body);
    // The same for a page in well-formed UTF-8.
    void ParseTitleAndBodyOfUtf8(std::string_view utf8, CString& title, CString& body);
    // The same for a page's bytes, decoded as CVelHTMLFile decodes a page
    // (`fallbackCodePage` when nothing else tells the encoding).
    void ParseTitleAndBodyOfPage(std::string_view bytes, unsigned fallbackCodePage, CString& title, CString& body);
    // As ParseCharsetElement, for the page's bytes in any encoding that keeps ASCII as it is.
    BOOL ParseCharsetOfBytes(std::string_view bytes, CString& out);
    // The charset named by <meta charset> or <meta http-equiv="Content-Type">.
    BOOL ParseCharsetElement(const std::u16string& html, CString& out);
};
