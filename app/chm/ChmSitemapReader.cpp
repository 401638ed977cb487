/*
 * Reads the contents or the index of a compiled help file, together with the files it merges, into
 * one flat list of topics in an XML node. ReadSitemap creates a Reader, whose ReadFile fetches the
 * sitemap text, parses it and passes the entries to AddContents or AddIndex. These write items
 * through AddItem and call Merge, which calls ReadFile again for a merged file, so the recursion
 * keeps the merged items at the place of their entry. The prefix and title of the file being read
 * are shared state that ReadFile swaps in and restores. The list of merged files is complete only
 * after all reading, so it is written last.
 */
#include "app/chm/ChmSitemapReader.h"

#include "app/chm/ChmSystemInfo.h"
#include "app/chm/StoredBytes.h"
#include "app/project/Sitemap.h"
#include "host/CCHMFileRW.h"
#include "host/MergeFolder.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/UrlScheme.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumora::chm {
namespace {

namespace fs = std::filesystem;
using sitemap::Entry;

// Merged files that merge others again are followed this deep.
constexpr int kMaxMergeDepth = 8;

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return CompareNoCase(a, b) == 0; }

std::u16string Lowered(std::u16string text) { return CString(std::move(text)).MakeLower().Str(); }

bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// The folder below merge/ that a WebHelp build extracts the file into.
std::u16string MergeFolderOfFile(std::u16string_view path) { return lumora::MergeFolderName(CString(path)).Str(); }

// Cuts at the last dot, so "dir/a.b.chm" gives "a.b". A name without a dot is kept whole, as the
// failed search is clamped to the length.
std::u16string FileTitleOf(std::u16string_view path) {
    const std::u16string_view name = FileNameOf(path);
    return std::u16string(name.substr(0, std::min(name.rfind(u'.'), name.size())));
}

std::u16string_view WithoutLeadingSlashes(std::u16string_view path) {
    while (!path.empty() && (path[0] == u'/' || path[0] == u'\\')) path.remove_prefix(1);
    return path;
}

std::u16string WithSlashes(std::u16string path) {
    std::replace(path.begin(), path.end(), u'\\', u'/');
    return path;
}

std::u16string Trimmed(std::u16string_view text) {
    CString copy{std::u16string(text)};
    return copy.Trim().Str();
}

// A Merge value: the merged file and the sitemap inside it ("a.chm::/a.hhc").
struct MergeTarget {
    std::u16string file;
    std::u16string sitemapInside;
};

// Splits "a.chm::/a.hhc" into "a.chm" and "/a.hhc". Without "::" the whole value is the file and
// the inner name stays empty; with nothing before "::" there is no target. The trimmed copy must
// live until the end, because the view is moved onto it.
std::optional<MergeTarget> ParseMerge(std::u16string_view value) {
    const std::u16string trimmed = Trimmed(value);
    value = sitemap::WithoutCompiledHelpProtocol(trimmed);
    const std::size_t separator = value.find(u"::");
    MergeTarget target{Trimmed(value.substr(0, separator)), {}};
    if (separator != std::u16string_view::npos) target.sitemapInside = value.substr(separator + 2);
    if (target.file.empty()) return std::nullopt;
    return target;
}

std::string ReadStream(CCHMFileRW& reader, const CString& path) { return ReadStoredBytes(reader, path).value_or(std::string()); }

// The bytes of a file's contents or index, and the code page of its language.
struct StoredSitemap {
    std::string bytes;
    unsigned codePage = 0;
    std::string problem;  // why the sitemap that the file names or holds could not be read
};

const char* KindName(SitemapKind kind) { return kind == SitemapKind::Contents ? "contents" : "index"; }

