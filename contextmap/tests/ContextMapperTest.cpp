/*
 * Runs the mapper view against a real help project written to a temporary folder, with the view
 * placed in a shown pane. The tests click its buttons, send it drag events or call its
 * notification method, then compare the tree rows with the map nodes behind them, the project's
 * modified flag and the button states. Message boxes and the file dialog are answered by recorders
 * and a hook, so no test waits for a user. Reading a header again rebuilds the rows, so row
 * handles are looked up anew after it.
 */
#include "app/lang/StringTable.h"
#include "contextmap/CViewContextIDMapper.h"
#include "host/CAppHelper.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/tests/QtTestSupport.h"
#include "testsupport/TestPaths.h"
#include "text/CStringHelper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace lumora::ui::test;
using lumora::ui::FromQString;
using lumora::ui::ToQString;

// Creates missing parent folders and replaces an existing file. Binary mode keeps the line ends as
// given, and the temporary stream closes at the end of the statement, so the text is on disk
// before the next call reads it.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

CString Native(const fs::path& path) { return lumora::FromStdPath(path); }

// A project with one header map file of three IDs, one of them mapped in [ALIAS].
class ContextMapperTest : public ::testing::Test {
protected:
    // The order matters: the texts are loaded before the view shows any, the files exist before
    // the project opens, and the view has its window before it is attached to the project.
    void SetUp() override {
        ASSERT_TRUE(lumora::lang::LoadApplicationTexts(u"/tmp", u"tests"));
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path().toStdString();
        WriteFile(m_root / "help/help.hhp",
                  "[OPTIONS]\r\nTitle=Mapped help\r\n\r\n[FILES]\r\nintro.htm\r\n\r\n[ALIAS]\r\nIDH_INTRO=intro.htm\r\n\r\n"
                  "[MAP]\r\n#include ids.h\r\n");
        // One value is hexadecimal on purpose: 0x65 is 6 * 16 + 5 = 101, and the tree is expected
        // to show it in decimal.
        WriteFile(m_root / "help/ids.h", "#define IDH_INTRO 100\n#define IDH_OPTIONS 0x65\n#define IDH_ABOUT 102\n");
        WriteFile(m_root / "help/intro.htm", "<html><title>Intro</title></html>");
        // This topic lies below the project's folder and the next one beside it, which gives the
        // drop test one path that can be made relative and one that cannot.
        WriteFile(m_root / "help/topics/options.htm", "<html><title>Options</title></html>");
        WriteFile(m_root / "elsewhere/about.htm", "<html><title>About</title></html>");
        ASSERT_EQ(m_project.Open(Native(m_root / "help/help.hhp")), 0);
        ASSERT_TRUE(m_view.Create(&m_pane));
        // The size and the shown pane give the rows real rectangles, which RowPoint turns into
        // drag positions.
        m_pane.resize(800, 500);
        m_view.GetSafeHwnd()->resize(800, 500);
        m_pane.show();
        m_view.SetProjectSubject(&m_project);
        ProcessEvents();
    }
    void TearDown() override { lumora::ui::DialogHooks().openFile = m_savedOpenFile; }

