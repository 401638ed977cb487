/*
 * Formats UTF-16 text from a printf-style string and typed arguments. FormatString copies plain
 * text, parses each conversion into a Conversion and takes arguments from left to right, '*' sizes
 * before the value they apply to. Text and characters are padded here, while numbers go to
 * snprintf with a narrow format rebuilt from the parsed parts. The FormatArg accessors convert
 * between number kinds, so the value handed to snprintf has the type its format names. Sizes are
 * bounded while parsing, which the int arithmetic on them relies on.
 */
#include "platform/core/Format.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace lumora {

namespace {

// A double outside long long's range converts to the nearest end of it; NaN gives 0.
long long DoubleToSigned(double value) {
    // 2^63 is exact as a double but the largest long long, 2^63 - 1, is not, so the upper test is
    // >=. -2^63 itself fits and passes the lower test. Casting a value outside the range would be
    // undefined.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!(value == value)) return 0;
    if (value >= kLimit) return std::numeric_limits<long long>::max();
    if (value < -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

// Widths and precisions beyond this are taken as this: more is never useful and
// the digits of a larger one would overflow an int.
constexpr int kMaxFieldSize = 100000;

// Keeps the sign, since a negative '*' width means left alignment and a negative precision means
// none. The bound also lets the caller negate the result without overflow.
int ClampFieldSize(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -kMaxFieldSize, kMaxFieldSize));
}

// Reads the decimal digits at format[i], moving i past them; the value saturates.
int ReadFieldSize(std::u16string_view format, std::size_t& i) {
    int value = 0;
    // Capped at each digit, so the sum before the cap is at most 1000009 however long the run is.
    // The remaining digits are still consumed, or they would be read as the specifier.
    for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i)
        value = std::min(value * 10 + (format[i] - u'0'), kMaxFieldSize);
    return value;
}

}  // namespace

// An unsigned value above the signed range keeps its bits, so the largest one reads as -1. Text,
// pointers and an empty argument give 0.
long long FormatArg::asSigned() const {
    switch (m_kind) {
    case Kind::Signed: return m_signed;
    case Kind::Unsigned:
    case Kind::Char: return static_cast<long long>(m_unsigned);
    case Kind::Double: return DoubleToSigned(m_double);
    default: return 0;
    }
}

unsigned long long FormatArg::asUnsigned() const {
    switch (m_kind) {
    case Kind::Signed: {
        // A negative value shows as its own width's two's complement, as printf would.
        const auto value = static_cast<unsigned long long>(m_signed);
        // An int of -1 has size 4, so the mask leaves 0xFFFFFFFF rather than sixteen F digits.
        // Size 8 must skip the mask, because a shift by 64 is undefined.
        return m_size >= 8 ? value : value & ((1ULL << (m_size * 8)) - 1);
    }
    case Kind::Unsigned:
    case Kind::Char: return m_unsigned;
    // Passing through the signed conversion gives negative doubles a defined result: -1.0 sets all
    // 64 bits.
    case Kind::Double: return static_cast<unsigned long long>(DoubleToSigned(m_double));
    case Kind::Pointer: return reinterpret_cast<std::uintptr_t>(m_pointer);
    default: return 0;
    }
}

double FormatArg::asDouble() const {
    switch (m_kind) {
    case Kind::Signed: return static_cast<double>(m_signed);
    case Kind::Unsigned:
    case Kind::Char: return static_cast<double>(m_unsigned);
    case Kind::Double: return m_double;
    default: return 0;
    }
}

namespace {

// One parsed conversion. A width or precision of -1 means none was given, which differs from 0:
// "%.0f" rounds to a whole number, "%f" prints six decimals.
struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool leftAlign = false;
    char16_t specifier = 0;
};

bool IsNumberArg(const FormatArg& arg) {
    using K = FormatArg::Kind;
    return arg.kind() == K::Signed || arg.kind() == K::Unsigned || arg.kind() == K::Char || arg.kind() == K::Double;
}

// Width counts UTF-16 units, and text that reaches it is written whole: "ab" in width 5 gets three
// spaces. Padding is with spaces even when the flags hold '0'.
void AppendPadded(std::u16string& out, std::u16string_view text, const Conversion& conversion) {
    const int pad = conversion.width > static_cast<int>(text.size()) ? conversion.width - static_cast<int>(text.size()) : 0;
    if (!conversion.leftAlign) out.append(static_cast<std::size_t>(pad), u' ');
    out += text;
    if (conversion.leftAlign) out.append(static_cast<std::size_t>(pad), u' ');
}

