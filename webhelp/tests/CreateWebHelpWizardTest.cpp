/*
 * Plays the user through the wizard with handlers registered before the call that opens the
 * dialogs. Each handler acts when its dialog shows, and the checks run once CreateWebHelpWizard
 * has returned. The outcome is read from the log lines sent to the main window, the static
 * settings, the helper and the output folder. The long-name flag sits in a singleton, so it
 * outlives the helper and has to be put back.
 */
#include "host/CDataBackboard.h"
#include "host/CDlgWarnLongFilename.h"
#include "platform/ui/QtText.h"
#include "platform/ui/tests/QtTestSupport.h"
#include "webhelp/WebHelpDialogResources.h"
#include "webhelp/tests/WebHelpDialogTestSupport.h"
#include "wizard/CNewWizDialog.h"

#include <QLineEdit>

namespace {

using namespace lumora::ui::test;
using namespace lumora::webhelp;
using lumora::webhelp::test::Entry;

// The application's main window: keeps the lines of its output log.
class MainWindow : public CWnd {
public:
    MainWindow() {
        AdoptWidget(new QWidget());
        MapMessage(WM_OUTPUT_LOG_TEXT, [this](WPARAM wParam, LPARAM) {
            // The text arrives as a pointer inside wParam and is kept as a CString, one entry per
            // message.
            m_lines.emplace_back(reinterpret_cast<const WCHAR*>(wParam));
            return LRESULT{0};
        });
        AfxSetMainWnd(this);
    }
    // The window lives on the test's stack, so the global pointer to it must be cleared before it
    // goes.
    ~MainWindow() override { AfxSetMainWnd(nullptr); }
    std::vector<CString> m_lines;
};

class CreateWebHelpWizardFlow : public lumora::webhelp::test::WebHelpDialogTest {};

TEST_F(CreateWebHelpWizardFlow, FinishRunsTheBuildBetweenTwoLogLinesAndWarnsOfLongFileNames) {
    MainWindow mainWindow;
    CWebHelpHelper helper;
    const CString chm(lumora::FromUtf8(SourceDir() + "/testdata/chm/plain/plain.chm"));
    bool warned = false;
    WhenDialogShows(IDD_WEBHELP_WIZARD, [&](QWidget* wizard) {
        TypeInto(wizard, IDC_CHM_FILE, lumora::ui::ToQString(chm));
        TypeInto(wizard, IDC_OUTPUT_FOLDER, lumora::ui::ToQString(Path("out")));
        Click(wizard, static_cast<int>(ID_WIZNEXT));
        Click(wizard, static_cast<int>(ID_WIZFINISH));
    });
    WhenDialogShows(IDD_WEBHELP_COMPILE, [&](QWidget* progress) {
        // The Close button becoming enabled marks the end of the build, which gets up to 120
        // seconds.
        EXPECT_TRUE(WaitUntil([&] { return Control(progress, IDC_CLOSE)->isEnabled(); }, 120000));
        // As if a copied topic's name had been too long.
        CDataBackboard::Instance()->SetFoundLongFilename(1);
        // The flag has to be set before this click, because the warning follows the progress
        // dialog.
        Click(progress, IDC_CLOSE);
    });
    WhenDialogShows(CDlgWarnLongFilename::IDD, [&](QWidget* warning) {
        warned = true;
        QStringList clipped;
        EXPECT_TRUE(AllTextsFit(warning, &clipped)) << clipped.join(QStringLiteral(" | ")).toStdString();
        SaveScreenshot(warning, QStringLiteral("long-file-name-warning"));
        PressKey(warning, Qt::Key_Return);
    });
    helper.CreateWebHelpWizard(0);
    EXPECT_TRUE(warned);
    ASSERT_EQ(mainWindow.m_lines.size(), 2u);
    EXPECT_TRUE(mainWindow.m_lines[0].Find(u"\r\n>>>>>> ") == 0);
    EXPECT_NE(mainWindow.m_lines[0].Find(Entry(627) + u" " + Entry(628)), -1);
    EXPECT_EQ(mainWindow.m_lines[1], u"\r\n<<<<<< " + Entry(627) + u" " + Entry(629));
    EXPECT_EQ(CWebHelpHelper::m_WebHelpSettings.strCHMFile, chm);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "out" / "whfiles" / "contentsdata.js"));
    CDataBackboard::Instance()->SetFoundLongFilename(0);
}

TEST_F(CreateWebHelpWizardFlow, CancelledWizardBuildsNothingAndLogsNothing) {
    MainWindow mainWindow;
    CWebHelpHelper helper;
    // No handler waits for the progress dialog, since cancelling must end the flow here.
    WhenDialogShows(IDD_WEBHELP_WIZARD, [&](QWidget* wizard) { Click(wizard, IDCANCEL); });
    helper.CreateWebHelpWizard(0);
    EXPECT_TRUE(mainWindow.m_lines.empty());
    EXPECT_EQ(helper.GetLastBuildOutcome(), CWebHelpHelper::kBuildNotRun);
}

}  // namespace
