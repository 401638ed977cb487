/*
 * Pins down what CString returns for extraction, search, editing, case, buffers, tokens and
 * joining, and checks the helpers ToLower, CompareNoCase and ItemName beside it. The tests share
 * no state. Within the editing test, though, the calls work on one string in turn, so each
 * expected value depends on the calls above it.
 */
#include "platform/core/CString.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace {

TEST(CString, ExtractionClampsLikeMfc) {
    const CString s(u"abcdef");
    EXPECT_EQ(s.Left(2), u"ab");
    EXPECT_EQ(s.Left(99), u"abcdef");
    EXPECT_EQ(s.Left(-1), u"");
    EXPECT_EQ(s.Mid(2), u"cdef");
    EXPECT_EQ(s.Mid(2, 2), u"cd");
    // A negative start becomes 0 and the count stays 2, so the result is the first two characters.
    EXPECT_EQ(s.Mid(-3, 2), u"ab");
    EXPECT_EQ(s.Mid(9), u"");
    EXPECT_EQ(s.Right(2), u"ef");
    EXPECT_EQ(s.Right(99), u"abcdef");
}

TEST(CString, FindAndReverseFind) {
    const CString s(u"a.b.c");
    EXPECT_EQ(s.Find(u'.'), 1);
    // The dots are at 1 and 3; a search from 2 passes over the first, and the index returned still
    // counts from the start of the string.
    EXPECT_EQ(s.Find(u'.', 2), 3);
    EXPECT_EQ(s.Find(u'x'), -1);
    EXPECT_EQ(s.Find(u"b.c"), 2);
    EXPECT_EQ(s.Find(u"b.c", 3), -1);
    EXPECT_EQ(s.ReverseFind(u'.'), 3);
    // The earliest match in the string wins, not the first in the set: b at 2 comes before c at 4.
    EXPECT_EQ(s.FindOneOf(u"cb"), 2);
}

TEST(CString, EditingReturnsMfcResults) {
    CString s(u"one two one");
    EXPECT_EQ(s.Replace(u"one", u"three"), 2);
    EXPECT_EQ(s, u"three two three");
    // An empty search text matches nothing; the string stays as it was.
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
    EXPECT_EQ(s.Remove(u'e'), 4);
    EXPECT_EQ(s, u"thr two thr");
    // Insert returns the new length: 11 + 1 = 12. The index 99 below is clamped to the end and
    // gives 13, and deleting 4 characters leaves 9.
    EXPECT_EQ(s.Insert(0, u"<"), 12);
    EXPECT_EQ(s.Insert(99, u'>'), 13);
    EXPECT_EQ(s, u"<thr two thr>");
    EXPECT_EQ(s.Delete(1, 4), 9);
    EXPECT_EQ(s, u"<two thr>");
    EXPECT_EQ(s.Replace(u't', u'T'), 2);
    EXPECT_EQ(s, u"<Two Thr>");
}

TEST(CString, CaseAndTrim) {
    CString s(u"  \tMixed Ünïcode\r\n");
    s.Trim();
    EXPECT_EQ(s, u"Mixed Ünïcode");
    EXPECT_EQ(CString(s).MakeUpper(), u"MIXED ÜNÏCODE");
    EXPECT_EQ(CString(s).MakeLower(), u"mixed ünïcode");
    EXPECT_EQ(s.CompareNoCase(u"MIXED ÜNÏCODE"), 0);
    EXPECT_LT(CString(u"abc").CompareNoCase(u"ABD"), 0);
    EXPECT_GT(CString(u"b").Compare(u"a"), 0);
    CString t(u"xxabcxx");
    EXPECT_EQ(t.Trim(u'x'), u"abc");
    CString u(u"-+a+-");
    EXPECT_EQ(u.TrimLeft(u"+-"), u"a+-");
    EXPECT_EQ(u.TrimRight(u"+-"), u"a");
}

