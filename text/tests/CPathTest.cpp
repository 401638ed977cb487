/*
 * Checks how CPath takes a path apart, puts it together again and looks it up on disk. The first
 * half is a table of paths, each with the value expected from every getter; the tests after it
 * cover anchors, length limits, command lines, relative paths and the static helpers. Windows and
 * POSIX forms are tested side by side, because the form of the path decides the separator, the
 * treatment of case and the length allowed. Only the last tests touch files, in temporary folders
 * of their own.
 */
#include "text/CPath.h"

#include "StringPrinters.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One path and what the getters return for it. location is the drive followed by dir, and folders
// holds the names that GetDir gives by index.
struct PartsCase {
    const char16_t* path;
    // With 1 the last name is a folder too, so My.Folder is not split into a title and an
    // extension.
    int isFolder;
    const char16_t* drive;
    const char16_t* dir;
    const char16_t* title;
    const char16_t* ext;
    const char16_t* location;
    const char16_t* locationNoSlash;
    int relative;
    int local;
    int network;
    std::vector<const char16_t*> folders;
};

// Names the case by its path, in characters that test names may hold.
void PrintTo(const PartsCase& c, std::ostream* os) {
    // The cast matters for bytes above 0x7F in UTF-8 text: where char is signed they are negative,
    // and std::isalnum is undefined for such values.
    for (const char ch : lumora::ToUtf8(c.path)) *os << (std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
}

class CPathParts : public testing::TestWithParam<PartsCase> {};

// GetDir takes -1 for the whole folder part and an index for a single name. An index just past the
// end gives an empty string.
TEST_P(CPathParts, TakesThePathApart) {
    const PartsCase& c = GetParam();
    CPath path;
    ASSERT_EQ(path.SetPath(c.path, c.isFolder, 0), 0);
    EXPECT_EQ(path.GetDrive(), c.drive);
    EXPECT_EQ(path.GetDir(-1), c.dir);
    EXPECT_EQ(path.GetFileTitle(), c.title);
    EXPECT_EQ(path.GetExtName(), c.ext);
    EXPECT_EQ(path.GetLocation(), c.location);
    EXPECT_EQ(path.GetLocationNoSlash(), c.locationNoSlash);
    EXPECT_EQ(path.IsRelativePath(), c.relative);
    EXPECT_EQ(path.IsLocalPath(), c.local);
    EXPECT_EQ(path.IsNetworkPath(), c.network);
    ASSERT_EQ(path.GetDirCount(), static_cast<int>(c.folders.size()));
    for (int i = 0; i < path.GetDirCount(); ++i) EXPECT_EQ(path.GetDir(i), c.folders[i]) << i;
    EXPECT_EQ(path.GetDir(path.GetDirCount()), u"");
}

// Leading backslashes without a drive count as separators between empty names, so
// \\\\server\\share has four folders, the first two empty. After a drive, or in a rooted POSIX
// path, the first separator adds none. A network path also counts as relative here, as only a
// drive or a leading '/' makes a path absolute. The extension starts at the last dot:
// archive.tar.gz gives archive.tar and gz.
INSTANTIATE_TEST_SUITE_P(
    Paths, CPathParts,
    testing::Values(
        PartsCase{u"C:\\Docs\\Help\\index.htm", 0, u"C:", u"\\Docs\\Help\\", u"index", u"htm", u"C:\\Docs\\Help\\",
                  u"C:\\Docs\\Help", 0, 1, 0, {u"Docs", u"Help"}},
        PartsCase{u"images/logo.gif", 0, u"", u"images\\", u"logo", u"gif", u"images\\", u"images", 1, 0, 0,
                  {u"images"}},
        PartsCase{u"\\\\server\\share\\a.htm", 0, u"", u"\\\\server\\share\\", u"a", u"htm", u"\\\\server\\share\\",
                  u"\\\\server\\share", 1, 0, 1, {u"", u"", u"server", u"share"}},
        PartsCase{u"\\Docs\\a.htm", 0, u"", u"\\Docs\\", u"a", u"htm", u"\\Docs\\", u"\\Docs", 1, 0, 0,
                  {u"", u"Docs"}},
        PartsCase{u"archive.tar.gz", 0, u"", u"", u"archive.tar", u"gz", u"", u"", 1, 0, 0, {}},
        PartsCase{u"C:\\Out\\My.Folder", 1, u"C:", u"\\Out\\My.Folder\\", u"", u"", u"C:\\Out\\My.Folder\\",
                  u"C:\\Out\\My.Folder", 0, 1, 0, {u"Out", u"My.Folder"}},
        PartsCase{u"http://example.org/a/b.htm", 0, u"", u"http:\\\\example.org\\a\\", u"b", u"htm",
                  u"http:\\\\example.org\\a\\", u"http:\\\\example.org\\a", 1, 0, 1,
                  {u"http:", u"", u"example.org", u"a"}},
        // POSIX forms: rooted, local, '/' kept, '\' separates too.
        PartsCase{u"/srv/help/html/a.htm", 0, u"", u"/srv/help/html/", u"a", u"htm", u"/srv/help/html/",
                  u"/srv/help/html", 0, 1, 0, {u"srv", u"help", u"html"}},
        PartsCase{u"/srv/help\\img\\b.gif", 0, u"", u"/srv/help/img/", u"b", u"gif", u"/srv/help/img/",
                  u"/srv/help/img", 0, 1, 0, {u"srv", u"help", u"img"}},
        PartsCase{u"/:x/a.htm", 0, u"", u"/:x/", u"a", u"htm", u"/:x/", u"/:x", 0, 1, 0, {u":x"}},
        PartsCase{u"/a.htm", 0, u"", u"/", u"a", u"htm", u"/", u"/", 0, 1, 0, {}},
        PartsCase{u"/srv/out", 1, u"", u"/srv/out/", u"", u"", u"/srv/out/", u"/srv/out", 0, 1, 0,
                  {u"srv", u"out"}}));

// The plain getters treat an anchor as part of the extension, while the "real" ones cut at the
// '#'. GetRealExtName also turns the extension into lower case, and GetEditablePath shows the same
// change.
TEST(CPath, AnchorsAndRealExtensions) {
    CPath path(u"C:\\Help\\topic.htm#intro");
    EXPECT_EQ(path.GetExtName(), u"htm#intro");
    EXPECT_EQ(path.GetRealExtName(), u"htm");
    EXPECT_EQ(path.GetRealFileName(), u"topic.htm");
    EXPECT_EQ(path.GetEditablePath(), u"C:\\Help\\topic.htm");
    path = u"/srv/help/x.HTML#x";
    EXPECT_EQ(path.GetRealExtName(), u"html");
    EXPECT_EQ(path.GetEditablePath(), u"/srv/help/x.html");
    path = u"noext";
    EXPECT_EQ(path.GetExtension(), u"");
    EXPECT_EQ(path.GetRealExtension(), u"");
    EXPECT_EQ(path.GetFileName(), u"noext");
    // A name without an extension still counts as a file.
    EXPECT_EQ(path.IsFilePath(), 1);
}

// SetPath returns 0 for success, 1 for a path that is too long and 2 for an empty one.
TEST(CPath, SetPathResults) {
    CPath path;
    // The prefix of 3 characters and 257 letters make 260, one more than a Windows path may have;
    // Left(259) is the longest that passes.
    const CString windows260 = CString(u"C:\\") + CString(u'a', 257);
    EXPECT_EQ(path.SetPath(windows260), 1);
    EXPECT_EQ(path.SetPath(windows260.Left(259)), 0);
    // 2006 characters in total, far beyond the Windows limit but accepted for a rooted POSIX path.
    // The 5001 characters further down are refused.
    const CString posixLong = CString(u"/") + CString(u'a', 1000) + u"/" + CString(u'b', 1000) + u".htm";
    EXPECT_EQ(path.SetPath(posixLong), 0);
    EXPECT_EQ(path.GetFileTitle().GetLength(), 1000);
    EXPECT_EQ(path.SetPath(CString(u"/") + CString(u'a', 5000)), 1);
    EXPECT_EQ(path.SetPath(u""), 2);
    // The quotes are removed before the check for an empty path.
    EXPECT_EQ(path.SetPath(u"\"\""), 2);
    EXPECT_EQ(path.SetPath(u"\"C:\\My Docs\\a.htm\""), 0);
    EXPECT_EQ(path.GetPath(0, 0), u"C:\\My Docs\\a.htm");
    // The second argument asks for quotes around the result.
    EXPECT_EQ(path.GetPath(0, 1), u"\"C:\\My Docs\\a.htm\"");
}

// The text after the program is split into pairs of an option and its value. GetArgument(i, 1)
// gives the option without its '/' or '-', and GetArgument(i, 0) gives the value. The last
// constructor argument turns this splitting on.
TEST(CPath, CommandLineArguments) {
    CPath path(u"\"C:\\Program Files\\tool.exe\" /out \"C:\\My Dir\" -v file.txt", 0, 1);
    EXPECT_EQ(path.GetPath(0, 0), u"C:\\Program Files\\tool.exe");
    ASSERT_EQ(path.GetArgCount(), 2);
    EXPECT_EQ(path.GetArgument(0, 1), u"out");
    EXPECT_EQ(path.GetArgument(0, 0), u"C:\\My Dir");
    EXPECT_EQ(path.GetArgument(1, 1), u"v");
    EXPECT_EQ(path.GetArgument(1, 0), u"file.txt");
    EXPECT_EQ(path.GetArgument(2, 0), u"");
    // The search ignores both the case and the kind of the prefix, so /V finds -v.
    EXPECT_EQ(path.FindArgument(u"/V"), 1);
    EXPECT_EQ(path.FindArgument(u"--"), -1);
    EXPECT_EQ(path.FindArgument(u"x"), -1);
    // Removes the option together with its value, and the later pairs move up by one.
    path.RemoveArgument(0);
    EXPECT_EQ(path.GetArgument(-1, 0), u"-v file.txt");
    path.AddSetArgument(u"/name", u"a b");
    // -V matches the existing -v, so only the value changes and the old spelling stays. /name was
    // not there and was added at the end, quoted because its value holds a space.
    path.AddSetArgument(u"-V", u"other.txt");
    EXPECT_EQ(path.GetArgument(-1, 0), u"-v other.txt /name \"a b\"");
    EXPECT_EQ(path.GetPath(1, 0), u"\"C:\\Program Files\\tool.exe\" -v other.txt /name \"a b\"");
    path.SetArguments(u"");
    // Without arguments the program path comes back without quotes, even though it holds a space.
    EXPECT_EQ(path.GetPath(1, 0), u"C:\\Program Files\\tool.exe");
    path.SetArguments(u"-q");
    EXPECT_EQ(path.GetArgCount(), 1);
    EXPECT_EQ(path.GetArgument(0, 1), u"q");
}

// The argument is the folder to start from, with or without a closing separator. An empty result
// means that there is no answer.
TEST(CPath, RelativeAndAbsolute) {
    CPath path(u"C:\\Help\\html\\a.htm");
    EXPECT_EQ(path.GetRelativePath(u"C:\\Help"), u"html\\a.htm");
    EXPECT_EQ(path.GetRelativePath(u"C:\\Help\\img"), u"..\\html\\a.htm");
    // Drive paths are compared without regard to case, unlike the POSIX paths below.
    EXPECT_EQ(path.GetRelativePath(u"c:\\help\\img\\"), u"..\\html\\a.htm");
    EXPECT_EQ(path.GetRelativePath(u"D:\\Help"), u"");
    EXPECT_EQ(path.GetAbsolutePath(u"C:\\x"), u"");  // not relative

    CPath posix(u"/srv/help/html/a.htm");
    EXPECT_EQ(posix.GetRelativePath(u"/srv/help"), u"html/a.htm");
    EXPECT_EQ(posix.GetRelativePath(u"/srv/help/img/"), u"../html/a.htm");
    EXPECT_EQ(posix.GetRelativePath(u"/srv/Help"), u"../help/html/a.htm");  // POSIX names keep their case
    EXPECT_EQ(posix.GetRelativePath(u"C:\\Help"), u"");

    CPath relative(u"..\\b\\c.htm");
    // The ".." takes html off the base, leaving C:\\Help, and b\\c.htm is added to that. The
    // result uses the separator of the base, as the next line shows.
    EXPECT_EQ(relative.GetAbsolutePath(u"C:\\Help\\html"), u"C:\\Help\\b\\c.htm");
    EXPECT_EQ(relative.GetAbsolutePath(u"/srv/help/html"), u"/srv/help/b/c.htm");
    EXPECT_EQ(relative.GetAbsolutePath(u""), u"");
    EXPECT_EQ(relative.GetRelativePath(u"C:\\"), u"");
    // Three steps up from /srv/ are more than there are folders; the surplus ones stop at the
    // root.
    CPath deep(u"../../../x.htm");
    EXPECT_EQ(deep.GetAbsolutePath(u"/srv/"), u"/x.htm");
}

// GetFullPath joins the two texts as they are, so a base without its closing separator runs into
// the name, as in C:\\Helpimg. A path that is already absolute, or a URL, is returned unchanged.
TEST(CPath, StaticHelpers) {
    CString out;
    CPath::GetFullPath(CString(u"img\\a.gif"), CString(u"C:\\Help\\"), out);
    EXPECT_EQ(out, u"C:\\Help\\img\\a.gif");
    CPath::GetFullPath(CString(u"img\\a.gif"), CString(u"C:\\Help"), out);
    EXPECT_EQ(out, u"C:\\Helpimg\\a.gif");
    CPath::GetFullPath(CString(u"/abs/a.gif"), CString(u"/srv/"), out);
    EXPECT_EQ(out, u"/abs/a.gif");
    std::u16string wide;
    CPath::GetFullPath(std::u16string(u"http://x/a.gif"), std::u16string(u"/srv/"), wide);
    EXPECT_EQ(wide, u"http://x/a.gif");

    // The kind of path decides the separator: '/' for URLs, www names and rooted POSIX paths, '\\'
    // after a drive letter. Blanks at both ends are removed.
    struct {
        const char16_t* in;
        const char16_t* out;
    } standard[] = {
        {u"  http:\\\\example.org\\a.htm ", u"http://example.org/a.htm"},
        {u"www.example.org\\a", u"www.example.org/a"},
        {u"C:/a/b.htm", u"C:\\a\\b.htm"},
        {u"/srv\\help/a.htm", u"/srv/help/a.htm"},
    };
    for (const auto& c : standard) {
        CString text(c.in);
        CPath::StandardPath(text);
        EXPECT_EQ(text, c.out) << lumora::ToUtf8(c.in);
    }

    EXPECT_EQ(CPath::AddBackSlash(u"C:\\a"), u"C:\\a\\");
    // Either separator at the end is enough, so none is added and the existing one is not
    // converted.
    EXPECT_EQ(CPath::AddBackSlash(u"C:\\a/"), u"C:\\a/");
    EXPECT_EQ(CPath::AddBackSlash(u""), u"");
    EXPECT_EQ(CPath::AddBackSlash(u"C:\\a", 1), u"C:\\a/");
    EXPECT_EQ(CPath::AddBackSlash(u"/srv/a"), u"/srv/a/");
    EXPECT_EQ(CPath::RemoveBackSlash(u"C:\\a\\"), u"C:\\a");
    EXPECT_EQ(CPath::RemoveBackSlash(u"/srv/a/"), u"/srv/a");
    // The root keeps its slash, since removing it would leave an empty path.
    EXPECT_EQ(CPath::RemoveBackSlash(u"/"), u"/");
}

// The expected name is that of the test program, so both checks of it must follow if the build
// names the program differently.
TEST(CPath, ProcessPaths) {
    CPath executable(CPath::kExecutable);
    EXPECT_EQ(executable.GetFileName(), u"text_path_tests");
    EXPECT_EQ(executable.IsLocalPath(), 1);
    EXPECT_EQ(executable.ExistFile(), 1);
    EXPECT_EQ(CPath::GetRunPath(), executable.GetLocation());
    CPath commandLine(CPath::kCommandLine);
    EXPECT_EQ(commandLine.GetFileName(), u"text_path_tests");
    EXPECT_EQ(commandLine.GetDriveLabel(), u"");
}

TEST(CPath, FileSystem) {
    lumora::test::TempFolder folder;
    const CString file = folder.Path(u"page.htm");
    folder.Write(u"page.htm", "hello");
    CPath path(file);
    EXPECT_EQ(path.ExistFile(), 1);
    EXPECT_EQ(path.ExistLocation(), 1);
    // Starts at -1, so that the size read below must have been set by the call.
    std::int64_t size = -1;
    EXPECT_EQ(path.GetFileSize(size), 1);
    EXPECT_EQ(size, 5);
    CTime written;
    EXPECT_EQ(path.GetFileTime(written, 2), 1);
    // Allows a minute between the write and the check, rather than comparing exact times.
    EXPECT_LE(std::abs(written.GetTime() - std::time(nullptr)), 60);
    EXPECT_EQ(path.GetLongPath(), file);
    EXPECT_EQ(path.GetShortPath(), file);

    CPath missing(folder.Path(u"missing.htm"));
    EXPECT_EQ(missing.ExistFile(), 0);
    EXPECT_EQ(missing.GetFileSize(size), 0);
    // A failed call sets its output to 0 instead of leaving the 5 from before; the time below
    // behaves in the same way.
    EXPECT_EQ(size, 0);
    EXPECT_EQ(missing.GetFileTime(written, 0), 0);
    EXPECT_EQ(written.GetTime(), 0);
    EXPECT_EQ(missing.GetLongPath(), u"");

    // Three missing levels with mixed separators, all to be created in one call.
    const CString chain = folder.Path(u"Out/WebHelp\\whfiles");
    EXPECT_EQ(CPath::CreateDir(chain), 1);
    EXPECT_EQ(CPath(chain, 1).ExistLocation(), 1);
    EXPECT_EQ(CPath::CreateDir(chain), 1);  // nothing to create
    folder.Write(u"blocker", "x");
    // blocker is a file, so no folder can be created below it.
    EXPECT_EQ(CPath::CreateDir(folder.Path(u"blocker/sub")), 0);
}

// 5368709120 bytes do not fit into 32 bits, so a size cut to that width would show here. ftruncate
// sets the length without writing data, which keeps the test quick and small on file systems with
// sparse files.
TEST(CPath, SparseFileOfFiveGigabytesReportsItsSize) {
    lumora::test::TempFolder folder;
    const CString file = folder.Path(u"sparse.bin");
    const std::int64_t fiveGB = 5LL * 1024 * 1024 * 1024;
    const int fd = ::open(lumora::ToUtf8(file.View()).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, fiveGB), 0);
    ::close(fd);
    std::int64_t size = 0;
    EXPECT_EQ(CPath(file).GetFileSize(size), 1);
    EXPECT_EQ(size, fiveGB);
}

}  // namespace
