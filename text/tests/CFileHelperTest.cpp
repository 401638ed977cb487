/*
 * Runs the static calls of CFileHelper against real files in a temporary folder and checks both
 * the returned number and what is left on disk. The fixture points XDG_DATA_HOME into that folder,
 * so deletions that use the trash stay inside it and can be inspected. Some calls change the
 * current folder of the process, which is why the fixture saves and restores it. The last test on
 * the fixture adds an output route, so that copies below one folder pass through a sink that
 * records them.
 */
#include "text/CFileHelper.h"

#include "platform/core/Hooks.h"
#include "StringPrinters.h"
#include "testsupport/TempFolder.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using lumora::test::TempFolder;

// Restores the current folder and the trash location when a test ends.
class FileHelperTest : public testing::Test {
protected:
    // The old value is kept as an optional, since an unset variable and an empty one must be
    // restored differently. The trash is looked up through this variable, so it has to be set
    // before a test deletes anything.
    void SetUp() override {
        m_saved = fs::current_path();
        const char* data = std::getenv("XDG_DATA_HOME");
        m_savedData = data ? std::optional<std::string>(data) : std::nullopt;
        ::setenv("XDG_DATA_HOME", (m_folder.Root() / "data").c_str(), 1);
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time m_folder goes away.
    void TearDown() override {
        fs::current_path(m_saved);
        if (m_savedData) ::setenv("XDG_DATA_HOME", m_savedData->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    CString P(std::u16string_view name) const { return m_folder.Path(name); }

    TempFolder m_folder;
    fs::path m_saved;
    std::optional<std::string> m_savedData;
};

// The result is 0 for nothing, 1 for a folder and 2 for a file. A pattern is answered by what it
// matches.
TEST_F(FileHelperTest, Existence) {
    m_folder.Write(u"dir/a.GIF", "g");
    fs::create_directories(m_folder.Native(u"dir/sub.gif"));
    fs::create_directories(m_folder.Native(u"only/x1"));
    EXPECT_EQ(CFileHelper::Existence(P(u"dir")), 1);
    EXPECT_EQ(CFileHelper::Existence(P(u"dir/a.GIF")), 2);
    // Both a.GIF and the folder sub.gif match, and the file decides the result. The case also
    // covers '\\' as a separator and a match that ignores case.
    EXPECT_EQ(CFileHelper::Existence(P(u"dir\\*.gif")), 2);
    EXPECT_EQ(CFileHelper::Existence(P(u"only/x?")), 1);
    // The only entry is x1, which has no dot, so this holds only if "*.*" matches such names too.
    EXPECT_EQ(CFileHelper::Existence(P(u"only/*.*")), 1);
    EXPECT_EQ(CFileHelper::Existence(P(u"dir/*.png")), 0);
    EXPECT_EQ(CFileHelper::Existence(P(u"missing")), 0);
    EXPECT_EQ(CFileHelper::Existence(P(u"missing/*")), 0);
}

// The helper returns 1 for success and 0 for failure, the reverse of the 0 on success that
// FileOperation gives. A last argument of 0 means that an existing target is not replaced; here
// both 1 and a set of FOF flags allow it.
TEST_F(FileHelperTest, CopyOverwritesOnlyWhenToldTo) {
    m_folder.Write(u"a.txt", "new");
    m_folder.Write(u"b.txt", "old");
    EXPECT_EQ(CFileHelper::Copy(P(u"a.txt"), P(u"b.txt"), 0), 0);
    EXPECT_EQ(m_folder.Read(u"b.txt"), "old");
    EXPECT_EQ(CFileHelper::Copy(P(u"a.txt"), P(u"b.txt"), FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR), 1);
    EXPECT_EQ(m_folder.Read(u"b.txt"), "new");
    // Missing folders of the target are created.
    EXPECT_EQ(CFileHelper::Copy(P(u"a.txt"), P(u"out/deep/c.txt"), 1), 1);
    EXPECT_EQ(m_folder.Read(u"out/deep/c.txt"), "new");
    // Into an existing folder, under the source's name.
    EXPECT_EQ(CFileHelper::Copy(P(u"a.txt"), P(u"out"), 1), 1);
    EXPECT_EQ(m_folder.Read(u"out/a.txt"), "new");
    EXPECT_EQ(CFileHelper::Copy(P(u"missing.txt"), P(u"out"), 1), 0);
    // Source and target are the same file, which fails even with overwriting allowed.
    EXPECT_EQ(CFileHelper::Copy(P(u"a.txt"), P(u"a.txt"), 1), 0);
}

TEST_F(FileHelperTest, FolderSourcesAreRefusedByTheFileOperations) {
    m_folder.Write(u"tree/a.txt", "a");
    // Cleared first, so that the code checked below must come from this Copy and not from an
    // earlier call.
    SetLastError(0);
    EXPECT_EQ(CFileHelper::Copy(P(u"tree"), P(u"copy"), 1), 0);
    EXPECT_EQ(GetLastError(), CFileHelper::kErrorFolderSource);
    EXPECT_FALSE(m_folder.Exists(u"copy"));
    EXPECT_EQ(CFileHelper::Del(P(u"tree"), 1), 0);
    EXPECT_EQ(CFileHelper::Ren(P(u"tree"), P(u"other"), 1), 0);
    EXPECT_TRUE(m_folder.Exists(u"tree/a.txt"));
}

// Ren follows the same rule as Copy: with 0 an existing target stays as it was, with 1 it is
// replaced and the old name disappears.
TEST_F(FileHelperTest, DelAndRen) {
    m_folder.Write(u"a.txt", "a");
    m_folder.Write(u"b.txt", "b");
    m_folder.Write(u"x/c.htm", "c");
    EXPECT_EQ(CFileHelper::Ren(P(u"a.txt"), P(u"b.txt"), 0), 0);
    EXPECT_EQ(m_folder.Read(u"b.txt"), "b");
    EXPECT_EQ(CFileHelper::Ren(P(u"a.txt"), P(u"b.txt"), 1), 1);
    EXPECT_EQ(m_folder.Read(u"b.txt"), "a");
    EXPECT_FALSE(m_folder.Exists(u"a.txt"));
    EXPECT_EQ(CFileHelper::Del(P(u"b.txt"), 1), 1);
    EXPECT_FALSE(m_folder.Exists(u"b.txt"));
    // The file is already gone, so a second deletion reports failure.
    EXPECT_EQ(CFileHelper::Del(P(u"b.txt"), 1), 0);
    // A pattern deletes the files only.
    fs::create_directories(m_folder.Native(u"x/keep.htm"));
    EXPECT_EQ(CFileHelper::Del(P(u"x/*.htm"), 1), 1);
    EXPECT_FALSE(m_folder.Exists(u"x/c.htm"));
    EXPECT_TRUE(m_folder.Exists(u"x/keep.htm"));
}

// Covers whole trees. The last argument again decides whether existing files may be replaced, and
// each step builds on the folders that the steps before it left behind.
TEST_F(FileHelperTest, FolderTrees) {
    m_folder.Write(u"src/a.txt", "a");
    m_folder.Write(u"src/sub/b.txt", "b");
    // dst does not exist yet, so it becomes the copy itself and the file lands in dst/sub. Below,
    // other does exist, so the tree goes into it as other/src.
    EXPECT_EQ(CFileHelper::XCopy(P(u"src"), P(u"dst"), 0), 1);
    EXPECT_EQ(m_folder.Read(u"dst/sub/b.txt"), "b");
    // An existing target: refused without confirmation, merged with it.
    m_folder.Write(u"other/src/a.txt", "old");
    m_folder.Write(u"other/src/mine.txt", "mine");
    EXPECT_EQ(CFileHelper::XCopy(P(u"src"), P(u"other"), 0), 0);
    EXPECT_EQ(m_folder.Read(u"other/src/a.txt"), "old");
    EXPECT_EQ(CFileHelper::XCopy(P(u"src"), P(u"other"), 1), 1);
    EXPECT_EQ(m_folder.Read(u"other/src/a.txt"), "a");
    // A merge replaces files of the same name but keeps those that only the target has.
    EXPECT_EQ(m_folder.Read(u"other/src/mine.txt"), "mine");
    EXPECT_EQ(CFileHelper::XCopy(P(u"src"), P(u"src/sub/inner"), 1), 0);  // into itself

    // The current folder leaves a tree that moves or goes away.
    fs::current_path(m_folder.Native(u"dst/sub"));
    // The process stands in dst/sub, inside the tree being moved. Afterwards it stands in the
    // folder that held dst, not in moved/sub.
    EXPECT_EQ(CFileHelper::Move(P(u"dst"), P(u"moved"), 0), 1);
    EXPECT_EQ(fs::current_path(), m_folder.Root());
    EXPECT_EQ(m_folder.Read(u"moved/sub/b.txt"), "b");
    EXPECT_FALSE(m_folder.Exists(u"dst"));
    fs::current_path(m_folder.Native(u"moved/sub"));
    EXPECT_EQ(CFileHelper::DelTree(P(u"moved"), 1), 1);
    EXPECT_EQ(fs::current_path(), m_folder.Root());
    EXPECT_FALSE(m_folder.Exists(u"moved"));
    EXPECT_EQ(CFileHelper::DelTree(P(u"moved"), 1), 0);
}

// The lists are matched by index when the flag is 1: a.txt goes to one/x.txt and b.txt to
// two/y.txt. With the flag 0 only the first target counts and takes all the sources.
TEST_F(FileHelperTest, MultiFileLists) {
    CStringArray from, to, none;
    // Empty lists count as success, since there is nothing that could fail.
    EXPECT_EQ(CFileHelper::CopyFiles(&none, &none, 1), 1);
    EXPECT_EQ(CFileHelper::DelFiles(&none, 1), 1);
    m_folder.Write(u"a.txt", "a");
    m_folder.Write(u"b.txt", "b");
    from.Add(P(u"a.txt"));
    from.Add(P(u"b.txt"));
    to.Add(P(u"one/x.txt"));
    EXPECT_EQ(CFileHelper::CopyFiles(&from, &to, 1), 0);  // fewer targets than sources
    to.Add(P(u"two/y.txt"));
    EXPECT_EQ(CFileHelper::CopyFiles(&from, &to, 1), 1);
    EXPECT_EQ(m_folder.Read(u"one/x.txt"), "a");
    EXPECT_EQ(m_folder.Read(u"two/y.txt"), "b");
    CStringArray into;
    into.Add(P(u"all"));
    into.Add(P(u"unused"));
    EXPECT_EQ(CFileHelper::CopyFiles(&from, &into, 0), 1);  // all into the first target, as a folder
    EXPECT_EQ(m_folder.Read(u"all/b.txt"), "b");
    EXPECT_EQ(CFileHelper::CopyFiles(&from, &into, 0), 0);  // now there, and no confirmation

    CStringArray gone;
    gone.Add(P(u"a.txt"));
    EXPECT_EQ(CFileHelper::DelFiles(&gone, 0), 1);
    EXPECT_FALSE(m_folder.Exists(u"a.txt"));
    // The file went away without passing through the trash, because the flag was 0. The next test
    // covers the flag 1.
    EXPECT_FALSE(m_folder.Exists(u"data/Trash/files/a.txt"));
}

// Both files have the same name, so the second one has to be stored under another. The trash is
// the one below XDG_DATA_HOME, and for the home trash the record holds the absolute path.
TEST_F(FileHelperTest, DelFilesWithTheFlagMovesToTheTrash) {
    m_folder.Write(u"page one.htm", "1");
    m_folder.Write(u"sub/page one.htm", "2");
    CStringArray paths;
    paths.Add(P(u"page one.htm"));
    paths.Add(P(u"sub/page one.htm"));
    ASSERT_EQ(CFileHelper::DelFiles(&paths, 1), 1);
    EXPECT_FALSE(m_folder.Exists(u"page one.htm"));
    EXPECT_EQ(m_folder.Read(u"data/Trash/files/page one.htm"), "1");
    // The first deletion took the plain name, so the next candidate is the name with ".2" added.
    EXPECT_EQ(m_folder.Read(u"data/Trash/files/page one.htm.2"), "2");
    const std::string info = m_folder.Read(u"data/Trash/info/page one.htm.trashinfo");
    const std::string root = m_folder.Root().string();
    // rfind with position 0 tests for a prefix. The time of deletion is not known here, so only
    // the text up to it is compared, with the space in the name escaped as %20.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + root + "/page%20one.htm\nDeletionDate=", 0), 0u) << info;
    // The remaining 20 characters are the 19 of a time in the form YYYY-MM-DDTHH:MM:SS and the
    // final line break.
    EXPECT_EQ(info.size(), std::string("[Trash Info]\nPath=" + root + "/page%20one.htm\nDeletionDate=").size() + 20);
    // Only the owner may enter the trash, which matches the mode 0700 it is created with.
    EXPECT_EQ(fs::status(m_folder.Native(u"data/Trash")).permissions() & fs::perms::all, fs::perms::owner_all);
}

// A file without special attributes reports FILE_ATTRIBUTE_NORMAL rather than 0, and setting that
// value makes a read-only file writable again.
TEST_F(FileHelperTest, AttributesAndFolders) {
    m_folder.Write(u"a.txt", "a");
    EXPECT_EQ(CFileHelper::GetAttribute(P(u"a.txt")), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(CFileHelper::IsReadOnly(P(u"a.txt")), 0);
    EXPECT_EQ(CFileHelper::SetAttribute(P(u"a.txt"), FILE_ATTRIBUTE_READONLY), 1);
    EXPECT_EQ(CFileHelper::GetAttribute(P(u"a.txt")), FILE_ATTRIBUTE_READONLY);
    // With the three read bits masked out nothing may remain, so no write or execute bit is left
    // for anyone.
    EXPECT_EQ(fs::status(m_folder.Native(u"a.txt")).permissions() & fs::perms::all & ~fs::perms::owner_read &
                  ~fs::perms::group_read & ~fs::perms::others_read,
              fs::perms::none);
    EXPECT_EQ(CFileHelper::IsReadOnly(P(u"a.txt")), 1);
    EXPECT_EQ(CFileHelper::SetAttribute(P(u"a.txt"), FILE_ATTRIBUTE_NORMAL), 1);
    EXPECT_EQ(CFileHelper::IsReadOnly(P(u"a.txt")), 0);
    EXPECT_EQ(CFileHelper::GetAttribute(P(u"missing")), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CFileHelper::SetAttribute(P(u"missing"), 0), 0);
    // A missing file counts as not read-only, although its attributes read as
    // INVALID_FILE_ATTRIBUTES, which has all bits set.
    EXPECT_EQ(CFileHelper::IsReadOnly(P(u"missing")), 0);

    EXPECT_EQ(CFileHelper::MkDir(P(u"d")), 1);
    EXPECT_EQ(CFileHelper::MkDir(P(u"d")), 0);
    EXPECT_EQ(CFileHelper::GetAttribute(P(u"d")), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(CFileHelper::RmDir(P(u"d")), 1);
    EXPECT_EQ(CFileHelper::RmDir(P(u"d")), 0);
}

// IsRoot returns the first character of a root in the case it was given, else 0. A drive needs a
// letter, so "1:" is no root, and neither is "C" without its colon.
TEST(CFileHelper, RootsAndParents) {
    struct {
        const char16_t* path;
        WCHAR root;
    } roots[] = {{u"C:", u'C'}, {u"c:\\", u'c'}, {u"C:\\", u'C'}, {u"/", u'/'},  {u"C:\\a", 0},
                 {u"C", 0},     {u"1:", 0},      {u"", 0},        {u"/a", 0}};
    for (const auto& c : roots) EXPECT_EQ(CFileHelper::IsRoot(c.path), c.root) << lumora::ToUtf8(c.path);

    struct {
        const char16_t* parent;
        const char16_t* child;
        int result;
    } parents[] = {{u"C:\\a", u"C:\\A\\b", 1}, {u"C:\\a", u"C:\\ab", 0},  {u"C:\\a", u"C:\\a\\", 0},
                   {u"/srv/a", u"/srv/a/b", 1}, {u"/srv/a", u"/srv/A/b", 0}, {u"/srv/a", u"/srv/ab", 0}};
    for (const auto& c : parents)
        EXPECT_EQ(CFileHelper::IsParentDirectory(c.parent, c.child), c.result) << lumora::ToUtf8(c.child);
}

TEST_F(FileHelperTest, CdDotDotStopsBelowTheRoot) {
    fs::create_directories(m_folder.Native(u"a/b/c"));
    fs::current_path(m_folder.Native(u"a/b/c"));
    WCHAR parent[4096] = {};
    EXPECT_EQ(CFileHelper::CdDotDot(parent, 4096), 1);
    EXPECT_EQ(fs::current_path(), m_folder.Root() / "a" / "b");
    EXPECT_EQ(CString(parent), P(u"a/b"));
    // Starts with a character in it, so the check below shows that the buffer was really emptied.
    WCHAR small[4] = {u'x'};
    // The current folder still moves up, from a/b to a, and the call succeeds; only the text is
    // dropped.
    EXPECT_EQ(CFileHelper::CdDotDot(small, 4), 1);  // does not fit: empty
    EXPECT_EQ(small[0], 0);

    fs::current_path("/tmp");
    // The parent of /tmp is the root, so the call refuses and stays. The buffer still held a/b
    // from the first call and has to come back empty.
    EXPECT_EQ(CFileHelper::CdDotDot(parent, 4096), 0);
    EXPECT_EQ(CString(parent), u"");
    EXPECT_EQ(fs::current_path(), fs::path("/tmp"));
    fs::current_path("/");
    EXPECT_EQ(CFileHelper::CdDotDot(nullptr), 0);
}

// Only the extension counts, in any case. The list of image types is narrow: jpeg is not among
// them. An anchor is not cut off, so "htm#intro" is not taken for HTML.
TEST(CFileHelper, KindsOfFile) {
    EXPECT_EQ(CFileHelper::IsImageFile(CString(u"x.PNG")), 1);
    EXPECT_EQ(CFileHelper::IsImageFile(std::u16string(u"/srv/a.gif")), 1);
    EXPECT_EQ(CFileHelper::IsImageFile(CString(u"x.jpeg")), 0);
    EXPECT_EQ(CFileHelper::IsHTMLFile(u"x.HTML"), 1);
    EXPECT_EQ(CFileHelper::IsHTMLFile(CString(u"topic.htm#intro")), 0);
    EXPECT_EQ(CFileHelper::IsHTMLFile(std::u16string(u"a\\b.htm")), 1);
    EXPECT_EQ(CFileHelper::IsCHMFile(CString(u"x.chm")), 1);
    EXPECT_EQ(CFileHelper::IsCHMFile(std::u16string(u"x.chw")), 0);
}

// A copy into a job's output goes through its sink, which refuses a link in the way.
TEST_F(FileHelperTest, CopiesBelowAnOutputRouteGoThroughTheSink) {
    m_folder.Write(u"image.gif", "GIF89a");
    m_folder.Write(u"outside/victim.gif", "keep");
    fs::create_directories(m_folder.Native(u"out"));
    // The link sits inside the output folder but leads out of it, so a plain copy through it would
    // replace victim.gif.
    fs::create_directory_symlink(m_folder.Native(u"outside"), m_folder.Native(u"out/linked"));
    lumora::Expected<std::unique_ptr<lumora::FolderSink>> sink = lumora::FolderSink::Open(m_folder.Native(u"out"));
    ASSERT_TRUE(sink);
    // Declared after the sink, so the route ends before the sink it refers to is destroyed.
    const lumora::ScopedOutputRoute route(**sink);
    EXPECT_EQ(CFileHelper::Copy(P(u"image.gif"), P(u"out/whfiles/image.gif"), FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR), 1);
    EXPECT_EQ(m_folder.Read(u"out/whfiles/image.gif"), "GIF89a");
    EXPECT_EQ(CFileHelper::Copy(P(u"image.gif"), P(u"out/linked/victim.gif"), FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR), 0);
    EXPECT_EQ(m_folder.Read(u"outside/victim.gif"), "keep");
    // The sink lists paths relative to its own folder. The refused copy appears in the other list
    // instead.
    EXPECT_EQ((*sink)->Report().written, std::vector<fs::path>{"whfiles/image.gif"});
    EXPECT_EQ((*sink)->Report().notWritten.size(), 1u);
}

}  // namespace