    QWidget* Root() { return m_view.GetSafeHwnd(); }
    CNewTreeListCtrl& Tree() { return m_view.GetTree(); }
    // Counts top-level rows from 0, so 1 is the second map file. Gives null when there are not
    // that many rows.
    HTREEITEM MapFileRow(int n = 0) {
        HTREEITEM row = Tree().GetRootItem();
        while (row && n-- > 0) row = Tree().GetNextSiblingItem(row);
        return row;
    }
    // Searches the rows of one map file, the first one unless another is given, and returns the
    // first whose column 0 equals the name. Null means no such row, which tests also use to prove
    // that an identifier is gone.
    HTREEITEM IDRow(const CString& name, HTREEITEM file = nullptr) {
        for (HTREEITEM row = Tree().GetChildItem(file ? file : MapFileRow()); row; row = Tree().GetNextSiblingItem(row))
            if (Tree().GetItemText(row) == name) return row;
        return nullptr;
    }
    int TopLevelRows() {
        int count = 0;
        for (HTREEITEM row = Tree().GetRootItem(); row; row = Tree().GetNextSiblingItem(row)) ++count;
        return count;
    }
    bool Enabled(int id) { return Control(Root(), id)->isEnabled(); }
    // The form and its label share the identifier 22000: the label is the child of that name.
    QString Hint() { return Root()->findChild<QLabel*>(QString::number(IDC_LBL_HINT))->text(); }
    void ChooseFile(const fs::path& path) {
        m_savedOpenFile = lumora::ui::DialogHooks().openFile;
        // The path is captured by value, since the hook is called later, when the import button is
        // clicked.
        lumora::ui::DialogHooks().openFile = [file = Native(path)](const lumora::ui::OpenFileRequest&) { return file; };
    }
    // The centre of a row's first column, in the view's client coordinates.
    QPoint RowPoint(HTREEITEM row) {
        CRect rect;
        EXPECT_TRUE(Tree().GetItemRect(row, &rect));
        // Thirty pixels in from the left edge of the row's rectangle and at half its height: a row
        // from y 40 to 60 gives y 50. The point is then mapped from the tree to the view, because
        // the drag events are sent to the view's own widget.
        const QPoint inTree(rect.left + 30, rect.top + rect.Height() / 2);
        return Tree().GetSafeHwnd()->mapTo(Root(), inTree);
    }
    // A drag of the workbench's kind over the view and, when it is taken, its drop; the effect the view gave.
    Qt::DropAction DragAndDrop(enumDragDropObjectType kind, const fs::path& topic, QPoint at, bool drop = true) {
        // Qt's drag events only point at the data, so it has to live until the last of the three
        // events has been handled.
        const std::unique_ptr<QMimeData> data = CAppHelper::MakeDragData(kind, Native(topic));
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Root(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Root(), &move);
        // A move the view did not accept counts as no effect, whatever action the event carries.
        const Qt::DropAction effect = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        // The drop is sent even after a refused move, so a test also sees that the view itself
        // assigns nothing there.
        if (drop) {
            QDropEvent dropped(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Root(), &dropped);
        }
        ProcessEvents();
        return effect;
    }

    // Members are destroyed from the last to the first: the view goes before its pane and before
    // the project it observes, and the folder with the files goes after all of these.
    QTemporaryDir m_dir;
    fs::path m_root;
    CProject m_project;
    QWidget m_pane;
    CViewContextIDMapper m_view;
    // Starts as the hook in force when the fixture is built, so TearDown writes back the same
    // function when a test replaced nothing.
    std::function<CString(const lumora::ui::OpenFileRequest&)> m_savedOpenFile = lumora::ui::DialogHooks().openFile;
};

// The text of an entry of the shipped English table, read from its file.
QString ShippedText(unsigned entry) {
    std::ifstream table(lumora::test::SourceFolder() / "app" / "lang" / "en.txt");
    // The tab is part of the key, so entry 65 does not match the line of entry 650. Trimming the
    // rest also drops a carriage return at the end of the line.
    const std::string key = std::to_string(entry) + "\t";
    for (std::string line; std::getline(table, line);)
        if (line.starts_with(key)) return QString::fromStdString(line.substr(key.size())).trimmed();
    return {};
}

