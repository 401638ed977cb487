#pragma once
// Where a WebHelp build puts a merged compiled help file: the folder
// merge/<name> below the topic folder, <name> being the file's title (its name
// without folder and extension). The readers name the merged file's topics by
// the same folder, so that the contents, the index and the search reach them.

#include "platform/core/CString.h"

#include <algorithm>

namespace lumora {

// The file title, made safe to be one folder name inside merge/: separators
// become '_', a title of dots only (".." for "...chm") has its dots replaced,
// and an empty title becomes "_".
inline CString MergeFolderName(const CString& chmPath) {
    std::u16string_view path = chmPath.View();
    const std::size_t slash = path.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos) path.remove_prefix(slash + 1);
    const std::size_t dot = path.rfind(u'.');
    std::u16string title(path.substr(0, dot == std::u16string_view::npos ? path.size() : dot));
    for (char16_t& c : title)
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20) c = u'_';
    if (std::all_of(title.begin(), title.end(), [](char16_t c) { return c == u'.'; }))
        std::replace(title.begin(), title.end(), u'.', u'_');
    if (title.empty()) title.push_back(u'_');
    return CString(std::move(title));
}

}  // namespace lumora
