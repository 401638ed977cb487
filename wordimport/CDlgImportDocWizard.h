#pragma once
// The Word import wizard: one page (the split mode) at the place of its
// etched frame, with XP-style Back, Next, Cancel, Finish and Help buttons.

#include "controls/CXPButton.h"
#include "wizard/CNewWizDialog.h"

class CDlgImportDocWizard : public CNewWizDialog {
public:
    explicit CDlgImportDocWizard(CWnd* pParentWnd = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CXPButton m_btnHelp;
    CXPButton m_btnCancel;
    CXPButton m_btnNext;
    CXPButton m_btnFinish;
    CXPButton m_btnBack;
};