TEST_F(ContextMapperTest, ShowsMapFilesAndIDsInFourColumnsWithTheirTexts) {
    // The columns as Qt shows them: headed with the shipped texts, each wide
    // enough for its heading, and each holding what its heading says.
    auto* header = Root()->findChild<QHeaderView*>();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->count(), 4);
    const QFontMetrics metrics(header->font());
    QStringList headings;
    for (int i = 0; i < header->count(); ++i) {
        headings << header->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_GT(header->sectionSize(i), metrics.horizontalAdvance(headings.back())) << headings.back().toStdString();
    }
    EXPECT_EQ(headings, QStringList({ShippedText(650), ShippedText(651), ShippedText(652), ShippedText(653)}));
    const HTREEITEM row = IDRow(u"IDH_OPTIONS");
    ASSERT_NE(row, nullptr);
    // The column is found by its heading, not by a fixed number, so headings and values that got
    // out of step would fail here.
    EXPECT_EQ(Tree().GetItemText(row, static_cast<int>(headings.indexOf(ShippedText(650)))), CString(u"IDH_OPTIONS"));
    EXPECT_EQ(Tree().GetItemText(row, static_cast<int>(headings.indexOf(ShippedText(651)))), CString(u"101"));
    EXPECT_EQ(ControlAs<QPushButton>(Root(), IDC_BTN_IMPORT_H_FILE)->text(), ToQString(CStringHelper::ML_GetStringEx(647)));
    EXPECT_EQ(ControlAs<QPushButton>(Root(), IDC_BTN_RELOAD)->text(), ToQString(CStringHelper::ML_GetStringEx(648)));
    EXPECT_EQ(Hint(), ToQString(CStringHelper::ML_GetStringEx(646)));
    // No row is selected yet, and both of these buttons act on the selected row.
    EXPECT_FALSE(Enabled(IDC_BTN_REMOVE));
    EXPECT_FALSE(Enabled(IDC_BTN_RELOAD));

    const HTREEITEM file = MapFileRow();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Tree().GetItemText(file), CString(u"ids.h"));
    EXPECT_TRUE(Tree().GetItemState(file, TVIS_BOLD) & TVIS_BOLD);
    EXPECT_EQ(Tree().GetItemImage(file), 0);
    EXPECT_TRUE(Tree().IsExpanded(file));
    const HTREEITEM options = IDRow(u"IDH_OPTIONS");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Tree().GetItemImage(options), 1);
    EXPECT_EQ(Tree().GetItemText(options, 1), CString(u"101"));
    // Row and node point at each other.
    auto* node = reinterpret_cast<CXML*>(Tree().GetItemData(options));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(CString(node->GetTagName()), CString(u"IDH_OPTIONS"));
    // The node keeps the row's handle as decimal text in an attribute, while the row keeps the
    // node's address as its item data. Code that deletes either side has to mind the other.
    EXPECT_EQ(node->GetAttr(u"HTreeItem"), CString(lumora::FromUtf8(std::to_string(reinterpret_cast<intptr_t>(options)))));
    const HTREEITEM intro = IDRow(u"IDH_INTRO");
    // A topic of [ALIAS] comes as the project names it, relative: the conversion leaves it as it is.
    EXPECT_EQ(Tree().GetItemText(intro, 2), CString(u"intro.htm"));
    EXPECT_EQ(Tree().GetItemText(intro, 3), CString(u"intro.htm"));
    SaveScreenshot(m_pane.window(), QStringLiteral("contextmap-view"));
}

// Remove needs something to remove: a topic on an identifier row, or a map file row. Reload works
// from either kind of row. The hint shows the full path only for a map file row and the general
// text for an identifier.
TEST_F(ContextMapperTest, SelectionEnablesTheButtonsByRowAndTopic) {
    Tree().SelectItem(IDRow(u"IDH_ABOUT"));  // no topic
    EXPECT_TRUE(Tree().GetItemText(IDRow(u"IDH_ABOUT"), 2).IsEmpty());
    EXPECT_TRUE(Tree().GetItemText(IDRow(u"IDH_ABOUT"), 3).IsEmpty());
    EXPECT_FALSE(Enabled(IDC_BTN_REMOVE));
    EXPECT_TRUE(Enabled(IDC_BTN_RELOAD));
    Tree().SelectItem(IDRow(u"IDH_INTRO"));
    EXPECT_TRUE(Enabled(IDC_BTN_REMOVE));
    EXPECT_EQ(Hint(), ToQString(CStringHelper::ML_GetStringEx(646)));
    Tree().SelectItem(MapFileRow());
    EXPECT_TRUE(Enabled(IDC_BTN_REMOVE));
    EXPECT_TRUE(Enabled(IDC_BTN_RELOAD));
    EXPECT_EQ(Hint(), QString::fromStdString((m_root / "help/ids.h").string()));
    Tree().SelectItem(nullptr);
    EXPECT_FALSE(Enabled(IDC_BTN_REMOVE));
    EXPECT_FALSE(Enabled(IDC_BTN_RELOAD));
}

