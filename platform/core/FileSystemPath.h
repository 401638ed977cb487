#pragma once
// Paths as the file system takes them: UTF-8 with '/' (a '\' of a
// Windows-form path separates too), and back, losslessly: a name's byte that
// is no UTF-8 (a Latin-1 folder, say) is carried in the UTF-16 text as
// U+DC80..U+DCFF and restored on the way back, as Python's surrogateescape does.

#include "platform/core/CString.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

std::string ToFileSystemPath(std::u16string_view path);

CString FromFileSystemPath(std::string_view native);

// A path from FromFileSystemPath whose names hold bytes that are no UTF-8,
// with those bytes decoded in `codePage` (names made on Windows in a legacy
// code page); other paths as they are.
CString DecodeLegacyNames(std::u16string_view path, unsigned codePage);

inline std::filesystem::path ToStdPath(std::u16string_view path) { return std::filesystem::path(ToFileSystemPath(path)); }

inline CString FromStdPath(const std::filesystem::path& path) { return FromFileSystemPath(path.native()); }

// True when `path` is `folder` or lies below it, name by name as both are
// written: nothing is resolved, so normalize them first where that matters.
inline bool IsAtOrBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// The folders of a ':'-separated search path (PATH, LUMORA_TYPELIB_PATH), empty entries left out.
inline std::vector<std::string> SplitSearchPath(std::string_view list) {
    std::vector<std::string> folders;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (colon != 0) folders.emplace_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return folders;
}

}  // namespace lumora
