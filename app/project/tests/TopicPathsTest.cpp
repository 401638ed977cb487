/*
 * Checks how references in help projects are classified, normalized and matched to files on disk,
 * and how the copier rewrites them. The path functions are tested on text alone. The folder
 * listings are tested on a real tree with links and mixed case, where a lookup through listings
 * must answer as one that asks the file system. A listing is a snapshot, so its answers hold just
 * as long as the folder stays unchanged. The last test runs the copier with one and with four
 * threads and reads back what it wrote.
 */
#include "app/project/HelpElements.h"
#include "app/project/TopicPaths.h"
#include "app/project/tests/TestPrint.h"

#include "platform/core/FileSystemPath.h"
#include "platform/core/Thread.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

using namespace lumora::project;
namespace fs = std::filesystem;

TEST(TopicPaths, ExternalReferences) {
    // Schemes are recognised in either case. A bare fragment, blank text, a network path and a
    // reference into a compiled file count as external too, as none of them names a file of the
    // project.
    for (const char16_t* external : {u"http://x/a.htm", u"HTTPS://x", u"mailto:a@b", u"javascript:void(0)", u"ms-its:a.chm::/b.htm",
                                     u"mk:@MSITStore:a.chm::/b.htm", u"a.chm::/b.htm", u"#top", u"//cdn/x.js", u"\\\\server\\x",
                                     u"", u"  ", u"data:image/png;base64,xx"})
        EXPECT_TRUE(IsExternalReference(external)) << lumora::ToUtf8(external);
    // One letter before a colon is taken for a drive and not for a scheme, so even a:b.htm is
    // local.
    for (const char16_t* local : {u"a.htm", u"sub\\b.htm#x", u"C:\\docs\\a.htm", u"../x.css", u"/abs/a.htm", u"a:b.htm"})
        EXPECT_FALSE(IsExternalReference(local)) << lumora::ToUtf8(local);
}

TEST(TopicPaths, NormalizingAndDecoding) {
    // Blanks are trimmed, the backslash is turned, and the query and fragment are cut off.
    EXPECT_EQ(ReferencePath(u" sub\\b.htm?q=1#x "), u"sub/b.htm");
    EXPECT_EQ(NormalizeRelative(u"a/./b/../c.htm"), std::optional<std::u16string>(u"a/c.htm"));
    EXPECT_EQ(NormalizeRelative(u"a//b"), std::optional<std::u16string>(u"a/b"));
    EXPECT_FALSE(NormalizeRelative(u"../a.htm"));
    // The first .. cancels a, the second would leave the folder, and with no levels allowed that
    // gives no result.
    EXPECT_FALSE(NormalizeRelative(u"a/../../b"));
    EXPECT_FALSE(NormalizeRelative(u"/etc/passwd"));
    EXPECT_FALSE(NormalizeRelative(u"C:/x"));
    // Nothing is left once a is cancelled, and an empty path is no result either.
    EXPECT_FALSE(NormalizeRelative(u"a/.."));
    EXPECT_EQ(NormalizeRelative(u"../../a/../b.css", 2), std::optional<std::u16string>(u"../../b.css"));
    // The second argument is the number of levels the result may climb. Here x takes up one .. and
    // the other remains, which is just within the limit of 1.
    EXPECT_EQ(NormalizeRelative(u"x/../../b.css", 1), std::optional<std::u16string>(u"../b.css"));
    EXPECT_FALSE(NormalizeRelative(u"../../../b.css", 2));
    // C3 A9 is decoded as UTF-8 into one letter, while the malformed %zz and the cut-off %2 are
    // left as they stand.
    EXPECT_EQ(PercentDecoded(u"a%20b%C3%A9%zz%2"), u"a bé%zz%2");
    // Each leading .. becomes a folder named _parent, so a file from above the project still lands
    // inside the target folder.
    EXPECT_EQ(TargetRelativePath(u"../../x/y.png"), u"_parent/_parent/x/y.png");
    EXPECT_EQ(TargetRelativePath(u"x/y.png"), u"x/y.png");
}

