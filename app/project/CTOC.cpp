/*
 * Holds a help project's table of contents as a flat list of items whose level numbers give the
 * nesting. Loading fills the list and the merge data from a sitemap file, GetTocData turns both
 * into an XML tree, and InsertTopics adds to the list in place. Saving writes the items with the
 * merge references back out. The modified flag is set by an insertion and cleared by a successful
 * save, a load or Clear.
 */
#include "host/CTOC.h"

#include "app/project/SitemapItems.h"
#include "app/project/SitemapWriter.h"
#include "app/project/SitemapXml.h"
#include "app/project/TopicPaths.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"

struct CTOC::Data {
    bool loaded = false;
    bool modified = false;
    lumora::sitemap::HeldItems<lumora::sitemap::ContentsItem> items;
    std::vector<std::u16string> mergedFiles;
    std::vector<std::u16string> mergeReferences;  // the Merge values, as written
    // Given to the loading of the items and kept so that SaveToFile can take it off their locals
    // again.
    std::u16string localPrefix;
};

CTOC::CTOC() : m_data(std::make_unique<Data>()) {}
CTOC::~CTOC() = default;

BOOL CTOC::LoadFromFile(const CString& path, unsigned fallbackCodePage, const CString& localPrefix) {
    Clear();
    Data* const data = m_data.get();
    const bool read = data->items.Load(lumora::ToStdPath(path.View()), fallbackCodePage, localPrefix.Str(),
                                       [data](lumora::sitemap::Sitemap& map) {
                                           // Both merge lists are taken before the map is moved
                                           // into the items, which would leave nothing to read
                                           // them from.
                                           data->mergedFiles = lumora::sitemap::MergedFiles(map);
                                           data->mergeReferences.clear();
                                           for (const lumora::sitemap::Entry& entry : map.entries)
                                               if (entry.IsMergePoint()) data->mergeReferences.push_back(entry.Value(u"Merge"));
                                           return lumora::sitemap::ContentsItems(std::move(map));
                                       });
    if (!read) return FALSE;
    m_data->localPrefix = localPrefix.Str();
    m_data->loaded = true;
    return TRUE;
}

// Assigns into the existing Data, so a pointer to it, as the load callback holds, stays valid.
void CTOC::Clear() { *m_data = Data{}; }

BOOL CTOC::IsLoaded() const { return m_data->loaded ? TRUE : FALSE; }

void CTOC::GetMergedFiles(CStringArray& files) const {
    files.RemoveAll();
    for (const std::u16string& file : m_data->mergedFiles) files.Add(CString(file));
}

void CTOC::GetTocData(CXML* toc) const { GetTocData(toc, {}); }

void CTOC::GetTocData(CXML* toc, const LocalAddress& address) const {
    m_data->items.MakeTree(m_data->modified, [&](const std::vector<lumora::sitemap::ContentsItem>& items) {
        lumora::sitemap::AddContentsData(toc, items, m_data->mergedFiles, address);
    });
}

void CTOC::HandOverItems(BOOL handOver) { m_data->items.HandOver(handOver != FALSE); }

// An nParent outside the list appends the topics at the end, from level 0.
void CTOC::InsertTopics(const CXML& topics, int nParent) {
    std::vector<lumora::sitemap::ContentsItem>& items = m_data->items.Get();
    const bool under = nParent >= 0 && nParent < static_cast<int>(items.size());
    std::size_t at = items.size();
    int base = 0;
    if (under) {
        base = items[static_cast<std::size_t>(nParent)].level + 1;
        // Steps over all descendants of the parent, so new topics become its last children. With
        // levels 0, 1, 2, 0 and nParent 0, base is 1 and `at` stops at 3.
        at = static_cast<std::size_t>(nParent) + 1;
        while (at < items.size() && items[at].level >= base) ++at;
    }
    std::vector<lumora::sitemap::ContentsItem> added;
    for (int i = 0; i < topics.GetChildCount(); ++i) {
        const CXML& topic = *topics.GetChildAt(i);
        added.push_back({base + std::max(0, topic.GetAttrInt(u"XPosition")), topic.GetAttrInt(u"ImageNumber"),
                         topic.GetAttr(u"Name").Str(), topic.GetAttr(u"Local").Str()});
    }
    if (added.empty()) return;
    if (under && items[static_cast<std::size_t>(nParent)].imageNumber < 0) items[static_cast<std::size_t>(nParent)].imageNumber = 0;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    m_data->modified = true;
}

int CTOC::GetItemCount() const { return static_cast<int>(m_data->items.Get().size()); }

BOOL CTOC::SaveToFile(const CString& path, CString* error) {
    // A copy, so the items in memory keep their prefix after saving.
    std::vector<lumora::sitemap::ContentsItem> items = m_data->items.Get();
    for (auto& item : items) item.local = lumora::project::WithoutFolderPrefix(m_data->localPrefix, item.local);
    // On failure the modified flag stays as it was, so unsaved insertions still show.
    if (!lumora::sitemap::SaveSitemapFile(path, lumora::sitemap::WriteContents(items, m_data->mergeReferences), error)) return FALSE;
    m_data->modified = false;
    return TRUE;
}

BOOL CTOC::IsModified() const { return m_data->modified ? TRUE : FALSE; }
