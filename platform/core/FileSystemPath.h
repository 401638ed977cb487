#pragma once
// Paths as the file system takes them: UTF-8 with '/' (a '\' of a
// Windows-form path separates too), and back.

#include "platform/core/CString.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace lumora {

inline std::string ToFileSystemPath(std::u16string_view path) {
    std::string native = ToUtf8(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

inline CString FromFileSystemPath(std::string_view native) { return CString(FromUtf8(native)); }

inline std::filesystem::path ToStdPath(std::u16string_view path) { return std::filesystem::path(ToFileSystemPath(path)); }

inline CString FromStdPath(const std::filesystem::path& path) { return FromFileSystemPath(path.native()); }

}  // namespace lumora