// Tries the name given by the merge, else the one from the system information, then falls back to
// the first stored file with the usual extension. A fallback that can be read clears the earlier
// problem; if there is none, the problem of the named file stays. When nothing is named and
// nothing matches, both bytes and problem are empty, which callers take as an empty sitemap and
// not as an error.
StoredSitemap ReadStoredSitemap(CCHMFileRW& reader, const ChmSystemInfo& info, SitemapKind kind, std::u16string_view inside) {
    StoredSitemap sitemap;
    sitemap.codePage = TextCodePage(info);
    const auto read = [&](const CString& name) {
        if (std::optional<std::string> bytes = ReadStoredBytes(reader, name)) {
            sitemap.bytes = std::move(*bytes);
            sitemap.problem.clear();
        } else {
            sitemap.problem = std::string("its ") + KindName(kind) + " file " + ToUtf8(name.View()) + " cannot be read: " +
                              ToUtf8(reader.GetLastErrorText().View());
        }
    };
    std::u16string named(inside);
    if (named.empty()) {
        const std::string& stored = kind == SitemapKind::Contents ? info.contentsFile : info.indexFile;
        named = DecodeStoredText(stored, sitemap.codePage);
    }
    if (!named.empty()) read(CString(named));
    // Tests the bytes and not the problem, so a named file that was read but is empty also leads
    // to the fallback.
    if (sitemap.bytes.empty()) {
        const std::u16string_view extension = kind == SitemapKind::Contents ? u".hhc" : u".hhk";
        for (const CString& name : reader.GetContentFileNames()) {
            if (!EndsWithNoCase(name.View(), extension)) continue;
            read(name);
            break;
        }
    }
    return sitemap;
}

class Reader {
public:
    Reader(SitemapKind kind, const CString& mainFile, CXML& topics)
        : m_kind(kind), m_folder(ToStdPath(mainFile.View()).parent_path()), m_mainTitle(FileTitleOf(mainFile.View())),
          m_topics(topics) {}

    // Adds the items of one file; an error when it or its sitemap cannot be
    // read. `contents`, when given, receives the file's contents too, read while it is open.
    Expected<void> ReadFile(const CString& path, std::u16string_view prefix, int baseLevel, std::u16string_view sitemapInside, int depth,
                  StoredSitemap* contents = nullptr);
    // Index only: the files that the main contents merge but the index did not place.
    void AppendIndexesMergedByContents(const StoredSitemap& mainContents);
    void WriteMergedFiles(CXML& node) const;
    // The main file's default topic as a "Local", when the file stores that
    // page; empty otherwise.
    const std::u16string& DefaultTopic() const { return m_defaultTopic; }

private:
    struct Merged {
        std::u16string name;  // as the sitemap gives it
        std::u16string path;  // found beside the main file, or empty
        // Set before the file is read, so a file is read in at one place at most and files that
        // merge each other do not recurse forever.
        bool placed = false;
    };

    // The reference holds until the next call that adds a file, since the vector may then move its
    // elements.
    Merged& Register(const std::u16string& name);
    void AddContents(const sitemap::Sitemap& map, int baseLevel, int depth);
    void AddIndex(const sitemap::Sitemap& map, int baseLevel, int depth);
    void Merge(const Entry& entry, int baseLevel, int depth, bool isContents);
    void AddItem(int level, int image, const std::u16string& name, const std::u16string& local);
    std::u16string FindBesideMain(std::u16string_view name);
    // The merge folder of a file: the title of the file found beside the main one, else of the name given.
    std::u16string MergeFolderFor(std::u16string_view name);

    SitemapKind m_kind;
    fs::path m_folder;
    std::u16string m_mainTitle;
    CXML& m_topics;
    std::vector<Merged> m_merged;
    std::unordered_map<std::u16string, std::size_t> m_mergedByTitle;  // lower-case title -> index in m_merged
    std::optional<std::unordered_map<std::u16string, std::u16string>> m_besideMain;  // lower-case file name -> path
    std::unordered_map<std::u16string, std::u16string> m_folderOfLinked;  // files only linked to, by lower-case title
    // Prefix and title belong to the file whose entries are being added, not to the main file.
    std::u16string m_prefix;
    std::u16string m_title;
    std::u16string m_defaultTopic;
};

// The default topic that #SYSTEM names, spelt as the page is stored, when
// the file stores that page.
std::u16string StoredDefaultTopic(const CCHMFileRW& reader, const ChmSystemInfo& info) {
    // For example, "\Dir\Page.htm#top" is compared as "Dir/Page.htm"; if the file stores
    // "/dir/page.htm", the result is "dir/page.htm#top". The part from '#' or '?' on is set aside
    // for the comparison and put back afterwards.
    const std::u16string topic = Trimmed(DecodeStoredText(info.defaultTopic, TextCodePage(info)));
    const std::size_t pageEnd = std::min(topic.find_first_of(u"#?"), topic.size());
    const std::u16string page = WithSlashes(std::u16string(WithoutLeadingSlashes(std::u16string_view(topic).substr(0, pageEnd))));
    if (page.empty() || HasUrlScheme(topic)) return {};
    for (const CString& name : reader.GetContentFileNames())
        if (EqualsNoCase(WithoutLeadingSlashes(name.View()), page))
            return std::u16string(WithoutLeadingSlashes(name.View())) + topic.substr(pageEnd);
    return {};
}

