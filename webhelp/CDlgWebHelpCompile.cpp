/*
 * Runs a WebHelp build behind a log window and turns the worker's calls into window messages, so
 * that controls are changed on the dialog's own thread. Opening the dialog registers it in
 * s_pLogTarget and then starts one of two workers, chosen by nMode in the shared settings. Log
 * text goes from LogToDialog through a sent message to AppendLine, while the start and end
 * messages switch m_bBuilding and the buttons. At the end the helper's results decide whether the
 * output can be viewed. Destroying the window undoes the registration and detaches it from the
 * helper.
 */
#include "webhelp/CDlgWebHelpCompile.h"

#include "host/CDataBackboard.h"
#include "host/CVelHelper.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/ImageResources.h"
#include "platform/ui/StandardControls.h"
#include "text/CPath.h"
#include "text/CStringHelper.h"
#include "webhelp/CWebHelpHelper.h"
#include "webhelp/WebHelpDialogResources.h"

namespace {

using namespace lumora::webhelp;

constexpr std::pair<unsigned, int> kTexts[] = {{686, IDC_PROGRESS_GROUP}, {687, IDC_VIEW_RESULT}, {5, IDC_CLOSE}};
constexpr unsigned kCompiledHelpCaptionEntry = 659;
constexpr unsigned kCompiledHelpTitleEntry = 688;
constexpr unsigned kProjectCaptionEntry = 660;
constexpr unsigned kProjectTitleEntry = 689;
constexpr COLORREF kBannerSecondColour = 0xBE8D65;
// A COLORREF keeps blue in the high byte, so 0xBE8D65 is red 0x65, green 0x8D, blue 0xBE.
constexpr COLORREF kBannerEdgeColour = 0;
constexpr UINT kBannerIconPlacement = KCSB_ICON_RIGHT | KCSB_ICON_VCENTER;
// Carries a progress line from the worker: lParam points to its text, valid while the send lasts.
constexpr UINT WM_APPEND_PROGRESS_LINE = WM_APP + 0x31;

}  // namespace

// Static because the log callback is a plain function pointer that carries no dialog, and atomic
// because the worker's side reads it while the dialog's thread sets and clears it.
std::atomic<CDlgWebHelpCompile*> CDlgWebHelpCompile::s_pLogTarget{nullptr};

// The helper must outlive the window, since OnDestroy still calls it.
CDlgWebHelpCompile::CDlgWebHelpCompile(CWebHelpHelper* pHelper, CWnd* pParentWnd)
    : CDialog(IDD_WEBHELP_COMPILE, pParentWnd), m_pHelper(pHelper) {
    MapMessage(WM_WEBHELP_COMPILE_START, [this](WPARAM, LPARAM) { OnCompileStart(); return LRESULT{0}; });
    MapMessage(WM_WEBHELP_COMPILE_END, [this](WPARAM, LPARAM) { OnCompileEnd(); return LRESULT{0}; });
    MapMessage(WM_APPEND_PROGRESS_LINE, [this](WPARAM, LPARAM lParam) {
        AppendLine(reinterpret_cast<const WCHAR*>(lParam));
        return LRESULT{0};
    });
    MapCommand(IDC_VIEW_RESULT, [this] { OnViewResult(); });
    MapCommand(IDC_CLOSE, [this] { OnOK(); });
}

// Destroying the window here, while the object is still a CDlgWebHelpCompile, lets this class's
// OnDestroy run; in a base destructor the override would no longer be reached.
CDlgWebHelpCompile::~CDlgWebHelpCompile() {
    DestroyWindow();
}

void CDlgWebHelpCompile::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VIEW_RESULT, m_btnViewResult);
    DDX_Control(pDX, IDC_CLOSE, m_btnClose);
}

BOOL CDlgWebHelpCompile::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTextsFromEntries(*this, kTexts);
    SetCaptionFromEntry(*this, kCaptionEntry);

    const tagWebHelpSettings& settings = CWebHelpHelper::m_WebHelpSettings;
    const bool project = settings.nMode != 0;
    m_banner.Attach(this, KCSB_ATTACH_TOP, IDC_BANNER);
    m_banner.SetColBkg(GetSysColor(COLOR_BTNFACE));
    m_banner.SetColBkg2(kBannerSecondColour);
    m_banner.SetColEdge(kBannerEdgeColour);
    m_banner.SetIcon(lumora::ui::LoadIconResource(kModule, IDI_WEBHELP_COMPILE), kBannerIconPlacement);
    m_banner.SetTitle(CStringHelper::ML_GetStringEx(project ? kProjectTitleEntry : kCompiledHelpTitleEntry));
    m_banner.SetCaption(CStringHelper::ML_GetStringEx(project ? kProjectCaptionEntry : kCompiledHelpCaptionEntry));

    GetDlgItem(IDC_VIEW_RESULT)->EnableWindow(FALSE);
    // Registered before the worker starts, because LogToDialog drops any line that arrives while
    // no target is set.
    s_pLogTarget.store(this);

    CWebHelpHelper::tagCompileThreadPar par;
    par.pfnLog = &CDlgWebHelpCompile::LogToDialog;
    par.pDlgCompile = this;
    if (project) {
        par.pProjectManager = CDataBackboard::Instance()->GetProjectManagerObject();
        m_pHelper->StartCreateWebHelpCompilingThread(&par);
    } else {
        m_pHelper->StartCHM2WebHelpCompilingThread(&par);
    }
    return TRUE;
}

