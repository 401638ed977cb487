#pragma once
// A fast hash of a text's code units, for tables held in memory: eight bytes
// at a time, each folded in by a 128-bit multiply. Its values are not kept
// anywhere and may change.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumora {

namespace detail {
constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

inline std::uint64_t FoldedMultiply(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}
}  // namespace detail

inline std::uint64_t HashText(std::u16string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size() * sizeof(char16_t);
    std::uint64_t hash = detail::kHashMultiplier ^ left;
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        hash = detail::FoldedMultiply(hash ^ word, detail::kHashMultiplier);
    }
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, left);
        hash = detail::FoldedMultiply(hash ^ word, detail::kHashMultiplier);
    }
    return detail::FoldedMultiply(hash, detail::kHashMultiplier ^ 0xA0761D6478BD642Full);
}

}  // namespace lumora