// Cancel leaves the tree alone, Yes reads the known header again in place, and No adds a second
// map file with the same path. The row counts 1, 1 and 2 tell the answers apart.
TEST_F(ContextMapperTest, ImportingAHeaderAgainAsksAndEachAnswerDoesItsOwnThing) {
    const fs::path header = m_root / "help/ids.h";
    ChooseFile(header);
    {
        lumora::MessageBoxRecorder answers(IDCANCEL);
        Click(Root(), IDC_BTN_IMPORT_H_FILE);
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_EQ(answers.Texts()[0], Native(header) + CStringHelper::ML_GetStringEx(656));
    }
    EXPECT_EQ(TopLevelRows(), 1);
    {
        lumora::MessageBoxRecorder answers(IDYES);  // read again: still one row, rebuilt by notification 37
        // The header changes before the click, so finding IDH_NEW afterwards proves that the file
        // was read again and not just shown again.
        WriteFile(header, "#define IDH_INTRO 100\n#define IDH_NEW 200\n");
        Click(Root(), IDC_BTN_IMPORT_H_FILE);
    }
    EXPECT_EQ(TopLevelRows(), 1);
    EXPECT_NE(IDRow(u"IDH_NEW"), nullptr);
    // The header itself holds no topics, so the topic of IDH_INTRO has to survive the rereading by
    // way of the project's own mapping.
    EXPECT_EQ(Tree().GetItemText(IDRow(u"IDH_INTRO"), 2), CString(u"intro.htm"));
    {
        lumora::MessageBoxRecorder answers(IDNO);  // a second map file of the same path
        Click(Root(), IDC_BTN_IMPORT_H_FILE);
    }
    // Has to hold before going on, because the next checks use the second row.
    ASSERT_EQ(TopLevelRows(), 2);
    EXPECT_EQ(Tree().GetItemText(MapFileRow(1)), CString(u"ids.h"));
    EXPECT_NE(IDRow(u"IDH_NEW", MapFileRow(1)), nullptr);
    // The map data has one child node per map file row, including two for the same path.
    EXPECT_EQ(m_project.GetHHPFile()->GetMapData()->GetChildCount(), 2);
    // A new header is taken without a question.
    WriteFile(m_root / "help/more.h", "#define IDH_MORE 300\n");
    ChooseFile(m_root / "help/more.h");
    lumora::MessageBoxRecorder none;
    Click(Root(), IDC_BTN_IMPORT_H_FILE);
    EXPECT_TRUE(none.Texts().empty());
    EXPECT_EQ(TopLevelRows(), 3);
    EXPECT_EQ(Tree().GetItemText(IDRow(u"IDH_MORE", MapFileRow(2)), 1), CString(u"300"));
}

TEST_F(ContextMapperTest, TheFileDialogAsksForHeadersInTheProjectFolderAndCancellingChangesNothing) {
    m_savedOpenFile = lumora::ui::DialogHooks().openFile;
    lumora::ui::OpenFileRequest asked;
    // Keeps a copy of the request for the checks below and answers with an empty path, which the
    // view takes as a cancelled dialog.
    lumora::ui::DialogHooks().openFile = [&asked](const lumora::ui::OpenFileRequest& request) {
        asked = request;
        return CString();
    };
    lumora::MessageBoxRecorder none;
    Click(Root(), IDC_BTN_IMPORT_H_FILE);
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].first, CString(u".h Files(*.h)"));
    EXPECT_EQ(asked.filters[0].second, CString(u"*.h"));
    EXPECT_TRUE(asked.bPathMustExist);
    EXPECT_TRUE(asked.bShowHelp);
    EXPECT_EQ(asked.strInitialFolder, m_project.GetProjectFolder());
    EXPECT_TRUE(none.Texts().empty());
    EXPECT_EQ(TopLevelRows(), 1);
    EXPECT_FALSE(m_project.IsModified());
}

TEST_F(ContextMapperTest, DropsOnIDRowsAssignTheTopicAndOnMapFileRowsNothing) {
    // This handle stays good through the drop below, since a drop changes the row's texts and does
    // not rebuild the tree.
    const HTREEITEM about = IDRow(u"IDH_ABOUT");
    // Onto the map file row: effect 0, nothing assigned.
    EXPECT_EQ(DragAndDrop(DDOT_TOC_NODE, m_root / "help/topics/options.htm", RowPoint(MapFileRow())), Qt::IgnoreAction);
    EXPECT_FALSE(m_project.IsModified());
    // A refused drop does not even select the row it was over.
    EXPECT_EQ(Tree().GetSelectedItem(), nullptr);
    // Onto an ID row: the row is selected, then takes the topic (inside the project: a backslash and the relative path).
    EXPECT_EQ(DragAndDrop(DDOT_INDEX_NODE, m_root / "help/topics/options.htm", RowPoint(about)), Qt::MoveAction);
    EXPECT_EQ(Tree().GetSelectedItem(), about);
    // The full path goes into column 2 and into the node's FILE attribute. Column 3 takes the path
    // below the folder of help.hhp, so help/topics/options.htm becomes topics/options.htm behind a
    // backslash.
    EXPECT_EQ(Tree().GetItemText(about, 2), Native(m_root / "help/topics/options.htm"));
    EXPECT_EQ(Tree().GetItemText(about, 3), CString(u"\\topics/options.htm"));
    EXPECT_EQ(reinterpret_cast<CXML*>(Tree().GetItemData(about))->GetAttr(u"FILE"), Native(m_root / "help/topics/options.htm"));
    EXPECT_TRUE(m_project.IsModified());
    EXPECT_TRUE(Enabled(IDC_BTN_REMOVE));
    EXPECT_EQ(Tree().GetDropHilightItem(), nullptr);
    // A topic outside the project's folder: column 3 as the conversion left it.
    const HTREEITEM intro = IDRow(u"IDH_INTRO");
    EXPECT_EQ(DragAndDrop(DDOT_FILELIST_ITEM, m_root / "elsewhere/about.htm", RowPoint(intro)), Qt::MoveAction);
    EXPECT_EQ(Tree().GetItemText(intro, 3), Native(m_root / "elsewhere/about.htm"));
    // An object without a topic file changes nothing.
    const HTREEITEM options = IDRow(u"IDH_OPTIONS");
    // An empty path stands for a contents node that has no topic; the row's topic must stay empty.
    DragAndDrop(DDOT_TOC_NODE, fs::path(), RowPoint(options));
    EXPECT_TRUE(Tree().GetItemText(options, 2).IsEmpty());
}

