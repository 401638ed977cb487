/*
 * Tests reading and appending code points in UTF-16, and the two predicates for characters that
 * cannot be written. Reading has to pair surrogates where it can and return a lone one as a single
 * unit with its own value.
 */
#include "platform/core/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16, CodePointsAndSurrogatePairs) {
    using namespace lumora::utf16;
    // Units by index: 'a' at 0, a surrogate pair at 1 and 2, a lone high surrogate at 3, 'x' at 4,
    // a lone low surrogate at 5.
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
    // U+FFFF is the last value that fits one unit and U+10000 the first that needs two; the unit
    // count read back must equal what was appended.
    for (const char32_t value : {U'\0', U'\xFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::u16string out;
        AppendCodePoint(out, value);
        EXPECT_EQ(CodePointAt(out, 0).value, value);
        EXPECT_EQ(CodePointAt(out, 0).units, out.size());
    }
}

TEST(Utf16, ControlsNoncharactersAndLoneSurrogatesAreUnwritable) {
    using lumora::utf16::IsUnwritable;
    using lumora::utf16::IsUnwritableInHtml;
    // Values sit on both sides of each limit, such as 0xD7FF and 0xD800. The two predicates differ
    // only for 0x7F, 0x80 and 0x9F, which are refused in HTML alone.
    const struct {
        char32_t c;
        bool unwritable, unwritableInHtml;
    } cases[] = {
        {0x00, true, true},     {0x01, true, true},      {0x1F, true, true},     {U'\t', false, false},
        {U'\n', false, false},  {U'\r', false, false},   {U' ', false, false},    {0x7E, false, false},
        {0x7F, false, true},    {0x80, false, true},     {0x9F, false, true},    {0xA0, false, false},
        {0xD7FF, false, false}, {0xD800, true, true},    {0xDBFF, true, true},   {0xDC00, true, true},
        {0xDFFF, true, true},   {0xE000, false, false},  {0xFFFD, false, false}, {0xFFFE, true, true},
        {0xFFFF, true, true},   {0x10000, false, false}, {0x10FFFF, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUnwritable(c.c), c.unwritable) << std::hex << static_cast<unsigned>(c.c);
        EXPECT_EQ(IsUnwritableInHtml(c.c), c.unwritableInHtml) << std::hex << static_cast<unsigned>(c.c);
    }
}

}  // namespace
