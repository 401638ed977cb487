#pragma once
// Little-endian integers in byte buffers, as the binary formats (type
// libraries, PE images, compiled help, shared string blocks) store them.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lumora {

// The integer in the sizeof(T) bytes at `bytes`; the caller has checked they are there.
template <std::unsigned_integral T>
constexpr T LoadLittleEndian(const std::uint8_t* bytes) {
    T value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>(value << 8 | bytes[i]);
    return value;
}

template <std::unsigned_integral T>
constexpr void StoreLittleEndian(std::uint8_t* bytes, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The integer at `pos`, or nothing when the bytes end before it.
template <std::unsigned_integral T>
constexpr std::optional<T> ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t pos) {
    if (pos > bytes.size() || sizeof(T) > bytes.size() - pos) return std::nullopt;
    return LoadLittleEndian<T>(bytes.data() + pos);
}

template <std::unsigned_integral T>
std::optional<T> ReadLittleEndian(std::string_view bytes, std::size_t pos) {
    return ReadLittleEndian<T>(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), pos);
}

}  // namespace lumora
