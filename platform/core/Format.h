#pragma once
// Type-safe printf formatting for UTF-16 text.
//
// The conversions keep printf's meaning for flags, width, precision and '*'
// (%s %c %d %i %u %o %x %X %f %F %e %E %g %G %p %%, with the h, l, ll, I64, z
// length modifiers accepted and ignored). Each argument carries its own type:
// %s takes text, numbers convert to the number the conversion asks for, and an
// argument of the wrong kind or a missing one writes nothing.

#include "platform/core/WinTypes.h"

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace lumora {

template <typename T>
concept HasTextView = requires(const T& t) {
    { t.View() } -> std::convertible_to<std::u16string_view>;
};

class FormatArg {
public:
    enum class Kind { None, Signed, Unsigned, Char, Double, Text, Pointer };

    FormatArg() = default;
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, bool>)
    FormatArg(T value)  // NOLINT
        : m_kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), m_size(sizeof(T) < 4 ? 4 : sizeof(T)) {
        if constexpr (std::is_signed_v<T>) m_signed = value;
        else m_unsigned = value;
    }
    template <typename T>
        requires std::is_enum_v<T>
    FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}  // NOLINT
    FormatArg(bool value) : m_kind(Kind::Signed), m_signed(value ? 1 : 0) {}  // NOLINT
    FormatArg(char16_t ch) : m_kind(Kind::Char), m_unsigned(ch) {}  // NOLINT
    FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}  // NOLINT
    FormatArg(float value) : m_kind(Kind::Double), m_double(value) {}  // NOLINT
    FormatArg(long double value) : m_kind(Kind::Double), m_double(static_cast<double>(value)) {}  // NOLINT
    FormatArg(const char16_t* text) : m_kind(text ? Kind::Text : Kind::Pointer), m_text(text ? text : u"") {}  // NOLINT
    FormatArg(char16_t* text) : FormatArg(static_cast<const char16_t*>(text)) {}  // NOLINT
    FormatArg(std::u16string_view text) : m_kind(Kind::Text), m_text(text) {}  // NOLINT
    FormatArg(const std::u16string& text) : m_kind(Kind::Text), m_text(text) {}  // NOLINT
    template <HasTextView T>
    FormatArg(const T& text) : m_kind(Kind::Text), m_text(text.View()) {}  // NOLINT
    FormatArg(const void* pointer) : m_kind(Kind::Pointer), m_pointer(pointer) {}  // NOLINT

    Kind kind() const { return m_kind; }
    int size() const { return m_size; }
    long long asSigned() const;
    unsigned long long asUnsigned() const;
    double asDouble() const;
    std::u16string_view text() const { return m_text; }
    const void* pointer() const { return m_pointer; }

private:
    Kind m_kind = Kind::None;
    int m_size = 8;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_double = 0;
    std::u16string_view m_text;
    const void* m_pointer = nullptr;
};

std::u16string FormatString(std::u16string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::u16string Format(std::u16string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatString(format, std::span(list, sizeof...(Args)));
}

}  // namespace lumora
