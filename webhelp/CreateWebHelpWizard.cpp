// The wizard and the progress dialog as the application's menu command runs
// them: CWebHelpHelper::CreateWebHelpWizard comes here once it has loaded
// this library.

#include "host/CDataBackboard.h"
#include "host/CDlgWarnLongFilename.h"
#include "host/CProjectManager.h"
#include "host/CVelHelper.h"
#include "platform/core/WindowMessageRoute.h"
#include "text/CStringHelper.h"
#include "webhelp/CDlgWebHelpCompile.h"
#include "webhelp/CDlgWebHelpWizard.h"
#include "webhelp/CDlgWebHelpWizard1.h"
#include "webhelp/CDlgWebHelpWizard2.h"
#include "webhelp/CWebHelpHelper.h"
#include "webhelp/WebHelpDialogResources.h"
#include "webhelp/WebHelpDialogsEntry.h"

namespace {

constexpr unsigned kBuildEntry = 627;
constexpr unsigned kStartedEntry = 628;
constexpr unsigned kFinishedEntry = 629;

// The message carries the address of the line's characters, not the text itself, so the string
// must stay alive and unchanged until the call returns.
void SendToOutputLog(const CString& line) {
    lumora::SendWindowMessage(AfxGetMainWnd(), WM_OUTPUT_LOG_TEXT, reinterpret_cast<WPARAM>(line.GetString()), 0);
}

}  // namespace

extern "C" void VelWebHelpDialogs_CreateWebHelpWizard(CWebHelpHelper* helper, int nMode) {
    tagWebHelpSettings& settings = CWebHelpHelper::m_WebHelpSettings;
    // The settings are static, so a later run starts from what the earlier one left; an empty
    // strCHMFile is what marks them as still to be filled in.
    if (settings.strCHMFile.IsEmpty()) helper->InitWebHelpSettings();
    auto* manager = static_cast<CProjectManager*>(CDataBackboard::Instance()->GetProjectManagerObject());
    // With no manager the path becomes empty instead of keeping the one from an earlier run.
    settings.strProjectPath = manager ? manager->GetActiveProjectPath() : CString();
    settings.nMode = nMode;

    CDlgWebHelpWizard wizard(&settings);
    CDlgWebHelpWizard1 page1(&settings, helper);
    CDlgWebHelpWizard2 page2(&settings);
    wizard.AddPage(&page1, lumora::webhelp::IDD_WEBHELP_WIZARD1);
    wizard.AddPage(&page2, lumora::webhelp::IDD_WEBHELP_WIZARD2);
    // Any other way out ends here, with nothing logged and no progress dialog, though what was
    // already written to the shared settings stays.
    if (wizard.DoModal() != static_cast<INT_PTR>(ID_WIZFINISH)) return;

    const CString build = CStringHelper::ML_GetStringEx(kBuildEntry);
    CString dateTime;
    CVelHelper::GetDateTimeString3(dateTime);
    CString line;
    line.Format(u"\r\n>>>>>> %s %s %s", dateTime, build, CStringHelper::ML_GetStringEx(kStartedEntry));
    SendToOutputLog(line);

    // Cleared before the progress dialog runs, so that the test at the end answers for this run
    // alone.
    CDataBackboard::Instance()->SetFoundLongFilename(0);
    {
        // The block destroys the dialog before the closing line is logged and the warning can
        // open.
        CDlgWebHelpCompile progress(helper);
        progress.DoModal();
    }
    line.Format(u"\r\n<<<<<< %s %s", build, CStringHelper::ML_GetStringEx(kFinishedEntry));
    SendToOutputLog(line);

    if (CDataBackboard::Instance()->GetFoundLongFilename()) {
        CDlgWarnLongFilename warning(nullptr);
        warning.DoModal();
    }
}
