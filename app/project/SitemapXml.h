#pragma once
// Sitemap items as the nodes that the contents and index writers read.

#include "app/project/Sitemap.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CXML;

namespace lumora::sitemap {

// The address an item's Local is written with, or nothing to keep it as it
// is. Called on several threads at once.
using LocalAddress = std::function<std::optional<std::u16string>(std::u16string_view local)>;

// Appends to `toc` a "Topics" child with one "Item" per contents item
// ("XPosition", "ImageNumber", "Name", "Local"), and, when `mergedFiles` is
// not empty, a "MergedFiles" child with one "MergedFile" ("FileName") per file.
// The items' nodes are made side by side.
void AddContentsData(CXML* toc, const std::vector<ContentsItem>& items, const std::vector<std::u16string>& mergedFiles,
                     const LocalAddress& address = {});

// Appends to `index` a "Topics" child with one "Item" per index item ("XPosition", "Name", "Local").
void AddIndexData(CXML* index, const std::vector<IndexItem>& items, const LocalAddress& address = {});

}  // namespace lumora::sitemap
