// CVelString's search, edit and field operations.

#include "text/CVelString.h"

#include "text/tests/StringPrinters.h"

#include <gtest/gtest.h>

namespace {

// An index past the end is reached by adding spaces first: inserting at 5 into two characters adds
// three. A negative index counts as 0.
TEST(CVelStringEdit, InsertPadsBeyondTheEnd) {
    EXPECT_EQ(CVelString(u"ab").Insert(5, u"x"), u"ab   x");
    EXPECT_EQ(CVelString(u"ab").Insert(2, u'x'), u"abx");
    EXPECT_EQ(CVelString(u"ab").Insert(1, u"xy"), u"axyb");
    EXPECT_EQ(CVelString(u"ab").Insert(7, u""), u"ab") << "an empty insert pads nothing";
    EXPECT_EQ(CVelString(u"ab").Insert(-3, u"x"), u"xab");
}

// A negative count deletes through to the end, and a count that is too large is cut to what is
// there. Replace2 behaves like Delete followed by Insert at the same index, padding included:
// index 4 in "ab" adds two spaces before "z".
TEST(CVelStringEdit, DeleteAndReplace2) {
    EXPECT_EQ(CVelString(u"abcdef").Delete(1, 2), u"adef");
    EXPECT_EQ(CVelString(u"abcdef").Delete(2, -1), u"ab");
    EXPECT_EQ(CVelString(u"abcdef").Delete(4, 10), u"abcd");
    EXPECT_EQ(CVelString(u"abc").Delete(3, 1), u"abc");
    EXPECT_EQ(CVelString(u"abcdef").Replace2(1, 3, u"XY"), u"aXYef");
    EXPECT_EQ(CVelString(u"ab").Replace2(4, 1, u"z"), u"ab  z");
}

TEST(CVelStringEdit, FindNoCase) {
    const CVelString s(u"Hello World");
    EXPECT_EQ(s.FindNoCase(u'w'), 6);
    // The only 'H' is at index 0, before the start position.
    EXPECT_EQ(s.FindNoCase(u'H', 1), -1);
    EXPECT_EQ(s.FindNoCase(u'L'), 2);
    EXPECT_EQ(s.FindNoCase(u"WORLD"), 6);
    EXPECT_EQ(s.FindNoCase(u"o", 5), 7);
    EXPECT_EQ(s.FindNoCase(u"xyz"), -1);
    EXPECT_EQ(CVelString(u"\u00C9T\u00C9").FindNoCase(u"\u00E9t"), 0) << "locale lower-casing, not ASCII only";
}

TEST(CVelStringEdit, ReverseFind) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        int start;
        int expected;
        int expectedNoCase;
    };
    // A start of -1 searches from the end, and one beyond the text, such as 99, does the same.
    // Starting at 3 passes over the match at 4 and finds the one at 1. "abcABC" tells the two
    // methods apart: the exact search finds 0, the other finds 3. An empty pattern is never found.
    const Case cases[] = {
        {u"ab", u"ab", -1, 0, 0},
        {u"abcabc", u"bc", -1, 4, 4},
        {u"abcabc", u"bc", 3, 1, 1},
        {u"abcabc", u"bc", 99, 4, 4},
        {u"abcABC", u"abc", -1, 0, 3},
        {u"abc", u"", -1, -1, -1},
        {u"", u"a", -1, -1, -1},
        {u"abc", u"abcd", -1, -1, -1},
    };
    for (const Case& c : cases) {
        const CVelString s(c.text);
        EXPECT_EQ(s.ReverseFind(c.pattern, c.start), c.expected) << lumora::ToUtf8(c.text);
        EXPECT_EQ(s.ReverseFindNoCase(c.pattern, c.start), c.expectedNoCase) << lumora::ToUtf8(c.text);
    }
    EXPECT_EQ(CVelString(u"aXbx").ReverseFindNoCase(u'X'), 3);
    EXPECT_EQ(CVelString(u"aXbx").ReverseFindNoCase(u'x', 2), 1);
    // In C++ an overload declared in a derived class hides the base class's functions of that
    // name, so this call checks that the single-character form can still be reached.
    EXPECT_EQ(CVelString(u"a.b.c").ReverseFind(u'.'), 3) << "CString's form stays available";
}

// The last argument chooses between replacing every occurrence (1) and just the first (0); the
// result is the number of replacements made.
TEST(CVelStringEdit, FindReplace) {
    CVelString s(u"aaa");
    // Three replacements turn three characters into six. If the scan looked at inserted text
    // again, it would keep finding "a" and not end.
    EXPECT_EQ(s.FindReplace(u"a", u"aa", 1), 3) << "scanning goes on behind each replacement";
    EXPECT_EQ(s, u"aaaaaa");
    s = u"one two one";
    EXPECT_EQ(s.FindReplace(u"one", u"1", 0), 1);
    EXPECT_EQ(s, u"1 two one");
    // An empty search text matches nothing and returns 0, while a null replacement, as in the next
    // call, deletes what was found.
    EXPECT_EQ(s.FindReplace(u"", u"x", 1), 0);
    EXPECT_EQ(s.FindReplace(u"two ", nullptr, 1), 1);
    EXPECT_EQ(s, u"1 one");

    s = u"One ONE one";
    // Matching ignores case, but the replacement goes in exactly as written.
    EXPECT_EQ(s.FindReplaceNoCase(u"oNe", u"<1>", 1), 3);
    EXPECT_EQ(s, u"<1> <1> <1>");
    s = u"xAx";
    EXPECT_EQ(s.FindReplaceNoCase(u"a", u"bb", 0), 1);
    EXPECT_EQ(s, u"xbbx");
}

