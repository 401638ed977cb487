/*
 * Passes the template number to CDialog and keeps it as m_nDialogID.
 */
#include "wizard/CNewWizPage.h"

CNewWizPage::CNewWizPage(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd), m_nDialogID(nIDTemplate) {}
