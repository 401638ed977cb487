// Real compiled help files that Debian ships (fetched by scripts/fetch-samples.sh),
// and one that Halibut, which writes compiled help itself, made from our source.
#include "app/chm/ChmSitemapReader.h"
#include "app/chm/StoredBytes.h"
#include "app/chm/tests/TestFiles.h"
#include "host/CCHMFileRW.h"
#include "host/CXML.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <optional>
#include <sys/wait.h>

using namespace lumora::chm::testing;
using lumora::chm::SitemapKind;

namespace {

struct SampleFile {
    const char* package;  // nullptr: a committed fixture
    const char* name;     // for a fixture, below testdata/chm
};
// GoogleTest finds this function by its argument's type and prints the sample's name with it;
// otherwise it would show the raw bytes of the struct.
void PrintTo(const SampleFile& sample, std::ostream* out) { *out << sample.name; }

constexpr SampleFile kSamples[] = {
    {"lazarus-doc-2.2", "lcl.chm"}, {"clamav-testfiles", "clam.chm"}, {nullptr, "halibut/manual.chm"}};

// A fixture is found by its path, a package sample by its bare file name anywhere below the
// package's folder. An empty path means that the sample is not there, and the callers then skip
// their test.
fs::path FindSample(const SampleFile& sample) {
    if (!sample.package) return Fixture(sample.name);
    const std::optional<fs::path> root = lumora::test::SamplePackage(sample.package);
    if (!root) return {};
    std::error_code error;
    // The error code form is used for both the start and each step, so a folder that cannot be
    // read ends the search instead of throwing.
    for (auto it = fs::recursive_directory_iterator(*root, error); !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename() == sample.name) return it->path();
    return {};
}

struct Stored {
    std::uint32_t crc = 0;
    std::uintmax_t size = 0;
};
using Listing = std::map<std::string, Stored>;

Stored Describe(const fs::path& file) {
    const std::string bytes = ReadFileBytes(file);
    // Checksum and size are also what the manifests hold, so a listing from disk and one from a
    // manifest can be compared directly.
    return {static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()))), bytes.size()};
}

// The files below a folder, less the top-level "#..." and "$..." files, which are not content.
Listing ListingOf(const fs::path& root) {
    Listing listing;
    // One more than the root's length drops the slash as well: below "/tmp/x" the prefix is 7, and
    // "/tmp/x/a/b.htm" becomes "a/b.htm".
    const std::size_t prefix = root.string().size() + 1;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory()) continue;
        const std::string path = entry.path().string().substr(prefix);
        if (path[0] != '#' && path[0] != '$') listing[path] = Describe(entry.path());
    }
    return listing;
}

// What extract_chmLib writes.
Listing ExtractChmLibListing(const fs::path& chm, const fs::path& scratch) {
    fs::create_directories(scratch);
    const std::string command = "extract_chmLib '" + chm.string() + "' '" + scratch.string() + "' >/dev/null 2>&1";
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros only work in functions that
    // return void.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ListingOf(scratch);
}

// The committed record of extract_chmLib's output (testdata/chm/samples/make-manifests.sh).
Listing ManifestListing(const char* name) {
    Listing listing;
    gzFile in = gzopen(Fixture((std::string("samples/") + name + ".manifest.gz").c_str()).c_str(), "rb");
    // A manifest that cannot be opened gives an empty listing, which the calling test reports as a
    // failure.
    if (!in) return listing;
    char line[4096];
    while (gzgets(in, line, sizeof line)) {
        std::istringstream fields(line);
        Stored stored;
        std::string path;
        // A line holds the checksum in hex, the size in decimal and then the path. For "1f 12 a/my
        // page.htm" that is 31, 12 and "a/my page.htm"; getline takes the rest of the line, so
        // spaces in a path survive.
        fields >> std::hex >> stored.crc >> std::dec >> stored.size;
        std::getline(fields >> std::ws, path);
        listing[path] = stored;
    }
    gzclose(in);
    return listing;
}

