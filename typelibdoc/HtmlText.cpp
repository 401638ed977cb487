#include "typelibdoc/HtmlText.h"

namespace lumora::typelib {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendReference(CString& out, char32_t code) { out.AppendFormat(u"&#%u;", static_cast<unsigned>(code)); }

// Plain ASCII without markup characters: the text as it stands.
bool NeedsNoReferences(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c >= 0x80 || c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

CString HtmlText(std::u16string_view text) {
    if (NeedsNoReferences(text)) return CString(text);
    CString out;
    out.Str().reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'&': out += u"&amp;"; continue;
        case u'<': out += u"&lt;"; continue;
        case u'>': out += u"&gt;"; continue;
        case u'"': out += u"&quot;"; continue;
        case u'\t':
        case u'\r':
        case u'\n': out += c; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            AppendReference(out, kReplacement);
        } else if (c < 0x80) {
            out += c;
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendReference(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendReference(out, kReplacement);
        } else {
            AppendReference(out, c);
        }
    }
    return out;
}

}  // namespace lumora::typelib
