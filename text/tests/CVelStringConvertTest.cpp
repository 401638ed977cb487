// CVelString's static conversions, character class and character references.

#include "text/CVelString.h"

#include "text/tests/StringPrinters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The returned count includes the terminating NUL while the string's own length does not: 'a' and
// U+00E9 take one byte each in code page 1252, so the result is 3 for a two-byte string.
TEST(CVelStringConvert, ToCodePageCountsBytesWithTheNul) {
    std::string out = "stale";
    EXPECT_EQ(CVelString::ConvertWStringToString(u"a\u00E9", out, 1252), 3);
    EXPECT_EQ(out, "a\xE9");
    // Empty input still returns 1, for the NUL alone. That keeps it apart from a failure, which
    // returns 0.
    EXPECT_EQ(CVelString::ConvertWStringToString(u"", out, 1252), 1);
    EXPECT_EQ(out, "");
    // Two ideographs at two bytes each, plus the NUL, give 5.
    EXPECT_EQ(CVelString::ConvertWStringToASCIIString(u"\u4E2D\u6587", out, 936), 5);
    EXPECT_EQ(out, "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(CVelString::ConvertCStringToString(CString(u"\u0416"), out, 20866), 2);
    EXPECT_EQ(out, "\xF6");
}

// A conversion that loses a character sets the flag, and one that loses nothing leaves it as it
// was. A caller can therefore pass one flag through several conversions and test it once at the
// end, but has to set it to false beforehand.
TEST(CVelStringConvert, ReplacementIsReportedButNeverCleared) {
    std::string out;
    bool lost = false;
    // Code page 1252 has no U+4E2D, so '#' takes its place: three bytes and the NUL make 4.
    EXPECT_EQ(CVelString::ConvertWStringToString(u"a\u4E2Db", out, 1252, &lost, '#'), 4);
    EXPECT_EQ(out, "a#b");
    EXPECT_TRUE(lost);
    EXPECT_EQ(CVelString::ConvertWStringToString(u"plain", out, 1252, &lost), 6);
    EXPECT_TRUE(lost) << "a clean conversion must not clear the flag";
    // Without this reset the last check would pass on the value left from the first conversion.
    lost = false;
    CVelString::ConvertWStringToString(u"\u4E2D", out, 1252, &lost);
    EXPECT_EQ(out, "?") << "0 asks for the default replacement";
    EXPECT_TRUE(lost);
}

// The output is set to "stale" again before each call, so an empty result proves that the failing
// call cleared it and not an earlier one.
TEST(CVelStringConvert, FailuresGiveZeroAndEmptyOutput) {
    std::string bytes = "stale";
    EXPECT_EQ(CVelString::ConvertWStringToString(u"x", bytes, 12345), 0);
    EXPECT_EQ(bytes, "");
    bytes = "stale";
    EXPECT_EQ(CVelString::ConvertWStringToString(static_cast<const WCHAR*>(nullptr), bytes, 1252), 0);
    EXPECT_EQ(bytes, "");
    std::u16string text = u"stale";
    EXPECT_EQ(CVelString::ConvertStringToWString("x", text, 12345), 0);
    EXPECT_EQ(text, u"");
    text = u"stale";
    EXPECT_EQ(CVelString::ConvertStringToWString(nullptr, text, 1252), 0);
    EXPECT_EQ(text, u"");
}

TEST(CVelStringConvert, IntoCallersBuffer) {
    bool lost = false;
    // The count is the same as for the real write below: three characters that fit 1252, one
    // replacement for U+4E2D, and the NUL.
    EXPECT_EQ(CVelString::ConvertWStringToString(u"\u00E9t\u00E9\u4E2D", static_cast<char*>(nullptr), 1252), 5)
        << "a null buffer asks for the room needed";
    char buffer[8];
    // The filler shows how far the call writes. The memcmp below covers all eight bytes, so it
    // checks the three behind the NUL too, which a string comparison would not reach.
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(CVelString::ConvertWStringToString(u"\u00E9t\u00E9\u4E2D", buffer, 1252, &lost), 5);
    EXPECT_EQ(std::memcmp(buffer, "\xE9t\xE9?\0ZZZ", 8), 0);
    EXPECT_TRUE(lost);
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(CVelString::ConvertCStringToString(CString(u"ok"), buffer, 1252), 3);
    EXPECT_STREQ(buffer, "ok");
}

TEST(CVelStringConvert, FromCodePageCountsUnitsWithTheNul) {
    std::u16string text;
    EXPECT_EQ(CVelString::ConvertStringToWString("a\xE9", text, 1252), 3);
    EXPECT_EQ(text, u"a\u00E9");
    EXPECT_EQ(CVelString::ConvertStringToWString("", text, 1252), 1);
    EXPECT_EQ(text, u"");
    // Four UTF-8 bytes become a surrogate pair, so the count is two units plus the NUL.
    EXPECT_EQ(CVelString::ConvertUTF8StringToWString("\xF0\x9F\x98\x80", text), 3) << "a pair is two units";
    EXPECT_EQ(text, u"\U0001F600");
    CString cs;
    EXPECT_EQ(CVelString::ConvertASCIIStringToWString(std::string("\xA4\xA4"), cs, 950), 2);
    EXPECT_EQ(cs, u"\u4E2D");
    EXPECT_EQ(CVelString::ConvertASCIIStringToWString(std::string("\xCC\xE8"), text, 1251), 3);
    EXPECT_EQ(text, u"\u041C\u0438");
    // The literal is split because a hex escape takes in every hex digit that follows, and 'A' is
    // one. 0xE9 opens a three-byte UTF-8 sequence that 'A' cannot continue, so the lone byte
    // becomes U+FFFD and 'A' survives: two units and the NUL.
    EXPECT_EQ(CVelString::ConvertASCIIStringToWString("\xE9" "A", text, 65001), 3) << "malformed bytes are replaced";
    EXPECT_EQ(text, u"\uFFFDA");
}

// Unlike the code page conversions, this one leaves the NUL out of its count. Empty and null input
// therefore both return 0, and the result alone cannot tell them apart.
TEST(CVelStringConvert, Utf8CountsBytesWithoutNul) {
    std::string out = "stale";
    EXPECT_EQ(CVelString::ConvertWStringToUTF8String(u"\u00E9", out), 2);
    EXPECT_EQ(out, "\xC3\xA9");
    EXPECT_EQ(CVelString::ConvertWStringToUTF8String(u"a\U0001F600", out), 5);
    EXPECT_EQ(out, "a\xF0\x9F\x98\x80");
    EXPECT_EQ(CVelString::ConvertWStringToUTF8String(u"", out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(CVelString::ConvertWStringToUTF8String(nullptr, out), 0);
}

TEST(CVelStringConvert, CountedFormsConvertNuls) {
    // The length is given explicitly because construction from a bare pointer would stop at the
    // first NUL and leave only "a".
    const std::u16string wide(u"a\0\u00E9\0", 4);
    std::string bytes = "stale";
    bool lost = false;
    // All four units are converted, the embedded and trailing NULs among them, and the terminator
    // is counted on top: 5.
    EXPECT_EQ(CVelString::ConvertWStringToString(std::u16string_view(wide), bytes, 1252, &lost), 5);
    EXPECT_EQ(bytes, std::string("a\0\xE9\0", 4));
    EXPECT_FALSE(lost);
    // Also 5, but made up differently: U+00E9 takes two bytes here and no terminator is counted.
    EXPECT_EQ(CVelString::ConvertWStringToUTF8String(std::u16string_view(wide), bytes), 5);
    EXPECT_EQ(bytes, std::string("a\0\xC3\xA9\0", 5));
    std::u16string back = u"stale";
    EXPECT_EQ(CVelString::ConvertStringToWString(std::string_view("a\0\xE9\0", 4), back, 1252), 5);
    EXPECT_EQ(back, wide);
    EXPECT_EQ(CVelString::ConvertWStringToUTF8String(std::u16string_view(), bytes), 0);
    EXPECT_EQ(bytes, "");
}

TEST(CVelStringConvert, ChineseBuffersAreTerminated) {
    const auto gb = CVelString::ConvertGB2312StringToWString("\xD6\xD0\xCE\xC4");
    EXPECT_EQ(std::u16string(gb.get()), u"\u4E2D\u6587");
    const auto big5 = CVelString::ConvertBIG5StringToWString("\xA4\xA4\xA4\xE5");
    EXPECT_EQ(std::u16string(big5.get()), u"\u4E2D\u6587");
    EXPECT_STREQ(CVelString::ConvertWStringToGB2312String(u"\u4E2D\u6587").get(), "\xD6\xD0\xCE\xC4");
    EXPECT_STREQ(CVelString::ConvertWStringToBIG5String(u"\u4E2D\u6587").get(), "\xA4\xA4\xA4\xE5");
    // Null input yields a buffer that holds just a terminator, not a null pointer, so the result
    // can be indexed or printed without a check.
    EXPECT_EQ(CVelString::ConvertGB2312StringToWString(nullptr)[0], u'\0');
    EXPECT_STREQ(CVelString::ConvertWStringToBIG5String(nullptr).get(), "");
}

TEST(CVelStringConvert, IsCJKCharCoversTheUnifiedBlockToU9FBF) {
    struct Case {
        WCHAR ch;
        int expected;
    };
    // Both ends of the range and the code just outside each end. U+3400 is an ideograph too, but
    // it belongs to Extension A and does not count here.
    const Case cases[] = {{0x4E00, 1}, {0x9FBF, 1}, {0x6587, 1}, {0x4DFF, 0}, {0x9FC0, 0}, {0x3400, 0}, {u'a', 0}};
    for (const Case& c : cases) EXPECT_EQ(CVelString::IsCJKChar(c.ch), c.expected) << std::hex << static_cast<int>(c.ch);
}

// The radix matters to the Encode cases only; the Decode rows leave it 0. The expected text is a
// std::u16string because one Decode case yields two NULs, which a plain pointer could not carry.
struct NcrCase {
    const char16_t* text;
    int radix;
    std::u16string expected;
};

TEST(CVelStringNcr, Encode) {
    // ASCII passes through unchanged, markup characters and 0x7F included, and U+FEFF is dropped.
    // Other characters become references: U+20AC is &#x20ac; in hexadecimal and &#8364; in
    // decimal.
    const NcrCase cases[] = {
        {u"a\u00E9\u20AC", 16, u"a&#xe9;&#x20ac;"},
        {u"a\u00E9\u20AC", 10, u"a&#233;&#8364;"},
        {u"a\u00E9", 8, u"a&#xe9;"},  // any radix but 10 is hexadecimal
        {u"\uFEFFx\uFEFF", 16, u"x"},
        {u"<&>\x7F", 16, u"<&>\x7F"},
        {u"\U0001F600", 16, u"&#x1f600;"},  // a pair is one reference
        {u"\U0001F600", 10, u"&#128512;"},
        {u"\xD800z\xDC00", 16, u"&#xd800;z&#xdc00;"},  // lone surrogates stay recoverable
        {u"", 16, u""},
    };
    for (const NcrCase& c : cases)
        EXPECT_EQ(CVelString::NCREncode(CString(c.text), c.radix).Str(), c.expected) << lumora::ToUtf8(c.text);
}

TEST(CVelStringNcr, Decode) {
    // A reference is replaced only if it is numeric, closed by ';' and at most U+10FFFF; otherwise
    // its text stays. No digits at all count as 0 and give a NUL. For U+1F600 the offset 0xF600
    // splits into 0x3D and 0x200, giving the pair D83D DE00.
    const NcrCase cases[] = {
        {u"A&#x42;&#67;&amp;&#xZZ;", 0, u"ABC&amp;&#xZZ;"},
        {u"x&#65", 0, u"x&#65"},                         // no ';': the rest as it stands
        {u"&#X4a;&#x4A;", 0, u"JJ"},
        {u"&#;&#x;", 0, std::u16string(2, u'\0')},
        {u"&#x1F600;", 0, u"\U0001F600"},                 // beyond U+FFFF: a surrogate pair
        {u"&#128512;", 0, u"\U0001F600"},
        {u"&#x110000;&#99999999999999999999;", 0, u"&#x110000;&#99999999999999999999;"},
        {u"&&#65;", 0, u"&A"},
        {u"tail&", 0, u"tail&"},
        {u"&#6 5;", 0, u"&#6 5;"},
    };
    for (const NcrCase& c : cases) {
        EXPECT_EQ(CVelString::NCRDecode(CString(c.text)).Str(), c.expected) << lumora::ToUtf8(c.text);
    }
}

TEST(CVelStringNcr, EncodeThenDecodeGivesTheTextBack) {
    // The round trip needs text without U+FEFF, which encoding drops, and without ready-made
    // references, since '&' is not escaped. The space behind \xD800 also ends the hex escape,
    // which would otherwise swallow the 'e' of "end".
    const CString text(u"caf\u00E9 \u4E2D \U0001F600 \xD800 end");
    for (const int radix : {10, 16}) EXPECT_EQ(CVelString::NCRDecode(CVelString::NCREncode(text, radix)), text);
}

}  // namespace
