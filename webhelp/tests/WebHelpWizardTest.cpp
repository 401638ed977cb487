/*
 * Drives the two-page wizard through its real controls and checks what it refuses, what it
 * proposes and when it stores values in the shared settings. WizardRun assembles helper, wizard
 * and pages; a test then adjusts the settings, registers a WhenModal callback and calls DoModal.
 * The callback types and clicks, and has to leave the wizard by Cancel, Escape or Finish. Page one
 * stores its values when Next accepts them, page two only on Finish, so the tests read the
 * settings after DoModal to tell the two apart.
 */
#include "host/CDataBackboard.h"
#include "host/CProjectManager.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/QtText.h"
#include "platform/ui/tests/QtTestSupport.h"
#include "webhelp/CDlgWebHelpWizard.h"
#include "webhelp/CDlgWebHelpWizard1.h"
#include "webhelp/CDlgWebHelpWizard2.h"
#include "webhelp/WebHelpDialogResources.h"
#include "testsupport/TestPaths.h"
#include "webhelp/tests/WebHelpDialogTestSupport.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace lumora::ui::test;
using namespace lumora::webhelp;
using lumora::webhelp::test::Entry;

QString Text(QWidget* root, int id) {
    auto* edit = ControlAs<QLineEdit>(root, id);
    // A missing or different control gives a marker with its id, so the comparison fails with a
    // readable message instead of dereferencing null.
    return edit ? edit->text() : QStringLiteral("<no edit %1>").arg(id);
}

bool Enabled(QWidget* root, int id) {
    QWidget* control = Control(root, id);
    // A missing control counts as disabled, so a false result alone does not prove that the
    // control exists.
    return control && control->isEnabled();
}

// The wizard as CreateWebHelpWizard puts it together, over the shared settings.
class WizardRun {
public:
    // Members are built in declaration order, so the helper has reset the settings before the body
    // sets the mode. For the same reason a test has to put its own values into Settings() after
    // constructing this object, or they would be lost.
    explicit WizardRun(int mode) : wizard(&Settings()), page1(&Settings(), &helper), page2(&Settings()) {
        Settings().nMode = mode;
        // Pages are added in the order in which Next walks through them.
        wizard.AddPage(&page1, IDD_WEBHELP_WIZARD1);
        wizard.AddPage(&page2, IDD_WEBHELP_WIZARD2);
    }
    static tagWebHelpSettings& Settings() { return CWebHelpHelper::m_WebHelpSettings; }
    // The tests call this inside the WhenModal callback, while DoModal has the window up.
    QWidget* Root() { return wizard.GetSafeHwnd(); }
    void ExpectTextsFit(const QString& screenshot) {
        QStringList clipped;
        EXPECT_TRUE(AllTextsFit(Root(), &clipped)) << clipped.join(QStringLiteral(" | ")).toStdString();
        SaveScreenshot(Root(), screenshot);
    }

    CWebHelpHelper helper;  // resets the settings, as the application's object does
    CDlgWebHelpWizard wizard;
    CDlgWebHelpWizard1 page1;
    CDlgWebHelpWizard2 page2;
};

class WebHelpWizard : public lumora::webhelp::test::WebHelpDialogTest {};

