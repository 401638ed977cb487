#include "host/CTOC.h"

#include "app/html/PageEncoding.h"
#include "app/project/SitemapXml.h"
#include "app/project/TopicPaths.h"

struct CTOC::Data {
    bool loaded = false;
    std::vector<lumora::sitemap::ContentsItem> items;
    std::vector<std::u16string> mergedFiles;
};

CTOC::CTOC() : m_data(std::make_unique<Data>()) {}
CTOC::~CTOC() = default;

BOOL CTOC::LoadFromFile(const CString& path, unsigned fallbackCodePage, const CString& localPrefix) {
    Clear();
    std::string bytes;
    if (!lumora::html::ReadFileBytes(path, bytes)) return FALSE;
    const lumora::sitemap::Sitemap map = lumora::sitemap::Parse(bytes, fallbackCodePage);
    m_data->items = lumora::sitemap::ContentsItems(map);
    for (auto& item : m_data->items) item.local = lumora::project::WithFolderPrefix(localPrefix.View(), item.local);
    m_data->mergedFiles = lumora::sitemap::MergedFiles(map);
    m_data->loaded = true;
    return TRUE;
}

void CTOC::Clear() { *m_data = Data{}; }

BOOL CTOC::IsLoaded() const { return m_data->loaded ? TRUE : FALSE; }

void CTOC::GetTocData(CXML* toc) const { lumora::sitemap::AddContentsData(toc, m_data->items, m_data->mergedFiles); }
