// The Word import's wizard, load prompt and progress dialog as real widgets on
// the offscreen platform, found by their identifiers, alone and through whole
// imports of the fixtures.
#include "wordimport/CDlgImportDocWizard.h"
#include "wordimport/CDlgImportDocWizard1.h"
#include "wordimport/CDlgLoadDocPrompt.h"
#include "wordimport/CDlgSplitDocProgress.h"
#include "wordimport/CVelWordHelper.h"
#include "wordimport/CWordImportDialogWindows.h"
#include "wordimport/WordImportDialogResources.h"
#include "wordimport/tests/ImportTestSupport.h"
#include "wordimport/tests/WindowScript.h"

#include "platform/core/Hooks.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/GuiHooks.h"
#include "platform/ui/QtText.h"
#include "platform/ui/tests/QtTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace wordimport::test {
namespace {

using namespace lumora::ui::test;
using namespace lumora::wordimport;
using ::testing::ElementsAre;

constexpr int kFinish = static_cast<int>(ID_WIZFINISH);
// The order follows the values of the split modes: the tests use a mode as the index of its
// button.
constexpr int kModeButtons[] = {IDC_MODE_OUTLINE, IDC_MODE_PAGE, IDC_MODE_CONTINUOUS};

// Runs `job` on a thread of its own as a worker would, dispatching this thread's events until it ends.
void OnWorkerThread(const std::function<void()>& job) {
    // The events have to be dispatched while the job runs, because a job may wait for this thread
    // to show a text. A plain join would then leave both threads waiting for each other. The flag
    // is atomic since one thread sets it and the other polls it.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        job();
        done = true;
    });
    while (!done) ProcessEvents();
    worker.join();
}

// Returns one flag per mode button in the order of kModeButtons, so page mode reads as {false,
// true, false}.
std::vector<bool> CheckedModes(QWidget* wizard) {
    std::vector<bool> checked;
    for (const int id : kModeButtons) checked.push_back(ControlAs<QRadioButton>(wizard, id)->isChecked());
    return checked;
}

QString LevelText(QWidget* wizard) { return ControlAs<QLineEdit>(wizard, IDC_OUTLINE_LEVEL)->text(); }

// The wizard as an import runs it, with `steps` done on it once it is up.
INT_PTR RunWizard(const std::function<void(QWidget*)>& steps) {
    // DoModal blocks until the wizard closes, so the steps are handed to WhenModal beforehand.
    // They must end with a click that closes the wizard, or the call does not return.
    CDlgImportDocWizard wizard;
    CDlgImportDocWizard1 page;
    wizard.AddPage(&page, IDD_IMPORT_DOC_WIZARD1);
    WhenModal([&] { steps(wizard.GetSafeHwnd()); });
    return wizard.DoModal();
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    // The error code keeps a missing folder from throwing; the result is then empty. Subfolders
    // are listed along with the files in them.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        files.push_back(it->path());
    return files;
}

class ImportDialogs : public ::testing::Test {
protected:
    void SetUp() override { CWordImportDialogWindows::Register(); }
    // Some tests put in recording windows that refer to their own local variables. Registering the
    // real ones again keeps a later import from reaching variables that are gone.
    void TearDown() override { CWordImportDialogWindows::Register(); }
};

// ---- The wizard page ----