// A project folder with names that differ in case, links that work and links
// that lead nowhere, a file where a folder is looked for, and a sibling folder.

// Plain absolute paths are compared as text; the answers are those of the lexical comparison.
TEST(TopicPaths, RelativeToFolderAsTheLexicalComparison) {
    const auto lexical = [](const fs::path& folder, const fs::path& path) -> std::optional<std::u16string> {
        const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
        // The empty check must come first, since begin() of an empty path can't be dereferenced.
        // The comparison goes by whole components: /p/helper starts with the text /p/help but
        // gives ../helper and is thus outside.
        if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
        return lumora::FromStdPath(relative).Str();
    };
    // The cases cover the same folder, a shared text prefix, dots and doubled slashes on either
    // side, the root, and a name with a byte that is not valid UTF-8.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/help", "/p/help/a.htm"},      {"/p/help", "/p/help/sub/b.htm"}, {"/p/help", "/p/help"},
        {"/p/help", "/p/helper/a.htm"},    {"/p/help", "/p/hel"},            {"/p/help", "/p/a.htm"},
        {"/p/help", "/q/help/a.htm"},      {"/p/help/", "/p/help/a.htm"},    {"/p/help", "/p/help/./a.htm"},
        {"/p/help", "/p/help/../a.htm"},   {"/p/./help", "/p/help/a.htm"},   {"/p/help", "/p/help//a.htm"},
        {"/p/help", "/p/help/.hidden"},    {"/", "/a.htm"},                  {"/p/help", "/p/help/\xff.htm"},
    };
    for (const auto& [folder, path] : cases) EXPECT_EQ(RelativeToFolder(folder, path), lexical(folder, path)) << folder << " " << path;
}

// Builds a project folder with a sibling folder, links and names in mixed case, fresh for each
// test. Same.htm and same.htm lie side by side, so the temporary folder must be on a file system
// that tells case apart.
class FolderListingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("listings_test_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_project = m_root / "proj";
        // The first file creates proj itself, through which the ../shared paths at the end are
        // then resolved.
        for (const char* file : {"a.htm", "Intro.HTM", "Same.htm", "same.htm", "Pages/Second.htm", "pages2/x.htm", "a#b.htm",
                                 "caf\xc3\xa9.htm", "caf\xe9 legacy.htm", "../shared/site.css", "../shared/Logo.PNG"})
            Write(file);
        fs::create_directory(m_project / "empty");
        // A relative link target is resolved from the folder of the link, so this one leads to
        // proj/a.htm. The next leads to a name that is not created, which leaves it dangling.
        fs::create_symlink("a.htm", m_project / "link.htm");
        fs::create_symlink("nowhere.htm", m_project / "dangling.htm");
        fs::create_directory_symlink(m_project / "Pages", m_project / "linked");
        fs::create_directory_symlink(m_root / "shared", m_project / "out");
        fs::create_directories(m_root / "elsewhere" / "inner");
        std::ofstream(m_root / "elsewhere" / "only-there.htm") << "x";
        // The link leads to elsewhere/inner, so far/.. is elsewhere and not proj. The file
        // only-there.htm tells the two apart.
        fs::create_directory_symlink(m_root / "elsewhere" / "inner", m_project / "far");
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const std::string& relative) {
        const fs::path path = m_project / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << relative;
    }

    // Spellings a project uses for its files, found or not.
    static std::vector<std::u16string> Spellings() {
        // Besides plain case differences there are paths through links, a file used as a folder,
        // an escaped # and names with an accent. The legacy name is stored on disk with the single
        // byte E9, which is that letter in code page 1252.
        return {u"a.htm", u"A.HTM", u"intro.htm", u"Intro.HTM", u"same.htm", u"SAME.HTM", u"pages/second.htm", u"PAGES/SECOND.HTM",
                u"Pages/Second.htm", u"pages2/X.htm", u"pages", u"empty", u"empty/x.htm", u"a.htm/x", u"missing/x.htm",
                u"missing.htm", u"link.htm", u"LINK.HTM", u"dangling.htm", u"linked/second.htm", u"Linked/Second.htm",
                u"linked/../a.htm", u"out/site.css", u"out/logo.png", u"../shared/site.css", u"../SHARED/logo.png",
                u"../shared/none.css", u"a#b.htm", u"a%23b.htm", u"caf\u00e9.htm", u"CAF\u00c9.htm", u"caf\u00e9 legacy.htm",
                u"./a.htm", u"pages/./second.htm", u"", u"."};
    }

    fs::path m_root;
    fs::path m_project;
};

