// The Word import on the engine of platform/word: the three splits, their file
// lists and file names, failures, and the import sequence with its waits.
#include "wordimport/CVelWordHelper.h"
#include "wordimport/TopicFileNames.h"
#include "wordimport/tests/ImportTestSupport.h"

#include "host/CXML.h"
#include "platform/core/Hooks.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>

namespace wordimport::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The result of one import as the tests read it. The tree sits on the heap, so it stays at one
// address while the struct is returned by value. The folder is derived from the document's path
// alone, so it says nothing about where output went when a test passes its own output folder.
struct Imported {
    std::unique_ptr<CXML> list = std::make_unique<CXML>();
    BOOL result = FALSE;
    std::vector<CString> messages;
    fs::path document;
    fs::path folder;  // beside the document
    std::string Tree() const { return Outline(*list); }
    std::string FileText(const std::string& name) const { return VisibleText(folder / name); }
};

// Runs one import on a private copy of the fixture, so output beside the document cannot mix
// between tests. The error goes into the messages before the warnings, so messages[0] is the error
// whenever there is one, and a failure test that expects exactly one message also rules out
// warnings.
Imported Import(const std::string& fixture, int mode, int level, const std::string& test, const CString& outFolder = {}) {
    Imported imported;
    imported.document = CopyFixture(fixture, test);
    imported.folder = imported.document.parent_path() / imported.document.stem();
    imported.list->SetTagName(u"FileList");
    // Must be alive before the import starts, since it can only count boxes shown during its
    // lifetime.
    lumora::MessageBoxRecorder boxes;
    CVelWordHelper helper;
    const lumora::JobReport report = helper.ImportDocument(imported.list.get(), Path(imported.document), mode, level, outFolder);
    imported.result = report.Succeeded();
    if (report.error) imported.messages.push_back(*report.error);
    imported.messages.insert(imported.messages.end(), report.warnings.begin(), report.warnings.end());
    EXPECT_TRUE(boxes.Texts().empty());  // the job shows nothing; its caller does
    return imported;
}

TEST(OutlineSplit, NestsTopicsByLevelAndNamesThemByListNumber) {
    const Imported i = Import("outline.docx", SPLIT_BY_OUTLINE, 3, "outline3");
    ASSERT_TRUE(i.result) << (i.messages.empty() ? "" : Text(i.messages[0]));
    // Succeeding is not enough: an import with warnings also has messages, so this rules those out
    // too.
    EXPECT_TRUE(i.messages.empty());
    // 1, 2, 2, 3, 1 and 1, 3, 2: the level-2 heading after a level-3 one that skipped
    // level 2 goes directly below the document item. The unnumbered heading is a
    // topic of its own, named after its text; the numbered ones keep their names.
    EXPECT_EQ(i.Tree(),
              "outline(1)[Intro(20 outline_1.htm)[Alpha(19 outline_1.1.htm) Beta(20 outline_1.2.htm)"
              "[Gamma(19 outline_1.2.a).htm)]] Unnumbered(19 Unnumbered.htm) Closing(19 outline_2.htm) Jump(20 outline_3.htm)"
              "[Deep(19 outline_3.0.a).htm)] Back(19 outline_3.1.htm)]");
    EXPECT_EQ(Attr(*i.list, u"PublicPath"), i.folder.string());  // no trailing separator
    const CXML& document = *i.list->GetChildAt(0);
    EXPECT_EQ(Attr(document, u"OutlineLevel"), "0");
    // The child path 0, 1, 0 leads through Intro and Beta to Gamma, the only heading here that
    // sits three levels down.
    EXPECT_EQ(Attr(*document.GetChildAt(0)->GetChildAt(1)->GetChildAt(0), u"OutlineLevel"), "3");
    EXPECT_EQ(Attr(*document.GetChildAt(0), u"Local"), (i.folder / "outline_1.htm").string());

    // Each topic: its heading without the number, up to the next topic.
    EXPECT_THAT(i.FileText("outline_1.htm"), ::testing::ContainsRegex("^[[:space:]]*Intro "));
    EXPECT_THAT(i.FileText("outline_1.htm"), HasSubstr("Intro body"));
    EXPECT_THAT(i.FileText("outline_1.htm"), ::testing::Not(HasSubstr("Alpha")));
    // The cover before the first heading is in no topic; the heading without
    // text starts none and stays in the topic before it.
    std::string all;
    // All files are joined first, so the check for the cover text covers the whole folder and not
    // just the topics known by name.
    for (const auto& entry : fs::directory_iterator(i.folder)) all += VisibleText(entry.path());
    EXPECT_THAT(all, ::testing::Not(HasSubstr("Cover page text")));
    EXPECT_THAT(i.FileText("Unnumbered.htm"), HasSubstr("Unnumbered"));
    // Gamma comes right before this heading in the document, so its file would be the one to
    // swallow an unnumbered heading that failed to start a topic.
    EXPECT_THAT(i.FileText("outline_1.2.a).htm"), ::testing::Not(HasSubstr("Unnumbered")));
    EXPECT_THAT(i.FileText("outline_3.1.htm"), HasSubstr("After the empty heading"));
}