TEST_F(ImportDialogs, TheWizardOpensWithTheStoredModeAndLevel) {
    // Opens the wizard once for each mode with level 4 and finishes it untouched. The right button
    // must be checked, the level must be editable with the outline mode alone, and both stored
    // values must come back unchanged.
    CVelWordHelper helper;
    for (const int mode : {SPLIT_BY_OUTLINE, SPLIT_BY_PAGE, SPLIT_CONTINUOUS}) {
        g_nSplitMode = mode;
        g_nOutlineLevel = 4;
        std::vector<bool> checked;
        QString level;
        bool levelEnabled = false;
        const INT_PTR result = RunWizard([&](QWidget* wizard) {
            checked = CheckedModes(wizard);
            level = LevelText(wizard);
            levelEnabled = Control(wizard, IDC_OUTLINE_LEVEL)->isEnabled();
            // The wizard has a single page, so there is nowhere to go back or on to.
            EXPECT_FALSE(Control(wizard, static_cast<int>(ID_WIZBACK))->isEnabled());
            EXPECT_FALSE(Control(wizard, static_cast<int>(ID_WIZNEXT))->isEnabled());
            Click(wizard, kFinish);
        });
        EXPECT_EQ(result, kFinish) << mode;
        std::vector<bool> expected(3, false);
        // The mode serves as the index here: the vector must hold one true value, at the place of
        // the stored mode.
        expected[static_cast<std::size_t>(mode)] = true;
        EXPECT_EQ(checked, expected) << mode;
        EXPECT_EQ(level, QStringLiteral("4")) << mode;
        EXPECT_EQ(levelEnabled, mode == SPLIT_BY_OUTLINE) << mode;
        EXPECT_EQ(g_nSplitMode, mode);
        EXPECT_EQ(g_nOutlineLevel, 4);
    }
}

