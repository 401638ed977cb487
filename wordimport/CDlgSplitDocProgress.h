#pragma once
// The progress dialog of a split. Once its window is up it releases the
// worker, shows each text the worker sends until WM_SPLIT_DOC_FINISHED, and
// ends only on that message: Enter, Escape and the close box do nothing.

#include "platform/ui/CDialog.h"

class CVelWordHelper;

class CDlgSplitDocProgress : public CDialog {
public:
    explicit CDlgSplitDocProgress(CVelWordHelper* pWordHelper, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // From any thread: the text of control 1002, shown before this returns.
    void ShowPromptText(const CString& text);

protected:
    void OnOK() override {}
    void OnCancel() override {}

private:
    // On the dialog's thread. A line too wide for the control is shortened in
    // the middle when it is a path; the full text stays in the tooltip.
    void SetPromptText(const CString& text);

    CVelWordHelper* m_pWordHelper;
};
