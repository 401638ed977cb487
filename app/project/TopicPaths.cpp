/*
 * Turns references written in project files and topics into files on disk, ignoring case, and
 * tells whether a file lies within reach of the project. A reference is cut to its path, tried in
 * several spellings, normalized against the referrer's folder and then looked up, first as spelled
 * and then component by component by case-folded name. Lookups go through a FolderListings, which
 * reads a folder once and answers from memory, or without one to the file system and a shared
 * cache that notices changed folders. ProjectBounds is a separate step on the path found: it
 * follows links and compares real locations, which the textual steps do not.
 */
#include "app/project/TopicPaths.h"

#include "app/project/TextView.h"
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/UrlScheme.h"
#include "text/ShellFileOperation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace lumora::project {
namespace fs = std::filesystem;

namespace {

// Works one UTF-16 unit at a time, so the length stays the same. Names put into a listing and
// names looked up must both pass through here to meet.
std::u16string Folded(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) c = lumora::ToLower(c);
    return folded;
}

// The entries of a folder: the kind readdir gives for each name as the file
// system spells it, and each name by its case-folded form.
struct FolderEntries {
    // May hold DT_UNKNOWN, which KindOf settles by asking for the path itself.
    std::unordered_map<std::string, unsigned char> types;  // d_type by name
    std::unordered_map<std::u16string, std::string> byFoldedName;

    // Gives the path in the spelling found on disk, which may differ from `name`. It answers from
    // the listing and does not look at the disk.
    std::optional<fs::path> FindFolded(const fs::path& folder, std::u16string_view name) const {
        const auto found = byFoldedName.find(Folded(name));
        if (found == byFoldedName.end()) return std::nullopt;
        return folder / found->second;
    }
};

// Nothing when the folder cannot be listed; errno says why.
std::optional<FolderEntries> ReadFolder(const fs::path& folder) {
    // A null handle is not passed to closedir, so the errno that opendir set is still there for
    // ListingOf to read.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return std::nullopt;
    FolderEntries entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.types.emplace(name, entry->d_type);
        // Of names that differ only in case, the smallest wins, whatever the folder's order.
        auto [known, added] = entries.byFoldedName.emplace(Folded(FromFileSystemPath(std::string(name)).Str()), name);
        // With "a.htm" and "A.htm" in one folder, "A.htm" is kept, since 'A' (0x41) sorts before
        // 'a' (0x61).
        if (!added && name < known->second) known->second = name;
    }
    return entries;
}

// Case-folded lookups in folders that may change between lookups: a listing
// serves while its folder's time of change stays the same.
class ChangingFolders {
public:
    // The lock is held while a folder is read, so threads wait for each other here. The result is
    // a path of its own and refers to nothing in the cache once the lock is gone.
    std::optional<fs::path> Find(const fs::path& folder, std::u16string_view name) {
        std::error_code ec;
        const fs::file_time_type changed = fs::last_write_time(folder, ec);
        if (ec) return std::nullopt;
        const std::lock_guard<std::mutex> lock(m_mutex);
        Listing& listing = m_listings[folder.native()];
        // The time was taken before the reading, so a listing is not filed under a time later than
        // its contents. A folder that cannot be listed is remembered as empty until its time
        // changes.
        if (!listing.read || listing.changed != changed) listing = Listing{true, changed, ReadFolder(folder).value_or(FolderEntries())};
        return listing.entries.FindFolded(folder, name);
    }

private:
    struct Listing {
        // Tells a fresh entry from a folder that was read, whatever time `changed` starts with.
        bool read = false;
        fs::file_time_type changed;
        FolderEntries entries;
    };
    std::mutex m_mutex;
    std::unordered_map<std::string, Listing> m_listings;
};

bool Exists(const fs::path& path, FolderListings* listings) {
    if (listings) return listings->KindOf(path) != FolderListings::Kind::missing;
    std::error_code ec;
    return fs::exists(path, ec);
}