TEST(OutlineSplit, DeeperHeadingsStayInsideTheirParentsTopic) {
    const Imported i = Import("outline.docx", SPLIT_BY_OUTLINE, 2, "outline2");
    ASSERT_TRUE(i.result);
    // Compared with level 3, Gamma and Deep are no longer topics. Beta therefore loses its child
    // and changes from 20 to 19, while Back, which was beside Jump before, now goes below it. The
    // text of Gamma and Deep moves into the files of Beta and Jump.
    EXPECT_EQ(i.Tree(),
              "outline(1)[Intro(20 outline_1.htm)[Alpha(19 outline_1.1.htm) Beta(19 outline_1.2.htm)]"
              " Unnumbered(19 Unnumbered.htm) Closing(19 outline_2.htm) Jump(20 outline_3.htm)[Back(19 outline_3.1.htm)]]");
    EXPECT_THAT(i.FileText("outline_1.2.htm"), HasSubstr("Gamma body"));
    EXPECT_THAT(i.FileText("outline_3.htm"), HasSubstr("Deep body"));
}

TEST(OutlineSplit, FileNamesFromListNumbersAreDistinctAndStayInTheFolder) {
    const Imported i = Import("listnumbers.docx", SPLIT_BY_OUTLINE, 2, "listnumbers");
    ASSERT_TRUE(i.result);
    std::vector<const CXML*> topics;
    CollectTopics(*i.list, topics);
    std::vector<std::string> files;
    for (const CXML* topic : topics) {
        const fs::path local = Attr(*topic, u"Local");
        // A separator left in a list number would add a folder level, and the parent would then
        // differ from the import folder.
        EXPECT_EQ(local.parent_path(), i.folder);
        EXPECT_TRUE(fs::exists(local)) << local;
        files.push_back(local.filename().string());
    }
    // 1.2. and .3 lose their dots, "..." gives the start position; the second and
    // third "1." get a suffix; '/' and '\' never make a folder.
    EXPECT_THAT(files, ElementsAre("outline_1.htm", "outline_1.1.htm", "outline_1.2.htm", "outline_3.htm", "outline_c47.htm",
                                   "outline_I.htm", "outline_1_2.htm", "outline_II.htm", "outline_1_3.htm", "outline_1_1.htm",
                                   "outline_1_1_2.htm", "outline_\u4E00.htm"));
    EXPECT_THAT(i.FileText("outline_1_3.htm"), HasSubstr("Section again"));
}

// Headings as most documents have them, without numbers: each one a topic of
// its own, named after its text, nested by level, its name free of breaks.
TEST(OutlineSplit, UnnumberedHeadingsSplitAndNameTheirFilesFromTheirText) {
    const Imported two = Import("unnumbered.docx", SPLIT_BY_OUTLINE, 2, "unnumbered2");
    ASSERT_TRUE(two.result);
    // The second "Getting started" gets _2 although it has another place in the tree, because
    // names are distinct per folder and not per parent. The last heading has no character that a
    // file name keeps, so its start position, 105, is used instead.
    EXPECT_EQ(two.Tree(),
              "unnumbered(1)[Getting started(20 Getting_started.htm)[Install and set up(19 Install_and_set_up.htm)]"
              " Getting started(19 Getting_started_2.htm) \u6982\u8981(19 outline_c105.htm)]");
    EXPECT_THAT(two.FileText("Getting_started.htm"), HasSubstr("Start body"));
    EXPECT_THAT(two.FileText("Getting_started.htm"), ::testing::Not(HasSubstr("Install body")));
    EXPECT_THAT(two.FileText("Install_and_set_up.htm"), HasSubstr("Install body"));
    EXPECT_THAT(two.FileText("Getting_started_2.htm"), HasSubstr("Again body"));
    // The empty heading starts no topic; what follows it stays in the one before.
    EXPECT_THAT(two.FileText("outline_c105.htm"), HasSubstr("After the empty heading"));

    const Imported one = Import("unnumbered.docx", SPLIT_BY_OUTLINE, 1, "unnumbered1");
    ASSERT_TRUE(one.result);
    // With level 1 the position in outline_c105.htm stays the same although there is one topic
    // less, because it counts from the start of the document and not over the topics.
    EXPECT_EQ(one.Tree(),
              "unnumbered(1)[Getting started(19 Getting_started.htm) Getting started(19 Getting_started_2.htm)"
              " \u6982\u8981(19 outline_c105.htm)]");
    EXPECT_THAT(one.FileText("Getting_started.htm"), HasSubstr("Install body"));
}

