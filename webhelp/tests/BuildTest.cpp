// Whole builds: the stage order and its early ends, the worker threads and
// their messages, merged files, and the same output for the same input.

#include "WebHelpTestSupport.h"

#include "host/CProjectManager.h"
#include "host/MergeFolder.h"
#include "platform/core/Hooks.h"
#include "platform/core/WindowMessageRoute.h"
#include "text/CStringHelper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace lumora::webhelp::testing;
using ::testing::HasSubstr;
using ::testing::Not;
using Access = CWebHelpHelperTestAccess;

namespace {

// Progress lines of the build under test (the log callback is a plain function).
std::mutex g_linesMutex;
// Shared by the test thread and the build's worker thread, so it is touched only while
// g_linesMutex is held.
std::vector<std::u16string> g_lines;

// Matches the plain function pointer of pfnLog, which can carry no state; that is why the lines go
// to a global. The text is copied, so the caller's buffer need not outlive the call.
void RecordLine(const WCHAR* text) {
    std::lock_guard lock(g_linesMutex);
    g_lines.emplace_back(text);
}

// Joins the lines without a separator and takes g_linesMutex itself. The mutex is not recursive,
// so a caller that already holds it would deadlock; such code has to read g_lines directly.
std::u16string AllLines() {
    std::lock_guard lock(g_linesMutex);
    std::u16string all;
    for (const auto& line : g_lines) all += line;
    return all;
}

// Gives each test its own folder and an empty line list. SetUp does not reset
// CWebHelpHelper::m_WebHelpSettings, which is static and carries values from one test to the next,
// so a test sets the fields it depends on or puts back what it changed.
struct BuildTest : ::testing::Test {
    TempFolder folder;
    void SetUp() override {
        std::lock_guard lock(g_linesMutex);
        g_lines.clear();
    }
    // Only forms the path and creates nothing, which lets a test check that a refused build did
    // not create its output folder.
    fs::path Out(const std::string& name = "out") const { return folder.Root() / name; }
};

// The name becomes one path component, so it must be neither empty nor a dot name. For "...chm"
// the extension goes and ".." is left, which becomes "__"; "/x/.chm" leaves nothing and becomes
// "_". Dots inside an ordinary name stay, as in "name.with.dots". Both slash kinds separate
// folders, and ".CHM" is dropped like ".chm".
TEST(MergeFolderName, IsAlwaysOneFolderInsideMerge) {
    const struct {
        const char16_t* path;
        const char16_t* folder;
    } cases[] = {{u"/docs/sub.chm", u"sub"},    {u"C:\\help\\Other.CHM", u"Other"}, {u"...chm", u"__"},
                 {u"/x/.chm", u"_"},            {u"", u"_"},                        {u"a/b\\..chm", u"_"},
                 {u"name.with.dots.chm", u"name.with.dots"}};
    for (const auto& c : cases) EXPECT_EQ(lumora::MergeFolderName(c.path), c.folder) << ToUtf8(std::u16string_view(c.path));
}

TEST_F(BuildTest, CompiledHelpBuildWritesDataFilesAndTopics) {
    CWebHelpHelper helper;
    helper.CreateWebHelpFromCHMFile(Text(Fixture("chm/plain/plain.chm")), Text(Out()), u"source");
    EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildCompleted) << ToUtf8(helper.GetLastBuildError().View());
    EXPECT_TRUE(helper.GetUnwrittenFiles().IsEmpty());
    for (const char* file : {"whfiles/contentsdata.js", "whfiles/indexdata.js", "whfiles/searchdata.js",
                             "source/topics/welcome.htm", "source/images/dot.gif"})
        EXPECT_TRUE(fs::is_regular_file(Out() / file)) << file;
    EXPECT_THAT(ReadUtf8Text(Out() / "whfiles/contentsdata.js"), HasSubstr("\"source/topics/welcome.htm\""));
    // The merge folder appears only when there is a merged file to extract; this input has none.
    EXPECT_FALSE(fs::exists(Out() / "source/merge"));
}

