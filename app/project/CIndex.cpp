#include "host/CIndex.h"

#include "app/project/SitemapXml.h"
#include "app/project/TopicPaths.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"


struct CIndex::Data {
    bool loaded = false;
    std::vector<lumora::sitemap::IndexItem> items;
};

CIndex::CIndex() : m_data(std::make_unique<Data>()) {}
CIndex::~CIndex() = default;

BOOL CIndex::LoadFromFile(const CString& path, unsigned fallbackCodePage, const CString& localPrefix) {
    Clear();
    const lumora::Expected<std::string> bytes = lumora::ReadWholeFile(lumora::ToStdPath(path.View()));
    if (!bytes) return FALSE;
    m_data->items = lumora::sitemap::IndexItems(lumora::sitemap::Parse(*bytes, fallbackCodePage));
    for (auto& item : m_data->items) item.local = lumora::project::WithFolderPrefix(localPrefix.View(), item.local);
    m_data->loaded = true;
    return TRUE;
}

void CIndex::Clear() { *m_data = Data{}; }

BOOL CIndex::IsLoaded() const { return m_data->loaded ? TRUE : FALSE; }

void CIndex::GetIndexData(CXML* index) const { lumora::sitemap::AddIndexData(index, m_data->items); }
