/*
 * Puts values into page templates and cuts marked sections out of them. A replacement first maps
 * the page's script contents, then prepares the value in an HTML and a JavaScript form and picks
 * one for each placeholder by where it stands. Positions refer to the unchanged page, and the
 * result is built apart from it, so inserted values are not searched again.
 */
#include "webhelp/TemplateText.h"

#include "platform/core/UrlScheme.h"
#include "platform/core/Utf16.h"
#include "webhelp/JavaScriptString.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lumora::webhelp {

namespace {

char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Position of needle (ASCII, lower case) in text from `from`, ignoring ASCII case; npos when absent.
std::size_t FindIgnoringCase(std::u16string_view text, std::u16string_view needle, std::size_t from) {
    if (needle.empty() || text.size() < needle.size()) return std::u16string_view::npos;
    // Adding to i, rather than subtracting sizes, lets a start at the end of the text simply find
    // nothing.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < needle.size() && same; ++k) same = LowerAscii(text[i + k]) == needle[k];
        if (same) return i;
    }
    return std::u16string_view::npos;
}

// The [begin, end) ranges of the contents of the page's <script> elements.
std::vector<std::pair<std::size_t, std::size_t>> ScriptRanges(std::u16string_view page) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t at = 0;
    while ((at = FindIgnoringCase(page, u"<script", at)) != std::u16string_view::npos) {
        const std::size_t open = page.find(u'>', at);
        if (open == std::u16string_view::npos) {
            // A start tag without its '>' counts as script up to the end of the page.
            ranges.emplace_back(at, page.size());
            break;
        }
        const std::size_t close = FindIgnoringCase(page, u"</script", open + 1);
        const std::size_t end = close == std::u16string_view::npos ? page.size() : close;
        // For "<script>#A#</script>" the range is [8, 11), so a placeholder among the tag's own
        // attributes is outside it and gets the HTML form.
        ranges.emplace_back(open + 1, end);
        // The search resumes at the closing tag, which "<script" cannot match because of the
        // slash.
        at = end;
    }
    return ranges;
}

bool InRanges(const std::vector<std::pair<std::size_t, std::size_t>>& ranges, std::size_t position) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [position](const auto& range) { return position >= range.first && position < range.second; });
}

}  // namespace

CString HtmlText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Whole code points are read, so a surrogate pair is copied or replaced as one.
        const auto [c, units] = utf16::CodePointAt(text, i);
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&#39;"; break;
        case u'#': out += u"&#35;"; break;
        default:
            if (utf16::IsUnwritableInHtml(c)) out += static_cast<char16_t>(utf16::kReplacementCharacter);
            else out.append(text.substr(i, units));
        }
        i += units;
    }
    return CString(std::move(out));
}

CString HtmlUrl(std::u16string_view url) {
    // Browsers drop blanks, tabs and line breaks around and inside a scheme.
    std::u16string squeezed;
    for (const char16_t c : url) {
        // " Java Script:x" is squeezed to "javascript:" and so is recognized; this copy serves the
        // check alone, and the address itself is written from url.
        if (c > u' ') squeezed += LowerAscii(c);
        if (c == u':' || c == u'/' || c == u'?' || c == u'#') break;
    }
    const std::u16string_view scheme = std::u16string_view(squeezed).substr(0, UrlSchemeLength<char16_t>(squeezed));
    if (scheme == u"javascript" || scheme == u"vbscript" || scheme == u"data") return CString();
    return HtmlText(url);
}

void ReplaceEscaped(CString& page, std::u16string_view placeholder, std::u16string_view value) {
    // An empty placeholder would be found at the same position forever, as the loop below moves on
    // by its length.
    if (placeholder.empty()) return;
    const std::u16string_view text = page.View();
    const auto scripts = ScriptRanges(text);
    const CString asHtml = HtmlText(value);
    std::u16string asScript;
    AppendJavaScriptStringText(asScript, value);
    // '#', '<' and '>' as \u escapes: the value never forms a placeholder or markup.
    std::u16string script;
    // This comes after the string escaping, which would otherwise be given the backslashes added
    // here.
    for (const char16_t c : asScript) {
        if (c == u'#') script += u"\\u0023";
        else if (c == u'<') script += u"\\u003C";
        else if (c == u'>') script += u"\\u003E";
        else script += c;
    }
    std::u16string out;
    out.reserve(text.size());
    std::size_t from = 0;
    std::size_t at;
    while ((at = text.find(placeholder, from)) != std::u16string_view::npos) {
        out.append(text.substr(from, at - from));
        out.append(InRanges(scripts, at) ? std::u16string_view(script) : asHtml.View());
        from = at + placeholder.size();
    }
    out.append(text.substr(from));
    // text and the script ranges refer to the old content of page, so it is replaced only now.
    page = CString(std::move(out));
}

BOOL CutSection(const CString& text, std::u16string_view startMarker, std::u16string_view endMarker,
                CString& section) {
    // Emptied before text is read, so section must not be the same object as text.
    section.Empty();
    const std::u16string_view view = text.View();
    const std::size_t start = view.find(startMarker);
    const std::size_t end = view.find(endMarker);
    if (start == std::u16string_view::npos || end == std::u16string_view::npos) return FALSE;
    const std::size_t begin = start + startMarker.size();
    // In "x[a]hi[/a]" with markers "[a]" and "[/a]", begin is 4 and end is 6, giving "hi". Equal
    // positions are a found but empty section and return TRUE.
    if (end < begin) return FALSE;
    section = CString(view.substr(begin, end - begin));
    return TRUE;
}

}  // namespace lumora::webhelp
