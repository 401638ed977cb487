#pragma once
// The names stored in a compiled-help file, and which of them may be written to disk.

#include <optional>
#include <string>
#include <string_view>

namespace lumora::chm {

// True for the files a help author put into the file: not the compiler's
// own top-level "#..." and "$..." files, nor the "::DataSpace" storage, nor
// the entries of folders (names ending in '/').
bool IsContentName(std::string_view storedName);

// The stored name as a path relative to a target folder, with '/' between
// its parts; nothing when the name could reach outside that folder (a ".."
// part, a root after the one leading slash, a drive letter, a backslash form
// of either) or names no file.
std::optional<std::string> SafeRelativePath(std::string_view storedName);

// A path as callers give it ("page.htm", "\\dir\\page.htm", "/dir/page.htm")
// in the stored form: '/' separators and one leading slash ("::" names stay as they are).
std::string StoredNameOf(std::u16string_view path);

// True for the names of HTML pages (.htm, .html, .xhtml, .shtml), in any case.
bool IsHtmlPageName(std::string_view storedName);

}  // namespace lumora::chm
