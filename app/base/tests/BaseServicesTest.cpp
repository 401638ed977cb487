/*
 * Tests the base services against the real file system and the built guide, with the shell
 * replaced by a recorder. RecordShellOpen supplies hooks that collect targets in a vector, and
 * ScopedHooks installs them for the length of one test. ShowHelpTest points the shared CCommon
 * object at a temporary guide and resets it afterwards. The last test walks the real help project
 * and follows its lists and links.
 */
#include "app/base/ApplicationFolder.h"
#include "host/CCommon.h"
#include "host/CDataBackboard.h"
#include "host/CVelBase.h"
#include "host/CVelHelper.h"
#include "host/CXResource.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Hooks whose shell open records its target instead of starting a program.
lumora::PlatformHooks RecordShellOpen(std::vector<std::string>& opened) {
    lumora::PlatformHooks hooks;
    // The lambda keeps a reference to the vector, so the vector must outlive the hooks. The tests
    // declare it before their ScopedHooks, which is therefore destroyed first.
    hooks.shellOpen = [&opened](const CString& target) {
        opened.push_back(lumora::ToUtf8(target.View()));
        return true;
    };
    return hooks;
}

TEST(CVelBase, MapsTheWizardsCharsetNames) {
    const struct {
        const char16_t* name;
        UINT codePage;
    } charsets[] = {
        {u"iso-8859-6", 28596},     {u"windows-1256", 1256},   {u"iso-8859-4", 28594},  {u"windows-1257", 1257},
        {u"iso-8859-2", 28592},     {u"windows-1250", 1250},   {u"gb2312", 936},        {u"hz-gb-2312", 52936},
        {u"big5", 950},             {u"iso-8859-5", 28595},    {u"koi8-r", 20866},      {u"koi8-u", 21866},
        {u"windows-1251", 1251},    {u"x-IA5-German", 20106},  {u"iso-8859-7", 28597},  {u"windows-1253", 1253},
        {u"iso-8859-8", 28598},     {u"windows-1255", 1255},   {u"euc-jp", 51932},      {u"iso-2022-jp", 50220},
        {u"shift-jis", 932},        {u"ks_c_5601", 949},       {u"euc-kr", 51949},      {u"iso-2022-kr", 50225},
        {u"iso-8859-3", 28593},     {u"iso-8859-15", 28605},   {u"x-IA5-Norwegian", 20108},
        {u"x-IA5-Swedish", 20107},  {u"windows-874", 874},     {u"iso-8859-9", 28599},  {u"windows-1254", 1254},
        {u"unicode", 1200},         {u"unicodeFFFE", 1201},    {u"utf-7", 65000},       {u"utf-8", 65001},
        {u"us-ascii", 20127},       {u"windows-1258", 1258},   {u"iso-8859-1", 28591},  {u"windows-1252", 1252},
    };
    // Each name gives its own code page, one that the conversions can use.
    const CVelBase* base = CVelBase::Instance();
    // insert() reports false for a value already present, so two names that lead to one code page
    // fail here even if the table above repeats the mistake.
    std::set<UINT> seen;
    for (const auto& c : charsets) {
        const UINT codePage = base->GetCodePageFromCharSet(c.name);
        EXPECT_EQ(codePage, c.codePage) << lumora::ToUtf8(c.name);
        EXPECT_TRUE(seen.insert(codePage).second) << lumora::ToUtf8(c.name) << " gives the code page of another name";
        EXPECT_TRUE(lumora::codepage::IsSupported(codePage)) << lumora::ToUtf8(c.name);
    }
}