// List numbers of hundreds of characters: the import still ends well, every
// topic in a file of its own that the file system takes.
TEST(OutlineSplit, ListNumbersTooLongForAFileNameNeverFailTheImport) {
    const Imported i = Import("longnumbers.docx", SPLIT_BY_OUTLINE, 1, "longnumbers");
    ASSERT_TRUE(i.result) << (i.messages.empty() ? "" : Text(i.messages[0]));
    std::vector<const CXML*> topics;
    CollectTopics(*i.list, topics);
    ASSERT_EQ(topics.size(), 4u);
    std::set<std::string> files;
    for (const CXML* topic : topics) {
        const fs::path local = Attr(*topic, u"Local");
        // The native size is in bytes, which is what the limit of 255 applies to; a count of
        // characters would let wide characters through.
        EXPECT_LE(local.filename().native().size(), 255u);
        // The second member of the pair that insert returns is false for a name already in the
        // set, so a repeated file name fails here.
        EXPECT_TRUE(files.insert(local.filename().string()).second) << local;
        // Looks for the topic's own body in its file, so two topics whose cut names were mixed up
        // would be noticed even if all names were distinct.
        EXPECT_THAT(VisibleText(local), HasSubstr(Attr(*topic, u"Name") + " body"));
    }
}

TEST(OutlineSplit, WithoutHeadingsSavesOneContinuousFile) {
    const Imported i = Import("pages.docx", SPLIT_BY_OUTLINE, 9, "outline-fallback");
    ASSERT_TRUE(i.result);
    // With nothing to split at, the tree has the shape of a continuous save: the file hangs
    // directly below the node, with no document item around it. Level 9 is the deepest that is
    // accepted, so no heading is missed for being too deep.
    EXPECT_EQ(i.Tree(), "pages(19 pages.htm)");
}

TEST(PageSplit, OneFilePerPageBelowTheDocumentItem) {
    const Imported i = Import("pages.docx", SPLIT_BY_PAGE, 1, "pages");
    ASSERT_TRUE(i.result);
    EXPECT_EQ(i.Tree(), "pages(1)[Page 1(19 page1.htm) Page 2(19 page2.htm) Page 3(19 page3.htm) Page 4(19 page4.htm)"
                        " Page 5(19 page5.htm) Page 6(19 page6.htm)]");
    EXPECT_EQ(Attr(*i.list, u"PublicPath"), i.folder.string());
    // The cut between the first two pages falls between "two a" and "two b", so each must be found
    // on its own side.
    EXPECT_THAT(i.FileText("page1.htm"), HasSubstr("two a"));
    EXPECT_THAT(i.FileText("page2.htm"), HasSubstr("two b"));
    EXPECT_THAT(i.FileText("page2.htm"), ::testing::Not(HasSubstr("three")));
    EXPECT_THAT(i.FileText("page6.htm"), HasSubstr("six"));
}

TEST(PageSplit, OnePageDocumentGivesOnePageWithEverything) {
    const Imported i = Import("numbering.docx", SPLIT_BY_PAGE, 1, "one-page");
    ASSERT_TRUE(i.result);
    // A single page still gets a document item with a page below it, unlike the continuous save,
    // which gives one item without children.
    EXPECT_EQ(i.Tree(), "numbering(1)[Page 1(19 page1.htm)]");
    EXPECT_THAT(i.FileText("page1.htm"), HasSubstr("Scope"));
    EXPECT_THAT(i.FileText("page1.htm"), HasSubstr("restarted deep"));
}

TEST(ContinuousSave, OneItemDirectlyBelowTheNode) {
    const Imported i = Import("outline.docx", SPLIT_CONTINUOUS, 1, "continuous");
    ASSERT_TRUE(i.result);
    EXPECT_EQ(i.Tree(), "outline(19 outline.htm)");
    // The text before the first heading is kept here, while the outline split leaves it out of all
    // topics.
    EXPECT_THAT(i.FileText("outline.htm"), HasSubstr("Cover page text"));
    EXPECT_THAT(i.FileText("outline.htm"), HasSubstr("After the empty heading"));
    // Stored as the wizard stores a choice: the level only with the outline mode.
    EXPECT_EQ(g_nSplitMode, SPLIT_CONTINUOUS);
    EXPECT_EQ(g_nOutlineLevel, 1);
}

