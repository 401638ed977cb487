#pragma once
// The items of a contents or index file as the project holds them. A build
// that edits nothing can take them as it makes its tree, so that they are not
// held twice; whoever asks for them afterwards gets them read from the file
// anew.

#include "app/project/Sitemap.h"
#include "app/project/TopicPaths.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumora::sitemap {

template <typename Item>
class HeldItems {
public:
    // Reads the items again from where they came from; false when it cannot.
    using Reload = std::function<bool(std::vector<Item>& items)>;

    // Reads the items of the sitemap file at `path`: itemsOf(map) makes them
    // from the parsed file (and takes what else it needs from it), relative
    // Locals go behind `prefix`. False, holding none, when it cannot be read.
    template <typename ItemsOf>
    bool Load(const std::filesystem::path& path, unsigned fallbackCodePage, std::u16string prefix, ItemsOf itemsOf) {
        Clear();
        Reload reload = [=](std::vector<Item>& items) {
            std::optional<Sitemap> map = ParseFile(path, fallbackCodePage);
            if (!map) return false;
            items = itemsOf(*map);
            if (!prefix.empty())
                for (Item& item : items) item.local = project::WithFolderPrefix(prefix, item.local);
            return true;
        };
        if (!reload(m_items)) return false;
        m_reload = std::move(reload);
        return true;
    }
    void Clear() { *this = HeldItems(); }

    // The next tree made takes the items.
    void HandOver(bool handOver) { m_handOver = handOver; }

    std::vector<Item>& Get() {
        if (m_taken) {
            m_taken = false;
            if (m_reload) m_reload(m_items);
        }
        return m_items;
    }

    // Calls use(items) to make a tree: with the items themselves, or, when
    // handed over and not edited, with items taken from here and freed once
    // it returns (edits are never read back from the file).
    template <typename Use>
    void MakeTree(bool edited, const Use& use) {
        if (!m_handOver || edited) return use(std::as_const(Get()));
        const std::vector<Item> taken = std::exchange(Get(), {});
        m_taken = true;
        use(taken);
    }

private:
    std::vector<Item> m_items;
    Reload m_reload;
    bool m_handOver = false;
    bool m_taken = false;
};

}  // namespace lumora::sitemap
