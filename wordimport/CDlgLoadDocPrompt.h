#pragma once
// The prompt that stays on screen while the worker starts Word and opens the
// document. It starts the worker once its window is up and ends only on the
// worker's WM_LOAD_DOC_FINISHED: Enter, Escape and the close box do nothing.

#include "platform/ui/CDialog.h"

class CVelWordHelper;

class CDlgLoadDocPrompt : public CDialog {
public:
    explicit CDlgLoadDocPrompt(CVelWordHelper* pWordHelper, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override {}
    void OnCancel() override {}

private:
    CVelWordHelper* m_pWordHelper;
};
