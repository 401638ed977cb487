// CVelString's number parsing and fixed-width number formatting.

#include "text/CVelString.h"

#include "platform/core/Hooks.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

namespace {

using View16 = std::u16string_view;

bool IsBlank(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }
bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

View16 SkipBlanks(View16 text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

View16 TrimBlanks(View16 text) {
    text = SkipBlanks(text);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The first `length` (at most `limit`) characters of a NUL-terminated text.
View16 Window(const WCHAR* text, int length, int limit) {
    if (!text || length <= 0) return {};
    const auto most = static_cast<std::size_t>(std::min(length, limit));
    std::size_t size = 0;
    while (size < most && text[size]) ++size;
    return {text, size};
}

int DigitValue(char16_t ch) {
    if (IsDigit(ch)) return ch - u'0';
    if (ch >= u'a' && ch <= u'z') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'Z') return ch - u'A' + 10;
    return 99;
}

struct ParsedLong {
    long value = 0;
    std::size_t consumed = 0;  // 0: nothing was read
};

// strtol: white space, a sign, a "0x" prefix for radix 16 (radix 0 finds
// the radix from the prefix), digits; the value saturates on overflow.
ParsedLong ParseLong(View16 text, int radix) {
    ParsedLong result;
    if (radix != 0 && (radix < 2 || radix > 36)) return result;
    const View16 body = SkipBlanks(text);
    std::size_t i = text.size() - body.size();
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    const bool hexPrefix = i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X');
    if ((radix == 0 || radix == 16) && hexPrefix && i + 2 < text.size() && DigitValue(text[i + 2]) < 16) {
        radix = 16;
        i += 2;
    } else if (radix == 0) {
        radix = i < text.size() && text[i] == u'0' ? 8 : 10;
    }
    unsigned long long magnitude = 0;
    const unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(LONG_MIN) : LONG_MAX;
    const auto base = static_cast<unsigned long long>(radix);
    const std::size_t firstDigit = i;
    for (; i < text.size() && DigitValue(text[i]) < radix; ++i) {
        const auto digit = static_cast<unsigned long long>(DigitValue(text[i]));
        magnitude = magnitude > (limit - digit) / base ? limit : magnitude * base + digit;
    }
    if (i == firstDigit) return result;
    result.consumed = i;
    result.value = negative ? static_cast<long>(0ULL - magnitude) : static_cast<long>(magnitude);
    return result;
}

int ClampToInt(long value) { return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)); }

