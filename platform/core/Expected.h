#pragma once
// The one result type of the code inside the libraries: a value or an Error.
// The MFC-shaped interfaces turn it into their BOOL, HRESULT or CString*.

#include <cerrno>
#include <string>
#include <utility>
#include <variant>

namespace lumora {

// A failure: the errno value of its cause (EIO when there is none) and one
// line of UTF-8 that names what failed and why ("cannot read a.hhp: ...").
struct Error {
    int code = EIO;
    std::string message;
};

// An errno value with the usual message: "<what>: <strerror(code)>".
Error ErrorFromErrno(int code, std::string what);

template <typename T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Expected(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() & { return std::get<0>(m_state); }
    const T& Value() const& { return std::get<0>(m_state); }
    T&& Value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T&& operator*() && { return std::move(*this).Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const Error& GetError() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool HasValue() const { return !m_failed; }
    explicit operator bool() const { return HasValue(); }
    const Error& GetError() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error;
};

}  // namespace lumora