// The exact spelling goes first, so where "a.htm" and "A.htm" both exist each is found under its
// own name; the folded lookup would give the same one for both.
std::optional<fs::path> FindComponent(const fs::path& folder, std::u16string_view name, FolderListings* listings) {
    fs::path exact = folder / ToStdPath(name);
    if (Exists(exact, listings)) return exact;
    if (listings) return listings->FindFolded(folder, name);
    // One cache for the whole process, shared by the threads that resolve without listings; hence
    // its mutex.
    static ChangingFolders changing;
    return changing.Find(folder, name);
}

// A link shows up here just for a status from lstat; stat describes the link's target.
FolderListings::Kind KindOfStatus(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return FolderListings::Kind::regular;
    if (S_ISDIR(status.st_mode)) return FolderListings::Kind::folder;
    if (S_ISLNK(status.st_mode)) return FolderListings::Kind::link;
    return FolderListings::Kind::other;
}

// Project files may sit beside the project ("..\\shared\\ids.h").
constexpr int kMaxParentsOfProjectFiles = 4;

}  // namespace

// An empty reference and a bare "#top" count as external too, because they name no file to look
// for. "::" anywhere marks a place inside a compiled file, as in "a.chm::/a.hhc".
bool IsExternalReference(std::u16string_view reference) {
    reference = TrimBlanks(reference);
    if (reference.empty() || reference.front() == u'#') return true;
    if (reference.substr(0, 2) == u"//" || reference.substr(0, 2) == u"\\\\") return true;
    if (reference.find(u"::") != std::u16string_view::npos) return true;
    return HasUrlScheme(reference);
}

// Cuts the fragment or query and turns backslashes round: "topics\a.htm#top" gives "topics/a.htm".
// Escapes stay undecoded, so a "%23" in a name is not taken for the start of a fragment.
std::u16string ReferencePath(std::u16string_view reference) {
    reference = TrimBlanks(reference);
    reference = reference.substr(0, reference.find_first_of(u"#?"));
    std::u16string path(reference);
    for (char16_t& c : path)
        if (c == u'\\') c = u'/';
    return path;
}

// Splits at '/' alone, so callers convert backslashes first. "a/../../b" becomes "../b" when
// maxParents is 1 and nothing when it is 0. Rooted paths, drive letters and paths that cancel out,
// such as "a/..", give nothing too.
std::optional<std::u16string> NormalizeRelative(std::u16string_view path, int maxParents) {
    if (path.empty() || path.front() == u'/' || (path.size() >= 2 && path[1] == u':')) return std::nullopt;
    std::vector<std::u16string_view> parts;
    int parents = 0;
    std::size_t start = 0;
    // start may equal the size: the empty part after a trailing '/' is then read and dropped, and
    // the next step ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find(u'/', start);
        if (end == std::u16string_view::npos) end = path.size();
        const std::u16string_view part = path.substr(start, end - start);
        if (part == u"..") {
            // The first `parents` entries of parts are the ".." that could not be cancelled. More
            // entries than that means the last one is a real name, which this ".." removes.
            if (parts.size() > static_cast<std::size_t>(parents)) {
                parts.pop_back();
            } else {
                if (++parents > maxParents) return std::nullopt;
                parts.push_back(part);
            }
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    std::u16string normalized;
    for (std::u16string_view part : parts) {
        if (!normalized.empty()) normalized += u'/';
        normalized += part;
    }
    return normalized;
}

// What is known of one folder. When the state is not listed, entries stays empty, so lookups by
// name find nothing.
struct FolderListings::Listing {
    std::once_flag read;  // by the first thread to look into it, while the others wait
    enum class State { listed, absent, unreadable } state = State::unreadable;
    bool searchable = false;  // its names can be looked up, not only listed
    FolderEntries entries;
};

FolderListings::FolderListings() = default;
FolderListings::~FolderListings() = default;

// The map hands out an unread entry and call_once fills it, so threads asking for the same folder
// share one reading. A listing is not read again afterwards: files added later stay unseen by this
// object.
const FolderListings::Listing* FolderListings::ListingOf(const fs::path& folder) {
    Listing* const listing = m_listings.Get(folder.native(), [] { return std::make_unique<Listing>(); }).get();
    std::call_once(listing->read, [&] {
        // On failure errno is judged below, so no call that could change it may come between
        // ReadFolder and that test.
        if (std::optional<FolderEntries> entries = ReadFolder(folder)) {
            listing->state = Listing::State::listed;
            listing->entries = std::move(*entries);
            // Listing a folder takes read permission, reaching its entries takes search
            // permission. AT_EACCESS checks with the effective ids, as opening a file does.
            listing->searchable = ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) == 0;
        } else {
            // A folder that is missing or no folder holds nothing; one that cannot be read may still.
            listing->state = errno == ENOENT || errno == ENOTDIR ? Listing::State::absent : Listing::State::unreadable;
        }
    });
    return listing;
}