TEST(ContinuousSave, PicturesWithEscapedNamesAreWrittenBesideThePage) {
    const Imported i = Import("escaped-picture.docx", SPLIT_CONTINUOUS, 1, "escaped-picture");
    ASSERT_TRUE(i.result);
    const std::string html = lumora::word::test::ReadAll(i.folder / "escaped-picture.htm");
    // The source is relative to the page, so the picture has to lie in the folder named after the
    // page with _files added. The size check below makes sure that the file is there and not
    // empty.
    EXPECT_THAT(html, HasSubstr("<img src=\"escaped-picture_files/image1.png\""));
    EXPECT_GT(fs::file_size(i.folder / "escaped-picture_files" / "image1.png"), 0u);
}

TEST(ImportFailures, ShowTheReasonAndLeaveTheNodeAndFolderAlone) {
    struct Case {
        const char* fixture;
        const char* message;
    };
    // All three fail while the document is being opened, before the node gets an attribute or the
    // output folder is made. Only the start of the message is compared because the document's path
    // differs from run to run.
    for (const Case& c : {Case{"damaged.docx", "Could not open the Word document "},
                          Case{"encrypted.docx", "Could not open the Word document "},
                          Case{"malformed.docx", "Could not open the Word document "}}) {
        SCOPED_TRACE(c.fixture);
        const Imported i = Import(c.fixture, SPLIT_BY_OUTLINE, 1, std::string("failure-") + c.fixture);
        EXPECT_FALSE(i.result);
        ASSERT_EQ(i.messages.size(), 1u);
        EXPECT_THAT(Text(i.messages[0]), StartsWith(c.message));
        EXPECT_EQ(i.list->GetChildCount(), 0);
        EXPECT_EQ(i.list->GetAttrCount(), 0);
        EXPECT_FALSE(fs::exists(i.folder));
    }
}

TEST(ImportFailures, WordThatCannotStartIsReported) {
    // The variable holds for the whole process, so it is set only around the import and removed
    // before the first check; an ASSERT that fails leaves the test at once and would otherwise
    // pass the setting on to later tests.
    setenv("LUMORA_WORD_ENGINE", "none", 1);
    const Imported i = Import("basic.docx", SPLIT_CONTINUOUS, 1, "no-word");
    unsetenv("LUMORA_WORD_ENGINE");
    EXPECT_FALSE(i.result);
    ASSERT_EQ(i.messages.size(), 1u);
    EXPECT_EQ(Text(i.messages[0]), "Coud not create the application object:\r\nClass not registered");
    EXPECT_FALSE(fs::exists(i.folder));
}

TEST(ImportFailures, AFailedSplitRemovesItsItemsAndStillEnds) {
    // A plain file stands where a parent folder would be needed, so the output folder "file/sub"
    // cannot be created. The document itself opens normally, which moves the failure from opening
    // to splitting and gives the other message.
    const fs::path blocker = lumora::word::test::OutputFolder("import/blocked") / "file";
    { std::ofstream(blocker) << "x"; }
    const Imported i = Import("outline.docx", SPLIT_BY_OUTLINE, 3, "split-failure", Path(blocker / "sub"));
    EXPECT_FALSE(i.result);
    ASSERT_EQ(i.messages.size(), 1u);
    EXPECT_THAT(Text(i.messages[0]), StartsWith("Could not split the Word document "));
    EXPECT_EQ(i.list->GetChildCount(), 0);
    // The path is checked apart from the child items because it is an attribute of the caller's
    // node and would survive if only the items were removed.
    EXPECT_FALSE(i.list->HasAttr(u"PublicPath"));
}

TEST(ImportFailures, ModeAndLevelAreChecked) {
    // The first two pairs have a mode that is refused with a level that is fine. The last two keep
    // mode 0 and step just outside the levels 1 to 9 at either end.
    for (auto [mode, level] : {std::pair{3, 1}, std::pair{-1, 1}, std::pair{0, 0}, std::pair{0, 10}}) {
        const Imported i = Import("basic.docx", mode, level, "bad-mode");
        EXPECT_FALSE(i.result);
        EXPECT_EQ(i.messages.size(), 1u);
        EXPECT_FALSE(fs::exists(i.folder));
    }
}

