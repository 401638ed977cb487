#include "app/project/SitemapXml.h"

#include "host/CXML.h"

namespace lumora::sitemap {

void AddContentsData(CXML* toc, const std::vector<ContentsItem>& items, const std::vector<std::u16string>& mergedFiles) {
    if (!toc) return;
    CXML* topics = toc->AddChild(u"Topics", u"");
    for (const ContentsItem& item : items) {
        CXML* node = topics->AddChild(u"Item", u"");
        node->SetAttr(u"XPosition", item.level);
        node->SetAttr(u"ImageNumber", item.imageNumber);
        node->SetAttr(u"Name", item.name.c_str());
        node->SetAttr(u"Local", item.local.c_str());
    }
    if (mergedFiles.empty()) return;
    CXML* merged = toc->AddChild(u"MergedFiles", u"");
    for (const std::u16string& file : mergedFiles) merged->AddChild(u"MergedFile", u"")->SetAttr(u"FileName", file.c_str());
}

void AddIndexData(CXML* index, const std::vector<IndexItem>& items) {
    if (!index) return;
    CXML* topics = index->AddChild(u"Topics", u"");
    for (const IndexItem& item : items) {
        CXML* node = topics->AddChild(u"Item", u"");
        node->SetAttr(u"XPosition", item.level);
        node->SetAttr(u"Name", item.name.c_str());
        node->SetAttr(u"Local", item.local.c_str());
    }
}

}  // namespace lumora::sitemap
