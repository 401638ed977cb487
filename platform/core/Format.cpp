#include "platform/core/Format.h"

#include <cstdio>
#include <string>

namespace lumora {

long long FormatArg::asSigned() const {
    switch (m_kind) {
    case Kind::Signed: return m_signed;
    case Kind::Unsigned:
    case Kind::Char: return static_cast<long long>(m_unsigned);
    case Kind::Double: return static_cast<long long>(m_double);
    default: return 0;
    }
}

unsigned long long FormatArg::asUnsigned() const {
    switch (m_kind) {
    case Kind::Signed: {
        // A negative value shows as its own width's two's complement, as printf would.
        const auto value = static_cast<unsigned long long>(m_signed);
        return m_size >= 8 ? value : value & ((1ULL << (m_size * 8)) - 1);
    }
    case Kind::Unsigned:
    case Kind::Char: return m_unsigned;
    case Kind::Double: return static_cast<unsigned long long>(static_cast<long long>(m_double));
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

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool leftAlign = false;
    char16_t conversion = 0;
};

bool IsNumberArg(const FormatArg& arg) {
    using K = FormatArg::Kind;
    return arg.kind() == K::Signed || arg.kind() == K::Unsigned || arg.kind() == K::Char || arg.kind() == K::Double;
}

void AppendPadded(std::u16string& out, std::u16string_view text, const Spec& spec) {
    const int pad = spec.width > static_cast<int>(text.size()) ? spec.width - static_cast<int>(text.size()) : 0;
    if (!spec.leftAlign) out.append(static_cast<std::size_t>(pad), u' ');
    out += text;
    if (spec.leftAlign) out.append(static_cast<std::size_t>(pad), u' ');
}

// Numbers go through the C library so that rounding and layout are exactly printf's.
void AppendNumber(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    std::string format = "%" + spec.flags;
    if (spec.width >= 0) format += std::to_string(spec.width);
    if (spec.precision >= 0) format += "." + std::to_string(spec.precision);
    char buffer[512];
    char* text = buffer;
    std::string big;
    auto print = [&](auto value) {
        int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
        if (n >= static_cast<int>(sizeof buffer)) {
            big.resize(static_cast<std::size_t>(n) + 1);
            std::snprintf(big.data(), big.size(), format.c_str(), value);
            text = big.data();
        } else if (n < 0) {
            buffer[0] = 0;
        }
    };
    switch (spec.conversion) {
    case u'd':
    case u'i':
        format += "lld";
        print(arg.asSigned());
        break;
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        format += "ll";
        format += static_cast<char>(spec.conversion);
        print(arg.asUnsigned());
        break;
    default:
        format += static_cast<char>(spec.conversion);
        print(arg.asDouble());
        break;
    }
    for (const char* p = text; *p; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
}

void AppendPointer(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(arg.asUnsigned()));
    std::u16string text(buffer, buffer + std::char_traits<char>::length(buffer));
    AppendPadded(out, text, spec);
}

}  // namespace

std::u16string FormatString(std::u16string_view format, std::span<const FormatArg> args) {
    std::u16string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t next = 0;
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    auto takeInt = [&]() -> int {
        const FormatArg* a = take();
        return a && IsNumberArg(*a) ? static_cast<int>(a->asSigned()) : 0;
    };

    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        const std::size_t start = i++;
        if (i >= format.size()) {
            out += c;
            break;
        }
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        Spec spec;
        for (; i < format.size(); ++i) {
            const char16_t f = format[i];
            if (f != u'-' && f != u'+' && f != u' ' && f != u'#' && f != u'0') break;
            if (f == u'-') spec.leftAlign = true;
            spec.flags += static_cast<char>(f);
        }
        if (i < format.size() && format[i] == u'*') {
            spec.width = takeInt();
            if (spec.width < 0) {
                spec.leftAlign = true;
                spec.flags += '-';
                spec.width = -spec.width;
            }
            ++i;
        } else {
            for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i)
                spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (format[i] - u'0');
        }
        if (i < format.size() && format[i] == u'.') {
            ++i;
            spec.precision = 0;
            if (i < format.size() && format[i] == u'*') {
                spec.precision = takeInt();
                ++i;
            } else {
                for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i)
                    spec.precision = spec.precision * 10 + (format[i] - u'0');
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
                break;
            }
        }
        if (i >= format.size()) {
            out += format.substr(start);
            break;
        }
        spec.conversion = format[i];
        if (spec.width > 100000) spec.width = 100000;
        if (spec.precision > 100000) spec.precision = 100000;
        switch (spec.conversion) {
        case u's':
        case u'S': {
            const FormatArg* a = take();
            if (!a || a->kind() != FormatArg::Kind::Text) {
                if (a && a->kind() == FormatArg::Kind::Pointer) AppendPadded(out, u"(null)", spec);
                break;
            }
            std::u16string_view text = a->text();
            if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < text.size())
                text = text.substr(0, static_cast<std::size_t>(spec.precision));
            AppendPadded(out, text, spec);
            break;
        }
        case u'c':
        case u'C': {
            const FormatArg* a = take();
            if (!a || !IsNumberArg(*a)) break;
            const char16_t ch = static_cast<char16_t>(a->asUnsigned());
            AppendPadded(out, std::u16string_view(&ch, 1), spec);
            break;
        }
        case u'd': case u'i': case u'u': case u'o': case u'x': case u'X':
        case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A': {
            const FormatArg* a = take();
            if (a && IsNumberArg(*a)) AppendNumber(out, spec, *a);
            break;
        }
        case u'p': {
            const FormatArg* a = take();
            if (a) AppendPointer(out, spec, *a);
            break;
        }
        default:
            // Not a conversion: keep the text as written.
            out += format.substr(start, i - start + 1);
            break;
        }
    }
    return out;
}

}  // namespace lumora