bool HaveExtractChmLib() { return std::system("command -v extract_chmLib >/dev/null 2>&1") == 0; }

class ChmSamples : public testing::TestWithParam<SampleFile> {};

TEST_P(ChmSamples, UnpackLikeExtractChmLib) {
    {
        const SampleFile& sample = GetParam();
        const fs::path chm = FindSample(sample);
        if (chm.empty()) GTEST_SKIP() << lumora::test::MissingSample(sample.name);
        TempFolder scratch;
        // Fixtures are compared with the tool's live output only, so they need it installed.
        // Package samples can fall back on the committed manifest.
        if (!sample.package && !HaveExtractChmLib()) GTEST_SKIP() << "extract_chmLib (package libchm-bin) is missing";
        const Listing expected = HaveExtractChmLib() ? ExtractChmLibListing(chm, scratch.Root() / "theirs") : ManifestListing(sample.name);
        ASSERT_FALSE(expected.empty()) << sample.name;

        CCHMFileRW reader;
        ASSERT_TRUE(reader.OpenCHMFile(U16(chm))) << sample.name;
        const fs::path ours = scratch.Root() / "ours";
        EXPECT_TRUE(reader.CHM2Web_Decompile(U16(ours))) << sample.name;
        const Listing written = ListingOf(ours);
        std::size_t same = 0, reported = 0;
        for (const auto& [path, stored] : expected) {
            const auto it = written.find(path);
            if (it != written.end() && it->second.crc == stored.crc && it->second.size == stored.size) ++same;
            else if (reported++ < 20) ADD_FAILURE() << sample.name << ": " << path << " differs";
        }
        EXPECT_EQ(same, expected.size()) << sample.name;
        // Every stored content file is written, also those extract_chmLib does not see.
        EXPECT_EQ(written.size(), reader.GetContentFileNames().size()) << sample.name;
    }
}

// Only the text is lowered, so `word` must be given in lower case. Matches do not overlap, as the
// search goes on behind each hit.
int CountNoCase(const std::string& text, const std::string& word) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int count = 0;
    for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + word.size())) ++count;
    return count;
}

CString StoredNameEndingWith(CCHMFileRW& reader, const char16_t* extension) {
    // Exactly four characters are compared, so `extension` has to be a dot and three letters. The
    // first match in the reader's order wins, and no match gives an empty name.
    for (const CString& name : reader.GetContentFileNames())
        if (name.GetLength() > 4 && name.Right(4).CompareNoCase(extension) == 0) return name;
    return CString();
}

// Each sitemap object is one contents item; each Local of an index object is one index item.
void ExpectEveryItemOfTheSitemap(SitemapKind kind, const char16_t* extension, const char* counted) {
    // A free function has no GetParam of its own, so it is named in full; this works only while a
    // TEST_P is running.
    const SampleFile& sample = testing::TestWithParam<SampleFile>::GetParam();
    const fs::path chm = FindSample(sample);
    // The skip leaves only this helper, which is enough because the tests that call it do nothing
    // afterwards.
    if (chm.empty()) GTEST_SKIP() << lumora::test::MissingSample(sample.name);
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(chm)));
    // A sitemap that is missing or unreadable becomes an empty string, so one check covers both
    // cases.
    const std::string sitemap = lumora::chm::ReadStoredBytes(reader, StoredNameEndingWith(reader, extension)).value_or("");
    ASSERT_FALSE(sitemap.empty()) << sample.name;

    CXML node;
    ASSERT_TRUE(lumora::chm::ReadSitemapToXML(U16(chm), kind, node));
    const CXML* topics = node.GetChildByTagName(u"Topics");
    ASSERT_NE(topics, nullptr);
    // The raw text is counted independently of the parser, so an item that the parser drops or
    // adds shows up as a difference.
    EXPECT_EQ(topics->GetChildCount(), CountNoCase(sitemap, counted)) << sample.name;
    for (int i = 0; i < topics->GetChildCount(); ++i) {
        // An item without a Local is allowed, but a Local that is present must not start with a
        // slash.
        const CString local = topics->GetChildAt(i)->GetAttr(u"Local");
        ASSERT_FALSE(!local.IsEmpty() && local[0] == u'/') << sample.name << " item " << i;
    }
}

