/*
 * Turns HTML, as UTF-16 text, UTF-8 or raw page bytes, into title, body text and charset, and
 * blanks out symbols in text. The single-element methods build an HtmlDocument, while those that
 * want title and body together convert to UTF-8 and meet in ParseTitleAndBodyOfUtf8, which reads
 * both in one go. The class keeps no state between calls in the code here.
 */
#include "host/CHTMLHelper.h"

#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"

#include <algorithm>
#include <array>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace {

// Goes by the Unicode general category, so '$' and '+' count as well as '.', while a tab or line
// feed is a control character and does not.
bool IsSymbolOrPunctuation(UChar32 c) {
    switch (u_charType(c)) {
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

// IsSymbolOrPunctuation of the ASCII characters, looked up rather than asked of ICU each time.
bool IsAsciiSymbolOrPunctuation(char16_t c) {
    // Filled once, on first use. The index is not checked, so callers must pass a character below
    // 0x80.
    static const auto kTable = [] {
        std::array<bool, 0x80> table{};
        for (UChar32 ascii = 0; ascii < 0x80; ++ascii) table[static_cast<std::size_t>(ascii)] = IsSymbolOrPunctuation(ascii);
        return table;
    }();
    return kTable[c];
}

}  // namespace

CHTMLHelper* CHTMLHelper::Instance() {
    static CHTMLHelper instance;
    return &instance;
}

CString CHTMLHelper::ReplaceSymbolsWithSpace(CString text) {
    // A symbol becomes as many spaces as it has code units: the text keeps its length, so it is changed in place.
    std::u16string& s = text.Str();
    const int32_t length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        if (const char16_t unit = s[static_cast<std::size_t>(i)]; unit < 0x80) {
            if (IsAsciiSymbolOrPunctuation(unit)) s[static_cast<std::size_t>(i)] = u' ';
            ++i;
            continue;
        }
        // U16_NEXT moves i past the whole character, so start to i covers one unit or a surrogate
        // pair: U+1F600 becomes two spaces. An unpaired surrogate comes back as itself, is no
        // symbol and stays.
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(s.data(), i, length, c);
        if (IsSymbolOrPunctuation(c)) std::fill(s.begin() + start, s.begin() + i, u' ');
    }
    return text;
}

// The result tells a page without a title (FALSE) from one whose title is empty (TRUE); out is
// overwritten in both cases.
BOOL CHTMLHelper::ParseTitleElement(const std::u16string& html, CString& out) {
    std::u16string title;
    const bool found = lumora::html::HtmlDocument(html).Title(title);
    out = CString(std::move(title));
    return found ? TRUE : FALSE;
}

BOOL CHTMLHelper::ParseBodyElement(const std::u16string& html, CString& out) {
    std::u16string body;
    const bool found = lumora::html::HtmlDocument(html).BodyText(body);
    out = CString(std::move(body));
    return found ? TRUE : FALSE;
}

void CHTMLHelper::ParseTitleAndBodyElements(const std::u16string& html, CString& title, CString& body) {
    ParseTitleAndBodyOfUtf8(lumora::ToUtf8(html), title, body);
}

void CHTMLHelper::ParseTitleAndBodyOfUtf8(std::string_view utf8, CString& title, CString& body) {
    std::u16string titleText;
    std::u16string bodyText;
    lumora::html::ReadTitleAndBodyText(utf8, titleText, bodyText);
    title = CString(std::move(titleText));
    body = CString(std::move(bodyText));
}

void CHTMLHelper::ParseTitleAndBodyOfPage(std::string_view bytes, unsigned fallbackCodePage, CString& title, CString& body) {
    // Lives until the parse ends, so a view into it stays valid for the call below. The code page
    // reported is dropped.
    std::string buffer;
    unsigned codePage = 0;
    ParseTitleAndBodyOfUtf8(lumora::html::PageAsUtf8(bytes, fallbackCodePage, buffer, codePage), title, body);
}

// An empty name counts as no charset declared, and out is then empty too.
BOOL CHTMLHelper::ParseCharsetOfBytes(std::string_view bytes, CString& out) {
    out = CString(lumora::FromUtf8(lumora::html::DeclaredCharset(bytes)));
    return out.IsEmpty() ? FALSE : TRUE;
}

BOOL CHTMLHelper::ParseCharsetElement(const std::u16string& html, CString& out) {
    out = CString(lumora::FromUtf8(lumora::html::DeclaredCharset(lumora::ToUtf8(html))));
    return out.IsEmpty() ? FALSE : TRUE;
}
