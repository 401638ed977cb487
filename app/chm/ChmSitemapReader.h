#pragma once
// The contents and the index of a compiled-help file as CXML nodes, with
// the contents and index of the files it merges placed where they are merged.
//
// The sitemap read is the one that #SYSTEM names, else the first .hhc (.hhk)
// stored; it is decoded in the code page of the file's language unless it
// declares its own. "Local" paths are relative to the folder the file is
// extracted into: the leading slash is dropped, and a topic of a merged file
// ("other.chm::/a.htm", or any topic of other.chm's own sitemap) lies below
// "merge/other/". Merged files are looked for beside the main file.

#include "host/CXML.h"
#include "platform/core/Expected.h"

#include <functional>
#include <string>
#include <string_view>

namespace lumora::chm {

enum class SitemapKind { Contents, Index };

// Tags of the items added.
inline constexpr const char16_t* kTopicsTag = u"Topics";
inline constexpr const char16_t* kTopicTag = u"Item";
inline constexpr const char16_t* kMergedFilesTag = u"MergedFiles";
inline constexpr const char16_t* kMergedFileTag = u"MergedFile";

// Adds to `node` a "Topics" child with one item per entry ("XPosition",
// "ImageNumber" for the contents, "Name", "Local") and, when files are
// merged, a "MergedFiles" child whose items carry "FileName" (the path
// found beside the main file, else the name as the sitemap gives it).
// An error naming the cause when the file, or the sitemap that it names or
// holds, cannot be read; "Topics" is then empty. A file without any sitemap
// of the kind has an empty list.
Expected<void> ReadSitemap(const CString& chmFile, SitemapKind kind, CXML& node);
// As ReadSitemap; false on an error.
bool ReadSitemapToXML(const CString& chmFile, SitemapKind kind, CXML& node);

// A sitemap's "Local" as a path relative to the extraction folder of the
// file whose merge folder is `prefix` ("" for the main file, else
// "merge/<title>/"); `ownTitle` is that file's title. `folderOf` names the
// merge folder of another file named in the path (default: its file title).
using MergeFolderOf = std::function<std::u16string(std::u16string_view fileName)>;
std::u16string LocalForExtraction(std::u16string_view local, std::u16string_view prefix, std::u16string_view ownTitle,
                                  const MergeFolderOf& folderOf = {});

}  // namespace lumora::chm
