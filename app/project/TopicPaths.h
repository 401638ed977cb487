#pragma once
// Topic paths of a help project and the files on disk they name.
//
// Projects made on Windows name files with '\' or '/', in any case, with
// #fragments, ?queries and %-escapes; on a case-sensitive file system a file
// that is missing under its exact name is looked up ignoring case, one path
// component at a time.

#include "platform/core/FileSystemPath.h"
#include "platform/core/ShardedMemo.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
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

// What the file system says of the files of a project while one help is
// built, each folder asked once: it is listed when a name in it is first
// looked up, and its names are answered from the listing from then on (what
// a listing cannot tell, such as where a link leads, is asked once per path).
// Files that appear or go while it lives are not seen. Safe to use from
// several threads at once.
class FolderListings {
public:
    enum class Kind { missing, regular, folder, link, other };

    FolderListings();
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // What `path` is, as stat says (links followed) or, with `followLink`
    // false, as lstat says (a link is Kind::link).
    Kind KindOf(const std::filesystem::path& path, bool followLink = true);
    // The entry of `folder` whose name is `name` ignoring case; of names that
    // differ only in case, the smallest. Nothing when there is none.
    std::optional<std::filesystem::path> FindFolded(const std::filesystem::path& folder, std::u16string_view name);

private:
    struct Listing;
    const Listing* ListingOf(const std::filesystem::path& folder);
    Kind AskedKindOf(const std::filesystem::path& path, bool followLink);

    // In shards by the path's hash: every page's references ask here, on every thread.
    ShardedMemo<std::string, std::unique_ptr<Listing>> m_listings;  // by folder
    ShardedMemo<std::string, Kind> m_asked[2];                       // by path: lstat, stat
};

// The existing file (or folder) at folder/relative, the exact name first,
// then each missing component looked up ignoring case; nothing when there is
// none. With `listings`, the file system is asked through them.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder, std::u16string_view relative,
                                                      FolderListings* listings = nullptr);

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

// The regular files found for project-relative paths of one project, kept
// while a help is built: its pages refer to the same files again and again.
// Safe to use from several threads at once.
class FoundFiles {
public:
    // `listings`, when given, answer for the file system; they outlive this.
    explicit FoundFiles(FolderListings* listings = nullptr) : m_listings(listings) {}

    // FindIgnoringCase of the relative path (then of its spelling in
    // `nameCodePage`, see ResolveReference), when it is a regular file; it stays here.
    const std::filesystem::path* Find(const std::filesystem::path& projectFolder, const std::u16string& relative,
                                      unsigned nameCodePage = 0);

private:
    FolderListings* m_listings;
    // Apart by the path's hash, so that the readers of one page seldom wait for those of another.
    ShardedMemo<std::u16string, std::optional<std::filesystem::path>> m_found;
};

// A reference made in a file of `referrerFolder` (relative to the project,
// "" or ending with '/'), resolved against the project's folder: the
// %-decoded spelling first, then the literal one; then, for a file whose
// name holds '#' or '?' ("a#b.htm"), the whole reference as its name; each
// as the file system spells it, then, when `nameCodePage` is given, as that
// code page spells it (names made on Windows in a legacy code page). Nothing
// for external references, paths climbing more than `maxParents` levels
// above the project's folder and missing files. With `listings`, the file
// system is asked through them.
std::optional<ResolvedReference> ResolveReference(const std::filesystem::path& projectFolder,
                                                  std::u16string_view referrerFolder, std::u16string_view reference,
                                                  int maxParents = 0, unsigned nameCodePage = 0,
                                                  FolderListings* listings = nullptr);
// The same, looked up in `found`: the file stays in `found`.
struct FoundReference {
    std::u16string relative;
    const std::filesystem::path* onDisk;
    std::u16string suffix;
};
std::optional<FoundReference> ResolveReferenceIn(FoundFiles& found, const std::filesystem::path& projectFolder,
                                                 std::u16string_view referrerFolder, std::u16string_view reference,
                                                 int maxParents = 0, unsigned nameCodePage = 0);

// The extension of a file name in lower case, without the dot; empty when it has none.
std::u16string LowerExtension(std::u16string_view name);

// What may be taken from above the project: files a browser loads for a page.
bool IsWebResourceName(std::u16string_view name);

// Whether a file is the project's to read, decided on where it really lies,
// links resolved: inside the project's folder, or, for a path spelt with
// leading "../", a web resource at most that many levels above it. So a page
// that is a link to a file outside the project, or lies in a linked folder
// that leads outside, is not the project's, however it is spelt. Used by
// every reader of a project's files: the copy, the search, the topic lists.
class ProjectBounds {
public:
    // `listings`, when given, answer for the file system; they outlive this.
    explicit ProjectBounds(const std::filesystem::path& projectFolder, FolderListings* listings = nullptr);

    // `relative` is the normalized, '/'-separated spelling the file was found
    // for. A file that does not exist is admitted: reading it fails on its own.
    bool Admits(const std::filesystem::path& onDisk, std::u16string_view relative) const;
    // The file with every link resolved; nothing when it does not exist.
    std::optional<std::filesystem::path> RealPath(const std::filesystem::path& onDisk) const;

private:
    std::filesystem::path m_realProjectFolder;
    FolderListings* m_listings;
    // Folder -> with links resolved; nothing when it cannot be resolved.
    mutable ShardedMemo<std::string, std::optional<std::filesystem::path>> m_realFolders;
};

// `path` relative to `folder` when it lies below it; nothing otherwise.
std::optional<std::u16string> RelativeToFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// A relative local topic path with `prefix` (a folder, "" or ending with '/')
// in front of it; other paths unchanged.
std::u16string WithFolderPrefix(std::u16string_view prefix, const std::u16string& local);
// The reverse: `local` without `prefix` when it starts with it (ignoring case), else as it is.
std::u16string WithoutFolderPrefix(std::u16string_view prefix, const std::u16string& local);

// The files that a [FILES] entry with '*' or '?' in its name matches
// (ignoring case, in name order), as project-relative '/'-separated paths;
// an entry without wildcards as it is.
std::vector<std::u16string> ExpandWildcards(const std::filesystem::path& projectFolder, std::u16string_view entry);

// %XX escapes decoded as UTF-8 bytes; invalid escapes stay.
std::u16string PercentDecoded(std::u16string_view text);

}  // namespace lumora::project