TEST(CVelStringEdit, FillTrimAndSpaces) {
    // Fill pads up to the given length and leaves longer text whole.
    EXPECT_EQ(CVelString(u"ab").Fill(5, u'.'), u"ab...");
    EXPECT_EQ(CVelString(u"abcdef").Fill(3, u'.'), u"abcdef");
    // The outer spaces go first, then the limit applies: "abc def" cut to 5 is "abc d". Cut to 4
    // it is "abc ", which loses its new trailing space. A limit of 0 means none.
    EXPECT_EQ(CVelString(u"  abc def  ").Trim(5), u"abc d");
    EXPECT_EQ(CVelString(u"  abc def  ").Trim(4), u"abc") << "the cut text is trimmed again";
    EXPECT_EQ(CVelString(u"  abc  ").Trim(0), u"abc");
    EXPECT_EQ(CVelString(u" abc ").Trim(), u"abc");
    CVelString s(u"a  b   c ");
    s.NoDoubleSpace();
    EXPECT_EQ(s, u"a b c ");
    // Each control character becomes one space, so the length stays the same and "\r\n" leaves
    // two.
    s = u"a\tb\r\nc\x1F";
    s.NoControlChar();
    EXPECT_EQ(s, u"a b  c ");
}

// The count is the number of separators plus one, so even an empty text has one field. An index
// outside the range gives an empty text, as an empty field does. An empty separator splits
// nothing, and field 0 is then the whole text.
TEST(CVelStringFields, GetFieldAndCount) {
    const CVelString s(u"a,b,c");
    EXPECT_EQ(s.GetField(u',', 0), u"a");
    EXPECT_EQ(s.GetField(u',', 1), u"b");
    EXPECT_EQ(s.GetField(u',', 2), u"c");
    EXPECT_EQ(s.GetField(u',', 5), u"");
    EXPECT_EQ(s.GetField(u',', -1), u"");
    EXPECT_EQ(s.GetFieldCount(u','), 3);
    EXPECT_EQ(s.GetFieldCount(u""), 1);
    EXPECT_EQ(s.GetField(u"", 0), u"a,b,c");
    const CVelString multi(u"x::y::::z");
    // Three separators, two of them adjacent, give four fields, the third of them empty.
    EXPECT_EQ(multi.GetFieldCount(u"::"), 4);
    EXPECT_EQ(multi.GetField(u"::", 2), u"");
    EXPECT_EQ(multi.GetField(u"::", 3), u"z");
    EXPECT_EQ(CVelString(u"aaaa").GetFieldCount(u"aa"), 3) << "occurrences do not overlap";
    EXPECT_EQ(CVelString().GetFieldCount(u','), 1);
}

TEST(CVelStringFields, DelimitedField) {
    const CVelString s(u"[one] [two] [three");
    EXPECT_EQ(s.GetDelimitedField(u"[", u"]", 0), u"one");
    EXPECT_EQ(s.GetDelimitedField(u"[", u"]", 1), u"two");
    EXPECT_EQ(s.GetDelimitedField(u"[", u"]", 2), u"") << "no close behind the last open";
    EXPECT_EQ(s.GetDelimitedField(u"[", u"]", -1), u"");
    EXPECT_EQ(CVelString(u"<b>x</b><b>y</b>").GetDelimitedField(u"<b>", u"</b>", 1), u"y");
    EXPECT_EQ(CVelString(u"<<a>>").GetDelimitedField(u"<", u"", 3), u"") << "empty delimiters still end";
}

// The scan position lives in the object: FirstField sets it and each NextField moves it on. An
// empty result can mean an empty field or the end of the scan, so a caller who must know the
// difference needs GetFieldCount.
TEST(CVelStringFields, FirstAndNextField) {
    CVelString s(u"a;b;;c");
    EXPECT_EQ(s.FirstField(u';'), u"a");
    EXPECT_EQ(s.NextField(u';'), u"b");
    EXPECT_EQ(s.NextField(u';'), u"");
    EXPECT_EQ(s.NextField(u';'), u"c");
    EXPECT_EQ(s.NextField(u';'), u"");
    EXPECT_EQ(s.NextField(u';'), u"");
    EXPECT_EQ(s.FirstField(u';'), u"a") << "FirstField starts again";

    CVelString copy(s);
    EXPECT_EQ(copy.NextField(u';'), u"") << "a copy has no scan until FirstField";
    // The separator is given with each call, so a new scan may use another one.
    EXPECT_EQ(copy.FirstField(u'b'), u"a;");

    CVelString trailing(u"x,");
    EXPECT_EQ(trailing.FirstField(u','), u"x");
    EXPECT_EQ(trailing.NextField(u','), u"");
    trailing = u"x,yz";
    EXPECT_EQ(trailing.FirstField(u','), u"x");
    // The scan of "x,yz" has already moved past the comma, so its position lies beyond the end of
    // the new, empty text.
    trailing = u"";
    EXPECT_EQ(trailing.NextField(u','), u"") << "a changed text ends the scan safely";
}

}  // namespace