TEST_F(ContextMapperTest, DragOverMarksOnlyIDRowsAndLeavingTheTreeClearsTheMark) {
    const std::unique_ptr<QMimeData> data = CAppHelper::MakeDragData(DDOT_TOC_NODE, Native(m_root / "help/intro.htm"));
    tagDragDropInfo info;
    info.pData = data.get();
    // Starts at a value that is neither of the expected effects, so the first check can pass only
    // if the handler wrote its answer.
    DWORD effect = 99;
    const QPoint onID = RowPoint(IDRow(u"IDH_OPTIONS"));
    info.x = onID.x();
    info.y = onID.y();
    // The message carries two addresses: the drag information goes in through the first parameter
    // and the effect comes back through the second.
    m_view.SendMessage(WM_DRAGDROP_OVER, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(&effect));
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_EQ(Tree().GetDropHilightItem(), IDRow(u"IDH_OPTIONS"));
    // Over the buttons: no tree list there.
    const QRect button = Control(Root(), IDC_BTN_REMOVE)->geometry();
    info.x = button.center().x();
    info.y = button.center().y();
    m_view.SendMessage(WM_DRAGDROP_OVER, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(&effect));
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // The mark set by the previous message has to go as soon as the drag is no longer over the
    // tree.
    EXPECT_EQ(Tree().GetDropHilightItem(), nullptr);
    // Something that is not ours is not a kind the view takes.
    QMimeData foreign;
    // Plain text that happens to be a path must not pass for a topic: the kind is unknown and the
    // topic name stays empty.
    foreign.setText(QStringLiteral("/etc/passwd"));
    info.pData = &foreign;
    EXPECT_EQ(CAppHelper::Instance()->DropHelper(reinterpret_cast<WPARAM>(&info), 0, 0), DDOT_UNKNOWN);
    EXPECT_TRUE(CAppHelper::Instance()->GetDroppedTopicFileName().IsEmpty());
}

// The same button does two things. On an identifier row it clears the topic and keeps the row; on
// a map file row it deletes the row together with its node in the map data.
TEST_F(ContextMapperTest, RemovingATopicAndTheLastMapFile) {
    const HTREEITEM intro = IDRow(u"IDH_INTRO");
    Tree().SelectItem(intro);
    {
        lumora::MessageBoxRecorder no(IDNO);
        Click(Root(), IDC_BTN_REMOVE);
        EXPECT_EQ(no.Texts().at(0), CStringHelper::ML_GetStringEx(655));
    }
    // Answering No has to leave the topic in place, so that the Yes below is what removes it.
    EXPECT_FALSE(Tree().GetItemText(intro, 2).IsEmpty());
    {
        lumora::MessageBoxRecorder yes(IDYES);
        Click(Root(), IDC_BTN_REMOVE);
    }
    EXPECT_TRUE(Tree().GetItemText(intro, 2).IsEmpty());
    EXPECT_TRUE(Tree().GetItemText(intro, 3).IsEmpty());
    EXPECT_TRUE(reinterpret_cast<CXML*>(Tree().GetItemData(intro))->GetAttr(u"FILE").IsEmpty());
    EXPECT_TRUE(m_project.IsModified());
    // The row is still selected but has no topic left, so there is nothing more to remove.
    EXPECT_FALSE(Enabled(IDC_BTN_REMOVE));

    Tree().SelectItem(MapFileRow());
    {
        lumora::MessageBoxRecorder yes(IDYES);
        Click(Root(), IDC_BTN_REMOVE);
        CString question;
        // The question is the shipped text, a blank line, the header's full path and a question
        // mark.
        question.Format(u"%s\r\n\r\n%s?", CStringHelper::ML_GetStringEx(654), Native(m_root / "help/ids.h"));
        EXPECT_EQ(yes.Texts().at(0), question);
    }
    EXPECT_EQ(TopLevelRows(), 0);
    EXPECT_EQ(m_project.GetHHPFile()->GetMapData()->GetChildCount(), 0);
    // With the row gone, the hint returns from the file's path to the general text.
    EXPECT_EQ(Hint(), ToQString(CStringHelper::ML_GetStringEx(646)));
    EXPECT_FALSE(Enabled(IDC_BTN_REMOVE));
    EXPECT_FALSE(Enabled(IDC_BTN_RELOAD));
}