TEST_F(BuildTest, MergedCompiledHelpIsExtractedBelowMerge) {
    CWebHelpHelper helper;
    helper.CreateWebHelpFromCHMFile(Text(Fixture("chm/merged/main.chm")), Text(Out()), u"source");
    EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildCompleted);
    EXPECT_TRUE(fs::is_regular_file(Out() / "source/merge/sub/subtopic.htm"));
    // The contents link has to carry the same merge/sub prefix as the extracted file, or the entry
    // would lead nowhere.
    EXPECT_THAT(ReadUtf8Text(Out() / "whfiles/contentsdata.js"), HasSubstr("\"source/merge/sub/subtopic.htm\""));
}

// The contents and index files are still written for a file that cannot be opened; the build ends
// before the search stage, so searchdata.js is missing and its log line is absent.
TEST_F(BuildTest, UnopenableCompiledHelpEndsAfterTheDataFiles) {
    const fs::path bad = folder.Root() / "bad.chm";
    std::ofstream(bad) << "not a compiled help file";
    CWebHelpHelper helper;
    CWebHelpHelper::m_WebHelpSettings.strCHMFile = Text(bad);
    CWebHelpHelper::m_WebHelpSettings.strOutputFolder = Text(Out());
    CWebHelpHelper::tagCompileThreadPar par;
    par.pfnLog = &RecordLine;
    helper.StartCHM2WebHelpCompilingThread(&par);
    // The outcome, the error text and the files are read only after the worker has ended; without
    // the wait these checks would race with the build.
    WaitForSingleObject(helper.GetCompileThread()->m_hThread, INFINITE);

    EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildEndedEarly);
    EXPECT_THAT(ToUtf8(helper.GetLastBuildError().View()), HasSubstr("bad.chm cannot be opened"));
    EXPECT_TRUE(fs::exists(Out() / "whfiles/contentsdata.js"));
    EXPECT_TRUE(fs::exists(Out() / "whfiles/indexdata.js"));
    EXPECT_FALSE(fs::exists(Out() / "whfiles/searchdata.js"));
    const std::u16string lines = AllLines();
    // Entry 698 announces the reading for the search and 701 belongs to the pages, so neither may
    // appear once the build has ended early. Entry 691 is the closing line and must come even
    // then.
    EXPECT_EQ(lines.find(CStringHelper::ML_GetStringEx(698).Str()), std::u16string::npos);  // no search stage line
    EXPECT_EQ(lines.find(CStringHelper::ML_GetStringEx(701).Str()), std::u16string::npos);
    EXPECT_NE(lines.find(CStringHelper::ML_GetStringEx(691).Str()), std::u16string::npos);  // the worker still ends
}

TEST_F(BuildTest, ProjectWithAMissingMergedFileWritesOnlyContentsAndIndex) {
    const fs::path project = folder.Root() / "project";
    fs::create_directories(project);
    // gone.chm is listed but never created, while the contents file and a.htm do exist, so the
    // merged file is the one cause of the early end.
    std::ofstream(project / "p.hhp") << "[OPTIONS]\r\nContents file=p.hhc\r\n\r\n[FILES]\r\na.htm\r\n\r\n[MERGE FILES]\r\ngone.chm\r\n";
    std::ofstream(project / "p.hhc") << "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
                                        "<param name=\"Local\" value=\"a.htm\"></object></ul>";
    std::ofstream(project / "a.htm") << "<title>A</title>alpha";
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(Text(project / "p.hhp")), 0);
    CWebHelpHelper helper;
    helper.CreateWebHelpFromProject(&manager, Text(Out()));
    EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildEndedEarly);
    EXPECT_THAT(ToUtf8(helper.GetLastBuildError().View()), HasSubstr("gone.chm"));
    EXPECT_TRUE(fs::exists(Out() / "whfiles/contentsdata.js"));
    EXPECT_TRUE(fs::exists(Out() / "whfiles/indexdata.js"));
    EXPECT_FALSE(fs::exists(Out() / "whfiles/searchdata.js"));
    // Even the topic that does exist is not copied, because the build ends before the copying.
    EXPECT_FALSE(fs::exists(Out() / "source/a.htm"));
}