TEST(FileNames, CutDotsAndCommaAndNeverRepeat) {
    EXPECT_EQ(Text(CTopicFileNames::ListNumberForFileName(u"1.2.")), "1.2");
    EXPECT_EQ(Text(CTopicFileNames::ListNumberForFileName(u".3")), "3");
    EXPECT_EQ(Text(CTopicFileNames::ListNumberForFileName(u"...")), "");
    EXPECT_EQ(Text(CTopicFileNames::ListNumberForFileName(u"\u4E09\u3001")), "\u4E09");
    // The leading dots are cut first, which leaves "/a\b"; then both kinds of separator become
    // underscores, giving "_a_b".
    EXPECT_EQ(Text(CTopicFileNames::ListNumberForFileName(u"../a\\b")), "_a_b");
    EXPECT_EQ(Text(CTopicFileNames::OutputFolderOf(u"/docs/Guide.docx")), "/docs/Guide");
    EXPECT_EQ(Text(CTopicFileNames::OutputFolderOf(u"C:\\Docs\\Guide.doc")), "C:\\Docs\\Guide");

    // One object remembers each name it has given out, so the calls below depend on their order.
    // The second argument is the document's own path, which counts as taken from the start.
    CTopicFileNames names(u"/out", u"/out/outline_A.htm");
    EXPECT_EQ(Text(names.OutlineFile(u"1.", 0)), "/out/outline_1.htm");
    EXPECT_EQ(Text(names.OutlineFile(u"1", 5)), "/out/outline_1_2.htm");
    // The number "1_2" would give outline_1_2.htm, but the line before took that name as the
    // suffixed form of "1", so it gets a suffix of its own.
    EXPECT_EQ(Text(names.OutlineFile(u"1_2", 9)), "/out/outline_1_2_2.htm");
    EXPECT_EQ(Text(names.OutlineFile(u"...", 12)), "/out/outline_c12.htm");
    // The document is called outline_A.htm, so this also shows that names are compared without
    // regard to case.
    EXPECT_EQ(Text(names.OutlineFile(u"a", 14)), "/out/outline_a_2.htm");  // the document itself is no target
    // The separator follows the style of the folder it is given, here a backslash.
    EXPECT_EQ(Text(CTopicFileNames(u"C:\\Out", u"").PageFile(3)), "C:\\Out\\page3.htm");

    // Each run of characters other than ASCII letters and digits becomes one underscore, and runs
    // at the ends are dropped. The accented word keeps only its "t", and the accent, spaces and
    // dashes after it collapse into the single underscore before "2".
    EXPECT_EQ(Text(CTopicFileNames::HeadingStem(u"  \"Location\" tab \u00e9t\u00e9 -- 2 ")), "Location_tab_t_2");
    EXPECT_EQ(Text(CTopicFileNames::HeadingStem(u"\u6982\u8981")), "");
    EXPECT_EQ(CTopicFileNames::HeadingStem(CString(std::u16string(500, u'x'))).GetLength(), CTopicFileNames::kHeadingStemLength);
    EXPECT_EQ(Text(names.HeadingFile(u"...", 7)), "/out/outline_c7.htm");
    // Outline_1 differs from outline_1 only in case and so is taken, as is the form with _2; the
    // first free suffix is 3. List numbers and headings share one set of names.
    EXPECT_EQ(Text(names.HeadingFile(u"Outline 1", 8)), "/out/Outline_1_3.htm");  // outline_1 and outline_1_2 are taken
}