// The two answers for a path are kept apart, because for a link stat gives the target's kind and
// lstat gives the link's. A failure of either call counts as missing, whatever its reason.
FolderListings::Kind FolderListings::AskedKindOf(const fs::path& path, bool followLink) {
    return m_asked[followLink ? 1 : 0].Get(path.native(), [&] {
        struct stat status {};
        const int result = followLink ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
        return result == 0 ? KindOfStatus(status) : Kind::missing;
    });
}

// Answers from the parent folder's listing where it can, which saves a system call for each file,
// and asks the file system for the rest.
FolderListings::Kind FolderListings::KindOf(const fs::path& path, bool followLink) {
    const fs::path name = path.filename();
    const fs::path folder = path.parent_path();
    // These paths have no name to look up in a parent's listing: "a.htm" without a folder, "x/" or
    // "x/..".
    if (name.empty() || name == "." || name == ".." || folder.empty()) return AskedKindOf(path, followLink);
    const Listing& listing = *ListingOf(folder);
    if (listing.state == Listing::State::absent) return Kind::missing;
    // Without a usable listing the path itself is asked for, so that a file in an unlisted folder
    // is still found and one in a folder that cannot be searched is not reported.
    if (listing.state == Listing::State::unreadable || !listing.searchable) return AskedKindOf(path, followLink);
    const auto entry = listing.entries.types.find(name.native());
    if (entry == listing.entries.types.end()) {
        // Only a file system that ignores case finds it under this spelling.
        const bool foldedFound = listing.entries.byFoldedName.count(Folded(FromStdPath(name).Str())) != 0;
        return foldedFound ? AskedKindOf(path, followLink) : Kind::missing;
    }
    switch (entry->second) {
    case DT_REG: return Kind::regular;
    case DT_DIR: return Kind::folder;
    // The listing knows that it is a link but not what it leads to; a link whose target is gone
    // comes back as missing.
    case DT_LNK: return followLink ? AskedKindOf(path, true) : Kind::link;
    // Some file systems do not fill in the type while listing.
    case DT_UNKNOWN: return AskedKindOf(path, followLink);
    default: return Kind::other;
    }
}

std::optional<fs::path> FolderListings::FindFolded(const fs::path& folder, std::u16string_view name) {
    return ListingOf(folder)->entries.FindFolded(folder, name);
}

// One check of the whole path settles correctly spelled references. Otherwise each component is
// found in turn: with "topics/a.htm" on disk, "Topics/A.HTM" first gives "topics" and then "a.htm"
// inside it. `relative` is split at '/', as NormalizeRelative writes it.
std::optional<fs::path> FindIgnoringCase(const fs::path& folder, std::u16string_view relative, FolderListings* listings) {
    const fs::path exact = folder / ToStdPath(relative);
    if (Exists(exact, listings)) return exact;
    fs::path current = folder;
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.find(u'/', start);
        if (end == std::u16string_view::npos) end = relative.size();
        const std::optional<fs::path> next = FindComponent(current, relative.substr(start, end - start), listings);
        if (!next) return std::nullopt;
        current = *next;
        start = end + 1;
    }
    return current;
}

namespace {

// An absolute path that lexically_normal leaves as it is: no empty, "." or ".." component and no '/' at its end
// (names starting with '.' are left to the general case too).
bool IsPlainAbsolute(const std::string& path) {
    return path.size() > 1 && path.front() == '/' && path.back() != '/' && path.find("//") == std::string::npos &&
           path.find("/.") == std::string::npos;
}

}  // namespace

