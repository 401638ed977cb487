/*
 * Checks printf-style formatting into UTF-16 text, through CString and through lumora::Format.
 * Where C defines the result, the same format and value go through snprintf and the two outputs
 * are compared; fixed strings cover what goes beyond C, such as text objects as arguments,
 * arguments of the wrong type and huge widths.
 */
#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Turns each char into one code unit, which is right for ASCII only; the formats and the numbers
// they produce stay within that.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// T has to be the type the conversion expects, because snprintf reads its variable argument by the
// format alone.
template <typename T>
void ExpectLikeSnprintf(const char* format, T value) {
    char expected[256];
    std::snprintf(expected, sizeof expected, format, value);
    CString actual;
    actual.Format(Widen(format).c_str(), value);
    EXPECT_EQ(actual.Str(), Widen(expected)) << "format " << format;
}

TEST(Format, IntegersMatchTheCLibrary) {
    const char* formats[] = {"%d", "%5d", "%-5d|", "%05d", "%+d", "% d", "%i", "%.3d", "%8.3d"};
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int.
    for (const char* f : formats)
        for (int v : {0, 7, -7, 123456, -2147483647 - 1, 2147483647}) ExpectLikeSnprintf(f, v);
    for (const char* f : {"%u", "%x", "%X", "%08x", "%#x", "%o", "%10u"})
        for (unsigned v : {0u, 10u, 255u, 4294967295u}) ExpectLikeSnprintf(f, v);
}

TEST(Format, LongConversionsMatchTheCLibrary) {
    for (long v : {0L, 42L, -42L, 1234567890L}) {
        ExpectLikeSnprintf("%ld", v);
        ExpectLikeSnprintf("%12ld", v);
    }
    for (unsigned long v : {0UL, 0xDEADBEEFUL, 1UL}) {
        ExpectLikeSnprintf("%lu", v);
        ExpectLikeSnprintf("%lx", v);
        ExpectLikeSnprintf("%08lx", v);
    }
}

TEST(Format, FloatingPointMatchesTheCLibrary) {
    const char* formats[] = {"%f", "%.2f", "%10.3f", "%-10.1f|", "%e", "%E", "%.3e", "%12.4E", "%g", "%.10g", "%G", "%+.1f", "%014.2f"};
    for (const char* f : formats)
        for (double v : {0.0, 1.5, -2.25, 1234.5678, 1e-10, 6.02214076e23, 123456789.0, 0.1}) ExpectLikeSnprintf(f, v);
}

TEST(Format, StarTakesWidthAndPrecisionFromArguments) {
    CString s;
    // Each '*' uses up an argument ahead of the value: 5 is the width for 42, and 8 and 3 are
    // width and precision for 2.5, giving "   2.500".
    s.Format(u"[%*d][%-*d][%.*f][%*.*f]", 5, 42, 4, 7, 2, 3.14159, 8, 3, 2.5);
    EXPECT_EQ(s, u"[   42][7   ][3.14][   2.500]");
    // The '%' written by %c is output and is not scanned again as the start of a conversion.
    s.Format(u"%c%d.%df", u'%', 9, 2);
    EXPECT_EQ(s, u"%9.2f");
}

TEST(Format, TextArguments) {
    CString s;
    const CString name(u"Ünïcode");
    const std::u16string other(u"std");
    s.Format(u"%s|%5s|%-5s|%.2s|%s|%s%%", name, u"ab", u"ab", u"abcdef", other, static_cast<const WCHAR*>(u"w"));
    EXPECT_EQ(s, u"Ünïcode|   ab|ab   |ab|std|w%");
    s.Format(u"%c%c", u'x', 0x263A);
    EXPECT_EQ(s, u"x\u263A");
}

TEST(Format, NegativeValuesShowTheirOwnWidthInHex) {
    CString s;
    // The short is widened to int as in C, so -2 shows eight digits and not FFFE.
    s.Format(u"%x %X %llx", -1, static_cast<short>(-2), -1LL);
    EXPECT_EQ(s, u"ffffffff FFFFFFFE ffffffffffffffff");
}

TEST(Format, WrongOrMissingArgumentsWriteNothing) {
    CString s;
    // An argument of the wrong type writes nothing but is still used up: %d takes the text, %s
    // takes the 5, and nothing is left for the last %d.
    s.Format(u"[%d][%s][%d]", u"text", 5);
    EXPECT_EQ(s, u"[][][]");
    // A lone '%' at the end and an unknown conversion are copied as they stand.
    s.Format(u"100%");
    EXPECT_EQ(s, u"100%");
    s.Format(u"%q");
    EXPECT_EQ(s, u"%q");
}

TEST(Format, AppendFormatKeepsTheText) {
    CString s(u"n=");
    s.AppendFormat(u"%d", 3);
    EXPECT_EQ(s, u"n=3");
}

}  // namespace

TEST(Format, HugeWidthsAndPrecisionsSaturate) {
    // Digits and '*' values past an int's range neither overflow nor pad without bound;
    // a negative '*' width aligns left, a negative '*' precision is none.
    const struct {
        std::u16string_view format;
        long long argument;
        std::size_t length;
        // The first and the last character of the output, which show the side and kind of padding:
        // " 7" is right-aligned, "7 " left-aligned, "07" filled with zeros.
        std::u16string_view expectedEnds;
    } cases[] = {
        {u"%99999999999999999999d", 7, 100000, u" 7"},
        {u"%.99999999999999999999d", 7, 100000, u"07"},
        {u"%*d", std::numeric_limits<int>::min(), 100000, u"7 "},
        {u"%*d", std::numeric_limits<long long>::min(), 100000, u"7 "},
        {u"%*d", std::numeric_limits<long long>::max(), 100000, u" 7"},
        {u"%.*d", std::numeric_limits<int>::min(), 1, u"77"},
    };
    for (const auto& c : cases) {
        // With '*' the case's argument is the width or precision and 7 is the value; without it
        // the argument is the value and the 7 goes unused.
        const std::u16string out = lumora::Format(c.format, c.argument, 7);
        const std::string name(c.format.begin(), c.format.end());
        EXPECT_EQ(out.size(), c.length) << name;
        EXPECT_EQ(out.front(), c.expectedEnds[0]) << name;
        EXPECT_EQ(out.back(), c.expectedEnds[1]) << name;
    }
}

// A plain cast of such doubles to an integer is undefined in C++, so they are clamped to the
// 64-bit range, and NaN gives 0.
TEST(Format, DoublesOutOfIntegerRangeConvertToItsEnds) {
    EXPECT_EQ(lumora::Format(u"%d", 1e300), u"9223372036854775807");
    EXPECT_EQ(lumora::Format(u"%d", -1e300), u"-9223372036854775808");
    EXPECT_EQ(lumora::Format(u"%d", std::numeric_limits<double>::quiet_NaN()), u"0");
}
