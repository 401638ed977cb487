/*
 * Drives the workbench window through whole user tasks on a temporary copy of the user guide's
 * project, then checks the panes, the window title and the files on disk. The fixture makes a
 * fresh copy for each test and keeps the project file's original bytes, so a test can show what a
 * save changed and what it left alone. Dialogs and message boxes are answered by scoped helpers
 * that have to be in place before the command that opens them. Changes reach the disk through
 * SaveProject, and several tests then open the project again to prove that the saved files carry
 * the result.
 */
#include "app/lang/StringTable.h"
#include "app/workbench/TopicSourceTree.h"
#include "app/workbench/WorkbenchWindow.h"
#include "contextmap/CViewContextIDMapper.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/tests/QtTestSupport.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"
#include "webhelp/CWebHelpHelper.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTreeWidgetItemIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace lumora::ui::test;
using lumora::workbench::TopicSourceTree;
using lumora::workbench::WorkbenchWindow;

// Paths the tests build with std::filesystem pass through here before they are given to the window
// or compared with its CString results.
CString Native(const fs::path& path) { return lumora::FromStdPath(path); }

using lumora::test::ReadFileBytes;

// The text of a section of a project file, from its header to the next one.
std::string Section(const std::string& hhp, const std::string& name) {
    // A section that is absent gives an empty string, so two projects that both lack it compare as
    // equal. For "[MAP]\r\na\r\n[FILES]" and MAP the result is "[MAP]\r\na\r\n": the newline
    // before the next header still belongs to this section, hence the + 1 below. The last section
    // runs to the end of the file.
    const std::size_t start = hhp.find("[" + name + "]");
    if (start == std::string::npos) return std::string();
    const std::size_t end = hhp.find("\n[", start + 1);
    return hhp.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// Runs the event loop until `done` holds or the time is up; whether it holds.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds without running
    // any events. The limit is approximate, since a round of events that has begun is finished
    // first. The short sleep keeps the wait from using a whole processor.
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Searches every level, not just the top rows, and takes the first of several equal texts. The
// match is on the whole text; null means there is no such row.
QTreeWidgetItem* FindRow(QTreeWidget& tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The user guide's project with one more context ID that has no topic yet.
class WorkbenchTest : public ::testing::Test {
protected:
    // The process number and the test's name go into the folder name, so tests running side by
    // side do not share files. The folder is removed before the copy because an interrupted run
    // may have left one behind with the same name.
    void SetUp() override {
        ASSERT_TRUE(lumora::lang::LoadApplicationTexts(u"/tmp", u"tests"));
        m_folder = fs::temp_directory_path() / ("lumora-workbench-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::copy(lumora::test::SourceFolder() / "docs/help", m_folder, fs::copy_options::recursive);
        // The stream is a temporary, so the line is flushed and the file closed at the end of this
        // statement, before a test opens the project. Only the header changes; the project file
        // itself stays as copied.
        std::ofstream(m_folder / "context.h", std::ios::app) << "#define IDH_TYPELIB          1030\n";
        m_hhp = m_folder / "lumora.hhp";
        m_original = ReadFileBytes(m_hhp);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The tree has the header files at its root and the context IDs one level below, so two nested
    // loops reach every ID row. Null if no header has the name.
    HTREEITEM IDRow(CNewTreeListCtrl& tree, const CString& name) {
        for (HTREEITEM file = tree.GetRootItem(); file; file = tree.GetNextSiblingItem(file))
            for (HTREEITEM row = tree.GetChildItem(file); row; row = tree.GetNextSiblingItem(row))
                if (tree.GetItemText(row) == name) return row;
        return nullptr;
    }

    fs::path m_folder;
    fs::path m_hhp;
    // The project file's bytes as copied, taken before any window opens it: the reference for
    // "nothing was written" and "this section did not change".
    std::string m_original;
};

TEST_F(WorkbenchTest, ARealDragFromTheContentsOntoAnIDIsSavedIntoAliasAndNothingElseChanges) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "a real drag needs an X server (xvfb-run) and xdotool; the offscreen platform has no drag and drop";
    // Held by pointer so that the window can be destroyed halfway through the test, before the
    // saved project is read back.
    auto bench = std::make_unique<WorkbenchWindow>();
    bench->show();
    // The pointer is moved to screen coordinates later on, which are of use only once the X server
    // really shows the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bench.get()));
    ASSERT_TRUE(bench->OpenProject(Native(m_hhp)));
    ProcessEvents();

    TopicSourceTree& contents = bench->GetContentsPane();
    QTreeWidgetItem* source = FindRow(contents, QStringLiteral("Documenting a type library"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(TopicSourceTree::TopicFileOf(source), QString::fromStdString((m_folder / "typelib.htm").string()));
    // The row must be inside the visible part of the pane, or the pointer would press on something
    // else at its computed position.
    contents.scrollToItem(source);
    CNewTreeListCtrl& tree = bench->GetMapperView().GetTree();
    const HTREEITEM target = IDRow(tree, u"IDH_TYPELIB");
    ASSERT_NE(target, nullptr);
    // The empty path column is the starting state that the wait after the drop depends on: text
    // appearing there is the sign that the drop was handled.
    EXPECT_TRUE(tree.GetItemText(target, 2).IsEmpty());

    // A user's drag: the X server's pointer pressed on the contents row, moved onto the ID row, released.
    const QPoint start = contents.viewport()->mapToGlobal(contents.visualItemRect(source).center());
    CRect rowRect;
    ASSERT_TRUE(tree.GetItemRect(target, &rowRect));
    // A point 40 pixels in from the row's left edge and halfway down its height, so that small
    // differences in layout still leave it on the row.
    const QPoint end = tree.GetSafeHwnd()->mapToGlobal(QPoint(rowRect.left + 40, rowRect.top + rowRect.Height() / 2));
    // Each move is followed by a pause of 0.2 seconds within the same xdotool run, which gives the
    // window time to handle one position before the next arrives.
    const auto at = [](QPoint p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("sleep"), QStringLiteral("0.2")}; };
    QStringList steps = at(start);
    steps << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.2");
    // The first step, 25 by 5 pixels, is longer than Qt's default distance for starting a drag.
    // The pointer then passes the midpoint and stops 3 pixels above the goal, so that the last
    // short move is made over the target before the release.
    steps << at(start + QPoint(25, 5)) << at((start + end) / 2) << at(end - QPoint(0, 3)) << at(end);
    steps << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess pointer;
    pointer.start(QStringLiteral("xdotool"), steps);
    ASSERT_TRUE(pointer.waitForStarted());
    // The wait runs the event loop instead of blocking on the process: this thread also has to
    // handle the press, the moves and the drop that xdotool produces.
    ASSERT_TRUE(WaitFor([&] { return pointer.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(pointer.exitCode(), 0);
    // The end of xdotool only means that the release was sent. The drop may still be waiting in
    // the queue, so the row gets up to three more seconds to fill.
    ASSERT_TRUE(WaitFor([&] { return !tree.GetItemText(target, 2).IsEmpty(); }, 3000));

    // One column shows the topic's full path, the next the same file relative to the project
    // folder with a leading backslash.
    EXPECT_EQ(tree.GetItemText(target, 2), Native(m_folder / "typelib.htm"));
    EXPECT_EQ(tree.GetItemText(target, 3), CString(u"\\typelib.htm"));
    EXPECT_EQ(tree.GetSelectedItem(), target);
    ASSERT_TRUE(bench->GetProject()->IsModified());
    // The star marks unsaved changes. The title may follow the change a little later, so it is
    // waited for and not read at once.
    EXPECT_TRUE(WaitFor([&] { return bench->windowTitle().startsWith(QStringLiteral("lumora.hhp*")); }, 2000));
    SaveScreenshot(bench.get(), QStringLiteral("workbench-mapped"));

    ASSERT_TRUE(bench->SaveProject());
    EXPECT_FALSE(bench->GetProject()->IsModified());
    // The window goes first, so that what follows rests on the file alone and not on a project
    // still open in memory.
    bench.reset();
    const std::string saved = ReadFileBytes(m_hhp);
    EXPECT_NE(Section(saved, "ALIAS").find("IDH_TYPELIB=typelib.htm\r\n"), std::string::npos) << Section(saved, "ALIAS");
    // ALIAS is left out of this list because it gains the new line; the others must match byte for
    // byte.
    for (const char* kept : {"OPTIONS", "WINDOWS", "FILES", "MAP", "INFOTYPES"})
        EXPECT_EQ(Section(saved, kept), Section(m_original, kept)) << kept;
    // The positions are compared, not just the presence: an entry that was there before must stay
    // where it was, so the new line may not be put ahead of it.
    EXPECT_EQ(Section(saved, "ALIAS").find("IDH_WELCOME=index.htm"), Section(m_original, "ALIAS").find("IDH_WELCOME=index.htm"));

    // Reopened, every mapping is there.
    CProject reopened;
    ASSERT_EQ(reopened.Open(Native(m_hhp)), 0);
    const CXML* map = reopened.GetHHPFile()->GetMapData()->GetChildAt(0);
    ASSERT_NE(map, nullptr);
    const CXML* typelib = map->GetChildByTagName(u"IDH_TYPELIB");
    ASSERT_NE(typelib, nullptr);
    // The attribute is resolved against the project before the comparison. The next check reads an
    // older mapping unresolved, to show the name as it is stored.
    EXPECT_EQ(reopened.ResolveTopicPath(typelib->GetAttr(u"FILE")), Native(m_folder / "typelib.htm"));
    EXPECT_EQ(CString(map->GetChildByTagName(u"IDH_WEBHELP_STEP2")->GetAttr(u"FILE")), CString(u"webhelp2.htm"));
}

TEST_F(WorkbenchTest, PanesListTheContentsIndexAndFilesAndTheLogTakesMessage3036) {
    WorkbenchWindow bench;
    ASSERT_TRUE(bench.OpenProject(Native(m_hhp)));
    EXPECT_EQ(bench.GetContentsPane().Kind(), DDOT_TOC_NODE);
    EXPECT_EQ(bench.GetIndexPane().Kind(), DDOT_INDEX_NODE);
    EXPECT_EQ(bench.GetFilesPane().Kind(), DDOT_FILELIST_ITEM);
    EXPECT_NE(FindRow(bench.GetContentsPane(), QStringLiteral("Documenting a type library")), nullptr);
    EXPECT_GT(bench.GetIndexPane().topLevelItemCount(), 3);
    // The files pane labels a row with the path relative to the project folder, while the row's
    // topic file is the absolute path.
    QTreeWidgetItem* css = FindRow(bench.GetFilesPane(), QStringLiteral("styles/guide.css"));
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(TopicSourceTree::TopicFileOf(css), QString::fromStdString((m_folder / "styles/guide.css").string()));

    const CString line(u"WebHelp build started");
    // SendMessage returns after the message has been handled, so the pointer into the local string
    // stays valid for long enough and the log can be read on the next line.
    AfxGetMainWnd()->SendMessage(WM_OUTPUT_LOG_TEXT, reinterpret_cast<WPARAM>(line.GetString()));
    EXPECT_TRUE(bench.findChild<QPlainTextEdit*>(QStringLiteral("outputLog"))->toPlainText().contains(QStringLiteral("WebHelp build started")));
}

TEST_F(WorkbenchTest, UnsavedChangesAreAskedAboutBeforeTheWindowCloses) {
    WorkbenchWindow bench;
    bench.show();
    ASSERT_TRUE(bench.OpenProject(Native(m_hhp)));
    EXPECT_TRUE(bench.close());  // nothing changed: no question
    // Closing only hid the window; it and its project live on in this scope, so it can be shown
    // and closed again for each answer.
    bench.show();
    bench.GetProject()->SetModified(1);
    {
        // The recorder answers the question with the given button and keeps its text. Its block
        // ends before the next answer is tried, so that two recorders are never active together.
        lumora::MessageBoxRecorder cancel(IDCANCEL);
        EXPECT_FALSE(bench.close());
        ASSERT_EQ(cancel.Texts().size(), 1u);
        // Find gives a position, or a negative number if there is no match, so zero or more means
        // that the question names the project's path.
        EXPECT_GE(cancel.Texts()[0].Find(Native(m_hhp).GetString()), 0);
    }
    EXPECT_TRUE(bench.isVisible());
    {
        lumora::MessageBoxRecorder no(IDNO);
        EXPECT_TRUE(bench.close());
    }
    EXPECT_EQ(ReadFileBytes(m_hhp), m_original);  // not saved
    bench.show();
    {
        lumora::MessageBoxRecorder yes(IDYES);
        EXPECT_TRUE(bench.close());
    }
    // The Yes answer is judged by the cleared modified flag, not by the bytes of the file.
    EXPECT_FALSE(bench.GetProject()->IsModified());
}

TEST_F(WorkbenchTest, AProjectThatCannotBeReadIsReportedAndTheWindowStaysUsable) {
    WorkbenchWindow bench;
    // Stays in place for the whole test, so the counts below add up: one message after the missing
    // file, two after the pipe.
    lumora::MessageBoxRecorder errors;
    EXPECT_FALSE(bench.OpenProject(Native(m_folder / "missing.hhp")));
    ASSERT_EQ(errors.Texts().size(), 1u);
    EXPECT_EQ(bench.GetProject(), nullptr);
    EXPECT_EQ(bench.GetMapperView().GetTree().GetCount(), 0u);
    EXPECT_FALSE(bench.findChild<QAction*>(QStringLiteral("actionSaveProject"))->isEnabled());
    // A pipe named like a project is refused before anything reads from it.
    const fs::path pipe = m_folder / "pipe.hhp";
    // Opening a pipe for reading normally blocks until something writes to it, so without the
    // check for a regular file this test would hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(bench.OpenProject(Native(pipe)));
    ASSERT_EQ(errors.Texts().size(), 2u);
    EXPECT_GE(errors.Texts()[1].Find(u"not a regular file"), 0);
    EXPECT_TRUE(bench.OpenProject(Native(m_hhp)));
    // The action may be enabled at once or only when pending events have run. The second half runs
    // them and looks again, and is skipped if the first look succeeds.
    EXPECT_TRUE(bench.findChild<QAction*>(QStringLiteral("actionSaveProject"))->isEnabled() ||
                (ProcessEvents(), bench.findChild<QAction*>(QStringLiteral("actionSaveProject"))->isEnabled()));
    EXPECT_GT(bench.GetMapperView().GetTree().GetCount(), 5u);
}

// The file and folder dialogs answered as a user would.
class AnsweredDialogs {
public:
    // The hooks are shared by the whole program, so the complete set is saved before two of them
    // are replaced. The file hook hands out its names in order, one per request, and then an empty
    // string; the folder hook gives the same folder every time.
    AnsweredDialogs(std::vector<CString> files, CString folder) : m_saved(lumora::ui::DialogHooks()) {
        lumora::ui::DialogHooks().openFile = [files = std::move(files), next = std::size_t(0)](const lumora::ui::OpenFileRequest&) mutable {
            return next < files.size() ? files[next++] : CString();
        };
        lumora::ui::DialogHooks().browseFolder = [folder](const lumora::ui::FolderRequest&) { return folder; };
    }
    // Puts the whole set back, also when a failed assertion leaves the test early. Nested
    // instances must therefore end in the reverse order of their creation.
    ~AnsweredDialogs() { lumora::ui::DialogHooks() = m_saved; }

private:
    lumora::ui::CommonDialogHooks m_saved;
};

// The contents rows in tree order, indented two spaces a level, with their topic's file name.
QStringList ContentsRows(QTreeWidget& tree) {
    QStringList rows;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        int depth = 0;
        // The depth is the number of parents above the row: a topic one level down comes out as "
        // Getting started [Getting_started.htm]". Comparing two such lists thus checks order,
        // nesting and topic names in one step.
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        const QString file = QFileInfo(TopicSourceTree::TopicFileOf(*it)).fileName();
        rows << QString(2 * depth, QLatin1Char(' ')) + (*it)->text(0) + (file.isEmpty() ? QString() : QStringLiteral(" [") + file + QStringLiteral("]"));
    }
    return rows;
}

// Imported under the selected contents item, the topics are in the project:
// its contents and files, marked changed, written by Save into the .hhc and
// .hhp, and read back from them by the next opening.
TEST_F(WorkbenchTest, AWordDocumentIsImportedUnderTheSelectedContentsItemAndSavedIntoTheProject) {
    WorkbenchWindow bench;
    ASSERT_TRUE(bench.OpenProject(Native(m_hhp)));
    bench.resize(1100, 700);
    const QStringList before = ContentsRows(bench.GetContentsPane());
    QTreeWidgetItem* parent = bench.GetContentsPane().topLevelItem(0);
    ASSERT_NE(parent, nullptr);
    // The current item decides where the import goes, so it has to be set before the command runs.
    bench.GetContentsPane().setCurrentItem(parent);
    fs::copy_file(lumora::test::TestData("word/unnumbered.docx"), m_folder / "Guide.docx");
    AnsweredDialogs dialogs({Native(m_folder / "Guide.docx")}, CString());
    // Arranged before the command, because the command does not return while its dialog is open;
    // the answer has to come from inside the dialog's own event loop.
    WhenModal([] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        SaveScreenshot(dialog, QStringLiteral("workbench-import-mode"));
        Click(dialog, IDOK);  // by headings, down to level 2
    });
    bench.CommandImportWordDocument();

    // Below the first item's own children: the document, its headings nested inside.
    const QStringList after = ContentsRows(bench.GetContentsPane());
    // The item found earlier belongs to the old contents and may no longer be used, so it is
    // fetched anew.
    parent = bench.GetContentsPane().topLevelItem(0);  // the panes are filled again
    const int children = parent->childCount();
    ASSERT_GE(children, 1);
    QTreeWidgetItem* guide = parent->child(children - 1);
    EXPECT_EQ(guide->text(0), QStringLiteral("Guide"));
    ASSERT_EQ(guide->childCount(), 3);
    EXPECT_EQ(guide->child(0)->text(0), QStringLiteral("Getting started"));
    EXPECT_EQ(guide->child(0)->child(0)->text(0), QStringLiteral("Install and set up"));
    const QString topic = TopicSourceTree::TopicFileOf(guide->child(0));
    EXPECT_EQ(QFileInfo(topic).absoluteFilePath(), QString::fromStdString((m_folder / "Getting_started.htm").string()));
    EXPECT_TRUE(QFileInfo(topic).isFile());
    // Five new rows: the document itself, its three direct headings and the one nested below the
    // first of them.
    EXPECT_EQ(after.size(), before.size() + 5);
    EXPECT_TRUE(FindRow(bench.GetFilesPane(), QStringLiteral("Install_and_set_up.htm")));
    EXPECT_TRUE(bench.windowTitle().startsWith(QStringLiteral("lumora.hhp*")));
    EXPECT_TRUE(bench.findChild<QPlainTextEdit*>(QStringLiteral("outputLog"))->toPlainText().contains(QStringLiteral("added to the project")));
    EXPECT_EQ(ReadFileBytes(m_hhp), m_original);  // nothing is written before Save
    SaveScreenshot(&bench, QStringLiteral("workbench-imported-into-contents"));

    ASSERT_TRUE(bench.SaveProject());
    const std::string saved = ReadFileBytes(m_hhp);
    // Both names are searched for as one run with their line ends, which proves that each stands
    // on its own line and that they follow the order of the document.
    EXPECT_NE(Section(saved, "FILES").find("\r\nGetting_started.htm\r\nInstall_and_set_up.htm\r\n"), std::string::npos) << saved;
    EXPECT_EQ(Section(saved, "OPTIONS"), Section(m_original, "OPTIONS"));
    EXPECT_NE(ReadFileBytes(m_folder / "lumora.hhc").find("<param name=\"Local\" value=\"Install_and_set_up.htm\">"), std::string::npos);
    WorkbenchWindow reopened;
    ASSERT_TRUE(reopened.OpenProject(Native(m_hhp)));
    // The list was taken before the save, so equality shows that writing and reading back lost
    // neither a row nor its level.
    EXPECT_EQ(ContentsRows(reopened.GetContentsPane()), after);
    EXPECT_EQ(ContentsRows(reopened.GetIndexPane()), ContentsRows(bench.GetIndexPane()));
}

TEST_F(WorkbenchTest, ATypeLibraryDocumentedWithAProjectOpenGoesAtTheEndOfItsContents) {
    WorkbenchWindow bench;
    ASSERT_TRUE(bench.OpenProject(Native(m_hhp)));
    // Counts from before the command. As rows are numbered from zero, the old count is also the
    // index of the row added at the end.
    const int topLevel = bench.GetContentsPane().topLevelItemCount();
    const int indexRows = bench.GetIndexPane().topLevelItemCount();
    const fs::path pages = m_folder / "library";
    fs::create_directories(pages);
    {
        AnsweredDialogs dialogs({Native(lumora::test::TestData("typelib/pages.tlb"))}, Native(pages));
        bench.CommandDocumentTypeLibrary();
    }
    ASSERT_EQ(bench.GetContentsPane().topLevelItemCount(), topLevel + 1);
    QTreeWidgetItem* library = bench.GetContentsPane().topLevelItem(topLevel);
    EXPECT_EQ(library->text(0), QStringLiteral("pages.tlb Type Library"));
    ASSERT_GT(library->childCount(), 0);  // the groups, each with its types
    EXPECT_GT(library->child(0)->childCount(), 0);
    EXPECT_TRUE(QFileInfo(TopicSourceTree::TopicFileOf(library)).isFile());
    EXPECT_GT(bench.GetIndexPane().topLevelItemCount(), indexRows);
    EXPECT_TRUE(bench.windowTitle().startsWith(QStringLiteral("lumora.hhp*")));
    ASSERT_TRUE(bench.SaveProject());
    // The pages lie in a folder below the project, and the file list names them relative to it,
    // with a forward slash.
    EXPECT_NE(Section(ReadFileBytes(m_hhp), "FILES").find("library/other_1.htm"), std::string::npos);
}

TEST_F(WorkbenchTest, ATypeLibraryIsDocumentedIntoTheChosenFolder) {
    // No project is opened here, so the command has only the chosen folder to write to.
    WorkbenchWindow bench;
    const fs::path library = lumora::test::TestData("typelib/pages.tlb");
    const fs::path pages = m_folder / "typelib pages";
    fs::create_directories(pages);
    {
        AnsweredDialogs dialogs({Native(library)}, Native(pages));
        bench.CommandDocumentTypeLibrary();
    }
    int written = 0;
    // The comparison counts as 0 or 1, so the sum is the number of HTML pages, those in subfolders
    // included.
    for (const auto& entry : fs::recursive_directory_iterator(pages)) written += entry.path().extension() == ".htm" || entry.path().extension() == ".html";
    EXPECT_GT(written, 1);
    EXPECT_TRUE(bench.findChild<QPlainTextEdit*>(QStringLiteral("outputLog"))->toPlainText().contains(QStringLiteral("documented in")));
    // A file without a type library is reported, and nothing is written.
    const fs::path empty = m_folder / "empty pages";
    fs::create_directories(empty);
    // Shared by the two failing cases below, which is why the second one expects two messages.
    lumora::MessageBoxRecorder errors;
    {
        AnsweredDialogs dialogs({Native(m_folder / "index.htm")}, Native(empty));
        bench.CommandDocumentTypeLibrary();
    }
    EXPECT_EQ(errors.Texts().size(), 1u);
    EXPECT_TRUE(fs::is_empty(empty));

    // A link in the folder (here where the library's page goes, to a file
    // outside) is refused where it stands, never written through; the rest is written.
    const fs::path outside = m_folder / "outside.txt";
    const fs::path linked = m_folder / "linked pages";
    std::ofstream(outside) << "keep";
    fs::create_directories(linked);
    fs::create_symlink(outside, linked / "other_1.htm");
    {
        AnsweredDialogs dialogs({Native(library)}, Native(linked));
        bench.CommandDocumentTypeLibrary();
    }
    ASSERT_EQ(errors.Texts().size(), 2u);
    EXPECT_NE(lumora::ToUtf8(errors.Texts()[1].View()).find("other_1.htm: a symbolic link is in the way"), std::string::npos)
        << lumora::ToUtf8(errors.Texts()[1].View());
    // Both sides of the link are checked: the file it points to keeps its text, and the link has
    // not been replaced by a page.
    EXPECT_EQ(ReadFileBytes(outside), "keep");
    EXPECT_TRUE(fs::is_symlink(linked / "other_1.htm"));
    // The link itself is one entry, so more than one means that other pages were written despite
    // the refusal.
    EXPECT_GT(std::distance(fs::directory_iterator(linked), fs::directory_iterator()), 1);
}

}  // namespace
