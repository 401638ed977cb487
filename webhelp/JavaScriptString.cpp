/*
 * Turns UTF-16 text into the inside of a JavaScript string literal. Runs of units that need no
 * care are copied in one go; whatever stops a run is read as a whole code point and then escaped,
 * replaced or copied.
 */
#include "webhelp/JavaScriptString.h"

#include "platform/core/Utf16.h"

namespace lumora::webhelp {

namespace {

// A code unit that stands for itself in a string literal whatever stands beside it.
bool IsPlain(char16_t c) {
    if (c >= 0xE000) return c <= 0xFFFD;
    return c >= 0x20 && c < 0xD800 && c != u'\\' && c != u'"' && c != u'\'' && c != u'/' && c != 0x7F && c != 0x2028 &&
           c != 0x2029;
}

}  // namespace

void AppendJavaScriptStringText(std::u16string& out, std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsPlain(text[i])) {
            std::size_t end = i + 1;
            while (end < text.size() && IsPlain(text[end])) ++end;
            out.append(text.substr(i, end - i));
            i = end - 1;
            continue;
        }
        const auto [c, units] = utf16::CodePointAt(text, i);
        switch (c) {
        case u'\\': out += u"\\\\"; continue;
        case u'"': out += u"\\\""; continue;
        case u'\'': out += u"\\'"; continue;
        case u'\r': out += u"\\r"; continue;
        case u'\n': out += u"\\n"; continue;
        case u'\t': out += u"\\t"; continue;
        case u'/':
            // A slash is escaped only after '<': "</b" becomes "<\/b", while the slash of "a/b"
            // goes on to the plain copy below.
            if (i > 0 && text[i - 1] == u'<') {
                out += u"\\/";
                continue;
            }
            break;
        default: break;
        }
        if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) {
            out += u"\\u";
            // U+2028 gives the digits 2, 0, 2, 8; four are enough, as c is below 0x10000 here.
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
            continue;
        }
        if (utf16::IsUnwritable(c)) out += static_cast<char16_t>(utf16::kReplacementCharacter);
        else out.append(text.substr(i, units));
        // A surrogate pair spans two units: one is skipped here, the other by the loop's own step.
        i += units - 1;
    }
}

}  // namespace lumora::webhelp