TEST_P(ChmSamples, ContentsHoldEveryItemOfTheirSitemap) {
    ExpectEveryItemOfTheSitemap(SitemapKind::Contents, u".hhc", "\"text/sitemap\"");
}

TEST_P(ChmSamples, IndexHoldsEveryItemOfItsSitemap) {
    ExpectEveryItemOfTheSitemap(SitemapKind::Index, u".hhk", "<param name=\"local\"");
}

// The stored size of every file of the storage tree below `node`, by its path below an extraction folder.
void CollectStoredSizes(const CXML& node, std::map<std::string, long long>& sizes) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML* item = node.GetChildAt(i);
        // The caller's keys must look like the paths FilesBelow gives, so the leading slash of
        // Local is dropped: "/a/b.htm" is kept as "a/b.htm".
        if (std::u16string_view(item->GetTagName()) == u"File")
            sizes[lumora::ToFileSystemPath(item->GetAttr(u"Local").View().substr(1))] = item->GetAttrInt(u"Size");
        // Every item is descended into, which is how the files inside folders are reached.
        CollectStoredSizes(*item, sizes);
    }
}

TEST(ChmDamagedSample, AFileThatCannotBeDecompressedIsNotLeftHalfWritten) {
    // The first entry of the table has to remain a compressed sample well over 60000 bytes long,
    // since the damage starts at that offset.
    const fs::path chm = FindSample(kSamples[0]);
    if (chm.empty()) GTEST_SKIP() << lumora::test::MissingSample(kSamples[0].name);
    std::string bytes = ReadFileBytes(chm);
    std::uint32_t state = 7;  // the same damage each run: bytes of the compressed section flipped
    for (int i = 0; i < 200; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
        // platform: 7 is followed by 3429651764.
        state = state * 1103515245u + 12345u;
        // The first 60000 bytes stay as they are, and the file must still open and list its
        // entries afterwards. XOR with 0xff changes every bit of the byte that is hit.
        bytes[60000 + state % (bytes.size() - 60000)] ^= static_cast<char>(0xff);
    }
    TempFolder box;
    WriteBytes(box.Root() / "damaged.chm", bytes);
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "damaged.chm")));
    CXML storage;
    // The sizes come from the listing, not from the extracted data, so they say how long each file
    // should have been.
    ASSERT_TRUE(reader.ReadAllStorageInfoToXML(&storage));
    std::map<std::string, long long> sizes;
    CollectStoredSizes(storage, sizes);
    EXPECT_FALSE(reader.CHM2Web_Decompile(U16(box.Root() / "out")));
    const std::vector<std::string> written = FilesBelow(box.Root() / "out");
    EXPECT_LT(written.size(), sizes.size());  // the damage shows
    // Damage in some places must not cost the files that can still be decompressed: more than half
    // have to be there.
    EXPECT_GT(written.size(), sizes.size() / 2);
    for (const std::string& file : written) {
        const auto stored = sizes.find(file);
        ASSERT_NE(stored, sizes.end()) << file;
        // A file broken off in the middle would be shorter than its listed size, so each file
        // found must have its full length.
        EXPECT_EQ(static_cast<long long>(fs::file_size(box.Root() / "out" / file)), stored->second) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, ChmSamples, testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<SampleFile>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "halibut/manual.chm" becomes "halibut_manual" and "lcl.chm" becomes
                             // "lcl".
                             std::string name = info.param.name;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

}  // namespace