TEST_F(FolderListingsTest, FindAsTheFileSystemDoes) {
    FolderListings listings;
    // One of the two asks the file system and serves as the reference; the other goes through the
    // listings and must agree with it.
    const ProjectBounds asked(m_project);
    const ProjectBounds listed(m_project, &listings);
    // Twice: the second round answers from what the first listed.
    for (int round = 0; round < 2; ++round) {
        for (const std::u16string& spelling : Spellings()) {
            const std::string shown = lumora::ToUtf8(spelling);
            EXPECT_EQ(FindIgnoringCase(m_project, spelling, &listings), FindIgnoringCase(m_project, spelling)) << shown;
            const auto byListing = ResolveReference(m_project, u"", spelling, kMaxLevelsAboveProject, 1252, &listings);
            const auto bySystem = ResolveReference(m_project, u"", spelling, kMaxLevelsAboveProject, 1252);
            ASSERT_EQ(byListing.has_value(), bySystem.has_value()) << shown;
            // Both have no value here, so there is nothing more to compare and nothing to
            // dereference.
            if (!bySystem) continue;
            EXPECT_EQ(byListing->onDisk, bySystem->onDisk) << shown;
            EXPECT_EQ(byListing->relative, bySystem->relative) << shown;
            EXPECT_EQ(listed.RealPath(byListing->onDisk), asked.RealPath(bySystem->onDisk)) << shown;
            EXPECT_EQ(listed.Admits(byListing->onDisk, byListing->relative), asked.Admits(bySystem->onDisk, bySystem->relative)) << shown;
        }
    }
    using Kind = FolderListings::Kind;
    EXPECT_EQ(listings.KindOf(m_project / "link.htm"), Kind::regular);
    // With false the last link is not followed, so the entry itself is reported. That is how a
    // dangling link can be a link here and missing when followed.
    EXPECT_EQ(listings.KindOf(m_project / "link.htm", false), Kind::link);
    EXPECT_EQ(listings.KindOf(m_project / "dangling.htm"), Kind::missing);
    EXPECT_EQ(listings.KindOf(m_project / "dangling.htm", false), Kind::link);
    EXPECT_EQ(listings.KindOf(m_project / "linked"), Kind::folder);
    // Looking below a file gives missing, the same as looking below a folder that does not exist.
    EXPECT_EQ(listings.KindOf(m_project / "a.htm" / "x"), Kind::missing);
    EXPECT_EQ(listings.KindOf(m_project / "missing" / "x.htm"), Kind::missing);
    // ".." leads out of where a link leads, not back beside the link
    EXPECT_EQ(listings.KindOf(m_project / "far" / ".." / "only-there.htm"), Kind::regular);
    // Dropping far/.. as text would lead to proj/a.htm, which exists, so this catches a lookup
    // that shortens the path before following the link.
    EXPECT_EQ(listings.KindOf(m_project / "far" / ".." / "a.htm"), Kind::missing);
}

TEST_F(FolderListingsTest, ListingsAreKeptWhileTheyLive) {
    FolderListings listings;
    // This lookup fails but makes the object list the folder. The file written next stays unseen
    // through the same object, so listings must not be kept across changes to the folder.
    EXPECT_FALSE(FindIgnoringCase(m_project, u"late.htm", &listings));
    Write("late.htm");
    EXPECT_FALSE(FindIgnoringCase(m_project, u"LATE.HTM", &listings));
    FolderListings fresh;
    EXPECT_EQ(FindIgnoringCase(m_project, u"LATE.HTM", &fresh), m_project / "late.htm");
    EXPECT_EQ(FindIgnoringCase(m_project, u"LATE.HTM"), m_project / "late.htm");
}

