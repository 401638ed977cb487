// CVelString's number parsing and fixed-width formatting.

#include "text/CVelString.h"

#include "platform/core/Hooks.h"

#include "text/tests/StringPrinters.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <span>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Shared by the PutDouble and PutDoubleS tables. Both methods have the same signature, but the int
// is the field width for the first and the number of significant digits for the second.
struct DoubleCase {
    double x;
    int width;  // or digits
    char16_t expChar;
    const char16_t* expected;
};

// Formats each case's number with `put` (width or digits, expChar).
void ExpectFormats(std::span<const DoubleCase> cases, void (CVelString::*put)(double, int, WCHAR)) {
    for (const DoubleCase& c : cases) {
        // The old text shows that formatting replaces the content and does not append to it.
        CVelString s(u"old");
        (s.*put)(c.x, c.width, c.expChar);
        EXPECT_EQ(s, c.expected) << c.x << ", " << c.width;
    }
}

TEST(CVelStringFormat, PutDouble) {
    // The result has to fit the width. 1234.5678 in 8 leaves room for three decimals; 123456789
    // has nine digits, so it changes to exponent form, 1.2346E8. If even the shortest form is too
    // long the text is ERR: 1E-300 needs six characters and the width is 5. For -9.96 in 4, one
    // decimal would round to -10.0, which is five characters, so the decimal is dropped. Negative
    // zero loses its sign.
    const DoubleCase cases[] = {
        {1234.5678, 8, u'E', u"1234.568"},
        {123456789.0, 8, u'E', u"1.2346E8"},
        {-0.000123, 8, u'E', u"-1.23E-4"},
        {0.5, 6, u'E', u"0.5000"},
        {123456789.0, 8, u'e', u"1.2346e8"},
        {0.1, 20, u'E', u"0.100000000000000000"},
        {1e20, 8, u'E', u"1.000E20"},
        {9.999, 6, u'E', u" 9.999"},  // b comes from 1.00E+01
        {-1234.5, 8, u'E', u"-1234.50"},
        {-0.0, 8, u'E', u"0.000000"},
        {-1.5e-300, 4, u'E', u"ERR"},
        {1e-300, 5, u'E', u"ERR"},
        {-9.96, 4, u'E', u"-10"},  // rounding carries: a decimal is given up
        {kNaN, 8, u'E', u"NaN"},
        {-kInf, 8, u'E', u"-Inf"},
        {kInf, 8, u'E', u"+Inf"},
    };
    ExpectFormats(cases, &CVelString::PutDouble);
}

// The values lie mostly just below a power of ten, where rounding adds an integer digit and could
// push the text one character past its width.
TEST(CVelStringFormat, DoubleToStringStaysInsideWidthPlusNul) {
    for (const double x : {-9.96, -9.99, 99.99, -99.99, 0.99999, -0.99999, 9.99999, 123.456, -0.05}) {
        for (int width = 4; width <= 9; ++width) {
            WCHAR buffer[16];
            std::fill(std::begin(buffer), std::end(buffer), u'#');
            CVelString::DoubleToString(buffer, x, width);
            const std::u16string text(buffer);
            EXPECT_LE(text.size(), static_cast<std::size_t>(width)) << x << " width " << width;
            // The text may use indexes 0 to width - 1 and the NUL at most index width, so this is
            // the first unit that must stay untouched.
            EXPECT_EQ(buffer[width + 1], u'#') << x << " width " << width;
            // IsFloat accepts surrounding spaces, so padded results pass as well.
            EXPECT_TRUE(text == u"ERR" || CVelString(text).IsFloat()) << lumora::ToUtf8(text);
        }
    }
}

// Widths below 4 are refused with a message box, and the caller's buffer keeps its content. Four
// is also the least that holds "-Inf" or "+Inf".
TEST(CVelStringFormat, DoubleToStringRefusesNarrowWidths) {
    lumora::MessageBoxRecorder boxes;
    WCHAR buffer[8] = u"keep";
    CVelString::DoubleToString(buffer, 1.5, 3);
    EXPECT_EQ(std::u16string(buffer), u"keep");
    // ASSERT stops the test here if there is no message, because the next line reads the first
    // one.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], u"Minimum String Length is 4 for error handling!");
    CVelString s(u"old");
    // PutDouble does not keep the old text when the width is refused; the string ends up empty.
    s.PutDouble(1.5, 2, u'E');
    EXPECT_EQ(s, u"");
}

