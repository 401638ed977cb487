/*
 * Binds the import wizard's five buttons to their CXPButton members and tells the base wizard
 * which control marks the place of the page.
 */
#include "wordimport/CDlgImportDocWizard.h"

#include "platform/ui/CDataExchange.h"
#include "wordimport/WordImportDialogResources.h"

using namespace lumora::wordimport;

CDlgImportDocWizard::CDlgImportDocWizard(CWnd* pParentWnd) : CNewWizDialog(IDD_IMPORT_DOC_WIZARD, pParentWnd) {}

void CDlgImportDocWizard::DoDataExchange(CDataExchange* pDX) {
    CNewWizDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WIZARD_HELP, m_btnHelp);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, static_cast<int>(ID_WIZNEXT), m_btnNext);
    DDX_Control(pDX, static_cast<int>(ID_WIZFINISH), m_btnFinish);
    DDX_Control(pDX, static_cast<int>(ID_WIZBACK), m_btnBack);
}

BOOL CDlgImportDocWizard::OnInitDialog() {
    // Goes ahead of the base initialisation, so that the place is known when the page is shown.
    SetPlaceholderID(IDC_PLACEHOLDER);
    CNewWizDialog::OnInitDialog();
    return TRUE;
}