// The quick ASCII path gives what ICU gives, and comparing ignores case alike.
TEST(CString, LowerCaseIsIcusForEveryCodeUnit) {
    for (UChar32 c = 0; c <= 0xFFFF; ++c) {
        const UChar32 icu = u_tolower(c);
        // A lower-case form above 0xFFFF does not fit in one unit, so the unit is then expected
        // back unchanged.
        const auto expected = static_cast<WCHAR>(icu <= 0xFFFF ? icu : c);
        ASSERT_EQ(lumora::ToLower(static_cast<WCHAR>(c)), expected) << c;
        const std::u16string_view one(&expected, 1);
        const auto unit = static_cast<char16_t>(c);
        ASSERT_EQ(lumora::CompareNoCase(std::u16string_view(&unit, 1), one), 0) << c;
    }
    EXPECT_LT(lumora::CompareNoCase(u"Apple", u"banana"), 0);
    EXPECT_GT(lumora::CompareNoCase(u"apples", u"APPLE"), 0);
    EXPECT_EQ(lumora::CompareNoCase(u"\u00C4RGER", u"\u00E4rger"), 0);
}

TEST(CString, BufferAccess) {
    CString s;
    WCHAR* buffer = s.GetBuffer(10);
    buffer[0] = u'h';
    buffer[1] = u'i';
    buffer[2] = 0;
    // Without an argument the length is found from the terminating zero, which is why buffer[2]
    // was set. Below, the explicit 4 sets the length, so no zero is needed.
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"hi");
    EXPECT_EQ(s.GetLength(), 2);
    std::copy_n(u"abcdef", 6, s.GetBuffer(6));
    s.ReleaseBuffer(4);
    EXPECT_EQ(s, u"abcd");
}

TEST(CString, TokenizeSkipsEmptyTokens) {
    const CString s(u";a;;b;");
    int pos = 0;
    std::vector<CString> tokens;
    // The call that finds no further token makes pos negative, so pos is tested before the token
    // is stored.
    for (CString t = s.Tokenize(u";", pos); pos >= 0; t = s.Tokenize(u";", pos)) tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], u"a");
    EXPECT_EQ(tokens[1], u"b");
}

TEST(CString, ConcatenationAndComparison) {
    const CString a(u"ab");
    EXPECT_EQ(a + u"c" + CString(u"d") + u'e', u"abcde");
    EXPECT_EQ(u"<" + a, u"<ab");
    EXPECT_TRUE(a < CString(u"b"));
    EXPECT_TRUE(a == u"ab");
    EXPECT_TRUE(a != u"AB");
    const WCHAR* raw = a;
    EXPECT_EQ(std::u16string_view(raw), u"ab");
    EXPECT_EQ(CString(static_cast<const WCHAR*>(nullptr)), u"");
}

TEST(CString, FromAnsiUsesTheAnsiCodePage) {
    // The tests run with LUMORA_ANSI_CODEPAGE unset and a C or UTF-8 locale.
    EXPECT_EQ(CString("plain"), u"plain");
}

TEST(CString, ItemNameTurnsBreaksIntoSpacesAndDropsControls) {
    // Here \x07, \t, \x0B, \x0C and \r become spaces, while \n, \x01 and \x1F vanish; spaces left
    // at either end are trimmed.
    const struct {
        std::u16string_view text;
        std::u16string_view name;
    } cases[] = {
        {u"\"Location\" tab\x0B", u"\"Location\" tab"},
        {u"Annex 1 : List\r", u"Annex 1 : List"},
        {u"a\x0B" u"b\x0C" u"c\r" u"d\x07" u"e\tf", u"a b c d e f"},
        {u"x\ny\x01z\x1F", u"xyz"},
        {u"  \t\x0B padded \r ", u"padded"},
        {u"\r\n\x0C", u""},
        {u"caf\u00e9 \U0001F600", u"caf\u00e9 \U0001F600"},
    };
    for (const auto& c : cases) EXPECT_EQ(lumora::ItemName(c.text), c.name) << lumora::ToUtf8(c.text);
}

}  // namespace
