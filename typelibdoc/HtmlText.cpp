#include "typelibdoc/HtmlText.h"

#include "platform/core/Utf16.h"

namespace lumora::typelib {
namespace {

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
    AppendHtmlText(out, text);
    return out;
}

void AppendHtmlText(CString& out, std::u16string_view text) {
    if (NeedsNoReferences(text)) {
        out.Str() += text;
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, units] = utf16::CodePointAt(text, i);
        i += units;
        switch (c) {
        case u'&': out += u"&amp;"; continue;
        case u'<': out += u"&lt;"; continue;
        case u'>': out += u"&gt;"; continue;
        case u'"': out += u"&quot;"; continue;
        default: break;
        }
        if (utf16::IsUnwritableInHtml(c)) AppendReference(out, utf16::kReplacementCharacter);
        else if (c < 0x80) out += static_cast<char16_t>(c);
        else AppendReference(out, c);
    }
}

}  // namespace lumora::typelib