TEST_F(WebHelpWizard, PageOneRefusesInOrderWithItsMessagesThenStoresWhatItChecked) {
    WizardRun run(0);
    // The file has to exist, because page one checks for it; its content is not looked at in these
    // tests.
    const CString chm = Touch("guide.chm");
    // Collects the text of each message box, so the refusals can be checked after the wizard has
    // closed.
    lumora::MessageBoxRecorder boxes;
    INT_PTR result = 0;
    WhenModal([&] {
        QWidget* root = run.Root();
        EXPECT_EQ(run.wizard.GetWindowText(), Entry(661));
        EXPECT_EQ(Control(root, static_cast<int>(ID_WIZNEXT))->property("text").toString(), QStringLiteral("Next >"));
        EXPECT_TRUE(Enabled(root, IDC_CHM_FILE));
        // The character set box is disabled in this mode but still filled, and shows UTF-8.
        EXPECT_FALSE(Enabled(root, IDC_CHARSET));
        EXPECT_EQ(ControlAs<QComboBox>(root, IDC_CHARSET)->currentText(), QStringLiteral("Unicode (UTF-8) - utf-8"));
        EXPECT_EQ(ControlAs<QComboBox>(root, IDC_CHARSET)->count(), CWebHelpHelper::kCharsetCount);
        EXPECT_EQ(ControlAs<QComboBox>(root, IDC_TEMPLATE)->currentText(), QStringLiteral("Default"));
        EXPECT_EQ(Text(root, IDC_TITLE), QStringLiteral("Online Web Help"));
        run.ExpectTextsFit(QStringLiteral("webhelp-wizard-page1-chm"));

        const int next = static_cast<int>(ID_WIZNEXT);
        // Each of the four refused clicks adds exactly one message, so the index into Texts()
        // follows the order of the clicks. A check that moved ahead of another would change the
        // text found at its place.
        Click(root, next);  // nothing given
        TypeInto(root, IDC_CHM_FILE, lumora::ui::ToQString(Path("guide")));  // without its extension
        Click(root, next);  // no output folder
        TypeInto(root, IDC_CHM_FILE, lumora::ui::ToQString(Path("missing")));
        TypeInto(root, IDC_OUTPUT_FOLDER, lumora::ui::ToQString(Path("out")));
        Click(root, next);  // no such file
        TypeInto(root, IDC_CHM_FILE, lumora::ui::ToQString(Path("guide")));
        // Unescaped, this is \\server\share\out, a network path in Windows form.
        TypeInto(root, IDC_OUTPUT_FOLDER, QStringLiteral("\\\\server\\share\\out"));
        Click(root, next);  // a network folder
        EXPECT_EQ(run.wizard.GetActivePage(), &run.page1);
        // The page stores nothing until all its checks pass, so even the valid file name typed
        // just before is not in the settings yet.
        EXPECT_TRUE(run.Settings().strCHMFile.IsEmpty());  // nothing stored while refused

        TypeInto(root, IDC_OUTPUT_FOLDER, lumora::ui::ToQString(Path("out")));
        TypeInto(root, IDC_TITLE, QStringLiteral("My Guide"));
        // The list position is what gets stored: choosing index 3 makes nTemplate 3 below.
        ControlAs<QComboBox>(root, IDC_TEMPLATE)->setCurrentIndex(3);
        Click(root, next);
        EXPECT_EQ(run.wizard.GetActivePage(), &run.page2);
        Click(root, IDCANCEL);
    });
    result = run.wizard.DoModal();
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(boxes.Texts().size(), 4u);
    EXPECT_EQ(boxes.Texts()[0], Entry(682));
    EXPECT_EQ(boxes.Texts()[1], Entry(683));
    // The message names missing.chm although "missing" was typed, so the extension is added before
    // the file is looked for.
    EXPECT_EQ(boxes.Texts()[2], Path("missing.chm") + Entry(684));
    EXPECT_EQ(boxes.Texts()[3], CString(u"\"\\\\server\\share\\out\"") + Entry(685));
    // The ".chm" completion is what is stored; Cancel on page 2 keeps page 1's values.
    const tagWebHelpSettings& settings = run.Settings();
    EXPECT_EQ(settings.strCHMFile, chm);
    EXPECT_EQ(settings.strOutputFolder, Path("out"));
    EXPECT_EQ(settings.strTitle, CString(u"My Guide"));
    EXPECT_EQ(settings.nTemplate, 3);
    // The disabled character set box could not be changed, so this is the number that belongs to
    // the UTF-8 entry shown at the start.
    EXPECT_EQ(settings.nCharset, 34);
}

TEST_F(WebHelpWizard, ProjectBuildDisablesTheCompiledHelpFieldAndProposesTheProjectFolder) {
    WizardRun run(1);
    // Set after WizardRun is built, since its helper resets the settings. The proposed folder is
    // this path with "WebHelp" appended.
    run.Settings().strProjectPath = u"/home/me/project/";
    WhenModal([&] {
        QWidget* root = run.Root();
        EXPECT_EQ(run.wizard.GetWindowText(), Entry(662));
        EXPECT_FALSE(Enabled(root, IDC_CHM_FILE));
        EXPECT_FALSE(Enabled(root, IDC_BROWSE_CHM));
        EXPECT_EQ(Text(root, IDC_OUTPUT_FOLDER), QStringLiteral("/home/me/project/WebHelp"));
        run.ExpectTextsFit(QStringLiteral("webhelp-wizard-page1-project"));
        Click(root, static_cast<int>(ID_WIZNEXT));  // no compiled help file is asked for
        EXPECT_EQ(run.wizard.GetActivePage(), &run.page2);
        Click(root, IDCANCEL);
    });
    run.wizard.DoModal();
    // Nothing was typed: the proposal itself is stored once Next accepts the page.
    EXPECT_EQ(run.Settings().strOutputFolder, CString(u"/home/me/project/WebHelp"));
    EXPECT_TRUE(run.Settings().strCHMFile.IsEmpty());
}