TEST(CVelStringFormat, PutFloatKeepsEightDigits) {
    CVelString s;
    // 0.1f is really 0.10000000149, which ten decimals would show as 0.1000000015. Keeping eight
    // significant digits first hides that noise.
    s.PutFloat(0.1f, 12, u'E');
    EXPECT_EQ(s, u"0.1000000000");
    s.PutFloat(1234.5f, 8, u'E');
    EXPECT_EQ(s, u"1234.500");
    // Assigning a number formats it at width 8: "2.500000" is eight characters.
    s = 2.5f;
    EXPECT_EQ(s, u"2.500000");
    s = 2.5;
    EXPECT_EQ(s, u"2.500000");
    s.PutFloat(std::numeric_limits<float>::quiet_NaN(), 12, u'E');
    EXPECT_EQ(s, u"NaN");
}

TEST(CVelStringFormat, PutDoubleS) {
    // With at least as many digits as the integer part needs, the number is written plainly;
    // 123456 with 3 digits needs an exponent. Leading zeros do not count as digits, so 0.05
    // becomes 0.0500. 9.999e5 has a mantissa that rounds to 10.0, so it is written as 1.00E6.
    const DoubleCase cases[] = {
        {1234.5678, 4, u'E', u"1235."},
        {1234.5678, 6, u'E', u"1234.57"},
        {123456.0, 3, u'E', u"1.23E5"},
        {-123456.0, 3, u'E', u"-1.23E5"},
        {0.000123, 3, u'e', u"1.23e-4"},
        {0.05, 3, u'E', u"0.0500"},
        {0.5, 3, u'E', u"0.500"},
        {12.3, 2, u'E', u"12"},
        {0.0, 3, u'E', u"0.000"},
        {4.9e-324, 3, u'E', u"0.000"},  // denormal
        {0.001, 3, u'E', u"1.00E-3"},   // a mantissa of 10 moves to the next exponent
        {9.999e5, 3, u'E', u"1.00E6"},
        {kNaN, 3, u'E', u"NaN"},
        {-kInf, 3, u'E', u"-Inf"},
    };
    ExpectFormats(cases, &CVelString::PutDoubleS);
    CVelString s;
    // One third as a float is 0.33333334327. Eight digits leave 0.33333334, and zeros fill up the
    // ten decimals asked for.
    s.PutFloatS(1.0f / 3.0f, 10, u'E');
    EXPECT_EQ(s, u"0.3333333400") << "a float keeps eight significant digits";
}

TEST(CVelStringFormat, Accuracy) {
    struct Case {
        const char16_t* text;
        int digits;
        const char16_t* expected;
    };
    // Digits beyond the count are overwritten with '0', not rounded or removed, so the length
    // stays the same: 123.456789 with 4 becomes 123.400000. Zeros before the first significant
    // digit are not counted, and the exponent keeps its value.
    const Case cases[] = {
        {u"123.456789", 4, u"123.400000"},
        {u"-0.00123456", 2, u"-0.00120000"},
        {u"1.23456E10", 3, u"1.23000E10"},
        {u"1.23456E10", 8, u"1.23456E10"},  // the exponent lies within the digits kept
        {u"#123456", 2, u"#123456"},
        {u"12", 5, u"12"},
    };
    for (const Case& c : cases) {
        CVelString s(c.text);
        s.Accuracy(c.digits, u'E');
        EXPECT_EQ(s, c.expected) << lumora::ToUtf8(c.text);
    }
}

TEST(CVelStringFormat, PutLong) {
    struct Case {
        long value;
        int width;
        const char16_t* expected;
    };
    // Numbers are right-aligned, and one that does not fit gives "Error" rather than a cut number.
    // The sign takes a place: -123456 needs seven. LONG_MIN has no positive counterpart, so it
    // cannot simply be negated; the expected text assumes a 64-bit long.
    const Case cases[] = {
        {-42, 6, u"   -42"},   {0, 4, u"   0"},       {1234567, 6, u"Error"}, {-123456, 6, u"Error"},
        {123456, 6, u"123456"}, {-12345, 6, u"-12345"}, {7, 0, u"Error"},
        {LONG_MIN, 20, u"-9223372036854775808"},
    };
    for (const Case& c : cases) {
        CVelString s(u"old");
        s.PutLong(c.value, c.width);
        EXPECT_EQ(s, c.expected) << c.value;
    }
    CVelString s;
    s.PutInt(-5, 3);
    EXPECT_EQ(s, u" -5");
    // Integer assignment uses width 8 as well, so the text has leading spaces.
    s = 42;
    EXPECT_EQ(s, u"      42");
    s = -42L;
    EXPECT_EQ(s, u"     -42");
}

