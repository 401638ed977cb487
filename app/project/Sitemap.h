#pragma once
// Sitemap files of HTML Help: the contents (.hhc) and the index (.hhk).
//
// A sitemap is an HTML page whose nested <UL> lists hold, in <LI> items,
// <OBJECT type="text/sitemap"> elements with <param name=... value=...>
// children. Parse() reads the bytes of one such file, from disk or from a
// compiled help file, into a plain model; ContentsItems() and IndexItems()
// turn that model into the flat item lists that the contents and index
// writers take, MergedFiles() names the compiled help files it merges.
//
// Parsing never fails: unknown tags, stray text and broken nesting are
// skipped, an unclosed <OBJECT> ends at the next one, a missing </UL> is
// forgiven, and an extra </UL> never takes the level below 0. The text is
// decoded by its byte-order mark, else the charset that a <meta> element
// declares, else as UTF-8 when the bytes are valid UTF-8, else in the
// fallback code page (the project's language code page; 0 is the ANSI code
// page). Parameter names are compared ignoring case; values have their
// character references decoded and are otherwise kept as written (paths
// keep their separators, fragments and %-escapes).
//
// The interface is stable: other components (the compiled help reader's
// contents and index) build on it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::sitemap {

struct Param {
    std::u16string name;
    std::u16string value;
};

// One <OBJECT type="text/sitemap">.
struct Entry {
    int level = 0;              // <UL> lists open around it, minus one: 0 at the top
    std::vector<Param> params;  // in document order

    // The value of the first parameter of that name, or empty.
    std::u16string Value(std::u16string_view name) const;
    // Every value of parameters of that name, in order.
    std::vector<std::u16string> Values(std::u16string_view name) const;
    // True when a parameter of that name is present.
    bool Has(std::u16string_view name) const;
    // A merge point: a Merge parameter and no Name, Local or URL; no item of the contents or index.
    bool IsMergePoint() const;
};

struct Sitemap {
    std::vector<Entry> entries;     // in document order
    std::vector<Param> properties;  // of <OBJECT type="text/site properties"> (ImageType, Font, ...)
    unsigned codePage = 0;          // the code page the bytes were decoded with
};

// Large files are read in pieces on up to WorkerThreadCount() threads.
Sitemap Parse(std::string_view bytes, unsigned fallbackCodePage);
// Reads and parses a sitemap file, its bytes freed before the result is
// returned; nothing when it cannot be read.
std::optional<Sitemap> ParseFile(const std::filesystem::path& path, unsigned fallbackCodePage);
// As Parse, with pieces of about pieceLength UTF-16 units (0: as Parse
// chooses); the result is the same for every length.
Sitemap Parse(std::string_view bytes, unsigned fallbackCodePage, std::size_t pieceLength);

// A contents item: the entries that show in the tree, in tree order.
struct ContentsItem {
    int level = 0;
    // Zero-based image of the standard contents image list: the ImageNumber
    // parameter minus one; without one, 0 (a book) for an item that has
    // children and -1 (none, shown as a page) otherwise.
    int imageNumber = -1;
    std::u16string name;
    std::u16string local;  // the Local parameter, else the URL parameter, else empty
};
// Entries that carry only a Merge parameter are merge points, not items.
std::vector<ContentsItem> ContentsItems(const Sitemap& map);
// The same, taking the map's parameter values rather than copying them.
std::vector<ContentsItem> ContentsItems(Sitemap&& map);

// An index item: the first Name of an entry (else its first Keyword, as
// Sphinx writes) is its keyword; the entry gives
// one item per Local it names (each with the keyword as its name), or one
// item with an empty topic when it names none (a "See Also" keyword).
struct IndexItem {
    int level = 0;
    std::u16string name;
    std::u16string local;
};
std::vector<IndexItem> IndexItems(const Sitemap& map);
// The same, taking the map's parameter values rather than copying them.
std::vector<IndexItem> IndexItems(Sitemap&& map);

// The compiled help files named by Merge parameters ("a.chm::/a.hhc" gives
// "a.chm"), each once, in order of first appearance.
std::vector<std::u16string> MergedFiles(const Sitemap& map);

// A topic inside a compiled help file: "a.chm::/x.htm", "ms-its:a.chm::/x.htm",
// "its:..." or "mk:@MSITStore:a.chm::/x.htm" give file "a.chm" and path "x.htm"
// (without its leading slash). Nothing for other text.
struct CompiledHelpReference {
    std::u16string file;
    std::u16string path;
};
std::optional<CompiledHelpReference> ParseCompiledHelpReference(std::u16string_view reference);

// The text without its leading compiled-help protocol ("ms-its:", "its:",
// "mk:@MSITStore:", in any case); other text as it is.
std::u16string_view WithoutCompiledHelpProtocol(std::u16string_view reference);

}  // namespace lumora::sitemap
