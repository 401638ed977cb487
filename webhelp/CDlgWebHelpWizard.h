#pragma once
// The WebHelp wizard: two pages over the shared settings, with XP-style
// Back, Next, Cancel, Finish and Help buttons.

#include "controls/CXPButton.h"
#include "webhelp/WebHelpSettings.h"
#include "wizard/CNewWizDialog.h"

class CDlgWebHelpWizard : public CNewWizDialog {
public:
    explicit CDlgWebHelpWizard(tagWebHelpSettings* pSettings, CWnd* pParentWnd = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHelp();

private:
    tagWebHelpSettings* m_pSettings;
    CXPButton m_btnBack;
    CXPButton m_btnNext;
    CXPButton m_btnCancel;
    CXPButton m_btnFinish;
    CXPButton m_btnHelp;
};
