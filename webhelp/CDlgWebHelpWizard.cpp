/*
 * Sets up the frame around the wizard's pages: it binds the five buttons, loads their texts by
 * entry number and picks the caption from the mode in the settings.
 */
#include "webhelp/CDlgWebHelpWizard.h"

#include "host/CCommon.h"
#include "platform/ui/CDataExchange.h"
#include "webhelp/WebHelpDialogResources.h"

namespace {

using namespace lumora::webhelp;

// Each pair holds the text entry first and the control that shows it second.
constexpr std::pair<unsigned, int> kTexts[] = {
    {1, IDCANCEL}, {2, IDC_WIZARD_HELP}, {663, static_cast<int>(ID_WIZFINISH)}, {664, static_cast<int>(ID_WIZBACK)},
    {665, static_cast<int>(ID_WIZNEXT)},
};
constexpr unsigned kProjectCaptionEntry = 662;
constexpr unsigned kCompiledHelpCaptionEntry = 661;

}  // namespace

CDlgWebHelpWizard::CDlgWebHelpWizard(tagWebHelpSettings* pSettings, CWnd* pParentWnd)
    : CNewWizDialog(IDD_WEBHELP_WIZARD, pParentWnd), m_pSettings(pSettings) {
    MapCommand(IDC_WIZARD_HELP, [this] { OnHelp(); });
}

void CDlgWebHelpWizard::DoDataExchange(CDataExchange* pDX) {
    CNewWizDialog::DoDataExchange(pDX);
    DDX_Control(pDX, static_cast<int>(ID_WIZBACK), m_btnBack);
    DDX_Control(pDX, static_cast<int>(ID_WIZNEXT), m_btnNext);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, static_cast<int>(ID_WIZFINISH), m_btnFinish);
    DDX_Control(pDX, IDC_WIZARD_HELP, m_btnHelp);
}

BOOL CDlgWebHelpWizard::OnInitDialog() {
    // Set ahead of the base initialisation, so that the base class already knows the placeholder
    // when it runs.
    SetPlaceholderID(IDC_PLACEHOLDER);
    CNewWizDialog::OnInitDialog();
    SetTextsFromEntries(*this, kTexts);
    // Missing settings are treated like mode 0 and give the compiled help caption.
    SetCaptionFromEntry(*this, m_pSettings && m_pSettings->nMode ? kProjectCaptionEntry : kCompiledHelpCaptionEntry);
    return TRUE;
}

void CDlgWebHelpWizard::OnHelp() {
    CCommon::Instance()->ShowHelp(u"webhelp1.htm");
}
