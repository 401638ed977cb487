/*
 * Checks conversion between UTF-16 text and code page bytes, what replaces characters or bytes
 * that do not fit, which pages are known, and which ANSI page a language id gets. Encode reports
 * success and replacement separately: a lossy conversion still succeeds, an unknown page does not.
 * Tables of cases drive the broad tests, and a loop over page numbers holds the direct ASCII path
 * to the converter's results.
 */
#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::codepage;

// A text and its exact bytes in the page. The pair is checked in both directions, so it must
// convert without loss.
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
    // A lone surrogate has no UTF-8 form. It becomes U+FFFD, bytes EF BF BD, and not '?', since
    // UTF-8 can express the replacement character.
    r = Encode(65001, u"a\xD800" u"b", bytes);
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(bytes, "a\xEF\xBF\xBD" "b");
    r = Encode(20106, u"[", bytes);
    EXPECT_TRUE(r.replaced) << "the variant has no '[' of its own";
}

TEST(CodePage, MalformedBytesBecomeReplacementCharacters) {
    std::u16string text;
    // E9 opens a three-byte sequence, but 'A' cannot continue it. Only E9 is replaced, and both
    // letters survive.
    EXPECT_TRUE(Decode(65001, "\xE9" "AB", text));
    EXPECT_EQ(text, u"\uFFFDAB");
    // 0x81 is the first half of a two-byte character, and the text ends before the second half.
    EXPECT_TRUE(Decode(932, "\x81", text));
    EXPECT_EQ(text, u"\uFFFD");
}

// ASCII text of these pages is copied without a converter: the converter must
// agree. A non-ASCII byte at the end sends the text through it.
TEST(CodePage, PagesTakenAsAsciiCompatibleDecodeAsciiAsItStands) {
    std::string ascii;
    // The 128 values include zero, so the string has to be handled by its size and not by a
    // terminator.
    for (int byte = 0; byte < 0x80; ++byte) ascii += static_cast<char>(byte);
    const std::u16string expected(ascii.begin(), ascii.end());
    int pages = 0;
    for (unsigned page = 2; page < 66000; ++page) {
        if (!IsAsciiCompatible(page)) continue;
        ++pages;
        std::u16string out;
        ASSERT_TRUE(Decode(page, ascii + "\xA4", out)) << page;
        ASSERT_GT(out.size(), expected.size()) << page;
        // Only the first 128 units are compared, because what the added 0xA4 turns into depends on
        // the page.
        EXPECT_EQ(out.substr(0, expected.size()), expected) << page;
        ASSERT_TRUE(Decode(page, ascii, out));
        EXPECT_EQ(out, expected);
    }
    // Guards against an empty pass: if IsAsciiCompatible refused every page, the loop would check
    // nothing.
    EXPECT_GT(pages, 20);
    EXPECT_FALSE(IsAsciiCompatible(437));    // ICU moves 0x1A, 0x1C and 0x7F
    EXPECT_FALSE(IsAsciiCompatible(37));     // EBCDIC
    EXPECT_FALSE(IsAsciiCompatible(65000));  // UTF-7: "+" starts a sequence
}

TEST(CodePage, UnknownPagesFail) {
    std::string bytes;
    EXPECT_FALSE(Encode(12345, u"x", bytes).ok);
    EXPECT_TRUE(bytes.empty());
    std::u16string text;
    EXPECT_FALSE(Decode(12345, "x", text));
    EXPECT_FALSE(IsSupported(12345));
    // kAnsi is accepted although it only stands for another page; Resolve gives the actual number.
    EXPECT_TRUE(IsSupported(kAnsi));
}

TEST(CodePage, AnsiPageIsAResolvedRealPage) {
    const unsigned cp = Resolve(kAnsi);
    EXPECT_NE(cp, kAnsi);
    EXPECT_TRUE(IsSupported(cp));
}

}  // namespace

TEST(CodePage, LanguagesGiveTheAnsiCodePageWindowsGivesThem) {
    // The low 10 bits of an id name the language and the bits above them the variant. 0x0443 and
    // 0x0843 share language 0x43 yet need 1254 and 1251, so the language bits alone cannot decide
    // the page.
    const struct {
        unsigned long languageId;
        unsigned codePage;
    } cases[] = {
        {0x0409, 1252}, {0x0000, 1252}, {0x0411, 932},  {0x0412, 949},  {0x041E, 874},  {0x042A, 1258},
        {0x0804, 936},  {0x1004, 936},  {0x0004, 936},  {0x7804, 936},                    // Simplified Chinese
        {0x0404, 950},  {0x0C04, 950},  {0x1404, 950},  {0x7C04, 950},                    // Traditional Chinese
        {0x0419, 1251}, {0x043F, 1251}, {0x0440, 1251}, {0x0450, 1251}, {0x0850, 1252},   // Russian, Kazakh, Kyrgyz, Mongolian
        {0x042C, 1254}, {0x082C, 1251}, {0x742C, 1251}, {0x782C, 1254},                   // Azeri Latin and Cyrillic
        {0x0443, 1254}, {0x0843, 1251}, {0x7843, 1251}, {0x7C43, 1254},                   // Uzbek Latin and Cyrillic
        {0x041A, 1250}, {0x081A, 1250}, {0x0C1A, 1251}, {0x1C1A, 1251}, {0x281A, 1251},   // Croatian, Serbian
        {0x241A, 1250}, {0x201A, 1251}, {0x141A, 1250}, {0x6C1A, 1251}, {0x701A, 1250},   // Serbian, Bosnian
        {0x0415, 1250}, {0x0408, 1253}, {0x041F, 1254}, {0x040D, 1255}, {0x0401, 1256},
        {0x0429, 1256}, {0x0425, 1257}, {0x0427, 1257}, {0x0442, 1250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumora::codepage::AnsiCodePageOfLanguage(c.languageId), c.codePage) << std::hex << c.languageId;
}