// Gives "." for the folder itself and nothing for a path outside it. The comparison is of text
// alone: links are not followed, so ProjectBounds passes in real paths.
std::optional<std::u16string> RelativeToFolder(const fs::path& folder, const fs::path& path) {
    // Plain absolute paths, as the project's files mostly are, compare as text.
    if (IsPlainAbsolute(folder.native()) && IsPlainAbsolute(path.native())) {
        const std::string& inside = path.native();
        const std::string& base = folder.native();
        if (inside == base) return std::u16string(u".");
        // The '/' must stand right behind the folder's name, or "/proj" would take
        // "/project/a.htm" for its own.
        if (inside.size() <= base.size() || inside[base.size()] != '/' || inside.compare(0, base.size(), base) != 0) return std::nullopt;
        return FromFileSystemPath(std::string_view(inside).substr(base.size() + 1)).Str();
    }
    // lexically_relative gives an empty path when one side is absolute and the other is not, and a
    // leading ".." when the path lies outside.
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
    return FromStdPath(relative).Str();
}

// Joins the two as text, so the prefix must bring its own slash: "sub/" and "a.htm" give
// "sub/a.htm". Locals that do not depend on a folder come back unchanged: external, rooted, with a
// drive letter, or empty.
std::u16string WithFolderPrefix(std::u16string_view prefix, const std::u16string& local) {
    if (prefix.empty() || local.empty() || IsExternalReference(local) || local.front() == u'/' || local.front() == u'\\' ||
        (local.size() > 1 && local[1] == u':'))
        return local;
    return std::u16string(prefix) + local;
}

// Undoes WithFolderPrefix, ignoring case: with the prefix "sub/", "Sub/a.htm" gives "a.htm". A
// local without the prefix comes back unchanged.
std::u16string WithoutFolderPrefix(std::u16string_view prefix, const std::u16string& local) {
    if (prefix.empty() || local.size() < prefix.size() || lumora::CompareNoCase(std::u16string_view(local).substr(0, prefix.size()), prefix) != 0)
        return local;
    return local.substr(prefix.size());
}

// Finds what a project file names, in whatever form it was written. The result may be a folder,
// since no check for a regular file is made here.
std::optional<fs::path> FindProjectFile(const fs::path& projectFolder, std::u16string_view written) {
    std::u16string path(TrimBlanks(written));
    if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"') path = path.substr(1, path.size() - 2);
    // Tested before the backslashes are turned round; afterwards "\\server\toc.hhc" would begin
    // with "//" and be taken for a rooted path of this system.
    const bool windowsAbsolute = (path.size() >= 2 && path[1] == u':') || path.substr(0, 2) == u"\\\\";
    for (char16_t& c : path)
        if (c == u'\\') c = u'/';
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    if (windowsAbsolute) {
        // A Windows path means nothing on this file system, so just its last name is looked for,
        // directly in the project folder: both "C:\work\toc.hhc" and "C:toc.hhc" give "toc.hhc". A
        // path ending in a slash leaves no name.
        const std::u16string name = path.substr(path.find_last_of(u"/:") + 1);
        return name.empty() ? std::nullopt : FindIgnoringCase(projectFolder, name);
    }
    // A rooted path has to exist exactly as spelled; case is not ignored here.
    if (path.front() == u'/') return fs::exists(ToStdPath(path), ec) ? std::optional<fs::path>(ToStdPath(path)) : std::nullopt;
    const std::optional<std::u16string> relative = NormalizeRelative(path, kMaxParentsOfProjectFiles);
    return relative ? FindIgnoringCase(projectFolder, *relative) : std::nullopt;
}

