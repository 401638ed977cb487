#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::codepage;

struct Case {
    unsigned codePage;
    std::u16string text;
    std::string bytes;
};

TEST(CodePage, RoundTripsThroughEveryCommonPage) {
    const Case cases[] = {
        {1252, u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
        {1250, u"\u0141\u00F3d\u017A", "\xA3\xF3" "d\x9F"},
        {1251, u"\u041C\u0438\u0440", "\xCC\xE8\xF0"},
        {1253, u"\u03A9", "\xD9"},
        {1254, u"\u011F", "\xF0"},
        {1255, u"\u05D0", "\xE0"},
        {1256, u"\u0639", "\xDA"},
        {1257, u"\u0101", "\xE2"},
        {1258, u"\u0111", "\xF0"},
        {874, u"\u0E01", "\xA1"},
        {932, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
        {936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
        {949, u"\uD55C", "\xC7\xD1"},
        {950, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},
        {28591, u"\u00FF", "\xFF"},
        {28595, u"\u0416", "\xB6"},
        {28605, u"\u20AC", "\xA4"},
        {20866, u"\u0416", "\xF6"},
        {21866, u"\u0404", "\xB4"},
        {65001, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
        {20127, u"ascii", "ascii"},
        {20106, u"\u00C4pfel", "[pfel"},
    };
    for (const Case& c : cases) {
        std::string bytes;
        const EncodeResult r = Encode(c.codePage, c.text, bytes);
        EXPECT_TRUE(r.ok) << c.codePage;
        EXPECT_FALSE(r.replaced) << c.codePage;
        EXPECT_EQ(bytes, c.bytes) << c.codePage;
        std::u16string text;
        EXPECT_TRUE(Decode(c.codePage, c.bytes, text)) << c.codePage;
        EXPECT_EQ(text, c.text) << c.codePage;
    }
}

TEST(CodePage, UnrepresentableCharactersAreReplacedAndReported) {
    std::string bytes;
    EncodeResult r = Encode(1252, u"a\u4E2Db", bytes);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(bytes, "a?b");
    r = Encode(1252, u"a\u4E2Db", bytes, '#');
    EXPECT_EQ(bytes, "a#b");
    r = Encode(65001, u"a\xD800" u"b", bytes);
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(bytes, "a\xEF\xBF\xBD" "b");
    r = Encode(20106, u"[", bytes);
    EXPECT_TRUE(r.replaced) << "the variant has no '[' of its own";
}

TEST(CodePage, MalformedBytesBecomeReplacementCharacters) {
    std::u16string text;
    EXPECT_TRUE(Decode(65001, "\xE9" "AB", text));
    EXPECT_EQ(text, u"\uFFFDAB");
    EXPECT_TRUE(Decode(932, "\x81", text));
    EXPECT_EQ(text, u"\uFFFD");
}

TEST(CodePage, UnknownPagesFail) {
    std::string bytes;
    EXPECT_FALSE(Encode(12345, u"x", bytes).ok);
    EXPECT_TRUE(bytes.empty());
    std::u16string text;
    EXPECT_FALSE(Decode(12345, "x", text));
    EXPECT_FALSE(IsSupported(12345));
    EXPECT_TRUE(IsSupported(kAnsi));
}

TEST(CodePage, AnsiPageIsAResolvedRealPage) {
    const unsigned cp = Resolve(kAnsi);
    EXPECT_NE(cp, kAnsi);
    EXPECT_TRUE(IsSupported(cp));
}

}  // namespace
