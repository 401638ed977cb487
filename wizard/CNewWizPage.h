#pragma once
// A page of a CNewWizDialog: a child dialog created the first time it is
// shown, then kept (hidden while other pages show) until the wizard goes.

#include "platform/ui/CDialog.h"

class CNewWizDialog;

class CNewWizPage : public CDialog {
public:
    CNewWizPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Once, right after the page window is created; FALSE stops the activation.
    virtual BOOL OnCreatePage() { return TRUE; }
    // Before the page window is destroyed.
    virtual void OnDestroyPage() {}
    // Before the page is hidden, before Finish and before destruction; FALSE keeps it.
    virtual BOOL OnKillActive() { return TRUE; }
    // After the page is shown.
    virtual void OnSetActive() {}
    // For every created page when the user cancels; FALSE keeps the wizard open.
    virtual BOOL OnQueryCancel() { return TRUE; }
    // 0: the previous page; -1: stay; another value: the dialog identifier of the page to show.
    virtual LRESULT OnWizardBack() { return 0; }
    // As OnWizardBack, with 0 meaning the next page.
    virtual LRESULT OnWizardNext() { return 0; }
    // For every created page by the Finish button; FALSE keeps the wizard open.
    virtual BOOL OnWizardFinish() { return TRUE; }

    CNewWizDialog* m_pWizard = nullptr;
    BOOL m_bCreated = FALSE;
    BOOL m_bActive = FALSE;
    UINT m_nDialogID;
};