// Expands a pattern in the last component: "sub\*.htm" gives "sub/a.htm" and "sub/b.htm" when
// those files exist. An entry without a pattern comes back alone and untouched, whether or not it
// exists.
std::vector<std::u16string> ExpandWildcards(const fs::path& projectFolder, std::u16string_view entry) {
    const std::u16string path = ReferencePath(entry);
    const std::size_t slash = path.rfind(u'/');
    const std::u16string pattern = path.substr(slash == std::u16string::npos ? 0 : slash + 1);
    if (pattern.find_first_of(u"*?") == std::u16string::npos) return {std::u16string(entry)};
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
    // Stays empty when the folder cannot be normalized or found, and the entry then matches
    // nothing.
    std::optional<fs::path> where = folder.empty() ? std::optional<fs::path>(projectFolder) : std::nullopt;
    if (!where)
        if (const auto relative = NormalizeRelative(folder, kMaxLevelsAboveProject)) where = FindIgnoringCase(projectFolder, *relative);
    std::vector<std::u16string> matches;
    std::error_code ec;
    // The iterator is made even when there is no folder, hence the empty path; the test of `where`
    // then ends the loop before its first step.
    for (fs::directory_iterator it(where.value_or(fs::path()), ec), end; where && !ec && it != end; it.increment(ec)) {
        const std::u16string name = FromStdPath(it->path().filename()).Str();
        if (it->is_regular_file(ec) && shell::MatchesPattern(ToFileSystemPath(pattern), it->path().filename().string()))
            matches.push_back(folder + name);
    }
    // Directory order differs between systems and runs; sorting gives the same list for the same
    // files.
    std::sort(matches.begin(), matches.end());
    return matches;
}

// Goes through UTF-8 because escapes stand for bytes: "%C3%A9" is two bytes but one character.
// Text without '%' skips the round trip.
std::u16string PercentDecoded(std::u16string_view text) {
    if (text.find(u'%') == std::u16string_view::npos) return std::u16string(text);
    return lumora::FromUtf8(lumora::PercentDecode(lumora::ToUtf8(text)));
}

namespace {

// The name as a file made on Windows in that code page carries it; nothing when that is its UTF-8 spelling.
std::optional<std::u16string> SpeltInCodePage(const std::u16string& relative, unsigned codePage) {
    if (codePage == 0 || codePage == codepage::kUtf8) return std::nullopt;
    // ASCII names are taken to have the same bytes in the code page, so a second lookup would find
    // nothing new.
    if (std::all_of(relative.begin(), relative.end(), [](char16_t c) { return c < 0x80; })) return std::nullopt;
    std::string bytes;
    const codepage::EncodeResult encoded = codepage::Encode(codePage, relative, bytes);
    // A replaced character would make the bytes spell some other name, so such a name is given up.
    if (!encoded.ok || encoded.replaced || bytes == ToUtf8(relative)) return std::nullopt;
    // Brought into the same form as the names that ReadFolder takes from disk, so that the two can
    // match.
    return FromFileSystemPath(bytes).Str();
}

// The regular file at a project-relative path, ignoring case, then as the legacy code page spells its name.
std::optional<fs::path> FindFile(const fs::path& projectFolder, const std::u16string& relative, unsigned nameCodePage,
                                 FolderListings* listings) {
    // The code page's spelling gets its turn when the usual one finds nothing at all. A folder
    // under the usual name ends the search without a result.
    std::optional<fs::path> found = FindIgnoringCase(projectFolder, relative, listings);
    if (!found)
        if (const std::optional<std::u16string> legacy = SpeltInCodePage(relative, nameCodePage))
            found = FindIgnoringCase(projectFolder, *legacy, listings);
    if (!found) return std::nullopt;
    std::error_code ec;
    const bool regular = listings ? listings->KindOf(*found) == FolderListings::Kind::regular : fs::is_regular_file(*found, ec);
    return regular ? found : std::nullopt;
}

}  // namespace

// Answers are kept by `relative` alone, failures included, so calls on one object must agree on
// the project folder and the code page. The pointer leads into the cache and must not outlive it.
const fs::path* FoundFiles::Find(const fs::path& projectFolder, const std::u16string& relative, unsigned nameCodePage) {
    const std::optional<fs::path>& found =
        m_found.Get(relative, [&] { return FindFile(projectFolder, relative, nameCodePage, m_listings); });
    return found ? &*found : nullptr;
}

