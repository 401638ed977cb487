#include "webhelp/JavaScriptString.h"

namespace lumora::webhelp {

void AppendJavaScriptStringText(std::u16string& out, std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'\\': out += u"\\\\"; continue;
        case u'"': out += u"\\\""; continue;
        case u'\'': out += u"\\'"; continue;
        case u'\r': out += u"\\r"; continue;
        case u'\n': out += u"\\n"; continue;
        case u'\t': out += u"\\t"; continue;
        case u'/':
            if (i > 0 && text[i - 1] == u'<') {
                out += u"\\/";
                continue;
            }
            break;
        default: break;
        }
        if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) {
            out += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
            continue;
        }
        out += c;
    }
}

}  // namespace lumora::webhelp
