#include "host/CTOC.h"

#include "app/project/SitemapXml.h"
#include "app/project/TopicPaths.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"

struct CTOC::Data {
    bool loaded = false;
    std::vector<lumora::sitemap::ContentsItem> items;
    std::vector<std::u16string> mergedFiles;
};

CTOC::CTOC() : m_data(std::make_unique<Data>()) {}
CTOC::~CTOC() = default;

BOOL CTOC::LoadFromFile(const CString& path, unsigned fallbackCodePage, const CString& localPrefix) {
    Clear();
    const lumora::Expected<std::string> bytes = lumora::ReadWholeFile(lumora::ToStdPath(path.View()));
    if (!bytes) return FALSE;
    const lumora::sitemap::Sitemap map = lumora::sitemap::Parse(*bytes, fallbackCodePage);
    m_data->items = lumora::sitemap::ContentsItems(map);
    for (auto& item : m_data->items) item.local = lumora::project::WithFolderPrefix(localPrefix.View(), item.local);
    m_data->mergedFiles = lumora::sitemap::MergedFiles(map);
    m_data->loaded = true;
    return TRUE;
}

void CTOC::Clear() { *m_data = Data{}; }

BOOL CTOC::IsLoaded() const { return m_data->loaded ? TRUE : FALSE; }

void CTOC::GetMergedFiles(CStringArray& files) const {
    files.RemoveAll();
    for (const std::u16string& file : m_data->mergedFiles) files.Add(CString(file));
}

void CTOC::GetTocData(CXML* toc) const { lumora::sitemap::AddContentsData(toc, m_data->items, m_data->mergedFiles); }