TEST_F(ImportDialogs, FinishStoresTheModeAndTheLevelOnlyWithTheOutline) {
    CVelWordHelper helper;
    struct Case {
        int button;
        int mode;
        int level;
    };
    // Every case starts at level 3 and types 7. The outline case stores the 7; the page and
    // continuous cases must leave the 3 in place.
    for (const Case c : {Case{IDC_MODE_OUTLINE, SPLIT_BY_OUTLINE, 7}, Case{IDC_MODE_PAGE, SPLIT_BY_PAGE, 3},
                         Case{IDC_MODE_CONTINUOUS, SPLIT_CONTINUOUS, 3}}) {
        g_nSplitMode = SPLIT_BY_OUTLINE;
        g_nOutlineLevel = 3;
        RunWizard([&](QWidget* wizard) {
            // The level is typed before the mode is clicked, because its edit is enabled only
            // while the outline mode is chosen.
            TypeInto(wizard, IDC_OUTLINE_LEVEL, QStringLiteral("7"));
            Click(wizard, c.button);
            Click(wizard, kFinish);
        });
        EXPECT_EQ(g_nSplitMode, c.mode) << c.button;
        EXPECT_EQ(g_nOutlineLevel, c.level) << c.button;
    }
    // Cancel changes neither.
    g_nSplitMode = SPLIT_BY_PAGE;
    const INT_PTR result = RunWizard([](QWidget* wizard) {
        Click(wizard, IDC_MODE_CONTINUOUS);
        Click(wizard, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(g_nSplitMode, SPLIT_BY_PAGE);
}

TEST_F(ImportDialogs, EnterFinishesTheWizardFromTheChosenMode) {
    CVelWordHelper helper;
    g_nSplitMode = SPLIT_BY_PAGE;
    QString focused;
    const INT_PTR result = RunWizard([&](QWidget* wizard) {
        // Pending events are handled first, so that the focus has settled before it is read.
        ProcessEvents();
        QWidget* focus = QApplication::focusWidget();
        focused = focus ? focus->objectName() : QString();
        PressKey(focus ? focus : wizard, Qt::Key_Return);
    });
    // The focus must start on the checked radio button, so that Enter confirms the stored mode
    // without a further click.
    EXPECT_EQ(focused, QString::number(IDC_MODE_PAGE));
    EXPECT_EQ(result, kFinish);
    EXPECT_EQ(g_nSplitMode, SPLIT_BY_PAGE);
}

TEST_F(ImportDialogs, TheLevelTakesDigitsOnlyAndItsArrowsStayWithinOneToNine) {
    CVelWordHelper helper;
    g_nOutlineLevel = 9;
    RunWizard([](QWidget* wizard) {
        auto* up = Control(wizard, IDC_OUTLINE_LEVEL_SPIN)->findChild<QToolButton*>(QStringLiteral("up"));
        auto* down = Control(wizard, IDC_OUTLINE_LEVEL_SPIN)->findChild<QToolButton*>(QStringLiteral("down"));
        ASSERT_TRUE(up && down);
        // The level opens at 9, so a step up must change nothing.
        up->click();
        EXPECT_EQ(LevelText(wizard), QStringLiteral("9"));
        // Eight steps lead from 9 to 1; the other four must stop at the lower end.
        for (int i = 0; i < 12; ++i) down->click();
        EXPECT_EQ(LevelText(wizard), QStringLiteral("1"));
        PressKey(Control(wizard, IDC_OUTLINE_LEVEL), Qt::Key_Up);
        EXPECT_EQ(LevelText(wizard), QStringLiteral("2"));
        // Of the typed characters only the 5 may arrive; the letter, the minus sign and the dot
        // are refused.
        TypeInto(wizard, IDC_OUTLINE_LEVEL, QStringLiteral("x-5."));
        EXPECT_EQ(LevelText(wizard), QStringLiteral("5"));
        Click(wizard, kFinish);
    });
    EXPECT_EQ(g_nOutlineLevel, 5);
    // A number beyond the range typed into the edit is not stored: the last position stands.
    RunWizard([](QWidget* wizard) {
        TypeInto(wizard, IDC_OUTLINE_LEVEL, QStringLiteral("12"));
        Click(wizard, kFinish);
    });
    EXPECT_EQ(g_nOutlineLevel, 5);
}

TEST_F(ImportDialogs, AModeOutsideTheRangeShowsNoRadioButtonAndSplitsNothing) {
    const fs::path document = CopyFixture("outline.docx", "dialogs-odd-mode");
    CXML list;
    CVelWordHelper helper;
    // The value 5 matches none of the three modes. The wizard must open with no button checked,
    // and finishing it must keep the 5 and add nothing to the list.
    g_nSplitMode = 5;
    std::vector<bool> checked;
    WindowScript script;
    script.When(IDD_IMPORT_DOC_WIZARD, [&](QWidget* wizard) {
        checked = CheckedModes(wizard);
        Click(wizard, kFinish);
    });
    helper.ImportDocFile(&list, Path(document));
    EXPECT_TRUE(script.Done());
    EXPECT_THAT(checked, ElementsAre(false, false, false));
    EXPECT_EQ(g_nSplitMode, 5);
    EXPECT_EQ(list.GetChildCount(), 0);
    // This also holds when the folder was never made, since FilesIn gives an empty list for a
    // missing one.
    EXPECT_THAT(FilesIn(document.parent_path() / "outline"), ::testing::IsEmpty());
    // The worker has to reach its end even when there is nothing to split.
    EXPECT_EQ(helper.m_bThreadDone, 1);
}

// ---- Whole imports ----

TEST_F(ImportDialogs, CancelMakesNoFolderAndNoFileWhileWordStillCloses) {
    const fs::path document = CopyFixture("outline.docx", "dialogs-cancel");
    CXML list;
    CVelWordHelper helper;
    bool workerWaited = false;
    WindowScript script;
    script.When(IDD_IMPORT_DOC_WIZARD, [&](QWidget* wizard) {
        // The worker holds the open document while the wizard is up.
        workerWaited = helper.m_bThreadDone == 0 && helper.m_pWordDocInfo != nullptr;
        Click(wizard, IDCANCEL);
    });
    // The call returns after the wizard has closed and the worker has ended, so the state below
    // can be read without further waiting.
    helper.ImportDocFile(&list, Path(document));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(workerWaited);
    EXPECT_EQ(list.GetChildCount(), 0);
    EXPECT_FALSE(fs::exists(document.parent_path() / "outline"));
    // The copied document must be the only entry left beside itself.
    EXPECT_EQ(FilesIn(document.parent_path()).size(), 1u);
    EXPECT_EQ(helper.m_bThreadDone, 1);
    EXPECT_EQ(helper.m_pWordDocInfo, nullptr);  // closed, quit and deleted by the worker
    EXPECT_EQ(helper.m_bSplit, 0);
}

TEST_F(ImportDialogs, ASecondImportShowsTheModeAndLevelChosenLast) {
    const fs::path document = CopyFixture("outline.docx", "dialogs-second");
    CVelWordHelper helper;
    CXML first;
    WindowScript script;
    script.When(IDD_IMPORT_DOC_WIZARD, [](QWidget* wizard) {
        // The level changes to 2 while the mode stays as it was, so the second wizard has to show
        // one new value and one old one.
        TypeInto(wizard, IDC_OUTLINE_LEVEL, QStringLiteral("2"));
        Click(wizard, kFinish);
    });
    helper.ImportDocFile(&first, Path(document));
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(first.GetChildAt(0)->GetChildCount(), 4);  // the level-1 headings, the unnumbered one too

    std::vector<bool> checked;
    QString level;
    CXML second;
    WindowScript again;
    again.When(IDD_IMPORT_DOC_WIZARD, [&](QWidget* wizard) {
        checked = CheckedModes(wizard);
        level = LevelText(wizard);
        Click(wizard, IDC_MODE_PAGE);
        Click(wizard, kFinish);
    });
    helper.ImportDocFile(&second, Path(document));
    EXPECT_THAT(checked, ElementsAre(true, false, false));
    EXPECT_EQ(level, QStringLiteral("2"));
    EXPECT_EQ(g_nSplitMode, SPLIT_BY_PAGE);
    // The second import ran in page mode, which does not store a level, so the 2 of the first
    // import remains.
    EXPECT_EQ(g_nOutlineLevel, 2);
    EXPECT_EQ(second.GetChildCount(), 1);  // the document item with its pages
}

// The dialogs' windows, with what control 1002 of the progress dialog shows
// after each text of the worker, read on the dialog's thread.
class RecordingWindows final : public CWordImportWindows {
public:
    // Forwards to the real windows and writes down what they show. The list is held by reference
    // and must outlive this object. `onFirstText` is an optional action that runs once, on the
    // dialog's thread.
    explicit RecordingWindows(std::vector<std::string>& shown, std::function<void()> onFirstText = {})
        : m_shown(shown), m_onFirstText(std::move(onFirstText)) {}
    void RunLoadPrompt(CVelWordHelper& helper) override { m_real.RunLoadPrompt(helper); }
    bool RunWizard(CVelWordHelper& helper) override { return m_real.RunWizard(helper); }
    void RunSplitProgress(CVelWordHelper& helper) override {
        m_real.RunSplitProgress(helper);
        Push("(progress dialog returned)");
    }
    void PostFinished(UINT message) override {
        // The entry is made before the message goes out. Afterwards the dialog may return at any
        // moment, and its own entry could then come first.
        if (message == WM_SPLIT_DOC_FINISHED) Push("(end message posted)");
        m_real.PostFinished(message);
    }
    void DispatchMessages() override { m_real.DispatchMessages(); }
    void ShowPromptText(const CString& text) override {
        if (m_shown.empty()) Record(false);  // the dialog's own text, before the worker's first
        // The text is passed on first and the label read afterwards, so the entry is what the
        // window really shows and not what it was told.
        m_real.ShowPromptText(text);
        // A screenshot is taken only when a "Creating" text follows one of another kind. The
        // condition is worked out before Record adds its entry, so back() is still the text
        // before.
        Record(text.Find(u"Creating") == 0 && m_shown.back().find("Creating") != 0);
    }

private:
    void Push(const std::string& event) {
        // Entries come from the worker as well as from the dialog's thread, so the list is locked
        // while it grows.
        const std::lock_guard lock(m_mutex);
        m_shown.push_back(event);
    }
    void Record(bool screenshot) {
        // Widgets may be touched only on the application's thread, so the reading is queued there
        // and the worker waits for it. Calling this from the application's thread itself would
        // block for good.
        QMetaObject::invokeMethod(
            qApp,
            [this, screenshot] {
                QWidget* progress = VisibleWindow(IDD_SPLIT_DOC_PROGRESS);
                auto* label = progress ? ControlAs<QLabel>(progress, IDC_PROMPT_TEXT) : nullptr;
                // The tooltip holds the full text, while the label may show a path cut in its
                // middle. When the window has gone, a marker is written instead.
                Push(label ? label->toolTip().toStdString() : "(no progress dialog)");
                // A size of 1 is reached only after the very first entry, the dialog's own text,
                // so the action runs once and before any text of the worker.
                if (m_onFirstText && m_shown.size() == 1) m_onFirstText();
                if (label && screenshot) {
                    QStringList clipped;
                    EXPECT_TRUE(AllTextsFit(progress, &clipped)) << clipped.join(u',').toStdString();
                    SaveScreenshot(progress, QStringLiteral("word-import-progress"));
                }
            },
            Qt::BlockingQueuedConnection);
    }

    CWordImportDialogWindows m_real;
    std::vector<std::string>& m_shown;
    std::function<void()> m_onFirstText;
    std::mutex m_mutex;
};

// An interactive import that the user finishes without changing the wizard; false when the wizard never showed.
bool ImportWithFinish(CVelWordHelper& helper, CXML& list, const fs::path& document) {
    WindowScript script;
    // Finish is clicked with nothing changed, so the mode and level in force before the import
    // decide how the document is split.
    script.When(IDD_IMPORT_DOC_WIZARD, [](QWidget* wizard) { Click(wizard, kFinish); });
    helper.ImportDocFile(&list, Path(document));
    return script.Done();
}

TEST_F(ImportDialogs, TheProgressDialogShowsTheWorkersTextsInOrder) {
    const fs::path document = CopyFixture("outline.docx", "dialogs-progress");
    std::vector<std::string> shown;
    CVelWordHelper::SetImportDialogs({{}, [&shown] { return std::make_unique<RecordingWindows>(shown); }});
    CXML list;
    CVelWordHelper helper;
    ASSERT_TRUE(ImportWithFinish(helper, list, document));

    // The expected list has 28 entries: the dialog's own text, the reading message, 19 paragraphs,
    // four files, the closing text and the two events. An extra, missing or misplaced text fails
    // the comparison.
    std::vector<std::string> expected{"Splitting the word document, please wait...",
                                      "Reading paragraphs information of the word document..."};
    for (int i = 1; i <= 19; ++i) expected.push_back("Analyzing paragraph information of the word document: " + std::to_string(i));
    // Three names come from list numbers. Unnumbered.htm comes from the text of a heading that has
    // no number.
    for (const char* file : {"outline_1.htm", "Unnumbered.htm", "outline_2.htm", "outline_3.htm"})
        expected.push_back("Creating the html file:\n" + (document.parent_path() / "outline" / file).string());
    expected.push_back("Split finished.");
    expected.push_back("(end message posted)");
    expected.push_back("(progress dialog returned)");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(list.GetChildAt(0)->GetChildCount(), 4);
    EXPECT_EQ(VisibleWindow(IDD_SPLIT_DOC_PROGRESS), nullptr);
}

TEST_F(ImportDialogs, AProgressDialogWhoseLoopIsEndedFromOutsideLetsTheSplitFinish) {
    const fs::path document = CopyFixture("outline.docx", "dialogs-progress-quit");
    std::vector<std::string> shown;
    // As when the application quits: every running event loop is told to exit.
    CVelWordHelper::SetImportDialogs(
        {{}, [&shown] { return std::make_unique<RecordingWindows>(shown, [] { QCoreApplication::exit(0); }); }});
    CXML list;
    CVelWordHelper helper;
    // The loop is told to exit as soon as the first text is recorded, while the worker still has
    // the whole split ahead of it. The import must nevertheless finish and return.
    ASSERT_TRUE(ImportWithFinish(helper, list, document));
    EXPECT_EQ(helper.m_bThreadDone, 1);
    EXPECT_EQ(list.GetChildAt(0)->GetChildCount(), 4);
    // The worker went on writing to the window that had gone, and the dialog
    // object stayed until the worker's last message to it.
    ASSERT_GE(shown.size(), 3u);
    // The third entry from the end belongs to the worker's last text. By then the window is gone,
    // so the marker stands in its place, followed by the two closing events.
    EXPECT_EQ(shown[shown.size() - 3], "(no progress dialog)");
    EXPECT_THAT(std::vector(shown.end() - 2, shown.end()), ElementsAre("(end message posted)", "(progress dialog returned)"));
}

TEST_F(ImportDialogs, AWorkersMessageBoxIsShownOnTheDialogsThreadAndTheImportStillEnds) {
    const fs::path document = CopyFixture("damaged.docx", "dialogs-damaged");
    const lumora::ScopedHooks restore({});
    lumora::ui::InstallGuiMessageBoxes();
    QString boxText;
    bool boxOnDialogThread = false;
    QTimer answer;
    // The box appears at a moment the test cannot know, and its loop then blocks. A repeating
    // timer keeps running inside that loop, finds the visible box, notes its text and thread and
    // clicks OK.
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible()) continue;
            boxText = box->text();
            boxOnDialogThread = box->thread() == qApp->thread();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();
    WindowScript script;
    // The wizard still comes up after the failed opening and has to be closed, or the import would
    // not end.
    script.When(IDD_IMPORT_DOC_WIZARD, [](QWidget* wizard) { Click(wizard, IDCANCEL); });
    CXML list;
    CVelWordHelper helper;
    helper.ImportDocFile(&list, Path(document));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(boxOnDialogThread);
    EXPECT_TRUE(boxText.startsWith(QStringLiteral("Could not open the Word document"))) << boxText.toStdString();
    EXPECT_EQ(helper.m_bThreadDone, 1);
    EXPECT_EQ(list.GetChildCount(), 0);
}

TEST_F(ImportDialogs, WithoutADocumentFromTheOpenFileDialogNothingHappens) {
    // The hooks are global, so the old set is kept and put back after the call.
    const lumora::ui::CommonDialogHooks saved = lumora::ui::DialogHooks();
    lumora::ui::DialogHooks().openFile = [](const lumora::ui::OpenFileRequest& request) {
        std::vector<std::string> filters;
        for (const auto& [name, patterns] : request.filters) filters.push_back(Text(patterns));
        EXPECT_THAT(filters, ElementsAre("*.docx;*.doc;*.rtf;*.odt", "*"));
        EXPECT_TRUE(request.bFileMustExist);
        EXPECT_TRUE(request.hook);
        // An empty path stands for a user who closed the dialog without choosing a document.
        return CString();
    };
    CXML list;
    lumora::MessageBoxRecorder boxes;
    CVelWordHelper helper;
    helper.ImportDocFileByDialog(&list);
    lumora::ui::DialogHooks() = saved;
    EXPECT_EQ(VisibleWindow(IDD_LOAD_DOC_PROMPT), nullptr);
    EXPECT_TRUE(boxes.Texts().empty());
    // No worker may have been started, and neither a prompt nor a message box may have appeared.
    EXPECT_EQ(helper.m_pLoadThread, nullptr);
    EXPECT_EQ(list.GetChildCount(), 0);
}

// ---- The prompts ----

// Enter, Escape, the close box and Alt+F4 leave the prompt on screen.
void TryToEnd(QWidget* prompt) {
    PressKey(prompt, Qt::Key_Escape);
    PressKey(prompt, Qt::Key_Return);
    prompt->close();
    ProcessEvents();
    // Checked after the events are handled, since closing may take effect only then.
    EXPECT_TRUE(prompt->isVisible());
}

TEST_F(ImportDialogs, TheLoadPromptStaysUntilItsEndMessage) {
    CVelWordHelper helper;  // not importing: the prompt starts no worker
    CDlgLoadDocPrompt prompt(&helper);
    QString text;
    WhenModal([&] {
        QWidget* window = prompt.GetSafeHwnd();
        text = ControlAs<QLabel>(window, IDC_PROMPT_TEXT)->text();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Prompt"));
        EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(window->findChildren<QPushButton*>().isEmpty());
        TryToEnd(window);
        QStringList clipped;
        EXPECT_TRUE(AllTextsFit(window, &clipped)) << clipped.join(u',').toStdString();
        SaveScreenshot(window, QStringLiteral("word-import-load-prompt"));
        // Posted from another thread, as the worker does. It is the one thing here that ends the
        // prompt, and DoModal then gives IDOK.
        OnWorkerThread([&prompt] { prompt.PostMessage(WM_LOAD_DOC_FINISHED, 0, 0); });
    });
    EXPECT_EQ(prompt.DoModal(), IDOK);
    EXPECT_EQ(text, QStringLiteral("Loading and analyzing the word document, please wait..."));
    EXPECT_EQ(helper.m_pLoadThread, nullptr);
}

TEST_F(ImportDialogs, TheProgressDialogReleasesTheWorkerShowsItsTextsAndStaysUntilItsEndMessage) {
    CVelWordHelper helper;
    // Set to 0 so that the check below proves the dialog itself raised it. The worker waits for
    // this flag before it splits.
    helper.m_bWizardClosed = 0;
    CDlgSplitDocProgress progress(&helper);
    WhenModal([&] {
        QWidget* window = progress.GetSafeHwnd();
        auto* label = ControlAs<QLabel>(window, IDC_PROMPT_TEXT);
        EXPECT_EQ(helper.m_bWizardClosed, 1);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Prompt"));
        EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(label->text(), QStringLiteral("Splitting the word document, please wait..."));
        TryToEnd(window);
        // From a worker thread: shown before the call returns; a long path is cut in its middle.
        const CString path = u"/home/writer/Documents/Handbooks/Installation and Maintenance/"
                             u"Installation_and_Maintenance_Handbook/Installation_4.2_Wiring.htm";
        OnWorkerThread([&] { progress.ShowPromptText(u"Creating the html file:\r\n" + path); });
        // The tooltip keeps the whole path, with the line break turned into a plain newline. The
        // label must keep the first line, the start of the path and the file name at its end.
        EXPECT_EQ(label->toolTip(), QStringLiteral("Creating the html file:\n") + lumora::ui::ToQString(path));
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("Creating the html file:\n/home/")));
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("Wiring.htm")));
        QStringList clipped;
        EXPECT_TRUE(AllTextsFit(window, &clipped)) << clipped.join(u',').toStdString();
        SaveScreenshot(window, QStringLiteral("word-import-progress-long-path"));
        // The end message comes from another thread again, after TryToEnd has shown that the user
        // cannot close the window.
        OnWorkerThread([&progress] { progress.PostMessage(WM_SPLIT_DOC_FINISHED, 0, 0); });
    });
    EXPECT_EQ(progress.DoModal(), IDOK);
}