TEST_F(BuildTest, AProjectBuildIntoTheProjectEndsBeforeWritingAnything) {
    const fs::path project = folder.Root() / "plain";
    // Works on a copy, so that a build which wrongly went ahead would write into the temporary
    // folder and not into the fixtures.
    fs::copy(Fixture("chm/plain"), project, fs::copy_options::recursive);
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(Text(project / "plain.hhp")), 0);
    CWebHelpHelper helper;
    // Three ways to overlap the project: "." is the project folder itself, "topics/intro/.."
    // resolves to its topics folder, and folder.Root() is the parent that contains it. The first
    // two also show that the path is compared after its dots are resolved, not as plain text.
    for (const fs::path& out : {project / ".", project / "topics/intro/..", folder.Root()}) {
        helper.CreateWebHelpFromProject(&manager, Text(out));
        EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildEndedEarly) << out;
        EXPECT_THAT(ToUtf8(helper.GetLastBuildError().View()), HasSubstr("choose a folder of its own")) << out;
    }
    EXPECT_FALSE(fs::exists(project / "whfiles"));
    EXPECT_FALSE(fs::exists(project / "source"));
    EXPECT_FALSE(fs::exists(project / "topics/whfiles"));
}

TEST_F(BuildTest, ProjectBuildIndexesAndCopiesTheTopicsAndTheMergedFile) {
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(Text(Fixture("chm/merged/main.hhp"))), 0);
    CWebHelpHelper helper;
    helper.CreateWebHelpFromProject(&manager, Text(Out()));
    ASSERT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildCompleted) << ToUtf8(helper.GetLastBuildError().View());
    EXPECT_TRUE(fs::is_regular_file(Out() / "source/main.htm"));
    EXPECT_TRUE(fs::is_regular_file(Out() / "source/merge/sub/subtopic.htm"));
    const std::string search = ReadUtf8Text(Out() / "whfiles/searchdata.js");
    EXPECT_THAT(search, HasSubstr("\"source/main.htm\""));
    // Pages of the merged file are searched too, under the path they have in the output and not
    // under their name inside sub.chm.
    EXPECT_THAT(search, HasSubstr("\"source/merge/sub/subtopic.htm\""));
}

// A small project whose contents open with a bare fragment and whose
// Default topic is named by neither the contents nor the index.
fs::path WriteProjectWithDefaultTopic(const fs::path& project, const std::string& defaultTopic) {
    fs::create_directories(project / "book");
    std::ofstream(project / "p.hhp") << "[OPTIONS]\r\nContents file=p.hhc\r\nDefault topic=" << defaultTopic
                                     << "\r\n\r\n[FILES]\r\na.htm\r\n";
    std::ofstream(project / "p.hhc") << "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Intro\">"
                                        "<param name=\"Local\" value=\"#intro\"></object>"
                                        "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
                                        "<param name=\"Local\" value=\"a.htm\"></object></ul>";
    std::ofstream(project / "a.htm") << "<title>A</title>alpha";
    // The file is named Start.htm and is missing from [FILES], the contents and the index, so only
    // the Default topic option can bring it into the build.
    std::ofstream(project / "book" / "Start.htm") << "<title>Start here</title>welcome aboard";
    return project / "p.hhp";
}

