#pragma once
// The page of the Word import wizard: how the document is split (outline,
// page or one continuous file) and, for the outline, the deepest heading
// level that becomes a topic. It opens with g_nSplitMode and g_nOutlineLevel
// and stores the choice there on Finish.

#include "controls/CXPRadio.h"
#include "platform/ui/StandardControls.h"
#include "wizard/CNewWizPage.h"

class CDlgImportDocWizard1 : public CNewWizPage {
public:
    explicit CDlgImportDocWizard1(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // The chosen mode's radio button takes the focus, so that Enter finishes
    // (the wizard's buttons, created before the page, would have it first).
    void OnSetActive() override;
    BOOL OnWizardFinish() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The level controls take input only while the outline mode (or no mode) is chosen.
    void EnableOutlineLevel();

    CXPRadio m_radioOutline;
    CXPRadio m_radioPage;
    CXPRadio m_radioContinuous;
    CSpinButtonCtrl m_spinOutlineLevel;
    int m_nOutlineLevel = 1;
};