Reader::Merged& Reader::Register(const std::u16string& name) {
    // Files are known by lower-case title, so "sub\A.chm" and "a.chm" share one record, which
    // keeps the name seen first. The index stored here is the position that push_back fills next.
    const auto [it, added] = m_mergedByTitle.try_emplace(Lowered(FileTitleOf(name)), m_merged.size());
    if (added) m_merged.push_back({name, FindBesideMain(name)});
    return m_merged[it->second];
}

// A file that is merely linked to gets its folder from a separate cache and is not registered, as
// registering would put it in the list of merged files.
std::u16string Reader::MergeFolderFor(std::u16string_view name) {
    const std::u16string title = Lowered(FileTitleOf(name));
    if (const auto known = m_mergedByTitle.find(title); known != m_mergedByTitle.end()) {
        const Merged& m = m_merged[known->second];
        return MergeFolderOfFile(m.path.empty() ? m.name : m.path);
    }
    auto [it, added] = m_folderOfLinked.try_emplace(title);
    if (added) {
        const std::u16string found = FindBesideMain(name);
        it->second = MergeFolderOfFile(found.empty() ? name : found);
    }
    return it->second;
}

// Any folder in the name is dropped: the search covers the main file's own folder. The exact
// spelling is tried first, and the listing then finds names that differ in case.
std::u16string Reader::FindBesideMain(std::u16string_view name) {
    const std::u16string_view fileName = FileNameOf(name);
    if (fileName.empty()) return {};
    std::error_code error;
    const fs::path exact = m_folder / ToStdPath(fileName);
    if (fs::is_regular_file(exact, error)) return FromStdPath(exact).Str();
    if (!m_besideMain) {  // listed once, however many names are looked for
        m_besideMain.emplace();
        // A main file given without a folder leaves the path empty, so the current folder is
        // listed. If the listing cannot be opened, the map stays empty and is not built again.
        for (const fs::directory_entry& e : fs::directory_iterator(m_folder.empty() ? fs::path(".") : m_folder, error))
            if (e.is_regular_file(error)) m_besideMain->try_emplace(Lowered(FromStdPath(e.path().filename()).Str()), FromStdPath(e.path()).Str());
    }
    const auto found = m_besideMain->find(Lowered(std::u16string(fileName)));
    return found == m_besideMain->end() ? std::u16string() : found->second;
}

Expected<void> Reader::ReadFile(const CString& path, std::u16string_view prefix, int baseLevel, std::u16string_view sitemapInside,
                                int depth, StoredSitemap* contents) {
    CCHMFileRW reader;
    if (!reader.OpenCHMFile(path))
        return Error{EIO, "cannot read " + ToFileSystemPath(path.View()) + ": " + ToFileSystemPath(reader.GetLastErrorText().View())};
    const ChmSystemInfo info = ParseSystemFile(ReadStream(reader, u"/#SYSTEM"));
    if (depth == 0 && m_kind == SitemapKind::Contents) {
        const std::u16string topic = StoredDefaultTopic(reader, info);
        if (!topic.empty()) m_defaultTopic = LocalForExtraction(topic, prefix, FileTitleOf(path.View()), {});
    }
    const StoredSitemap stored = ReadStoredSitemap(reader, info, m_kind, sitemapInside);
    // Fetched while the file is open, and before the check for a problem below, so the caller gets
    // the contents even if the index fails.
    if (contents) *contents = ReadStoredSitemap(reader, info, SitemapKind::Contents, {});
    // Closed before the entries are walked, so a chain of nested merges does not hold all its
    // files open.
    reader.CloseCHMFile();
    if (!stored.problem.empty()) return Error{EIO, "cannot read " + ToFileSystemPath(path.View()) + ": " + stored.problem};
    const sitemap::Sitemap map = sitemap::Parse(stored.bytes, stored.codePage);

    // Merges inside the walk call this method again with another prefix and title. The old values
    // are put back so that the remaining entries of the outer file get their own paths.
    const std::u16string savedPrefix = std::exchange(m_prefix, std::u16string(prefix));
    const std::u16string savedTitle = std::exchange(m_title, FileTitleOf(path.View()));
    if (m_kind == SitemapKind::Contents) AddContents(map, baseLevel, depth);
    else AddIndex(map, baseLevel, depth);
    m_prefix = savedPrefix;
    m_title = savedTitle;
    return {};
}