TEST_F(BuildTest, ProjectOpensOnItsDefaultTopicWhichIsCopiedAndSearched) {
    CProjectManager manager;
    // Asks for the topic with a backslash and a small s although the file on disk is
    // book/Start.htm, so the lookup has to accept both differences.
    ASSERT_EQ(manager.OpenProject(Text(WriteProjectWithDefaultTopic(folder.Root() / "project", "book\\start.htm"))), 0);
    CWebHelpHelper helper;
    helper.CreateWebHelpFromProject(&manager, Text(Out()));
    ASSERT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildCompleted) << ToUtf8(helper.GetLastBuildError().View());
    EXPECT_THAT(ReadUtf8Text(Out() / "whfiles/contentsdata.js"), HasSubstr("var gInitURL = \"source/book/start.htm\""));
    // The copy may bear either spelling, that of the option or that of the file on disk; the start
    // address above is fixed to the option's spelling with a forward slash.
    EXPECT_TRUE(fs::is_regular_file(Out() / "source/book/Start.htm") || fs::is_regular_file(Out() / "source/book/start.htm"));
    // "Start here" is the page's own title and stands in no project file, so finding it proves
    // that the page itself was read for the search.
    EXPECT_THAT(ReadUtf8Text(Out() / "whfiles/searchdata.js"), HasSubstr("Start here"));
}

TEST_F(BuildTest, ADefaultTopicThatIsNoFileOfTheProjectLeavesTheFirstContentsTopic) {
    std::ofstream(folder.Root() / "outside.htm") << "<title>Outside</title>secret";
    fs::create_directories(folder.Root() / "project");
    // The link lies inside the project but leads out of it, so a check of the path text alone
    // would accept it.
    fs::create_symlink(folder.Root() / "outside.htm", folder.Root() / "project" / "linked.htm");
    // In turn: a file that does not exist, a path that climbs out of the project, an absolute
    // path, a web address, and a link to a file outside. Each is ignored without ending the build.
    for (const char* topic : {"missing.htm", "../outside.htm", "/etc/passwd", "http://example.org/x.htm", "linked.htm"}) {
        CProjectManager manager;
        ASSERT_EQ(manager.OpenProject(Text(WriteProjectWithDefaultTopic(folder.Root() / "project", topic))), 0);
        CWebHelpHelper helper;
        helper.CreateWebHelpFromProject(&manager, Text(Out()));
        ASSERT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildCompleted) << topic;
        // The first contents entry is "#intro", a bare fragment that names no page, so the
        // fallback passes over it and takes the second entry, a.htm.
        EXPECT_THAT(ReadUtf8Text(Out() / "whfiles/contentsdata.js"), HasSubstr("var gInitURL = \"source/a.htm\"")) << topic;
        EXPECT_THAT(ReadUtf8Text(Out() / "whfiles/searchdata.js"), Not(HasSubstr("secret"))) << topic;
        // Without this the next round could find the files of the previous one and pass on them.
        fs::remove_all(Out());
    }
}

TEST_F(BuildTest, CompiledHelpOpensOnItsDefaultTopic) {
    // halibut's manual stores Contents.html as its default topic.
    CWebHelpHelper helper;
    helper.CreateWebHelpFromCHMFile(Text(Fixture("chm/halibut/manual.chm")), Text(Out()), u"source");
    ASSERT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildCompleted);
    // The address combines the topic folder given to the build, "source", with the default topic
    // stored in the compiled file.
    EXPECT_THAT(ReadUtf8Text(Out() / "whfiles/contentsdata.js"), HasSubstr("var gInitURL = \"source/Contents.html\""));
    EXPECT_TRUE(fs::is_regular_file(Out() / "source/Contents.html"));
}

