/*
 * Runs the compile dialog modally over builds on a worker and checks what the user can see and do
 * before, at and after the end message. The tests share one shape: fill the static settings,
 * construct the dialog over a helper, register callbacks, then call DoModal, which blocks. The
 * callbacks drive the controls from inside the modal loop and have to close the dialog themselves,
 * or DoModal does not return. Return codes and files on disk are checked after that.
 */
#include "host/CDataBackboard.h"
#include "platform/core/Hooks.h"
#include "platform/ui/QtText.h"
#include "platform/ui/tests/QtTestSupport.h"
#include "webhelp/CDlgWebHelpCompile.h"
#include "webhelp/WebHelpDialogResources.h"
#include "webhelp/tests/WebHelpDialogTestSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <mutex>

namespace {

using namespace lumora::ui::test;
using namespace lumora::webhelp;
using lumora::webhelp::test::Entry;

class WebHelpCompileDialog : public lumora::webhelp::test::WebHelpDialogTest {
protected:
    // Waits (serving the window) until the dialog has the worker's end message.
    static bool WaitForEnd(const CDlgWebHelpCompile& dialog) {
        // Callers wrap the result in ASSERT_TRUE, so a build that has not ended within the limit
        // skips the rest of the callback.
        return WaitUntil([&] { return !dialog.IsBuilding(); }, 120000);
    }
    static QString Log(QWidget* root) { return ControlAs<QPlainTextEdit>(root, IDC_PROGRESS_LOG)->toPlainText(); }
};

TEST_F(WebHelpCompileDialog, RealBuildShowsItsLinesRefusesToCloseWhileRunningThenOffersTheResult) {
    CWebHelpHelper helper;
    tagWebHelpSettings& settings = CWebHelpHelper::m_WebHelpSettings;
    settings.nMode = 0;
    settings.strCHMFile = CString(lumora::FromUtf8(SourceDir() + "/testdata/chm/plain/plain.chm"));
    settings.strOutputFolder = Path("out");
    // These locals are captured by reference in the hooks below. They are declared before
    // ScopedHooks, so they outlive the time during which the hooks can be called.
    CString opened;
    std::vector<CString> debugLines;
    std::mutex debugMutex;
    lumora::PlatformHooks replacement;
    replacement.debugOutput = [&](const CString& text) {
        // The hook may be called from a build's thread while the test's own thread clears or reads
        // the vector, so both sides take the mutex.
        std::lock_guard lock(debugMutex);
        debugLines.push_back(text);
    };
    // Records the target instead of opening anything; returning true reports success to the
    // dialog.
    replacement.shellOpen = [&](const CString& target) {
        opened = target;
        return true;
    };
    lumora::ScopedHooks hooks(replacement);
    CDlgWebHelpCompile dialog(&helper);
    WhenModal([&] {
        // Before any line of the worker arrives: it runs, and nothing closes the dialog.
        QWidget* root = dialog.GetSafeHwnd();
        EXPECT_TRUE(dialog.IsBuilding());
        EXPECT_FALSE(Control(root, IDC_CLOSE)->isEnabled());
        EXPECT_FALSE(Control(root, IDC_VIEW_RESULT)->isEnabled());
        // Escape and close() are two separate ways out, and both have to be refused while the
        // build runs; the visibility check after them covers the pair.
        QTest::keyClick(root, Qt::Key_Escape);
        root->close();
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_EQ(Control(root, IDC_BANNER)->y(), 0);
    });
    FromTimer([&] {
        QWidget* root = dialog.GetSafeHwnd();
        ASSERT_TRUE(WaitForEnd(dialog));
        // WaitForEnd returns as soon as IsBuilding turns false. Handling the queued events first
        // lets the button, focus and log changes settle before they are checked.
        ProcessEvents();
        EXPECT_TRUE(Control(root, IDC_CLOSE)->isEnabled());
        EXPECT_TRUE(Control(root, IDC_VIEW_RESULT)->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), Control(root, IDC_VIEW_RESULT));
        const QString log = Log(root);
        EXPECT_TRUE(log.startsWith(lumora::ui::ToQString(Entry(690)))) << log.toStdString();
        EXPECT_TRUE(log.contains(lumora::ui::ToQString(Entry(694))));
        // The order in the log matters: entry 690 opens it, 694 comes somewhere between, 691
        // closes it. trimmed() drops a trailing line break that would defeat endsWith.
        EXPECT_TRUE(log.trimmed().endsWith(lumora::ui::ToQString(Entry(691)))) << log.toStdString();
        QStringList clipped;
        EXPECT_TRUE(AllTextsFit(root, &clipped)) << clipped.join(QStringLiteral(" | ")).toStdString();
        SaveScreenshot(root, QStringLiteral("webhelp-progress-done"));
        Click(root, IDC_VIEW_RESULT);
        EXPECT_EQ(opened, Path("out") + u"/index.html");
        Click(root, IDC_CLOSE);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "out" / "whfiles"));
    // Closed, the dialog is forgotten: a later build of the same object logs to the debug output.
    {
        // The inner scope releases the mutex before the next build starts. That build's debug
        // output takes the same mutex, so holding it across the call would block the build.
        std::lock_guard lock(debugMutex);
        debugLines.clear();
    }
    helper.CreateWebHelpFromCHMFile(settings.strCHMFile, Path("again"), u"source");
    std::lock_guard lock(debugMutex);
    EXPECT_FALSE(debugLines.empty());
}