void Reader::AddContents(const sitemap::Sitemap& map, int baseLevel, int depth) {
    // One item per entry that is not a merge point, in order.
    const std::vector<sitemap::ContentsItem> items = sitemap::ContentsItems(map);
    std::size_t next = 0;
    const auto addNext = [&] {
        const sitemap::ContentsItem& item = items[next++];
        AddItem(baseLevel + item.level, item.imageNumber, item.name, item.local);
    };
    for (const Entry& entry : map.entries) {
        // The entry's own item goes in before its merged files, so theirs follow it directly. A
        // merge point has no item and must not advance the counter, or later entries would be
        // paired with the wrong items.
        if (!entry.IsMergePoint() && next < items.size()) addNext();
        Merge(entry, baseLevel, depth, true);
    }
    while (next < items.size()) addNext();  // should the parser ever count otherwise, nothing is lost
}

void Reader::AddIndex(const sitemap::Sitemap& map, int baseLevel, int depth) {
    const auto add = [&](const sitemap::Sitemap& part) {
        for (const sitemap::IndexItem& item : sitemap::IndexItems(part)) AddItem(baseLevel + item.level, -1, item.name, item.local);
    };
    // Without merges the whole map is converted in one pass. Otherwise each entry is converted
    // alone, so that the items of a merged index can follow it.
    if (std::none_of(map.entries.begin(), map.entries.end(), [](const Entry& e) { return e.Has(u"Merge"); })) {
        add(map);
        return;
    }
    sitemap::Sitemap single;  // entry by entry, to place the merged indexes
    for (const Entry& entry : map.entries) {
        single.entries.assign(1, entry);
        add(single);
        Merge(entry, baseLevel, depth, false);
    }
}

// The level of the entry is added to the base: an entry of level 2 in the main file gives the
// merged file a base of 2, and an item of level 1 in that file gets position 3. The main file is
// passed over, found by its title.
void Reader::Merge(const Entry& entry, int baseLevel, int depth, bool isContents) {
    for (const std::u16string& value : entry.Values(u"Merge")) {
        const std::optional<MergeTarget> target = ParseMerge(value);
        if (!target || EqualsNoCase(FileTitleOf(target->file), m_mainTitle)) continue;
        Merged& merged = Register(target->file);
        // A file that is missing or too deep is still registered, so it appears in the list of
        // merged files. One refused for depth is not marked as placed, and a later, shallower
        // entry can still bring it in.
        if (merged.placed || merged.path.empty() || depth >= kMaxMergeDepth) continue;
        merged.placed = true;
        const std::u16string prefix = u"merge/" + MergeFolderOfFile(merged.path) + u"/";
        // An index merge passes no inner name, so the merged file's own index is looked up instead
        // of the sitemap that the value names.
        const std::u16string path = merged.path;  // m_merged may grow while it is read
        // A merged file that cannot be read is named in the list of merged files, and left out.
        static_cast<void>(ReadFile(CString(path), prefix, baseLevel + entry.level, isContents ? target->sitemapInside : std::u16string(), depth + 1));
    }
}

// Files the index already placed are passed over; the others are added after the main index at
// level 0. Contents that could not be read have no bytes, so they end the method at the first test
// without an error.
void Reader::AppendIndexesMergedByContents(const StoredSitemap& mainContents) {
    // Large contents are parsed only when they can merge.
    if (!ContainsNoCase(mainContents.bytes, "merge")) return;
    const sitemap::Sitemap contents = sitemap::Parse(mainContents.bytes, mainContents.codePage);
    for (const std::u16string& file : sitemap::MergedFiles(contents)) {
        if (EqualsNoCase(FileTitleOf(file), m_mainTitle)) continue;
        Merged& merged = Register(file);
        if (merged.placed || merged.path.empty()) continue;
        merged.placed = true;
        const std::u16string path = merged.path;
        static_cast<void>(ReadFile(CString(path), u"merge/" + MergeFolderOfFile(path) + u"/", 0, {}, 1));
    }
}