TEST_F(BuildTest, AMissingPageTemplateEndsTheBuildBeforeAnythingIsWritten) {
    const fs::path app = folder.Root() / "app";
    fs::create_directories(app / "whtemplates");
    fs::copy(SourceDir() / "app" / "whtemplates" / "default", app / "whtemplates" / "default", fs::copy_options::recursive);
    // Two templates are removed, not one, because the error text must name every missing template
    // found; a check that stopped at the first would fail below.
    fs::remove(app / "whtemplates" / "default" / "whnavc.tmpl");
    fs::remove(app / "whtemplates" / "default" / "whindex.tmpl");
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(Text(Fixture("chm/plain/plain.hhp"))), 0);
    CWebHelpHelper helper;
    helper.SetAppRunPath(Text(app));
    // The settings are shared, so the template is chosen here explicitly; index 1 has to be the
    // "default" folder from which the two files were removed.
    CWebHelpHelper::m_WebHelpSettings.nTemplate = 1;
    helper.CreateWebHelpFromProject(&manager, Text(Out()));
    EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildEndedEarly);
    const std::string why = ToUtf8(helper.GetLastBuildError().View());
    EXPECT_THAT(why, HasSubstr((app / "whtemplates/default/whnavc.tmpl").string()));
    EXPECT_THAT(why, HasSubstr((app / "whtemplates/default/whindex.tmpl").string()));
    // Templates are checked before the output folder is made, so a refused build leaves not even
    // an empty folder.
    EXPECT_FALSE(fs::exists(Out()));

    // Without the index view its page templates are not needed.
    fs::copy_file(SourceDir() / "app/whtemplates/default/whnavc.tmpl", app / "whtemplates/default/whnavc.tmpl");
    // whnavc.tmpl is back but whindex.tmpl is still missing; with the index view off the build
    // must complete all the same.
    CWebHelpHelper::m_WebHelpSettings.bIndex = 0;
    helper.CreateWebHelpFromCHMFile(Text(Fixture("chm/plain/plain.chm")), Text(Out()), u"source");
    EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildCompleted) << ToUtf8(helper.GetLastBuildError().View());
    EXPECT_TRUE(helper.GetMissingFiles().IsEmpty());
    EXPECT_TRUE(fs::is_regular_file(Out() / "whnavc.html"));
    // Puts bIndex back to 1 along with the other defaults; the record is static, so later tests
    // would otherwise build without an index.
    helper.InitWebHelpSettings();
}

TEST_F(BuildTest, WorkerSendsStartBeforeRunningAndPostsEndLast) {
    // The route's handlers can run on the worker thread while the test thread waits, so what they
    // record is atomic.
    std::atomic<int> sentStart{0}, postedEnd{0};
    std::atomic<bool> loggedBeforeStart{false};
    std::atomic<std::size_t> linesAtEnd{0};
    // A made-up address that serves only as an identity: the handlers compare it and never
    // dereference it.
    auto* const window = reinterpret_cast<CWnd*>(0x1234);
    // The first handler receives sent messages, the second posted ones. Because each counts only
    // its own message, a start that was posted or an end that was sent would leave its counter at
    // 0.
    const lumora::ScopedWindowMessageRoute route{{
        [&](CWnd* w, UINT message, WPARAM, LPARAM) -> LRESULT {
            EXPECT_EQ(w, window);
            if (message == WM_WEBHELP_COMPILE_START) {
                ++sentStart;
                // Any line already recorded at this moment would mean that the build began logging
                // before the window had handled the start message.
                loggedBeforeStart = !AllLines().empty();
            }
            return 0;
        },
        [&](CWnd* w, UINT message, WPARAM, LPARAM) -> BOOL {
            EXPECT_EQ(w, window);
            if (message == WM_WEBHELP_COMPILE_END) {
                ++postedEnd;
                std::lock_guard lock(g_linesMutex);
                // Takes the number of lines at the moment the end message is posted; comparing it
                // with the final number later shows whether the worker logged anything afterwards.
                linesAtEnd = g_lines.size();
            }
            return TRUE;
        },
    }};
    CWebHelpHelper helper;
    CWebHelpHelper::m_WebHelpSettings.strCHMFile = Text(Fixture("chm/plain/plain.chm"));
    CWebHelpHelper::m_WebHelpSettings.strOutputFolder = Text(Out());
    CWebHelpHelper::tagCompileThreadPar par;
    par.pfnLog = &RecordLine;
    par.pDlgCompile = window;
    helper.StartCHM2WebHelpCompilingThread(&par);
    CWinThread* first = helper.GetCompileThread();
    ASSERT_NE(first, nullptr);
    WaitForSingleObject(first->m_hThread, INFINITE);
    EXPECT_EQ(sentStart, 1);
    EXPECT_FALSE(loggedBeforeStart);
    EXPECT_EQ(postedEnd, 1);
    {
        std::lock_guard lock(g_linesMutex);
        EXPECT_EQ(linesAtEnd, g_lines.size());  // nothing logged after the end message
        // With the mutex held, g_lines is read directly and not through AllLines. The first and
        // last lines must equal entries 690 and 691 exactly, so each stands as a line of its own.
        EXPECT_EQ(g_lines.back(), CStringHelper::ML_GetStringEx(691).Str());
        EXPECT_EQ(g_lines.front(), CStringHelper::ML_GetStringEx(690).Str());
    }

    // A second build of the same kind replaces the finished worker.
    helper.StartCHM2WebHelpCompilingThread(&par);
    EXPECT_NE(Access::CHMThread(helper), nullptr);
    WaitForSingleObject(Access::CHMThread(helper)->m_hThread, INFINITE);
    // The counter runs on from the first build, so 2 means exactly one more end message.
    EXPECT_EQ(postedEnd, 2);

    // The finished worker forgot the callback and the window: a later
    // synchronous build writes to the debug output instead.
    const lumora::DebugOutputRecorder debug;
    // No worker is running here, so the size can change only if the synchronous build still uses
    // the old callback.
    const std::size_t before = AllLines().size();
    helper.CreateWebHelpFromCHMFile(Text(Fixture("chm/plain/plain.chm")), Text(Out("again")), u"source");
    EXPECT_EQ(AllLines().size(), before);
    EXPECT_FALSE(debug.Text().empty());
    EXPECT_EQ(postedEnd, 2);
}

