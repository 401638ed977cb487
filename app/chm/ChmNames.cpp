/*
 * Sorts the names stored in a compiled help file by their text and converts between them and paths
 * on disk. SafeRelativePath rebuilds a stored name as a path below a target folder or refuses it,
 * while StoredNameOf goes the other way, from a caller's path to the stored spelling. The
 * functions share no state, so a caller may use them in whatever order it likes.
 */
#include "app/chm/ChmNames.h"

#include "platform/core/CString.h"
#include "platform/core/FileSystemPath.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace lumora::chm {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDriveLetter(std::string_view part) {
    return part.size() >= 2 && std::isalpha(static_cast<unsigned char>(part[0])) && part[1] == ':';
}

// The suffix must be given in lower case, because the characters of the text alone are lowered
// before the comparison.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool IsContentName(std::string_view storedName) {
    if (storedName.starts_with("::") || storedName.ends_with('/')) return false;
    if (storedName.starts_with('/')) storedName.remove_prefix(1);
    return !storedName.empty() && storedName[0] != '#' && storedName[0] != '$';
}

std::optional<std::string> SafeRelativePath(std::string_view storedName) {
    if (storedName.starts_with('/')) storedName.remove_prefix(1);
    // With the one leading slash gone, another one means a root: "//srv/a.htm" is refused, and so
    // is "C:\a.htm".
    if (storedName.empty() || IsSeparator(storedName[0]) || IsDriveLetter(storedName)) return std::nullopt;
    if (IsSeparator(storedName.back())) return std::nullopt;  // a folder, not a file
    std::string path;
    std::size_t start = 0;
    // Rebuilds the name part by part: "a\./b//c.htm" becomes "a/b/c.htm". A ".." refuses the whole
    // name, even where it would stay inside, as in "a/../b.htm".
    while (start <= storedName.size()) {
        const std::size_t end = std::min(storedName.find_first_of("/\\", start), storedName.size());
        const std::string_view part = storedName.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." || part.find('\0') != std::string_view::npos) return std::nullopt;
        if (!path.empty()) path += '/';
        path += part;
    }
    if (path.empty()) return std::nullopt;
    return path;
}

std::string StoredNameOf(std::u16string_view path) {
    std::string name = ToFileSystemPath(path);  // also turns '\\' into '/'; bytes that are no UTF-8 come back
    if (!name.starts_with('/') && !name.starts_with("::")) name.insert(name.begin(), '/');
    return name;
}

bool IsHtmlPageName(std::string_view storedName) {
    static constexpr std::array<std::string_view, 4> kExtensions = {".htm", ".html", ".xhtml", ".shtml"};
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](std::string_view ext) { return EndsWithNoCase(storedName, ext); });
}

}  // namespace lumora::chm
