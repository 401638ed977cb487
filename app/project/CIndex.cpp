/*
 * Holds the items of an index file in memory, lets topics be appended, hands the items out as XML
 * and writes them back. Topic paths carry the prefix given at loading while they are held, and
 * lose it again on saving. The modified flag is raised by insertions and lowered by a successful
 * save or a reset.
 */
#include "host/CIndex.h"

#include "app/project/SitemapItems.h"
#include "app/project/SitemapWriter.h"
#include "app/project/SitemapXml.h"
#include "app/project/TopicPaths.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"

struct CIndex::Data {
    bool loaded = false;
    bool modified = false;
    lumora::sitemap::HeldItems<lumora::sitemap::IndexItem> items;
    std::u16string localPrefix;
};

CIndex::CIndex() : m_data(std::make_unique<Data>()) {}
CIndex::~CIndex() = default;

BOOL CIndex::LoadFromFile(const CString& path, unsigned fallbackCodePage, const CString& localPrefix) {
    // Cleared first, so a failed load leaves an empty index that counts as not loaded.
    Clear();
    if (!m_data->items.Load(lumora::ToStdPath(path.View()), fallbackCodePage, localPrefix.Str(),
                            [](lumora::sitemap::Sitemap& map) { return lumora::sitemap::IndexItems(std::move(map)); }))
        return FALSE;
    m_data->localPrefix = localPrefix.Str();
    m_data->loaded = true;
    return TRUE;
}

void CIndex::Clear() { *m_data = Data{}; }

BOOL CIndex::IsLoaded() const { return m_data->loaded ? TRUE : FALSE; }

void CIndex::GetIndexData(CXML* index) const { GetIndexData(index, {}); }

void CIndex::GetIndexData(CXML* index, const LocalAddress& address) const {
    m_data->items.MakeTree(m_data->modified, [&](const std::vector<lumora::sitemap::IndexItem>& items) { lumora::sitemap::AddIndexData(index, items, address); });
}

void CIndex::HandOverItems(BOOL handOver) { m_data->items.HandOver(handOver != FALSE); }

void CIndex::InsertTopics(const CXML& topics) {
    for (int i = 0; i < topics.GetChildCount(); ++i) {
        const CXML& topic = *topics.GetChildAt(i);
        // A negative level is raised to 0.
        m_data->items.Get().push_back({std::max(0, topic.GetAttrInt(u"XPosition")), topic.GetAttr(u"Name").Str(), topic.GetAttr(u"Local").Str()});
        m_data->modified = true;
    }
}

int CIndex::GetItemCount() const { return static_cast<int>(m_data->items.Get().size()); }

BOOL CIndex::SaveToFile(const CString& path, CString* error) {
    // Works on a copy, so the items in memory keep their prefix: with "idx/", the held "idx/a.htm"
    // is written as "a.htm".
    std::vector<lumora::sitemap::IndexItem> items = m_data->items.Get();
    for (auto& item : items) item.local = lumora::project::WithoutFolderPrefix(m_data->localPrefix, item.local);
    if (!lumora::sitemap::SaveSitemapFile(path, lumora::sitemap::WriteIndex(items), error)) return FALSE;
    // A failed write returns earlier and leaves the index modified.
    m_data->modified = false;
    return TRUE;
}

BOOL CIndex::IsModified() const { return m_data->modified ? TRUE : FALSE; }