TEST_F(BuildTest, TwoBuildsOfTheSameInputAreByteIdentical) {
    for (const char* input : {"chm/merged/main.chm", "chm/cjk/cjk.chm"}) {
        // Two separate helpers, so that nothing remembered from the first build can shape the
        // second.
        CWebHelpHelper first, second;
        first.CreateWebHelpFromCHMFile(Text(Fixture(input)), Text(Out("first")), u"source");
        second.CreateWebHelpFromCHMFile(Text(Fixture(input)), Text(Out("second")), u"source");
        // Compares file names as well as bytes, so an extra or missing file also counts as a
        // difference.
        EXPECT_EQ(FolderContents(Out("first")), FolderContents(Out("second"))) << input;
        fs::remove_all(Out("first"));
        fs::remove_all(Out("second"));
    }
}

// Pages read on many threads give exactly what one thread reading page by page gives.
TEST_F(BuildTest, ThreadsDoNotChangeAByte) {
    for (const char* input : {"chm/merged/main.chm", "chm/plain/plain.chm", "chm/cjk/cjk.chm", "chm/halibut/manual.chm"}) {
        CWebHelpHelper one, many;
        one.SetSearchThreadCount(1);
        many.SetSearchThreadCount(8);
        one.CreateWebHelpFromCHMFile(Text(Fixture(input)), Text(Out("one")), u"source");
        many.CreateWebHelpFromCHMFile(Text(Fixture(input)), Text(Out("many")), u"source");
        EXPECT_EQ(FolderContents(Out("one")), FolderContents(Out("many"))) << input;
        fs::remove_all(Out("one"));
        fs::remove_all(Out("many"));
    }
    for (const char* input : {"chm/merged/main.hhp", "chm/plain/plain.hhp"}) {
        // Each build gets a manager of its own, opened afresh, so the second does not start from a
        // project the first has already worked on.
        CProjectManager first, second;
        ASSERT_EQ(first.OpenProject(Text(Fixture(input))), 0);
        ASSERT_EQ(second.OpenProject(Text(Fixture(input))), 0);
        CWebHelpHelper one, many;
        one.SetSearchThreadCount(1);
        many.SetSearchThreadCount(8);
        one.CreateWebHelpFromProject(&first, Text(Out("one")));
        many.CreateWebHelpFromProject(&second, Text(Out("many")));
        EXPECT_EQ(FolderContents(Out("one")), FolderContents(Out("many"))) << input;
        // Two empty folders would compare equal; this makes sure that the project builds did write
        // something.
        EXPECT_FALSE(FolderContents(Out("one")).empty());
        fs::remove_all(Out("one"));
        fs::remove_all(Out("many"));
    }
}