TEST_F(ImportDialogs, TheWizardShowsEveryControlLegibly) {
    CVelWordHelper helper;
    g_nOutlineLevel = 3;
    RunWizard([](QWidget* wizard) {
        for (const int id : {IDC_PLACEHOLDER, IDC_WIZARD_HELP, IDCANCEL, kFinish, IDC_CHOOSE_MODE, IDC_MODE_OUTLINE,
                             IDC_OUTLINE_LEVEL_LABEL, IDC_OUTLINE_LEVEL, IDC_OUTLINE_LEVEL_SPIN, IDC_MODE_PAGE,
                             IDC_MODE_CONTINUOUS, static_cast<int>(ID_WIZBACK), static_cast<int>(ID_WIZNEXT)}) {
            ASSERT_NE(Control(wizard, id), nullptr) << id;
            EXPECT_TRUE(Control(wizard, id)->isVisible()) << id;
        }
        // The page sits inside the etched frame, the picture along its left edge.
        const QWidget* page = wizard->findChild<QWidget*>(DialogName(IDD_IMPORT_DOC_WIZARD1));
        ASSERT_NE(page, nullptr);
        // Comparing the two rectangles shows that no edge of the page reaches beyond the frame.
        EXPECT_TRUE(Control(wizard, IDC_PLACEHOLDER)->geometry().contains(page->geometry()));
        const auto pictures = page->findChildren<QLabel*>();
        // The page's texts are labels too, so one label holding an image is enough.
        const bool hasPicture = std::any_of(pictures.begin(), pictures.end(), [](QLabel* l) { return !l->pixmap().isNull(); });
        EXPECT_TRUE(hasPicture);
        QStringList clipped;
        // The names of clipped controls are collected, so a failure tells which texts do not fit.
        EXPECT_TRUE(AllTextsFit(wizard, &clipped)) << clipped.join(u',').toStdString();
        SaveScreenshot(wizard, QStringLiteral("word-import-wizard"));
        Click(wizard, IDCANCEL);
    });
}

}  // namespace
}  // namespace wordimport::test
