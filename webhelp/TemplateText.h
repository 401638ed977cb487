#pragma once
// Filling a WebHelp page template: values escaped for where they stand, and
// the button sections cut out of the button template.

#include "platform/core/CString.h"

#include <string_view>

namespace lumora::webhelp {

// Text that shows as itself in HTML text and in quoted attribute values:
// & < > " ' become character references. '#' does too, so that a value never
// forms a placeholder of the template.
CString HtmlText(std::u16string_view text);

// An address for an href: HTML text as above; an address that would run
// script (javascript:, vbscript:, data:) gives the empty text.
CString HtmlUrl(std::u16string_view url);

// Replaces every occurrence of placeholder by value, escaped as a JavaScript
// string where the placeholder stands inside a <script> element and as HTML
// text everywhere else.
void ReplaceEscaped(CString& page, std::u16string_view placeholder, std::u16string_view value);

// The text between the first start marker and the first end marker of text,
// both searched from the beginning; FALSE (and section empty) when either is
// missing or the end comes before the start.
BOOL CutSection(const CString& text, std::u16string_view startMarker, std::u16string_view endMarker,
                CString& section);

}  // namespace lumora::webhelp