// A topic folder that holds the data files' folder cannot be extracted while the data
// files are written: that build runs stage after stage, with the same lines and data.
TEST_F(BuildTest, TopicFolderAroundTheDataFilesGivesTheSameBuild) {
    const CString savedName = CWebHelpHelper::m_WebHelpSettings.strSourceFolderName;
    // Runs one build on the worker and returns only its own log text: the lines are cleared first
    // and read after the wait. It leaves strSourceFolderName changed in the shared settings, so
    // the test restores it at the end.
    const auto build = [&](const char16_t* sourceName, const fs::path& out) {
        {
            std::lock_guard lock(g_linesMutex);
            g_lines.clear();
        }
        CWebHelpHelper helper;
        CWebHelpHelper::m_WebHelpSettings.strCHMFile = Text(Fixture("chm/halibut/manual.chm"));
        CWebHelpHelper::m_WebHelpSettings.strOutputFolder = Text(out);
        CWebHelpHelper::m_WebHelpSettings.strSourceFolderName = sourceName;
        CWebHelpHelper::tagCompileThreadPar par;
        par.pfnLog = &RecordLine;
        helper.StartCHM2WebHelpCompilingThread(&par);
        WaitForSingleObject(helper.GetCompileThread()->m_hThread, INFINITE);
        EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildCompleted);
        return AllLines();
    };
    const std::u16string apart = build(u"source", Out("apart"));
    // With "." the topics go straight into the output folder, the same folder that contains
    // whfiles.
    const std::u16string around = build(u".", Out("around"));
    EXPECT_EQ(apart, around);
    std::string search = ReadUtf8Text(Out("apart") / "whfiles/searchdata.js");
    // Rewrites the addresses of the first build into those of the second so that the rest can be
    // compared byte for byte: "source/Contents.html" with its opening quote becomes
    // "./Contents.html". The 8 replaced characters are the quote and "source/". The search resumes
    // at the same place, and the new text does not match again, so the loop ends.
    for (std::size_t at = 0; (at = search.find("\"source/", at)) != std::string::npos;) search.replace(at, 8, "\"./");
    EXPECT_EQ(search, ReadUtf8Text(Out("around") / "whfiles/searchdata.js"));
    const std::map<std::string, std::string> topics = FolderContents(Out("apart") / "source");
    // Guards the loop below, which would pass without checking anything if the topic folder were
    // empty.
    EXPECT_GT(topics.size(), 3u);
    // Goes only from the separate topic folder to the mixed one, because the mixed one also holds
    // whfiles and the WebHelp's own pages.
    for (const auto& [name, bytes] : topics) EXPECT_EQ(ReadFileBytes(Out("around") / name), bytes) << name;
    CWebHelpHelper::m_WebHelpSettings.strSourceFolderName = savedName;
}

TEST_F(BuildTest, AnEarlierBuildsOtherFilesStayInPlace) {
    fs::create_directories(Out() / "whfiles");
    std::ofstream(Out() / "mine.txt") << "keep";
    // Stale content under a name that the build writes itself: it must be replaced, while
    // mine.txt, which the build does not write, must survive.
    std::ofstream(Out() / "whfiles/contentsdata.js") << "old";
    CWebHelpHelper helper;
    helper.CreateWebHelpFromCHMFile(Text(Fixture("chm/plain/plain.chm")), Text(Out()), u"source");
    EXPECT_EQ(ReadFileBytes(Out() / "mine.txt"), "keep");
    EXPECT_THAT(ReadUtf8Text(Out() / "whfiles/contentsdata.js"), HasSubstr("ContentItems"));
}