TEST_F(WebHelpWizard, ProjectBuildRefusesAnOutputFolderThatHoldsTheProject) {
    // Works on a copy in the scratch folder, so the project can be opened and used as a target
    // without touching the test data.
    std::filesystem::copy(lumora::test::TestData("chm/plain"), m_folder / "plain", std::filesystem::copy_options::recursive);
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(Path("plain/plain.hhp")), 0);
    // The backboard gets the address of a local object, so it has to be cleared before the manager
    // goes out of scope.
    CDataBackboard::Instance()->SetProjectManagerObject(&manager);
    WizardRun run(1);
    run.Settings().strProjectPath = manager.GetActiveProjectPath();
    lumora::MessageBoxRecorder boxes;
    WhenModal([&] {
        QWidget* root = run.Root();
        const int next = static_cast<int>(ID_WIZNEXT);
        // The first two spellings both resolve to the project folder: "plain/." directly,
        // "plain/topics/../" by stepping down and up again. Comparing the typed text with the
        // project path would miss them. The third is a folder below the project that contains one
        // of its files.
        for (const char* folder : {"plain/.", "plain/topics/../", "plain/topics"}) {
            TypeInto(root, IDC_OUTPUT_FOLDER, lumora::ui::ToQString(Path(folder)));
            Click(root, next);
            EXPECT_EQ(run.wizard.GetActivePage(), &run.page1) << folder;
        }
        // Lying inside the project folder is not a reason for refusal in itself. This folder holds
        // no project file, so Next goes on.
        TypeInto(root, IDC_OUTPUT_FOLDER, lumora::ui::ToQString(Path("plain/WebHelp")));
        Click(root, next);
        EXPECT_EQ(run.wizard.GetActivePage(), &run.page2);
        Click(root, IDCANCEL);
    });
    run.wizard.DoModal();
    // Comes before the assertions because a failing ASSERT_EQ returns at once, which would leave
    // the backboard pointing at a destroyed manager.
    CDataBackboard::Instance()->SetProjectManagerObject(nullptr);
    ASSERT_EQ(boxes.Texts().size(), 3u);
    EXPECT_NE(boxes.Texts()[0].View().find(u"holds the project itself"), std::u16string_view::npos);
    // The third refusal has its own wording and names the project file that is in the way.
    EXPECT_NE(boxes.Texts()[2].View().find(u"welcome.htm, a file of the project"), std::u16string_view::npos);
    EXPECT_EQ(run.Settings().strOutputFolder, Path("plain/WebHelp"));
}

TEST_F(WebHelpWizard, BrowsingProposesTheWebHelpFolderBesideTheFileAndBrowsesFromTheFolderGiven) {
    auto& hooks = lumora::ui::DialogHooks();
    // DialogHooks() returns a reference to shared state, so a copy is kept and put back at the
    // end; otherwise later tests would call lambdas whose captured locals are gone.
    const lumora::ui::CommonDialogHooks saved = hooks;
    CString chosenFile;
    lumora::ui::FolderRequest folderRequest;
    hooks.openFile = [&](const lumora::ui::OpenFileRequest& request) {
        EXPECT_EQ(request.filters.size(), 1u);
        EXPECT_TRUE(request.bShowHelp);
        // Captured by reference, so each change to chosenFile decides what the next click on
        // Browse returns.
        return chosenFile;
    };
    hooks.browseFolder = [&](const lumora::ui::FolderRequest& request) {
        folderRequest = request;
        return CString(u"/srv/help/out");
    };
    WizardRun run(0);
    WhenModal([&] {
        QWidget* root = run.Root();
        // The proposal replaces ".chm" with "_WebHelp", so /docs/guide.chm gives
        // /docs/guide_WebHelp, and it works with either kind of separator. The second round also
        // shows that a new choice replaces the earlier proposal.
        for (const auto& [file, proposal] : {std::pair{u"/docs/guide.chm", u"/docs/guide_WebHelp"},
                                             std::pair{u"C:\\docs\\guide.chm", u"C:\\docs\\guide_WebHelp"}}) {
            chosenFile = file;
            Click(root, IDC_BROWSE_CHM);
            EXPECT_EQ(Text(root, IDC_CHM_FILE), lumora::ui::ToQString(std::u16string_view(file)));
            EXPECT_EQ(Text(root, IDC_OUTPUT_FOLDER), lumora::ui::ToQString(std::u16string_view(proposal)));
        }
        chosenFile.Empty();  // cancelled: nothing changes
        Click(root, IDC_BROWSE_CHM);
        EXPECT_EQ(Text(root, IDC_CHM_FILE), QStringLiteral("C:\\docs\\guide.chm"));
        Click(root, IDC_BROWSE_FOLDER);
        EXPECT_EQ(folderRequest.strTitle, CString(u"Please select your output folder:"));
        // Browsing starts from the folder in the edit at that moment, here the last proposal.
        EXPECT_EQ(folderRequest.strInitialFolder, CString(u"C:\\docs\\guide_WebHelp"));
        EXPECT_EQ(Text(root, IDC_OUTPUT_FOLDER), QStringLiteral("/srv/help/out"));
        Click(root, IDCANCEL);
    });
    run.wizard.DoModal();
    hooks = saved;
}