// Covers the ways a name can match without being spelt as in the table: " UTF8 " needs trimming
// and loose comparison, "latin1" an ICU alias.
TEST(CVelBase, MapsOtherSpellingsAndAliases) {
    const struct {
        const char16_t* name;
        UINT codePage;
    } aliases[] = {
        {u"UTF-8", 65001},       {u"Utf-8", 65001},         {u"utf8", 65001},        {u" UTF8 ", 65001},
        {u"ISO-8859-1", 28591},  {u"Iso-8859-1", 28591},    {u"ISO_8859-1", 28591},  {u"latin1", 28591},
        {u"ISO_8859-1:1987", 28591}, {u"l1", 28591},        {u"Shift_JIS", 932},     {u"sjis", 932},
        {u"x-sjis", 932},        {u"windows-31j", 932},     {u"GBK", 936},           {u"CP936", 936},
        {u"ks_c_5601-1987", 949}, {u"tis-620", 874},        {u"cp1252", 1252},       {u"X-CP1251", 1251},
        {u"ascii", 20127},       {u"EUC-KR", 51949},        {u"csISO2022JP", 50221}, {u"cp437", 437},
        {u"UTF-16BE", 1201},     {u"UTF-16LE", 1200},       {u"GB18030", 54936},     {u"KOI8-U", 21866},
    };
    const CVelBase* base = CVelBase::Instance();
    for (const auto& c : aliases) EXPECT_EQ(base->GetCodePageFromCharSet(c.name), c.codePage) << lumora::ToUtf8(c.name);
    // Each of these is stopped at a different point or falls through: "cp99999" is a well-formed
    // number without a supported code page, "windows-" has no number, and the accented name is not
    // ASCII.
    for (const char16_t* unknown : {u"", u"no-such-charset", u"cp99999", u"windows-", u"utf-8\u00e9",
                                    u"x"}) {
        EXPECT_EQ(base->GetCodePageFromCharSet(unknown), 0u) << lumora::ToUtf8(unknown);
    }
    // Longer than any converter name ICU accepts, so it must be refused before the lookups.
    EXPECT_EQ(base->GetCodePageFromCharSet(CString(u'a', 5000)), 0u);
}

