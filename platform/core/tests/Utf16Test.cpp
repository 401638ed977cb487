#include "platform/core/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16, CodePointsAndSurrogatePairs) {
    using namespace lumora::utf16;
    const std::u16string text = u"a\U0001F600\xD800x\xDC00";
    const struct {
        std::size_t at;
        char32_t value;
        std::size_t units;
    } cases[] = {{0, U'a', 1}, {1, 0x1F600, 2}, {3, 0xD800, 1}, {4, U'x', 1}, {5, 0xDC00, 1}};
    for (const auto& c : cases) {
        const CodePoint point = CodePointAt(text, c.at);
        EXPECT_EQ(point.value, c.value) << c.at;
        EXPECT_EQ(point.units, c.units) << c.at;
    }
    EXPECT_EQ(CodePointAt(u"\xD83D", 0).value, 0xD83Du) << "a high surrogate at the end stays alone";
    for (const char32_t value : {U'\0', U'\xFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::u16string out;
        AppendCodePoint(out, value);
        EXPECT_EQ(CodePointAt(out, 0).value, value);
        EXPECT_EQ(CodePointAt(out, 0).units, out.size());
    }
}

}  // namespace
