#pragma once
// Sitemap items as the nodes that the contents and index writers read.

#include "app/project/Sitemap.h"

#include <string>
#include <vector>

class CXML;

namespace lumora::sitemap {

// Appends to `toc` a "Topics" child with one "Item" per contents item
// ("XPosition", "ImageNumber", "Name", "Local"), and, when `mergedFiles` is
// not empty, a "MergedFiles" child with one "MergedFile" ("FileName") per file.
void AddContentsData(CXML* toc, const std::vector<ContentsItem>& items, const std::vector<std::u16string>& mergedFiles);

// Appends to `index` a "Topics" child with one "Item" per index item ("XPosition", "Name", "Local").
void AddIndexData(CXML* index, const std::vector<IndexItem>& items);

}  // namespace lumora::sitemap
