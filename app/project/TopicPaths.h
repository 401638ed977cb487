#pragma once
// Topic paths of a help project and the files on disk they name.
//
// Projects made on Windows name files with '\' or '/', in any case, with
// #fragments, ?queries and %-escapes; on a case-sensitive file system a file
// that is missing under its exact name is looked up ignoring case, one path
// component at a time.

#include "platform/core/FileSystemPath.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::project {

// How far above its folder a project may reach for topics and the files its
// pages share with sibling projects ("../site.css").
inline constexpr int kMaxLevelsAboveProject = 2;

// True for what is no file of the project: URLs with a scheme (http:,
// mailto:, javascript:, ms-its: ...), network paths, compiled-help
// references ("a.chm::/x.htm"), pure fragments and empty text.
bool IsExternalReference(std::u16string_view reference);

// The path part of a reference: without #fragment and ?query, '\' made '/'.
std::u16string ReferencePath(std::u16string_view reference);

// A '/'-separated relative path with "." and ".." resolved; nothing when it
// is absolute or climbs more than `maxParents` levels above its start (the
// ".." that remain lead it).
std::optional<std::u16string> NormalizeRelative(std::u16string_view path, int maxParents = 0);

// The existing file (or folder) at folder/relative, the exact name first,
// then each missing component looked up ignoring case; nothing when there is none.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder, std::u16string_view relative);

// A file that the project file names (a sitemap, map header, alias file or
// merged file): relative to the project's folder, '\' or '/', ignoring case
// when needed; a POSIX absolute path as it is; a Windows absolute path
// ("C:\proj\toc.hhc", "\\server\x.hhc"), which cannot exist here, by its
// file name in the project's folder. Nothing when there is no such file.
std::optional<std::filesystem::path> FindProjectFile(const std::filesystem::path& projectFolder, std::u16string_view written);

struct ResolvedReference {
    std::u16string relative;          // normalized, '/'-separated, as the referrer spells it (%-escapes decoded)
    std::filesystem::path onDisk;     // the file found
    std::u16string suffix;            // the #fragment or ?query behind the file's name, as written
};

// A reference made in a file of `referrerFolder` (relative to the project,
// "" or ending with '/'), resolved against the project's folder: the
// %-decoded spelling first, then the literal one; then, for a file whose
// name holds '#' or '?' ("a#b.htm"), the whole reference as its name; each
// as the file system spells it, then, when `nameCodePage` is given, as that
// code page spells it (names made on Windows in a legacy code page). Nothing
// for external references, paths climbing more than `maxParents` levels
// above the project's folder and missing files.
std::optional<ResolvedReference> ResolveReference(const std::filesystem::path& projectFolder,
                                                  std::u16string_view referrerFolder, std::u16string_view reference,
                                                  int maxParents = 0, unsigned nameCodePage = 0);


// `path` relative to `folder` when it lies below it; nothing otherwise.
std::optional<std::u16string> RelativeToFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// A relative local topic path with `prefix` (a folder, "" or ending with '/')
// in front of it; other paths unchanged.
std::u16string WithFolderPrefix(std::u16string_view prefix, const std::u16string& local);

// The files that a [FILES] entry with '*' or '?' in its name matches
// (ignoring case, in name order), as project-relative '/'-separated paths;
// an entry without wildcards as it is.
std::vector<std::u16string> ExpandWildcards(const std::filesystem::path& projectFolder, std::u16string_view entry);

// %XX escapes decoded as UTF-8 bytes; invalid escapes stay.
std::u16string PercentDecoded(std::u16string_view text);

}  // namespace lumora::project
