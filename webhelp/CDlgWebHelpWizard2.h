#pragma once
// Page 2 of the WebHelp wizard: which buttons and views the WebHelp shows,
// with their captions and tips and the Home address.

#include "controls/CXPCheck.h"
#include "webhelp/WebHelpSettings.h"
#include "wizard/CNewWizPage.h"

#include <array>

class CDlgWebHelpWizard2 : public CNewWizPage {
public:
    explicit CDlgWebHelpWizard2(tagWebHelpSettings* pSettings, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // Stores the edits and the check boxes; always allows finishing.
    BOOL OnWizardFinish() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Enables the edits of a check box as it is ticked.
    void OnCheckBox(int id);

private:
    tagWebHelpSettings* m_pSettings;
    std::array<CXPCheck, 6> m_chkButtons;
};