// Numbers go through the C library so that rounding and layout are exactly printf's.
void AppendNumber(std::u16string& out, const Conversion& conversion, const FormatArg& arg) {
    std::string format = "%" + conversion.flags;
    if (conversion.width >= 0) format += std::to_string(conversion.width);
    if (conversion.precision >= 0) format += "." + std::to_string(conversion.precision);
    char buffer[512];
    char* text = buffer;
    std::string big;
    // Sees format by reference, so each case below must append its length and specifier before
    // calling this.
    auto print = [&](auto value) {
        int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
        // snprintf returns the full length without the terminator, so 511 characters still fit and
        // 512 need the second pass into a buffer of n + 1.
        if (n >= static_cast<int>(sizeof buffer)) {
            big.resize(static_cast<std::size_t>(n) + 1);
            std::snprintf(big.data(), big.size(), format.c_str(), value);
            text = big.data();
        } else if (n < 0) {
            buffer[0] = 0;
        }
    };
    switch (conversion.specifier) {
    case u'd':
    case u'i':
        // asSigned returns a long long, so the format must say ll whatever modifier the caller
        // wrote.
        format += "lld";
        print(arg.asSigned());
        break;
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        format += "ll";
        format += static_cast<char>(conversion.specifier);
        print(arg.asUnsigned());
        break;
    default:
        format += static_cast<char>(conversion.specifier);
        print(arg.asDouble());
        break;
    }
    for (const char* p = text; *p; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
}

// Writes sixteen upper-case digits without a 0x prefix. Only width and left alignment apply;
// precision and the other flags are ignored.
void AppendPointer(std::u16string& out, const Conversion& conversion, const FormatArg& arg) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(arg.asUnsigned()));
    std::u16string text(buffer, buffer + std::char_traits<char>::length(buffer));
    AppendPadded(out, text, conversion);
}

}  // namespace

std::u16string FormatString(std::u16string_view format, std::span<const FormatArg> args) {
    std::u16string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t next = 0;
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    // An argument that is no number is used up all the same and counts as size 0, as does a
    // missing one.
    auto takeFieldSize = [&]() -> int {
        const FormatArg* a = take();
        return a && IsNumberArg(*a) ? ClampFieldSize(a->asSigned()) : 0;
    };

    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        // Remembers where the '%' stands, so that an unfinished or unknown conversion can be
        // copied out as written.
        const std::size_t start = i++;
        if (i >= format.size()) {
            out += c;
            break;
        }
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        Conversion conversion;
        for (; i < format.size(); ++i) {
            const char16_t f = format[i];
            if (f != u'-' && f != u'+' && f != u' ' && f != u'#' && f != u'0') break;
            // '-' is recorded twice: leftAlign serves AppendPadded, and the flags string serves
            // snprintf. The negative '*' width below must set both as well.
            if (f == u'-') conversion.leftAlign = true;
            conversion.flags += static_cast<char>(f);
        }
        if (i < format.size() && format[i] == u'*') {
            conversion.width = takeFieldSize();
            if (conversion.width < 0) {
                conversion.leftAlign = true;
                conversion.flags += '-';
                conversion.width = -conversion.width;
            }
            ++i;
        } else if (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
            conversion.width = ReadFieldSize(format, i);
        }
        if (i < format.size() && format[i] == u'.') {
            ++i;
            conversion.precision = 0;
            if (i < format.size() && format[i] == u'*') {
                // A negative value stays negative here and so counts as no precision, as the later
                // tests ask for >= 0.
                conversion.precision = takeFieldSize();
                ++i;
            } else {
                conversion.precision = ReadFieldSize(format, i);
            }
        }
        // Length modifiers say nothing here: the argument knows its own type.
        while (i < format.size()) {
            const char16_t m = format[i];
            if (m == u'h' || m == u'l' || m == u'L' || m == u'z' || m == u'j' || m == u't' || m == u'w') {
                ++i;
            } else if (m == u'I' && format.substr(i, 3) == u"I64") {
                i += 3;
            } else if (m == u'I' && format.substr(i, 3) == u"I32") {
                i += 3;
            } else {
                // An 'I' without 64 or 32 after it is no modifier; it becomes the specifier and
                // ends in the default case.
                break;
            }
        }
        if (i >= format.size()) {
            out += format.substr(start);
            break;
        }
        conversion.specifier = format[i];
        switch (conversion.specifier) {
        case u's':
        case u'S': {
            // The argument is taken before its kind is checked, so one of the wrong kind writes no
            // text of its own but later conversions still get theirs.
            const FormatArg* a = take();
            if (!a || a->kind() != FormatArg::Kind::Text) {
                // A null char16_t pointer arrives as Kind::Pointer, which is how it comes to print
                // "(null)".
                if (a && a->kind() == FormatArg::Kind::Pointer) AppendPadded(out, u"(null)", conversion);
                break;
            }
            std::u16string_view text = a->text();
            if (conversion.precision >= 0 && static_cast<std::size_t>(conversion.precision) < text.size())
                text = text.substr(0, static_cast<std::size_t>(conversion.precision));
            AppendPadded(out, text, conversion);
            break;
        }
        case u'c':
        case u'C': {
            const FormatArg* a = take();
            if (!a || !IsNumberArg(*a)) break;
            // A number is cut to its low 16 bits, one UTF-16 unit: 0x10041 writes 'A'.
            const char16_t ch = static_cast<char16_t>(a->asUnsigned());
            AppendPadded(out, std::u16string_view(&ch, 1), conversion);
            break;
        }
        case u'd': case u'i': case u'u': case u'o': case u'x': case u'X':
        case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A': {
            const FormatArg* a = take();
            if (a && IsNumberArg(*a)) AppendNumber(out, conversion, *a);
            break;
        }
        case u'p': {
            const FormatArg* a = take();
            if (a) AppendPointer(out, conversion, *a);
            break;
        }
        // "%n" ends here too, so it never reaches snprintf. No value is taken for it, though a '*'
        // before it has used up its own argument.
        default:
            // Not a conversion: keep the text as written.
            out += format.substr(start, i - start + 1);
            break;
        }
    }
    return out;
}

}  // namespace lumora
