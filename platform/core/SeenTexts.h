#pragma once

#include "platform/core/TextHash.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lumora {

// Texts met so far, each once: an open-addressed set of views of texts held
// elsewhere, hashed by HashText. Clear() costs what was inserted, so one set
// can serve page after page.
class SeenTexts {
public:
    void Clear() {
        for (const std::size_t i : m_taken) m_slots[i] = {};
        m_taken.clear();
    }

    // True when the text is new.
    bool Insert(std::u16string_view text) {
        if (2 * (m_taken.size() + 1) > m_slots.size()) Grow();
        const std::uint64_t hash = HashText(text);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = hash & mask;
        for (; m_slots[i].taken; i = (i + 1) & mask)
            if (m_slots[i].hash == hash && m_slots[i].text == text) return false;
        m_slots[i] = {hash, text, true};
        m_taken.push_back(i);
        return true;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::u16string_view text;
        bool taken = false;
    };
    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(256, 2 * m_slots.size()));
        old.swap(m_slots);
        m_taken.clear();
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.taken) continue;
            std::size_t i = slot.hash & mask;
            while (m_slots[i].taken) i = (i + 1) & mask;
            m_slots[i] = slot;
            m_taken.push_back(i);
        }
    }
    std::vector<Slot> m_slots;  // a power of two of them, at most half taken
    std::vector<std::size_t> m_taken;
};

}  // namespace lumora