TEST(CVelBase, SystemCodePageFollowsTheSetting) {
    // The ANSI code page is read once per process, so a child process gets the setting.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("LUMORA_ANSI_CODEPAGE", "1251", 1);
        // _exit() skips the exit handlers and stream flushing inherited from the test runner; the
        // exit status alone carries the result, 0 for a match.
        _exit(CVelBase::Instance()->GetSystemCodePage() == 1251 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Testing WIFEXITED first makes a child killed by a signal a failure, as its exit status would
    // mean nothing.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(CDataBackboard, OneObjectHoldsTheFlag) {
    CDataBackboard* board = CDataBackboard::Instance();
    EXPECT_EQ(board, CDataBackboard::Instance());
    // Holds only while nothing earlier in the process has set the flag, because the object
    // outlives the test.
    EXPECT_EQ(board->GetFoundLongFilename(), 0);
    board->SetFoundLongFilename(1);
    EXPECT_EQ(CDataBackboard::Instance()->GetFoundLongFilename(), 1);
    int manager = 0;
    board->SetProjectManagerObject(&manager);
    EXPECT_EQ(board->GetProjectManagerObject(), &manager);
}

TEST(CVelHelper, TextsForPagesAndLogs) {
    EXPECT_EQ(CVelHelper::SPACE(3), u"   ");
    EXPECT_EQ(CVelHelper::SPACE(0), u"");
    EXPECT_EQ(CVelHelper::SPACE(-2), u"");
    EXPECT_EQ(CVelHelper::HTML_BLANK(2), u"&nbsp;&nbsp;");
    EXPECT_EQ(CVelHelper::HTML_BLANK(-1), u"");
    EXPECT_TRUE(CVelHelper::OSIsWin2000());

    CString now;
    CVelHelper::GetDateTimeString3(now);
    // regex_match must cover the whole text, so anything before or after the 19 characters of date
    // and time fails too.
    EXPECT_TRUE(std::regex_match(lumora::ToUtf8(now.View()), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << lumora::ToUtf8(now.View());
}

TEST(CVelHelper, OpensFoldersThroughTheShellHook) {
    std::vector<std::string> opened;
    lumora::ScopedHooks hooks(RecordShellOpen(opened));
    EXPECT_TRUE(CVelHelper::OpenDirectoryInWindowsExplorer(u"/tmp/out folder"));
    EXPECT_EQ(opened, std::vector<std::string>{"/tmp/out folder"});
}

TEST(CXResource, ExtractsAnEmbeddedResource) {
    // The process id keeps test runs that share the temporary folder apart.
    const fs::path out = fs::temp_directory_path() / ("lumora-xresource-" + std::to_string(getpid()) + ".txt");
    CXResource resource;
    resource.SetResParam(u"TEXT", u"SAMPLE", GetModuleHandleW(u"BaseTests"));
    ASSERT_TRUE(resource.ExtractTo(lumora::FromStdPath(out)));
    // Compares raw bytes: the accented letter has to arrive as the UTF-8 pair C3 A9, with no
    // conversion on the way.
    EXPECT_EQ(lumora::test::ReadFileBytes(out), "Sample resource: caf\xC3\xA9\n");
    // Removed here so that the check below can show that a failed extraction creates no file.
    fs::remove(out);

    resource.SetResParam(u"TEXT", u"MISSING", GetModuleHandleW(u"BaseTests"));
    EXPECT_FALSE(resource.ExtractTo(lumora::FromStdPath(out)));
    EXPECT_EQ(GetLastError(), 2u);
    EXPECT_FALSE(fs::exists(out));
    // A null module is the executable's, which has no resources in this test.
    resource.SetResParam(u"TEXT", u"SAMPLE");
    EXPECT_FALSE(resource.ExtractTo(lumora::FromStdPath(out)));
}

// Gives each test a guide of two small pages in place of the built one.
class ShowHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The spaces in the folder name are deliberate input: they must come out as %20 in the
        // URL.
        m_folder = fs::temp_directory_path() / ("lumora help " + std::to_string(getpid()));
        fs::create_directories(m_folder);
        for (const char* page : {"index.htm", "webhelp1.htm"}) std::ofstream(m_folder / page) << "<html></html>";
        CCommon::Instance()->SetHelpFolder(lumora::FromStdPath(m_folder));
    }
    void TearDown() override {
        // An empty folder brings back the default, which the test of the built guide relies on.
        CCommon::Instance()->SetHelpFolder(CString());
        fs::remove_all(m_folder);
    }
    // Builds the expected URL without the code under test. It encodes spaces only, so the path of
    // the temporary folder must hold no other character that needs encoding.
    std::string Url(const char* page) const {
        std::string url = "file://";
        for (const char c : (m_folder / page).string()) url += c == ' ' ? std::string("%20") : std::string(1, c);
        return url;
    }
    fs::path m_folder;
};

TEST_F(ShowHelpTest, OpensTopicsOfTheGuideOnly) {
    std::vector<std::string> opened;
    lumora::ScopedHooks hooks(RecordShellOpen(opened));
    CCommon* common = CCommon::Instance();
    // The six calls cover a plain page, a page with a fragment, a fragment with a quote that is
    // dropped, a missing page, a path out of the folder and an empty topic. The last three must
    // all open index.htm, even though "../index.htm" ends in the name of a real page.
    EXPECT_TRUE(common->ShowHelp(u"webhelp1.htm"));
    EXPECT_TRUE(common->ShowHelp(u"webhelp1.htm#page2"));
    EXPECT_TRUE(common->ShowHelp(u"webhelp1.htm#bad\"fragment"));
    EXPECT_TRUE(common->ShowHelp(u"missing.htm"));
    EXPECT_TRUE(common->ShowHelp(u"../index.htm"));
    EXPECT_TRUE(common->ShowHelp(u""));
    const std::vector<std::string> expected = {
        Url("webhelp1.htm"), Url("webhelp1.htm") + "#page2", Url("webhelp1.htm"),
        Url("index.htm"),    Url("index.htm"),               Url("index.htm"),
    };
    EXPECT_EQ(opened, expected);
}

TEST(CCommon, TheBuiltGuideHasTheWizardsTopic) {
    // By default the guide is the copy beside the executables of the build.
    const CString folder = CCommon::Instance()->GetHelpFolder();
    EXPECT_EQ(folder, lumora::app::ApplicationFolder() + u"/help");
    EXPECT_TRUE(fs::is_regular_file(fs::path(lumora::ToUtf8(folder.View())) / "webhelp1.htm"));
    EXPECT_TRUE(fs::is_regular_file(fs::path(lumora::ToUtf8(folder.View())) / "index.htm"));
}

}  // namespace