// A list number of hundreds of characters, or lower-letter numbering far up,
// gives names the file system does not take: they are cut to fit and stay distinct.
TEST(FileNames, NamesTooLongForTheFileSystemAreCutAndStayDistinct) {
    const fs::path folder = lumora::word::test::OutputFolder("import/long-names");
    CTopicFileNames names(Path(folder), u"");
    std::set<std::string> files;
    // Each round of 26 adds one letter, so number 32,767 already needs 1,261 of them.
    const std::u16string letters(1300, u'a');  // lower-letter numbering at 32,767 and beyond
    const std::u16string wide(300, u'\u4E00');  // three bytes each in UTF-8
    // Covers an exact repeat, a number that differs only after the point where it is cut, and
    // characters where 300 letters make 900 bytes. In the cases where the kept parts are equal,
    // only a suffix that also fits within the limit keeps the names apart.
    for (const std::u16string& number : {letters, letters, letters + u"b", wide, wide, std::u16string(300, u'7') + u"."}) {
        const fs::path file = Text(names.OutlineFile(CString(number), 0));
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_LE(file.filename().native().size(), 255u);
        // The lower bound shows that a name is cut no more than needed. It is a range because
        // cutting between three-byte characters can leave a byte or two unused.
        EXPECT_GT(file.filename().native().size(), 240u);
        EXPECT_EQ(file.extension(), ".htm");
        EXPECT_TRUE(files.insert(file.filename().string()).second) << file;
        std::ofstream(file) << "x";
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    // The folder, one separator and a name of exactly 255 bytes: 251 for the stem and 4 for
    // ".htm".
    EXPECT_EQ(Text(names.ContinuousFile(CString(std::u16string(300, u'd')))).size(), folder.string().size() + 1 + 255);
}

// The windows of an interactive import, driven the way the dialogs drive them:
// each prompt runs until its end message; the wizard answers through a function.
class ScriptedWindows final : public CWordImportWindows {
public:
    // Stands for the user's answer: true goes on with the split, false cancels. The default agrees
    // to whatever mode and level the globals hold at that moment.
    std::function<bool(CVelWordHelper&)> wizard = [](CVelWordHelper&) { return true; };

    void RunLoadPrompt(CVelWordHelper& helper) override {
        Record("load prompt");
        helper.StartLoadDocThread();
        // The sequence tests expect a single "load finished" event, so a second worker would show
        // up there.
        helper.StartLoadDocThread();  // a second start within one import starts nothing
        Await(WM_LOAD_DOC_FINISHED);
    }
    bool RunWizard(CVelWordHelper& helper) override {
        Record("wizard");
        return wizard(helper);
    }
    void RunSplitProgress(CVelWordHelper& helper) override {
        Record("progress dialog");
        // Comes after the event is recorded, so the worker's progress texts follow "progress
        // dialog" in the list, and before the wait, because this thread does nothing more until
        // the split has ended.
        helper.m_bWizardClosed = 1;
        Await(WM_SPLIT_DOC_FINISHED);
    }
    void PostFinished(UINT message) override {
        // Must stay before the lock below: Record takes the same mutex, which is not recursive. It
        // also puts the event into the list before Await can see the message, so "load finished"
        // always precedes "wizard".
        Record(message == WM_LOAD_DOC_FINISHED ? "load finished" : "split finished");
        std::lock_guard lock(m_mutex);
        m_posted.push_back(message);
    }
    void ShowPromptText(const CString& text) override { Record(Text(text)); }

    // Static, so the events outlive the window object, which is handed over to the helper. The
    // list is returned without the lock, so read it only when no import is running.
    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }

private:
    void Record(const std::string& event) {
        std::lock_guard lock(m_mutex);
        Events().push_back(event);
    }
    // Returns as soon as the message has been posted, also when that happened before the wait
    // began, since messages are not removed from the list.
    void Await(UINT message) {
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (std::find(m_posted.begin(), m_posted.end(), message) != m_posted.end()) return;
            }
            // Sleeps outside the locked block, so the worker can take the mutex and post.
            Sleep(1);
        }
    }
    // One mutex for all objects because the event list is shared by all of them; it guards
    // m_posted as well.
    static std::mutex m_mutex;
    std::vector<UINT> m_posted;
};
std::mutex ScriptedWindows::m_mutex;

class ImportSequence : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedWindows::Events().clear();
        // The second function reads m_wizard when it is called, not here, so a test can set its
        // answer after SetUp and change it between two imports. An empty m_wizard leaves the
        // default answer in place.
        CVelWordHelper::SetImportDialogs({[] { return CString(); }, [this] {
                                              auto windows = std::make_unique<ScriptedWindows>();
                                              if (m_wizard) windows->wizard = m_wizard;
                                              return windows;
                                          }});
    }
    // The registered function holds a pointer to this fixture and the registration is static, so
    // it has to be cleared before the fixture goes away.
    void TearDown() override { CVelWordHelper::SetImportDialogs({}); }

    std::function<bool(CVelWordHelper&)> m_wizard;
};

TEST_F(ImportSequence, ProgressTextsComeInOrderBetweenTheTwoMessages) {
    const fs::path document = CopyFixture("outline.docx", "sequence");
    CXML list;
    CVelWordHelper helper;
    // The default wizard changes nothing, so the level has to be in the global before the import
    // starts.
    g_nOutlineLevel = 1;
    helper.ImportDocFile(&list, Path(document));
    EXPECT_EQ(helper.m_bThreadDone, 1);
    EXPECT_EQ(helper.m_pWordDocInfo, nullptr);
    const std::vector<std::string>& e = ScriptedWindows::Events();
    // The first five events run up to "Reading paragraphs", then come 19 analysis texts at 5 to
    // 23, four file texts at 24 to 27 and the two closing events, 30 in all. It is an ASSERT
    // because the lines below index into the list.
    ASSERT_EQ(e.size(), 5u + 19u + 4u + 2u);  // 19 paragraphs, 4 level-1 topics
    EXPECT_THAT(std::vector(e.begin(), e.begin() + 6),
                ElementsAre("load prompt", "load finished", "wizard", "progress dialog",
                            "Reading paragraphs information of the word document...",
                            "Analyzing paragraph information of the word document: 1"));
    EXPECT_EQ(e[5 + 18], "Analyzing paragraph information of the word document: 19");
    EXPECT_EQ(e[5 + 19], "Creating the html file:\r\n" + (document.parent_path() / "outline" / "outline_1.htm").string());
    EXPECT_THAT(std::vector(e.end() - 2, e.end()), ElementsAre("Split finished.", "split finished"));
    EXPECT_EQ(list.GetChildAt(0)->GetChildCount(), 4);
}