namespace {

// Calls `tryFile` with the normalized spellings of a reference in turn, and
// the #fragment or ?query that goes with each, until it gives something: the
// %-decoded spelling, the literal one, then, for a name holding '#' or '?',
// the whole reference as the file's name.
template <typename Result, typename TryFile>
std::optional<Result> FirstSpellingFound(std::u16string_view referrerFolder, std::u16string_view reference, int maxParents,
                                         TryFile tryFile) {
    if (IsExternalReference(reference)) return std::nullopt;
    const std::u16string path = ReferencePath(reference);
    if (path.empty() || path.front() == u'/') return std::nullopt;
    const std::u16string trimmed(TrimBlanks(reference));
    const std::size_t suffixAt = trimmed.find_first_of(u"#?");
    const std::u16string suffix = suffixAt == std::u16string::npos ? std::u16string() : trimmed.substr(suffixAt);
    // For "my%20page.htm#top" the turns are "my page.htm" with "#top", "my%20page.htm" with
    // "#top", and "my%20page.htm#top" with no suffix.
    std::vector<std::pair<std::u16string, std::u16string>> spellings{{PercentDecoded(path), suffix}};
    if (spellings.front().first != path) spellings.emplace_back(path, suffix);
    if (!suffix.empty()) {  // "a#b.htm" names a file of that name
        std::u16string whole = trimmed;
        std::replace(whole.begin(), whole.end(), u'\\', u'/');
        spellings.emplace_back(std::move(whole), std::u16string());
    }
    for (auto& [spelling, after] : spellings) {
        // The folder is joined as text and needs its trailing slash: "topics/" and "../img/a.png"
        // give "img/a.png". A spelling that climbs too far is passed over and the next one is
        // tried.
        std::optional<std::u16string> relative = NormalizeRelative(std::u16string(referrerFolder) + spelling, maxParents);
        if (!relative) continue;
        if (std::optional<Result> found = tryFile(std::move(*relative), std::move(after))) return found;
    }
    return std::nullopt;
}

}  // namespace

// The result pairs the path as the reference spells it with the file as the disk spells it, so the
// two may differ in case.
std::optional<ResolvedReference> ResolveReference(const fs::path& projectFolder, std::u16string_view referrerFolder,
                                                  std::u16string_view reference, int maxParents, unsigned nameCodePage,
                                                  FolderListings* listings) {
    return FirstSpellingFound<ResolvedReference>(referrerFolder, reference, maxParents,
                                                 [&](std::u16string relative, std::u16string suffix) -> std::optional<ResolvedReference> {
        std::optional<fs::path> file = FindFile(projectFolder, relative, nameCodePage, listings);
        if (!file) return std::nullopt;
        return ResolvedReference{std::move(relative), std::move(*file), std::move(suffix)};
    });
}

// Works like ResolveReference but shares lookups through `found`. The file in the result is a
// pointer into `found`, which must therefore live longer than the result.
std::optional<FoundReference> ResolveReferenceIn(FoundFiles& found, const fs::path& projectFolder, std::u16string_view referrerFolder,
                                                 std::u16string_view reference, int maxParents, unsigned nameCodePage) {
    return FirstSpellingFound<FoundReference>(referrerFolder, reference, maxParents,
                                              [&](std::u16string relative, std::u16string suffix) -> std::optional<FoundReference> {
        const fs::path* file = found.Find(projectFolder, relative, nameCodePage);
        if (!file) return std::nullopt;
        return FoundReference{std::move(relative), file, std::move(suffix)};
    });
}

// The text after the last dot, if that dot belongs to the last component: "x.HTM" gives "htm",
// "v1.2/readme" gives nothing.
std::u16string LowerExtension(std::u16string_view name) {
    const std::size_t slash = name.find_last_of(u"/\\");
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
    return Folded(name.substr(dot + 1));
}

bool IsWebResourceName(std::u16string_view name) {
    static const char16_t* const kTypes[] = {u"htm", u"html", u"xhtml", u"css", u"js",  u"png",  u"gif",   u"jpg",
                                             u"jpeg", u"bmp", u"svg",   u"ico", u"webp", u"woff", u"woff2", u"ttf",
                                             u"otf",  u"eot"};
    const std::u16string ext = LowerExtension(name);
    // Compared exactly with the lowered extension, so entries in the table must be lower case.
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char16_t* t) { return ext == t; });
}