namespace {

using lumora::test::ReadFileBytes;

// Returns the first capture group of each match, in text order, so the pattern needs at least one
// group. The strings are copies and stay valid after the text is gone, which lets callers pass a
// temporary.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[1].str());
    }
    return found;
}

// The guide is the sample help project of the tools: every file it names and every link of its pages must hold.
TEST(UserGuide, IsACompleteHelpProject) {
    const fs::path guide = fs::path(lumora::ToUtf8(lumora::app::ApplicationFolder().View())) / "help";
    const std::string project = ReadFileBytes(guide / "lumora.hhp");
    ASSERT_FALSE(project.empty());
    for (const char* option : {"Contents file=lumora.hhc", "Index file=lumora.hhk", "Default topic=index.htm"}) {
        EXPECT_NE(project.find(option), std::string::npos) << option;
    }
    const std::size_t files = project.find("[FILES]");
    ASSERT_NE(files, std::string::npos);
    std::vector<std::string> topics;
    // Skips the 7 characters of "[FILES]" and stops before the next section. With the heading at
    // 100 and "\n[" at 250, it takes 143 characters from 107. If no section follows, find() gives
    // npos, the length stays huge and substr() stops at the end of the text.
    std::istringstream section(project.substr(files + 7, project.find("\n[", files) - files - 7));
    for (std::string line; std::getline(section, line);) {
        // getline() strips only the line feed, so a project file with Windows line ends would
        // leave a '\r' in each name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        EXPECT_TRUE(fs::is_regular_file(guide / line)) << line;
        // Images and other files need only exist; pages are collected for the checks of contents
        // and links below.
        if (line.ends_with(".htm")) topics.push_back(line);
    }
    // A lower bound, so that a misread section with few or no topics cannot let the loops below
    // pass without checking much.
    EXPECT_GE(topics.size(), 12u);
    EXPECT_NE(std::find(topics.begin(), topics.end(), "webhelp1.htm"), topics.end());

    const std::regex local(R"re(<param name="Local" value="([^"]+)">)re");
    // Both the contents and the index store their targets as "Local" parameters, so one pattern
    // serves for the two files.
    std::vector<std::string> listed = Matches(ReadFileBytes(guide / "lumora.hhc"), local);
    for (const std::string& target : Matches(ReadFileBytes(guide / "lumora.hhk"), local)) {
        EXPECT_TRUE(fs::is_regular_file(guide / target)) << "index: " << target;
    }
    for (const std::string& topic : topics) {
        // The comparison is exact, so the contents must spell a topic as [FILES] does, including
        // its case.
        EXPECT_NE(std::find(listed.begin(), listed.end(), topic), listed.end()) << topic << " is not in the contents";
        const std::string page = ReadFileBytes(guide / topic);
        EXPECT_NE(page.find("<title>"), std::string::npos) << topic;
        for (std::string target : Matches(page, std::regex(R"re((?:href|src)="([^"]+)")re"))) {
            // Web links are left alone, which keeps the test independent of a network.
            if (target.starts_with("http:") || target.starts_with("https:")) continue;
            // "webhelp1.htm#page2" is checked as "webhelp1.htm"; whether the anchor exists is not
            // tested.
            target = target.substr(0, target.find('#'));
            EXPECT_TRUE(fs::is_regular_file(guide / target)) << topic << " links to " << target;
        }
    }
}

}  // namespace