TEST_F(FolderListingsTest, SameAnswersOnManyThreads) {
    const std::vector<std::u16string> spellings = Spellings();
    std::vector<std::optional<fs::path>> expected;
    // Worked out on one thread and without listings, before the shared objects are used.
    for (const std::u16string& spelling : spellings) expected.push_back(FindIgnoringCase(m_project, spelling));
    FolderListings listings;
    FoundFiles found(&listings);
    constexpr std::size_t kRounds = 50;
    // Sized up front, so each index writes its own slot and the threads need no lock for the
    // results. With 36 spellings there are 1800 slots, and slot 40 asks for spelling 4 again.
    std::vector<std::optional<fs::path>> got(spellings.size() * kRounds);
    std::vector<const fs::path*> files(got.size());
    lumora::ForEachIndexOnThreads(got.size(), 8, [&](std::size_t i) {
        got[i] = FindIgnoringCase(m_project, spellings[i % spellings.size()], &listings);
        files[i] = found.Find(m_project, spellings[i % spellings.size()]);
    });
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], expected[i % spellings.size()]) << lumora::ToUtf8(spellings[i % spellings.size()]);
        // Addresses are compared, not paths: a repeated lookup must return the same stored entry,
        // which must not move while other threads add theirs.
        EXPECT_EQ(files[i], files[i % spellings.size()]);  // one entry per spelling
    }
}

// The same link from pages of two folders leads to two files: where it leads
// outside the project it is rewritten on every page that has it, and only there.
TEST(HelpElementsCopier, SameLinkFromTwoFoldersIsFollowedForEach) {
    // A writable array, because mkdtemp puts the chosen name in place of the X characters.
    char pattern[] = "/tmp/lumora-follow-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path project = root / "project";
    const auto write = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    // From a.htm the link leads to shared.css beside the project, from sub/c.htm to the one inside
    // it. The two files differ in content, so a mix-up shows.
    const std::string page = "<html><head><link rel=\"stylesheet\" href=\"../shared.css\"></head><body>x</body></html>";
    write(root / "shared.css", "outside");
    write(project / "shared.css", "inside");
    for (const char* name : {"a.htm", "b.htm", "sub/c.htm", "sub/d.htm"}) write(project / name, page);
    // Each thread count gets its own copier and target folder, so the second run can't pass on
    // files left by the first.
    for (const unsigned threads : {1u, 4u}) {
        const fs::path target = root / ("out" + std::to_string(threads));
        HelpElementsCopier copier(project, 0);
        for (const char16_t* name : {u"a.htm", u"b.htm", u"sub/c.htm", u"sub/d.htm"})
            ASSERT_TRUE(copier.Add(name, project / lumora::ToStdPath(name)));
        lumora::Expected<lumora::OutputFolder> out = lumora::OutputFolder::Open(target);
        ASSERT_TRUE(out);
        // The stylesheets were not added, only the four pages. They reach the target because the
        // copier follows the links.
        copier.CopyTo(*out, threads);
        const auto read = [](const fs::path& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        std::string rewritten = page;
        // 13 is the length of ../shared.css, the text being replaced.
        rewritten.replace(rewritten.find("../shared.css"), 13, "_parent/shared.css");
        EXPECT_EQ(read(target / "a.htm"), rewritten) << threads;
        EXPECT_EQ(read(target / "b.htm"), rewritten) << threads;
        // Pages in sub must come out unchanged, since their link stays inside the project and
        // works in the copy as it is.
        EXPECT_EQ(read(target / "sub" / "c.htm"), page) << threads;
        EXPECT_EQ(read(target / "sub" / "d.htm"), page) << threads;
        EXPECT_EQ(read(target / "_parent" / "shared.css"), "outside") << threads;
        EXPECT_EQ(read(target / "shared.css"), "inside") << threads;
    }
    fs::remove_all(root);
}

}  // namespace
