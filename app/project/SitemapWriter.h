#pragma once
// The text of a contents (.hhc) or index (.hhk) file, as HTML Help Workshop
// writes them: nested <UL> lists of <LI> items with <OBJECT type="text/sitemap">
// elements. UTF-8 and declared so; Parse() reads it back into the same items.

#include "app/project/Sitemap.h"
#include "platform/core/CString.h"

#include <string>
#include <vector>

namespace lumora::sitemap {

// `mergeReferences` are the Merge values ("a.chm::/a.hhc") written after the items.
std::string WriteContents(const std::vector<ContentsItem>& items, const std::vector<std::u16string>& mergeReferences);
std::string WriteIndex(const std::vector<IndexItem>& items);

// Writes the text over the file at once (a failed write keeps the old one); false with the reason in error.
bool SaveSitemapFile(const CString& path, const std::string& text, CString* error);

}  // namespace lumora::sitemap