TEST_F(ImportSequence, CancelMakesNothingAndWordStillCloses) {
    m_wizard = [](CVelWordHelper&) { return false; };
    const fs::path document = CopyFixture("outline.docx", "cancel");
    CXML list;
    CVelWordHelper helper;
    helper.ImportDocFile(&list, Path(document));
    // The document was loaded before the wizard opened, so a cancel still has a worker to end and
    // Word to close. There is no progress dialog, and no end message for the split is posted.
    EXPECT_THAT(ScriptedWindows::Events(), ElementsAre("load prompt", "load finished", "wizard"));
    EXPECT_EQ(list.GetChildCount(), 0);
    EXPECT_EQ(list.GetAttrCount(), 0);
    EXPECT_FALSE(fs::exists(document.parent_path() / "outline"));
    EXPECT_EQ(helper.m_bThreadDone, 1);
    EXPECT_EQ(helper.m_pWordDocInfo, nullptr);
}

TEST_F(ImportSequence, SecondImportWaitsForItsOwnWizard) {
    const fs::path document = CopyFixture("outline.docx", "second");
    CXML first, second;
    // The same helper serves both imports, so state left over from the first one is what this test
    // looks for.
    CVelWordHelper helper;
    m_wizard = [](CVelWordHelper&) {
        g_nSplitMode = SPLIT_BY_PAGE;
        return true;
    };
    helper.ImportDocFile(&first, Path(document));
    ASSERT_EQ(first.GetChildCount(), 1);
    // The worker of the second import must not go on with the first one's answer.
    bool workerWaited = false;
    int modeShown = -1;
    m_wizard = [&](CVelWordHelper& h) {
        modeShown = g_nSplitMode;
        // Gives a worker that wrongly went on enough time to finish or release the document; the
        // next line would then find one of the two changed.
        Sleep(50);
        workerWaited = h.m_bThreadDone == 0 && h.m_pWordDocInfo != nullptr;
        return false;
    };
    helper.ImportDocFile(&second, Path(document));
    EXPECT_TRUE(workerWaited);
    EXPECT_EQ(modeShown, SPLIT_BY_PAGE);
    EXPECT_EQ(second.GetChildCount(), 0);
}

TEST_F(ImportSequence, BothMessagesArePostedWhenTheDocumentCannotBeOpened) {
    const fs::path document = CopyFixture("damaged.docx", "sequence-damaged");
    CXML list;
    lumora::MessageBoxRecorder boxes;
    CVelWordHelper helper;
    helper.ImportDocFile(&list, Path(document));
    // The failure does not shorten the sequence: the wizard and the progress dialog still run, and
    // each wait needs its message, so the second must be posted although nothing was split. No
    // progress text appears in between.
    EXPECT_THAT(ScriptedWindows::Events(), ElementsAre("load prompt", "load finished", "wizard", "progress dialog", "split finished"));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(list.GetChildCount(), 0);
    EXPECT_EQ(helper.m_bThreadDone, 1);
    // The box shown is the report's error.
    const lumora::JobReport report = helper.TakeReport();
    ASSERT_TRUE(report.error);
    EXPECT_EQ(Text(*report.error), Text(boxes.Texts()[0]));
}

TEST(ImportWithoutDialogs, SaysSoAndChangesNothing) {
    CXML list;
    lumora::MessageBoxRecorder boxes;
    CVelWordHelper helper;
    helper.ImportDocFile(&list, u"/nowhere/x.docx");
    helper.ImportDocFileByDialog(&list);
    // One box for each of the two calls. This relies on no dialogs being registered, which is why
    // the sequence fixture clears them after each test.
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(list.GetChildCount(), 0);
}

// ---- The import's report ----

TEST(ImportReport, AFailureIsReportedWithoutABox) {
    const fs::path document = CopyFixture("damaged.docx", "report-damaged");
    CXML list;
    lumora::MessageBoxRecorder boxes;
    CVelWordHelper helper;
    const lumora::JobReport report = helper.ImportDocument(&list, Path(document), SPLIT_BY_OUTLINE, 1);
    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_TRUE(report.error);
    EXPECT_THAT(Text(*report.error), HasSubstr(document.string()));
    EXPECT_FALSE(report.Succeeded());
    EXPECT_EQ(list.GetChildCount(), 0);
}