TEST_F(ContextMapperTest, ReloadReadsTheHeaderAgainOrOffersToRemoveAMissingOne) {
    // The new header drops IDH_OPTIONS and IDH_ABOUT and adds IDH_LATER, so one reload shows both
    // that new identifiers appear and that old ones vanish.
    WriteFile(m_root / "help/ids.h", "#define IDH_INTRO 100\n#define IDH_LATER 104\n");
    Tree().SelectItem(IDRow(u"IDH_INTRO"));  // from an ID row: its map file
    Click(Root(), IDC_BTN_RELOAD);
    EXPECT_NE(IDRow(u"IDH_LATER"), nullptr);
    EXPECT_EQ(IDRow(u"IDH_ABOUT"), nullptr);
    EXPECT_EQ(Tree().GetItemText(IDRow(u"IDH_INTRO"), 2), CString(u"intro.htm"));

    // With the header gone from disk, Reload asks whether to remove its entry. No keeps the row,
    // and Yes deletes both the row and its map node.
    fs::remove(m_root / "help/ids.h");
    Tree().SelectItem(MapFileRow());
    {
        lumora::MessageBoxRecorder no(IDNO);
        Click(Root(), IDC_BTN_RELOAD);
        EXPECT_EQ(no.Texts().at(0), Native(m_root / "help/ids.h") + CStringHelper::ML_GetStringEx(657));
    }
    EXPECT_EQ(TopLevelRows(), 1);
    {
        lumora::MessageBoxRecorder yes(IDYES);
        Click(Root(), IDC_BTN_RELOAD);
    }
    EXPECT_EQ(TopLevelRows(), 0);
    EXPECT_EQ(m_project.GetHHPFile()->GetMapData()->GetChildCount(), 0);
    EXPECT_FALSE(Enabled(IDC_BTN_RELOAD));
}

TEST_F(ContextMapperTest, NotificationsOfTheProjectFileRebuildAndEmptyTheTree) {
    CHHPFile* hhp = m_project.GetHHPFile();
    // For the project file the view answers 0, even to a null hint or to the number 99, and leaves
    // the tree as it is. Another subject gets 1.
    EXPECT_EQ(m_view.Update(hhp, nullptr), 0);
    tagSubjectHint other{99, nullptr};
    EXPECT_EQ(m_view.Update(hhp, &other), 0);
    EXPECT_EQ(TopLevelRows(), 1);
    EXPECT_EQ(m_view.Update(&m_project, &other), 1);  // not the project file
    // Closing reaches the view through its registration as an observer, without a direct call to
    // Update.
    hhp->Close();  // 38
    EXPECT_EQ(TopLevelRows(), 0);
    SUCCEED();
}

TEST_F(ContextMapperTest, TheViewStopsObservingWhenItGoes) {
    // The fixture's own view is already counted here, so the checks compare with this number
    // instead of a fixed one.
    const int before = m_project.GetHHPFile()->GetObserverCount();
    {
        QWidget pane;
        // Declared after its pane and so destroyed before it, while the pane's window still
        // exists.
        CViewContextIDMapper second;
        ASSERT_TRUE(second.Create(&pane));
        second.SetProjectSubject(&m_project);
        EXPECT_EQ(m_project.GetHHPFile()->GetObserverCount(), before + 1);
    }
    EXPECT_EQ(m_project.GetHHPFile()->GetObserverCount(), before);
    // A view left in the observer list would be called here after its destruction.
    m_project.GetHHPFile()->UpdateMapFileData(Native(m_root / "help/ids.h"));  // reaches only the live view
    EXPECT_EQ(TopLevelRows(), 1);
}

}  // namespace