// SendMessage returns only after the dialog has handled the line, which keeps the caller's text
// valid without a copy. It also means the worker waits whenever the dialog's thread is busy.
void CDlgWebHelpCompile::LogToDialog(const WCHAR* text) {
    if (CDlgWebHelpCompile* target = s_pLogTarget.load(); target && text) {
        target->SendMessage(WM_APPEND_PROGRESS_LINE, 0, reinterpret_cast<LPARAM>(text));
    }
}

void CDlgWebHelpCompile::AppendLine(const WCHAR* text) {
    auto* log = static_cast<CEdit*>(GetDlgItem(IDC_PROGRESS_LOG));
    if (!log || !text) return;
    // Selecting from the text length to -1 gives an empty selection at the end, so ReplaceSel
    // appends instead of overwriting. No line break is added; the text must bring its own.
    log->SetSel(log->GetWindowTextLength(), -1);
    log->ReplaceSel(text);
}

void CDlgWebHelpCompile::OnCompileStart() {
    m_bBuilding = TRUE;
    GetDlgItem(IDC_CLOSE)->EnableWindow(FALSE);
    GetDlgItem(IDC_VIEW_RESULT)->EnableWindow(FALSE);
}

void CDlgWebHelpCompile::OnCompileEnd() {
    m_bBuilding = FALSE;
    CWnd* close = GetDlgItem(IDC_CLOSE);
    // Enabled before the focus moves, since a disabled window cannot take the keyboard focus.
    close->EnableWindow(TRUE);
    if (!AppendFailureLines()) {
        close->SetFocus();
        return;  // there is no complete result to view
    }
    CWnd* viewResult = GetDlgItem(IDC_VIEW_RESULT);
    viewResult->EnableWindow(TRUE);
    viewResult->SetFocus();
}

// Any call of the line lambda marks the build as failed, so one unreadable file is enough even if
// the build ran to its end. With two missing files and nothing else, the log gains two "Cannot
// read" lines and the closing failure line, and the result is false. Without a helper there is
// nothing to report, which counts as success.
bool CDlgWebHelpCompile::AppendFailureLines() {
    if (!m_pHelper) return true;
    bool succeeded = true;
    const auto line = [&](const CString& text) {
        AppendLine((u"\r\n" + text).GetString());
        succeeded = false;
    };
    if (m_pHelper->GetLastBuildOutcome() == CWebHelpHelper::kBuildEndedEarly)
        line(u"The build ended early: " + m_pHelper->GetLastBuildError());
    for (const CString& what : m_pHelper->GetMissingFiles()) line(u"Cannot read " + what);
    for (const CString& file : m_pHelper->GetUnwrittenFiles()) line(u"Not written: " + file);
    if (!succeeded) AppendLine(u"\r\nThe WebHelp build failed.\r\n");
    return succeeded;
}

void CDlgWebHelpCompile::OnViewResult() {
    const CString folder = CWebHelpHelper::m_WebHelpSettings.strOutputFolder;
    CVelHelper::OpenDirectoryInWindowsExplorer(CPath::AddBackSlash(folder, 1) + u"index.html");
}

void CDlgWebHelpCompile::OnOK() {
    // Disabling the Close button does not stop an OK command from the keyboard, so the flag is
    // tested here too.
    if (m_bBuilding) return;
    EndDialog(IDOK);
}

void CDlgWebHelpCompile::OnCancel() {
    // Escape and the close box: ignored while the worker can still write to the dialog.
    if (m_bBuilding) return;
    EndDialog(IDCANCEL);
}

void CDlgWebHelpCompile::OnDestroy() {
    CDlgWebHelpCompile* self = this;
    // Clears the target only if it is still this dialog, so one registered later stays in place.
    // The local copy is needed because a failed exchange overwrites its expected value.
    s_pLogTarget.compare_exchange_strong(self, nullptr);
    // Nothing may call into this dialog once it is gone.
    if (m_pHelper) m_pHelper->DetachCompileWindow();
    CDialog::OnDestroy();
}