TEST(ImportReport, TopicsGoThroughTheCallersSinkAndAFailedOneLeavesNothing) {
    const fs::path document = CopyFixture("outline.docx", "report-sink");
    const fs::path folder = document.parent_path() / document.stem();
    lumora::MemoryOutputSink sink(folder);
    // Sends the output of imports to the sink until the end of the scope. The sink names its files
    // relative to the folder, so the keys below carry no path.
    const lumora::ScopedOutputRoute route(sink);
    CVelWordHelper helper;
    CXML list;
    list.SetTagName(u"FileList");
    const lumora::JobReport whole = helper.ImportDocument(&list, Path(document), SPLIT_BY_OUTLINE, 3);
    ASSERT_TRUE(whole.Succeeded()) << (whole.error ? Text(*whole.error) : "");
    std::vector<const CXML*> topics;
    CollectTopics(list, topics);
    ASSERT_EQ(whole.output.written.size(), sink.Files().size());
    EXPECT_EQ(sink.Files().size(), topics.size());
    EXPECT_TRUE(sink.Files().contains("outline_1.2.htm"));
    EXPECT_FALSE(fs::exists(folder / "outline_1.htm"));  // nothing went past the sink

    lumora::MemoryOutputSink failing(folder);
    // Fails a topic in the middle of the split, after items and files for earlier topics could
    // already have been made, so removal is tested and not just an early stop.
    failing.FailWhen([](const fs::path& file) { return file == "outline_1.2.htm"; });
    // Takes over from the outer route while both are alive. Locals are destroyed in reverse order,
    // so the outer route is still there when this one ends.
    const lumora::ScopedOutputRoute inner(failing);
    CXML second;
    const lumora::JobReport failed = helper.ImportDocument(&second, Path(document), SPLIT_BY_OUTLINE, 3);
    ASSERT_TRUE(failed.error);
    EXPECT_THAT(Text(*failed.error), HasSubstr("outline_1.2.htm"));
    ASSERT_EQ(failed.output.notWritten.size(), 1u);
    EXPECT_EQ(failed.output.notWritten[0].file, folder / "outline_1.2.htm");
    EXPECT_FALSE(failing.Files().contains("outline_1.2.htm"));
    EXPECT_EQ(second.GetChildCount(), 0);
}

TEST(ImportReport, ALinkPlantedInTheFolderIsRefusedAndItsTargetStaysUntouched) {
    const fs::path document = CopyFixture("outline.docx", "report-link");
    const fs::path folder = document.parent_path() / document.stem();
    const fs::path outside = document.parent_path() / "outside.txt";
    { std::ofstream(outside) << "keep"; }
    fs::create_directories(folder);
    // The link has the name of the first topic's file, so an ordinary write would follow it and
    // change outside.txt. The checks below need the target's text unchanged and the link itself
    // still in place.
    fs::create_symlink(outside, folder / "outline_1.htm");
    CVelWordHelper helper;
    CXML list;
    const lumora::JobReport report = helper.ImportDocument(&list, Path(document), SPLIT_BY_OUTLINE, 1);
    ASSERT_TRUE(report.error);
    ASSERT_FALSE(report.output.notWritten.empty());
    EXPECT_EQ(report.output.notWritten[0].file, folder / "outline_1.htm");
    std::string kept;
    std::getline(std::ifstream(outside), kept);
    EXPECT_EQ(kept, "keep");
    EXPECT_TRUE(fs::is_symlink(folder / "outline_1.htm"));
}

TEST(StandaloneSplits, WriteTheFilesAndKeepTheHeadings) {
    const fs::path pages = CopyFixture("pages.docx", "standalone-pages");
    CVelWordHelper helper;
    helper.SplitIntoPages(Path(pages));
    for (int p = 1; p <= 6; ++p) EXPECT_TRUE(fs::exists(pages.parent_path() / "pages" / ("page" + std::to_string(p) + ".htm")));

    const fs::path outline = CopyFixture("outline.docx", "standalone-outline");
    helper.SplitOutline(Path(outline), 1);
    // Every level-1 paragraph with text, numbered or not; a page break is no text.
    std::vector<std::string> headings;
    for (const auto& h : helper.m_arrOutlineInfo) {
        headings.push_back(Text(h->strText) + "@" + std::to_string(h->nStart) + "-" + std::to_string(h->nEnd));
        EXPECT_TRUE(fs::exists(Text(h->strHtmlFile))) << Text(h->strHtmlFile);
    }
    // Each range ends where the next begins, so a topic includes its deeper headings: Jump runs
    // from 114 to the end at 175. Intro starts at 16 because the cover text before it belongs to
    // no heading.
    EXPECT_THAT(headings, ElementsAre("Intro@16-82", "Unnumbered@82-93", "Closing@93-114", "Jump@114-175"));
}

}  // namespace
}  // namespace wordimport::test