namespace {

// How many "../" the normalized path starts with.
int LeadingParents(std::u16string_view relative) {
    int parents = 0;
    // Counting at the front is enough because NormalizeRelative leaves each remaining ".." there:
    // "../../a.css" gives 2.
    while (relative.substr(0, 3) == u"../") {
        ++parents;
        relative.remove_prefix(3);
    }
    return parents;
}

// How many levels above `folder` the path lies (0: inside it); nothing when farther than `maxLevels`.
std::optional<int> LevelsAbove(const fs::path& folder, const fs::path& path, int maxLevels) {
    // Climbs from the folder until the path lies inside: for "/w/proj" and "/w/shared/a.css" it
    // fails at level 0 and succeeds at "/w", so the answer is 1.
    fs::path base = folder;
    for (int level = 0; level <= maxLevels; ++level) {
        if (RelativeToFolder(base, path)) return level;
        // The root is its own parent, so climbing further would test the same folder again.
        if (!base.has_relative_path()) break;
        base = base.parent_path();
    }
    return std::nullopt;
}

}  // namespace

// The folder's links are resolved once here, because Admits compares it with real paths.
// weakly_canonical also accepts a folder that does not exist yet; if it fails, the path is tidied
// as text.
ProjectBounds::ProjectBounds(const fs::path& projectFolder, FolderListings* listings) : m_listings(listings) {
    std::error_code error;
    m_realProjectFolder = fs::weakly_canonical(projectFolder, error);
    if (error) m_realProjectFolder = projectFolder.lexically_normal();
}

// Where the file really lies once links are followed, or nothing when it does not exist or cannot
// be resolved.
std::optional<fs::path> ProjectBounds::RealPath(const fs::path& onDisk) const {
    std::error_code error;
    bool link = false;
    if (m_listings) {
        // Asks without following, since the point is whether the last component is itself a link.
        const FolderListings::Kind kind = m_listings->KindOf(onDisk, false);
        if (kind == FolderListings::Kind::missing) return std::nullopt;
        link = kind == FolderListings::Kind::link;
    } else {
        const fs::file_status status = fs::symlink_status(onDisk, error);
        if (error || !fs::exists(status)) return std::nullopt;
        link = fs::is_symlink(status);
    }
    const fs::path folder = onDisk.parent_path();
    if (link || folder.empty()) {
        fs::path real = fs::canonical(onDisk, error);
        return error ? std::nullopt : std::optional<fs::path>(std::move(real));
    }
    // Not a link itself: it lies where its folder really lies, which many files share.
    const std::optional<fs::path>& realFolder = m_realFolders.Get(folder.native(), [&]() -> std::optional<fs::path> {
        std::error_code canonicalError;
        fs::path real = fs::canonical(folder, canonicalError);
        if (canonicalError) return std::nullopt;
        return real;
    });
    if (!realFolder) return std::nullopt;
    // If "/p/docs" is a link to "/data/docs", then "/p/docs/a.htm" lies at "/data/docs/a.htm"; the
    // folder is resolved once for its many files.
    return *realFolder / onDisk.filename();
}

bool ProjectBounds::Admits(const fs::path& onDisk, std::u16string_view relative) const {
    const std::optional<fs::path> real = RealPath(onDisk);
    if (!real) return true;  // nothing there to read; reading it reports that
    // The reference itself sets how far up the file may lie, within the limit: "../shared/a.css"
    // allows one level, "img/a.png" none. An "img" that links out of the project is thus refused.
    const std::optional<int> levels = LevelsAbove(m_realProjectFolder, *real, std::min(LeadingParents(relative), kMaxLevelsAboveProject));
    // Inside the project any file is admitted. Above it both the name asked for and the real
    // file's name must be of a web type, so a link called "a.css" that leads to "ids.h" is
    // refused.
    return levels && (*levels == 0 || (IsWebResourceName(relative) && IsWebResourceName(FromStdPath(*real).Str())));
}

}  // namespace lumora::project