// Items are all direct children of the topics node, and the nesting is kept in XPosition alone.
// The image is written for contents only, which is why the index can pass -1.
void Reader::AddItem(int level, int image, const std::u16string& name, const std::u16string& local) {
    CXML* item = m_topics.AddChild(CString(kTopicTag), CString());
    item->SetAttr(u"XPosition", level);
    if (m_kind == SitemapKind::Contents) item->SetAttr(u"ImageNumber", image);
    item->SetAttr(u"Name", name.c_str());
    const auto folderOf = [this](std::u16string_view file) { return MergeFolderFor(file); };
    item->SetAttr(u"Local", LocalForExtraction(local, m_prefix, m_title, folderOf).c_str());
}

// Files come in the order they were first met, under the path found or, failing that, the name
// from the sitemap. No list element is made when nothing was merged.
void Reader::WriteMergedFiles(CXML& node) const {
    if (m_merged.empty()) return;
    CXML* list = node.AddChild(CString(kMergedFilesTag), CString());
    for (const Merged& m : m_merged) {
        CXML* item = list->AddChild(CString(kMergedFileTag), CString());
        item->SetAttr(u"FileName", CString(m.path.empty() ? m.name : m.path).GetString());
    }
}

}  // namespace

// With prefix "merge/b/" and own title "b", both "\dir\x.htm" and "b.chm::/dir/x.htm" become
// "merge/b/dir/x.htm". A link into another file goes to that file's folder below "merge/", without
// the prefix. An empty folderOf is allowed; the folder then comes from the name in the link.
std::u16string LocalForExtraction(std::u16string_view local, std::u16string_view prefix, std::u16string_view ownTitle,
                                  const MergeFolderOf& folderOf) {
    const std::u16string trimmed = Trimmed(local);
    const std::u16string_view path = trimmed;
    if (path.empty()) return {};
    const std::u16string_view unprotocolled = sitemap::WithoutCompiledHelpProtocol(path);
    // Checked before the URL scheme, because an address into a compiled help file may itself begin
    // with a protocol.
    if (const std::size_t separator = unprotocolled.find(u"::"); separator != std::u16string_view::npos) {
        const std::u16string_view file = unprotocolled.substr(0, separator);
        const std::u16string title = FileTitleOf(file);
        const std::u16string_view inner = WithoutLeadingSlashes(unprotocolled.substr(separator + 2));
        if (title.empty() || EqualsNoCase(title, ownTitle)) return WithSlashes(std::u16string(prefix) + std::u16string(inner));
        return WithSlashes(u"merge/" + (folderOf ? folderOf(file) : MergeFolderOfFile(file)) + u"/" + std::u16string(inner));
    }
    if (HasUrlScheme(path)) return std::u16string(path);
    return WithSlashes(std::u16string(prefix) + std::u16string(WithoutLeadingSlashes(path)));
}

// The topics node is added before anything is read, so on failure the caller's node already has
// new children. The result reports on the main file alone; merged files that fail do not change
// it.
Expected<void> ReadSitemap(const CString& chmFile, SitemapKind kind, CXML& node) {
    CXML* topics = node.AddChild(CString(kTopicsTag), CString());
    Reader reader(kind, chmFile, *topics);
    const bool isIndex = kind == SitemapKind::Index;
    StoredSitemap mainContents;
    Expected<void> read = reader.ReadFile(chmFile, u"", 0, {}, 0, isIndex ? &mainContents : nullptr);
    // Runs after the main index, when the files it merges are marked as placed.
    if (read && isIndex) reader.AppendIndexesMergedByContents(mainContents);
    if (!reader.DefaultTopic().empty()) node.SetAttr(u"DefaultTopic", CString(reader.DefaultTopic()).GetString());
    reader.WriteMergedFiles(node);
    return read;
}

bool ReadSitemapToXML(const CString& chmFile, SitemapKind kind, CXML& node) { return ReadSitemap(chmFile, kind, node).HasValue(); }

}  // namespace lumora::chm
