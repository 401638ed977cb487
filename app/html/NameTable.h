#pragma once
// A small fixed map from tag or attribute names to numbers, for a lookup on
// every tag of a page without hashing whole strings.

#include <array>
#include <cstddef>
#include <string_view>

namespace lumora::html {

class NameTable {
public:
    // `value` is not 0; `name` is not empty and outlives the table. At most kSlots / 2 names.
    void Add(std::string_view name, int value) {
        std::size_t slot = SlotOf(name);
        while (m_slots[slot].value) slot = (slot + 1) % kSlots;
        m_slots[slot] = {name, value};
    }
    // 0 when the name is not there.
    int Find(std::string_view name) const {
        if (name.empty()) return 0;
        for (std::size_t slot = SlotOf(name);; slot = (slot + 1) % kSlots) {
            if (!m_slots[slot].value) return 0;
            if (m_slots[slot].name == name) return m_slots[slot].value;
        }
    }

    static constexpr std::size_t kSlots = 512;

private:
    static std::size_t SlotOf(std::string_view name) {
        const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
        return (name.size() * 131 + at(0) * 31 + at(name.size() - 1) * 7 + at(name.size() / 2)) % kSlots;
    }

    struct Slot {
        std::string_view name;
        int value = 0;
    };
    std::array<Slot, kSlots> m_slots{};
};

}  // namespace lumora::html