TEST_F(WebHelpCompileDialog, AFailedBuildSaysWhyAndOffersNoResult) {
    CWebHelpHelper helper;
    // Points the helper at a folder that does not exist, so the build fails on its template files.
    // The log must name the full path it looked for, below this folder.
    helper.SetAppRunPath(Path("no-application-here"));
    tagWebHelpSettings& settings = CWebHelpHelper::m_WebHelpSettings;
    settings.nMode = 0;
    settings.strCHMFile = CString(lumora::FromUtf8(SourceDir() + "/testdata/chm/plain/plain.chm"));
    settings.strOutputFolder = Path("out");
    CDlgWebHelpCompile dialog(&helper);
    FromTimer([&] {
        QWidget* root = dialog.GetSafeHwnd();
        ASSERT_TRUE(WaitForEnd(dialog));
        ProcessEvents();
        const QString log = Log(root);
        EXPECT_TRUE(log.contains(QStringLiteral("The build ended early: the template files"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("no-application-here/whtemplates/default/whnavc.tmpl"))) << log.toStdString();
        EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("The WebHelp build failed."))) << log.toStdString();
        EXPECT_FALSE(Control(root, IDC_VIEW_RESULT)->isEnabled());
        EXPECT_TRUE(Control(root, IDC_CLOSE)->isEnabled());
        // With View Result disabled, the focus goes to Close instead, so the keyboard still
        // reaches the one useful button.
        EXPECT_EQ(QApplication::focusWidget(), Control(root, IDC_CLOSE));
        SaveScreenshot(root, QStringLiteral("webhelp-progress-failed"));
        Click(root, IDC_CLOSE);
    });
    // The return code reflects the Close button, not the outcome of the build: a failed build
    // gives IDOK as well.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out"));
}

TEST_F(WebHelpCompileDialog, BannerTextsFollowTheBuildModeAndTheDialogTakesItsTexts) {
    CWebHelpHelper helper;
    tagWebHelpSettings& settings = CWebHelpHelper::m_WebHelpSettings;
    settings.nMode = 0;
    settings.strCHMFile = Path("no-such.chm");  // the build ends at once, but the dialog still reaches its end
    settings.strOutputFolder = Path("out");
    CDlgWebHelpCompile dialog(&helper);
    FromTimer([&] {
        QWidget* root = dialog.GetSafeHwnd();
        EXPECT_EQ(dialog.GetWindowText(), Entry(8));
        EXPECT_EQ(Control(root, IDC_VIEW_RESULT)->property("text").toString(), lumora::ui::ToQString(Entry(687)));
        EXPECT_EQ(Control(root, IDC_CLOSE)->property("text").toString(), lumora::ui::ToQString(Entry(5)));
        // The wait comes before Escape because the dialog ignores that key while a build runs.
        ASSERT_TRUE(WaitForEnd(dialog));
        SaveScreenshot(root, QStringLiteral("webhelp-progress-missing-file"));
        PressKey(root, Qt::Key_Escape);  // once done, Escape closes
    });
    // Escape ends the dialog with IDCANCEL, where the Close button in the other tests gives IDOK.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