// Reads a real number as scanf's %f does (white space first); 0 when there is none.
double ScanDouble(View16 text) {
    text = SkipBlanks(text);
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t ch : text) {
        if (ch >= 0x80) break;
        narrow += static_cast<char>(ch);
    }
    const char* first = narrow.data();
    const char* const last = narrow.data() + narrow.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) negative = *first++ == '-';
    if (first != last && (*first == '+' || *first == '-')) return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (end == first) return 0;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero, as strtod gives.
        const char* exponent = std::find_if(first, end, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = exponent != end && exponent + 1 != end && exponent[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

// The last digits of magnitude, right-aligned in `out`, leading zeros as
// spaces (the last digit stays); true when every digit fitted.
bool WriteDigits(std::span<WCHAR> out, unsigned long long magnitude) {
    for (std::size_t i = out.size(); i > 0; --i) {
        out[i - 1] = static_cast<WCHAR>(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    for (std::size_t i = 0; i + 1 < out.size() && out[i] == u'0'; ++i) out[i] = u' ';
    return !out.empty() && magnitude == 0;
}

unsigned long long Magnitude(long value) {
    return value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
}

// The decimal exponent of x as "%.2E" writes it, after rounding to three digits.
int DecimalExponent(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2E", x);
    const char* e = std::strchr(text, 'E');
    return e ? std::atoi(e + 1) : 0;
}

const CString* NonFiniteText(double x) {
    if (std::isnan(x)) return &CVelString::m_csNAN;
    if (std::isinf(x)) return x < 0 ? &CVelString::m_csNINF : &CVelString::m_csPINF;
    return nullptr;
}

// The exponential form: mantissa digits are dropped until the text fits.
std::u16string ExponentialForm(double x, int width) {
    std::u16string text = x >= 0 ? lumora::Format(u"%*.*E", width, std::max(width - 4, 0), x)
                                 : lumora::Format(u"%*.*E", width - 1, std::max(width - 5, 0), x);
    std::size_t e = text.find(u'E');
    if (e == std::u16string::npos) return u"ERR";
    std::size_t digits = e + 1;
    if (digits < text.size() && (text[digits] == u'+' || text[digits] == u'-')) ++digits;
    while (text.size() - digits > 1 && text[digits] == u'0') text.erase(digits, 1);
    if (text[e + 1] == u'+') text.erase(e + 1, 1);
    while (text.size() > static_cast<std::size_t>(width) && e >= 4) text.erase(--e, 1);
    return text.size() > static_cast<std::size_t>(width) ? std::u16string(u"ERR") : text;
}

// The fixed form; a decimal is given up when rounding carries into a new
// leading digit, so that the text stays within width. Empty when it cannot.
std::u16string FixedForm(double x, int width, int b) {
    int field = width;
    int precision;
    if (x < 0) {
        field = width - 1;
        precision = width - b - 3;
    } else if (x < 1) {
        precision = width - 2;
    } else {
        precision = width - b - 2;
    }
    for (precision = std::max(precision, 0);; --precision) {
        std::u16string text = lumora::Format(u"%*.*f", field, precision, x);
        if (text.size() <= static_cast<std::size_t>(width)) return text;
        if (precision == 0) return {};
    }
}

std::u16string NumberInWidth(double x, int width) {
    if (const CString* text = NonFiniteText(x)) return text->Str();
    if (x == 0) x = 0;  // no "-0.000"
    const int b = std::abs(DecimalExponent(x));
    const bool exponential = (x >= 0 && b + 3 > width) || (x < 0 && b + 4 > width) || (b > 2 && std::fabs(x) < 1);
    if (!exponential) {
        std::u16string fixed = FixedForm(x, width, b);
        if (!fixed.empty()) return fixed;
    }
    return ExponentialForm(x, width);
}

// x times 10 to the power -e, exact for the powers a double holds exactly.
double ScaleByPowerOfTen(double x, int e) {
    return e >= 0 ? x / std::pow(10.0, e) : x * std::pow(10.0, -e);
}

}  // namespace

// ---- Parsing ----

long CVelString::StringToNumber(const WCHAR* text, int radix) {
    if (!text) return -1;
    const View16 view(text, static_cast<std::size_t>(lumora::WideLength(text)));
    if (view.empty()) return 0;
    const ParsedLong parsed = ParseLong(view, radix);
    return parsed.consumed == view.size() ? parsed.value : -1;
}

int CVelString::StringToInt(const WCHAR* text) { return ClampToInt(StringToNumber(text, 10)); }

int CVelString::StringToHex(const WCHAR* text) { return ClampToInt(StringToNumber(text, 16)); }

int CVelString::StringToInt(const WCHAR* text, int length) {
    return ClampToInt(ParseLong(Window(text, length, 32), 10).value);
}

long CVelString::StringToLong(const WCHAR* text, int length) {
    if (length > 31) return 0;
    return ParseLong(Window(text, length, 31), 10).value;
}

float CVelString::StringToFloat(const WCHAR* text, int length) {
    const double value = StringToDouble(text, length);
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

double CVelString::StringToDouble(const WCHAR* text, int length) { return ScanDouble(Window(text, length, 32)); }

int CVelString::GetInt() const { return StringToInt(GetString(), GetLength()); }

long CVelString::GetLong() const { return StringToLong(GetString(), GetLength()); }

float CVelString::GetFloat() {
    TestExp();
    return StringToFloat(GetString(), GetLength());
}

double CVelString::GetDouble() {
    TestExp();
    return StringToDouble(GetString(), GetLength());
}

void CVelString::TestExp() {
    const int sign = std::max(ReverseFind(u'-'), ReverseFind(u'+'));
    if (sign < 2) return;
    const WCHAR before = GetAt(sign - 1);
    if (before != u' ' && before != u'E' && before != u'e') Str().insert(static_cast<std::size_t>(sign), 1, u'E');
}

namespace {

// Skips a sign and a run of digits; returns the number of digits.
std::size_t SkipSignedDigits(View16& text) {
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) text.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    text.remove_prefix(digits);
    return digits;
}

}  // namespace

BOOL CVelString::IsInt() const {
    View16 text = TrimBlanks(View());
    return SkipSignedDigits(text) > 0 && text.empty();
}

BOOL CVelString::IsFloat() const {
    View16 text = TrimBlanks(View());
    std::size_t digits = SkipSignedDigits(text);
    if (!text.empty() && text.front() == u'.') {
        text.remove_prefix(1);
        while (!text.empty() && IsDigit(text.front())) {
            text.remove_prefix(1);
            ++digits;
        }
    }
    if (digits == 0) return FALSE;
    if (!text.empty() && (text.front() == u'E' || text.front() == u'e')) {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
            text.remove_prefix(1);
        }
        std::size_t exponentDigits = 0;
        while (!text.empty() && IsDigit(text.front())) {
            text.remove_prefix(1);
            ++exponentDigits;
        }
        if (exponentDigits == 0) return FALSE;
    }
    return text.empty();
}

// ---- Formatting ----

CVelString& CVelString::operator=(double x) {
    PutDouble(x, 8, u'E');
    return *this;
}

CVelString& CVelString::operator=(float x) {
    PutFloat(x, 8, u'E');
    return *this;
}

CVelString& CVelString::operator=(int value) {
    PutLong(value, 8);
    return *this;
}

CVelString& CVelString::operator=(long value) {
    PutLong(value, 8);
    return *this;
}

void CVelString::IntToString(WCHAR* buffer, int value, int width) { LongToString(buffer, value, width); }

int CVelString::LongToString(WCHAR* buffer, long value, int width) {
    if (!buffer || width <= 0) return 0;
    const bool fitted = WriteDigits(std::span(buffer, static_cast<std::size_t>(width)), Magnitude(value));
    return fitted && value >= 0 ? 1 : 0;
}

CString CVelString::IntToString(int value) { return CString(lumora::Format(u"%d", value)); }

void CVelString::PutLong(long value, int width) {
    Empty();
    std::u16string text(static_cast<std::size_t>(std::max(width, 0)), u' ');
    if (!WriteDigits(text, Magnitude(value))) {
        SetText(u"Error");
        return;
    }
    if (value < 0) {
        const std::size_t firstDigit = text.find_first_not_of(u' ');
        if (firstDigit == 0) {
            SetText(u"Error");
            return;
        }
        text[firstDigit - 1] = u'-';
    }
    SetText(std::move(text));
}

void CVelString::PutInt(int value, int width) { PutLong(value, width); }

void CVelString::DoubleToString(WCHAR* buffer, double x, int width) {
    if (width < 4) {
        AfxMessageBox(CString(u"Minimum String Length is 4 for error handling!"), MB_OK);
        return;
    }
    if (!buffer) return;
    const std::u16string text = NumberInWidth(x, width);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
}

void CVelString::PutDouble(double x, int width, WCHAR expChar) {
    Empty();
    if (const CString* text = NonFiniteText(x)) {
        SetText(text->Str());
        return;
    }
    std::u16string buffer(static_cast<std::size_t>(std::max(width, 0)) + 1, u'\0');
    DoubleToString(buffer.data(), x, width);
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    const std::size_t e = buffer.find(u'E', 1);
    if (e != std::u16string::npos && expChar != u'E') buffer[e] = expChar;
    SetText(std::move(buffer));
    if (width >= 17) Accuracy(16, expChar);
}

void CVelString::PutFloat(float x, int width, WCHAR expChar) {
    PutDouble(x, width, expChar);
    if (std::isfinite(x) && width > 8) Accuracy(8, expChar);
}

void CVelString::PutDoubleS(double x, int digits, WCHAR expChar) {
    Empty();
    if (const CString* text = NonFiniteText(x)) {
        SetText(text->Str());
        return;
    }
    digits = std::max(digits, 1);
    if (std::fpclassify(x) != FP_NORMAL) {
        Format(u"%.*f", digits, 0.0);
        Accuracy(16, expChar);
        return;
    }
    const double magnitude = std::fabs(x);
    int e = static_cast<int>(std::trunc(std::log10(magnitude)));
    if (magnitude < 1) --e;
    if (e > digits - 1 || e < -2) {
        // A mantissa that rounds to 10 (exact powers of ten below 1, or
        // 9.99... rounding up) moves to the next exponent.
        std::u16string mantissa = lumora::Format(u"%.*f", digits - 1, ScaleByPowerOfTen(x, e));
        if (mantissa.starts_with(u"10") || mantissa.starts_with(u"-10"))
            mantissa = lumora::Format(u"%.*f", digits - 1, ScaleByPowerOfTen(x, ++e));
        Format(u"%s%c%d", mantissa, expChar, e);
    } else if (e == digits - 1 && e > 1) {
        Format(u"%.0f.", x);
    } else {
        Format(u"%.*f", std::max(digits - e - 1, 0), x);
    }
}

void CVelString::PutFloatS(float x, int digits, WCHAR expChar) {
    PutDoubleS(x, digits, expChar);
    if (std::isfinite(x) && digits > 8) Accuracy(8, expChar);
}

void CVelString::Accuracy(int digits, WCHAR expChar) {
    std::u16string& s = Str();
    if (s.starts_with(u'#')) return;
    std::size_t i = 0;
    for (; i < s.size() && (s[i] == u'0' || s[i] == u'-' || s[i] == u'.'); ++i)
        if (s[i] == expChar) return;
    for (int n = 0; n < digits && i < s.size(); ++n, ++i)
        if (s[i] == expChar) return;
    const std::size_t point = s.find(u'.');
    if (point != std::u16string::npos && static_cast<long>(point) > static_cast<long>(i) - digits && point < i) ++i;
    for (; i < s.size() && s[i] != expChar; ++i)
        if (s[i] != u'.') s[i] = u'0';
}

void CVelString::UsCur() {
    TestExp();
    const double value = StringToDouble(GetString(), GetLength()) + 0.001;
    if (!(value >= 0.01)) {
        Empty();
        return;
    }
    Format(u"%14.2f", value);
    CString::Trim();
}