TEST(CVelStringFormat, IntToString) {
    EXPECT_EQ(CVelString::IntToString(-12), u"-12");
    EXPECT_EQ(CVelString::IntToString(INT_MIN), u"-2147483648");
    // The array's own NUL at index 5 ends the text, since the call writes exactly three units and
    // no terminator. The calls below reuse the buffer and rely on the same NUL.
    WCHAR buffer[6] = u"#####";
    CVelString::IntToString(buffer, 7, 3);
    EXPECT_EQ(std::u16string(buffer), u"  7##") << "no terminator is written";
    // The result tells whether the whole number fitted. 12345 does not fit into three places, so 0
    // is returned and the low digits 345 are left in the buffer.
    EXPECT_EQ(CVelString::LongToString(buffer, 12345, 3), 0);
    EXPECT_EQ(std::u16string(buffer), u"345##") << "the last digits";
    EXPECT_EQ(CVelString::LongToString(buffer, 0, 3), 1);
    EXPECT_EQ(std::u16string(buffer), u"  0##");
    EXPECT_EQ(CVelString::LongToString(buffer, 105, 3), 1);
    EXPECT_EQ(std::u16string(buffer), u"105##");
}

TEST(CVelStringParse, StringToNumber) {
    struct Case {
        const char16_t* text;
        int radix;
        long expected;
    };
    // -1 reports an error but is also the value of "-1", so the result alone does not tell them
    // apart. Empty text gives 0, while null gives -1. Leading spaces are skipped and trailing ones
    // are refused. Radix 0 takes the base from the prefix, so "017" is octal, 15. A value too
    // large is held at LONG_MAX.
    const Case cases[] = {
        {nullptr, 10, -1}, {u"", 10, 0},      {u"123", 10, 123}, {u"12a", 10, -1},  {u"-1", 10, -1},
        {u" 42", 10, 42},  {u"42 ", 10, -1},  {u"ff", 16, 255},  {u"0x1F", 16, 31}, {u"0x", 16, -1},
        {u"z", 36, 35},    {u"017", 0, 15},   {u"+8", 10, 8},    {u"8", 1, -1},     {u"-", 10, -1},
        {u"99999999999999999999", 10, LONG_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVelString::StringToNumber(c.text, c.radix), c.expected) << (c.text ? lumora::ToUtf8(c.text) : "null");
    // The number fits a 64-bit long but not an int, so it is held at INT_MAX.
    EXPECT_EQ(CVelString::StringToInt(u"99999999999"), INT_MAX);
    EXPECT_EQ(CVelString::StringToInt(u"-17"), -17);
    EXPECT_EQ(CVelString::StringToHex(u"7fffffff"), 0x7fffffff);
    EXPECT_EQ(CVelString::StringToHex(u"G"), -1);
}

// The second argument is the most characters to read. Reading also stops at the first character
// that cannot belong to the number, so trailing text is allowed here, and text without a number
// gives 0, not the -1 of the forms without a count.
TEST(CVelStringParse, ScannedNumbers) {
    EXPECT_EQ(CVelString::StringToInt(u"  42abc", 7), 42);
    EXPECT_EQ(CVelString::StringToInt(u"12345", 3), 123);
    EXPECT_EQ(CVelString::StringToInt(u"abc", 3), 0);
    EXPECT_EQ(CVelString::StringToInt(u"-7", 2), -7);
    EXPECT_EQ(CVelString::StringToInt(u"12", 99), 12) << "stops at the terminator";
    // StringToLong answers a count of 32 with 0, although StringToInt above takes 99.
    EXPECT_EQ(CVelString::StringToLong(u"123", 32), 0);
    EXPECT_EQ(CVelString::StringToLong(u"123456", 4), 1234);
    EXPECT_DOUBLE_EQ(CVelString::StringToDouble(u"1.5E-3", 6), 0.0015);
    EXPECT_DOUBLE_EQ(CVelString::StringToDouble(u"  -2.5x", 7), -2.5);
    EXPECT_DOUBLE_EQ(CVelString::StringToDouble(u"+.5", 3), 0.5);
    EXPECT_EQ(CVelString::StringToDouble(u"abc", 3), 0.0);
    // Overflow gives infinity and underflow gives 0.
    EXPECT_EQ(CVelString::StringToDouble(u"1e999", 5), kInf);
    EXPECT_EQ(CVelString::StringToDouble(u"1e-999", 6), 0.0);
    EXPECT_FLOAT_EQ(CVelString::StringToFloat(u"3.25", 4), 3.25f);
    // 1e300 fits a double and becomes infinity only in the step down to float.
    EXPECT_EQ(CVelString::StringToFloat(u"1e300", 5), std::numeric_limits<float>::infinity());

    CVelString s(u"1.5-3");
    // GetDouble changes the string it reads: the missing exponent letter is put in, and "1.5-3" is
    // then read as 0.0015.
    EXPECT_DOUBLE_EQ(s.GetDouble(), 0.0015);
    EXPECT_EQ(s, u"1.5E-3");
    s = u" 77 ";
    EXPECT_EQ(s.GetInt(), 77);
    EXPECT_EQ(s.GetLong(), 77);
    s = u"2.5";
    EXPECT_FLOAT_EQ(s.GetFloat(), 2.5f);
}

struct EditCase {
    const char16_t* text;
    const char16_t* expected;
};

// Applies `edit` to each case's text and compares the result.
template <typename Edit>
void ExpectEdits(std::span<const EditCase> cases, Edit edit) {
    for (const EditCase& c : cases) {
        CVelString s(c.text);
        // The edit has to take the string by reference, since the check below looks at this same
        // object.
        edit(s);
        EXPECT_EQ(s, c.expected) << lumora::ToUtf8(c.text);
    }
}

TEST(CVelStringParse, TestExp) {
    // A sign directly behind a digit is taken as an exponent without its letter. A sign at the
    // start, behind a space or behind an existing letter is left alone, and so is one at index 1:
    // "1+2" stays while "12+3" becomes 12E+3.
    const EditCase cases[] = {
        {u"1.5-3", u"1.5E-3"}, {u"1.5E-3", u"1.5E-3"}, {u"1.5e+3", u"1.5e+3"}, {u"1.5 -3", u"1.5 -3"},
        {u"-1.5", u"-1.5"},     {u"1+2", u"1+2"},       {u"12+3", u"12E+3"},    {u"", u""},
    };
    ExpectEdits(cases, [](CVelString& s) { s.TestExp(); });
}

TEST(CVelStringFormat, UsCur) {
    // The result has two decimals and no padding. Amounts that are negative or round to 0.00, and
    // text without a number, give an empty string. "1.5-1" is read as 1.5E-1, hence 0.15.
    const EditCase cases[] = {
        {u"12.345", u"12.35"}, {u"0.004", u""}, {u"-5", u""},       {u"1234567.891", u"1234567.89"},
        {u"1.5-1", u"0.15"},   {u"abc", u""},   {u"  7", u"7.00"},
    };
    ExpectEdits(cases, [](CVelString& s) { s.UsCur(); });
}

TEST(CVelStringParse, IsIntAndIsFloat) {
    struct Case {
        const char16_t* text;
        BOOL isInt;
        BOOL isFloat;
    };
    // Surrounding spaces are accepted and inner ones are not. A float needs a digit on at least
    // one side of the point, and digits behind an exponent letter. The integers accepted here
    // count as floats too; the hexadecimal form is neither.
    const Case cases[] = {
        {u"42", TRUE, TRUE},     {u" -7 ", TRUE, TRUE},  {u"3.14", FALSE, TRUE}, {u".5", FALSE, TRUE},
        {u"5.", FALSE, TRUE},    {u"1e5", FALSE, TRUE},  {u"-1.5E-3", FALSE, TRUE}, {u"abc", FALSE, FALSE},
        {u"", FALSE, FALSE},     {u"1.2.3", FALSE, FALSE}, {u".", FALSE, FALSE},  {u"1e", FALSE, FALSE},
        {u"+", FALSE, FALSE},    {u"1 2", FALSE, FALSE},  {u"0x10", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        const CVelString s(c.text);
        EXPECT_EQ(s.IsInt(), c.isInt) << lumora::ToUtf8(c.text);
        EXPECT_EQ(s.IsFloat(), c.isFloat) << lumora::ToUtf8(c.text);
    }
}

}  // namespace