TEST_F(BuildTest, TopicsListsAreCopiedAndTheSourceDeletedOnRequest) {
    CWebHelpHelper helper;
    auto toc = MakeNode(u"TOC", {{0, u"A", u"a.htm"}, {1, u"B", u"b.htm"}});
    CXML destination;
    // The last argument decides the fate of the source: with 0 the two topics are copied and the
    // source keeps them, with 1 the Topics node is removed from its parent after copying.
    Access::Topics(helper, toc->GetChildByTagName(u"Topics"), &destination, 0);
    // A null source is accepted and changes nothing, even when deletion is asked for.
    Access::Topics(helper, nullptr, &destination, 1);
    EXPECT_EQ(destination.GetChildCount(), 2);
    EXPECT_EQ(toc->GetChildByTagName(u"Topics")->GetChildCount(), 2);
    Access::Topics(helper, toc->GetChildByTagName(u"Topics"), &destination, 1);
    // Copies are appended without looking for duplicates: 2 from the first call and 2 more from
    // this one. The child at index 3 is therefore the second B.
    EXPECT_EQ(destination.GetChildCount(), 4);
    EXPECT_EQ(toc->GetChildByTagName(u"Topics"), nullptr);
    EXPECT_EQ(destination.GetChildAt(3)->GetAttr(u"Name"), u"B");
}

TEST_F(BuildTest, MergedFilesAreCollectedOnceAndSameTitlesShareAFolder) {
    CWebHelpHelper helper;
    CXML toc;
    CXML* merged = toc.AddChild(u"MergedFiles", u"");
    const CString a = Text(Fixture("chm/merged/sub.chm"));
    fs::create_directories(folder.Root() / "other");
    // Another compiled file under the name sub.chm, so both files map to the merge folder "sub".
    fs::copy_file(Fixture("chm/plain/plain.chm"), folder.Root() / "other/sub.chm");
    const CString b = Text(folder.Root() / "other/sub.chm");
    // The file a is listed twice, but the list keeps each name once: a, b and the empty entry
    // added next make the 3 expected below.
    for (const CString& file : {a, b, a}) merged->AddChild(u"MergedFile", u"")->SetAttr(u"FileName", file);
    merged->AddChild(u"MergedFile", u"");  // no file name: entered empty, skipped when extracting
    Access::FetchMerged(helper, &toc);
    EXPECT_EQ(Access::MergedFiles(helper).GetCount(), 3);
    Access::DecompileMerged(helper, Text(Out()));
    EXPECT_TRUE(fs::is_regular_file(Out() / "merge/sub/subtopic.htm"));
    EXPECT_TRUE(fs::is_regular_file(Out() / "merge/sub/topics/welcome.htm"));
    // A single entry below merge shows that the files share "sub" and that the empty name did not
    // create a folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Out() / "merge"), fs::directory_iterator()), 1);
}

TEST_F(BuildTest, DestroyingTheHelperWaitsForItsWorker) {
    // Declared outside the inner block, so the parameters outlive the helper and its worker.
    CWebHelpHelper::tagCompileThreadPar par;
    par.pfnLog = &RecordLine;
    {
        CWebHelpHelper helper;
        CWebHelpHelper::m_WebHelpSettings.strCHMFile = Text(Fixture("chm/merged/main.chm"));
        CWebHelpHelper::m_WebHelpSettings.strOutputFolder = Text(Out());
        // The block ends right after the start, without a wait, so the destructor meets a worker
        // that may still be building.
        helper.StartCHM2WebHelpCompilingThread(&par);
    }
    // The recorded text must already end with entry 691, the worker's closing line, when the
    // destructor has returned. A helper that did not wait would leave the text unfinished here.
    EXPECT_EQ(AllLines().substr(AllLines().size() - CStringHelper::ML_GetStringEx(691).GetLength()),
              CStringHelper::ML_GetStringEx(691).Str());
}

}  // namespace