TEST_F(WebHelpWizard, PageTwoEnablesEditsWithTheirCheckBoxesAndFinishStoresThem) {
    WizardRun run(0);
    run.Settings().strCHMFile = Touch("guide.chm");
    // Home starts switched off, so the first click on its check box has to enable the edits, while
    // Search and Prev start on and show the opposite direction.
    run.Settings().bHome = 0;
    run.Settings().strOutputFolder = Path("out");
    CString opened;
    lumora::PlatformHooks replacement;
    replacement.shellOpen = [&](const CString& target) { opened = target; return true; };
    lumora::ScopedHooks shell(replacement);
    WhenModal([&] {
        QWidget* root = run.Root();
        EXPECT_EQ(Text(root, IDC_CHM_FILE), lumora::ui::ToQString(run.Settings().strCHMFile));  // the last choice again
        Click(root, static_cast<int>(ID_WIZNEXT));
        // The rest of the callback uses page two's controls, so it stops here if Next was refused.
        ASSERT_EQ(run.wizard.GetActivePage(), &run.page2);
        // Page two is the last one: Finish becomes available and Next does not.
        EXPECT_EQ(Control(root, static_cast<int>(ID_WIZFINISH))->isEnabled(), true);
        EXPECT_EQ(Control(root, static_cast<int>(ID_WIZNEXT))->isEnabled(), false);
        EXPECT_FALSE(run.page2.IsDlgButtonChecked(IDC_SHOW_HOME));
        EXPECT_FALSE(Enabled(root, IDC_HOME_TIP));
        EXPECT_FALSE(Enabled(root, IDC_HOME_URL));
        EXPECT_EQ(Text(root, IDC_SEARCH_CAPTION), QStringLiteral("Search"));
        run.ExpectTextsFit(QStringLiteral("webhelp-wizard-page2"));
        Click(root, IDC_SHOW_HOME);
        EXPECT_TRUE(Enabled(root, IDC_HOME_TIP));
        EXPECT_TRUE(Enabled(root, IDC_HOME_URL));
        TypeInto(root, IDC_HOME_URL, QStringLiteral("https://example.org/"));
        Click(root, IDC_SHOW_SEARCH);
        EXPECT_FALSE(Enabled(root, IDC_SEARCH_CAPTION));
        Click(root, IDC_SHOW_PREV);
        EXPECT_FALSE(Enabled(root, IDC_PREV_TIP));
        TypeInto(root, IDC_CONTENTS_CAPTION, QStringLiteral("Topics"));
        Click(root, IDC_WIZARD_HELP);
        Click(root, static_cast<int>(ID_WIZFINISH));
    });
    EXPECT_EQ(run.wizard.DoModal(), static_cast<INT_PTR>(ID_WIZFINISH));
    const tagWebHelpSettings& settings = run.Settings();
    EXPECT_EQ(settings.bHome, 1);
    EXPECT_EQ(settings.bSearch, 0);
    EXPECT_EQ(settings.bPrev, 0);
    // Index was not touched and keeps its value, so Finish writes back unchanged boxes as they
    // were.
    EXPECT_EQ(settings.bIndex, 1);
    EXPECT_EQ(settings.strHomeURL, CString(u"https://example.org/"));
    EXPECT_EQ(settings.strContentsCaption, CString(u"Topics"));
    // The tip was enabled but not edited, so its default text survives being switched off and on.
    EXPECT_EQ(settings.strHomeTip, CString(u"Home Page"));
    EXPECT_NE(opened.Find(u"webhelp1.htm"), -1) << lumora::ToUtf8(opened.View());
}

TEST_F(WebHelpWizard, CancelOnPageTwoLeavesPageTwosSettingsAsTheyWere) {
    WizardRun run(0);
    run.Settings().strCHMFile = Touch("guide.chm");
    run.Settings().strOutputFolder = Path("out");
    WhenModal([&] {
        QWidget* root = run.Root();
        Click(root, static_cast<int>(ID_WIZNEXT));
        Click(root, IDC_SHOW_INDEX);
        TypeInto(root, IDC_INDEX_CAPTION, QStringLiteral("Keywords"));
        // The key goes to an edit inside the page rather than to the wizard, so this also checks
        // that Escape gets from there to the wizard's cancel.
        PressKey(Control(root, IDC_PRINT_TIP), Qt::Key_Escape);
    });
    EXPECT_EQ(run.wizard.DoModal(), IDCANCEL);
    // The cleared check box and the typed caption are both dropped, because page two writes to the
    // settings only on Finish.
    EXPECT_EQ(run.Settings().bIndex, 1);
    EXPECT_EQ(run.Settings().strIndexCaption, CString(u"Index"));
    EXPECT_EQ(run.Settings().strOutputFolder, Path("out"));
}

}  // namespace
