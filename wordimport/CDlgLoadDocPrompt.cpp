/*
 * Starts the loading worker from OnInitDialog and closes when its finish message arrives. The
 * handler is mapped in the constructor, before the worker can post.
 */
#include "wordimport/CDlgLoadDocPrompt.h"

#include "wordimport/CVelWordHelper.h"
#include "wordimport/WordImportDialogResources.h"

using namespace lumora::wordimport;

CDlgLoadDocPrompt::CDlgLoadDocPrompt(CVelWordHelper* pWordHelper, CWnd* pParentWnd)
    : CDialog(IDD_LOAD_DOC_PROMPT, pParentWnd), m_pWordHelper(pWordHelper) {
    MapMessage(WM_LOAD_DOC_FINISHED, [this](WPARAM, LPARAM) {
        // IDOK means only that loading has ended; the helper's m_bDocumentOpened tells whether it
        // worked.
        EndDialog(IDOK);
        return LRESULT{0};
    });
}

BOOL CDlgLoadDocPrompt::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT_TEXT, u"Loading and analyzing the word document, please wait...");
    // The worker starts only now, so that the window it posts to exists.
    if (m_pWordHelper) m_pWordHelper->StartLoadDocThread();
    return TRUE;
}
