// Fills arbitrary page templates with arbitrary values, checking that a value
// never brings markup of its own and that button sections are cut from inside
// their markers.
#include "webhelp/TemplateText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::size_t Count(std::u16string_view text, char16_t c) { return std::count(text.begin(), text.end(), c); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // UTF-16 units: the template, a zero unit, then the value.
    const std::u16string_view all(reinterpret_cast<const char16_t*>(data), size / 2);
    const std::size_t split = all.find(u'\0');
    const std::u16string_view page = all.substr(0, split);
    const std::u16string_view value = split == std::u16string_view::npos ? std::u16string_view() : all.substr(split + 1);

    CString filled{page};
    lumora::webhelp::ReplaceEscaped(filled, u"#titlereplace#", value);
    for (const char16_t c : {u'<', u'>', u'&'}) {
        Check(Count(filled.View(), c) >= Count(page, c));
        if (c != u'&') Check(Count(filled.View(), c) == Count(page, c));
    }
    const CString html = lumora::webhelp::HtmlText(value);
    for (const char16_t c : {u'<', u'>', u'"', u'\''}) Check(Count(html.View(), c) == 0);

    CString section;
    if (lumora::webhelp::CutSection(CString(page), u"#btnhomestart#", u"#btnhomeend#", section)) {
        Check(page.find(section.View()) != std::u16string_view::npos);
        Check(section.View().find(u"#btnhomeend#") == std::u16string_view::npos);
    } else {
        Check(section.IsEmpty());
    }
    const CString url = lumora::webhelp::HtmlUrl(value);
    Check(Count(url.View(), u'"') == 0 && Count(url.View(), u'<') == 0);
    return 0;
}
