/*
 * Lets the user choose one of three ways to split a document and, for the first of them, a heading
 * level. The registrar supplies the template that the constructor names by its ID. OnInitDialog
 * fills the controls, and OnOK copies them back and checks them before the dialog closes. Callers
 * read the two public members after DoModal returns IDOK.
 */
#include "app/workbench/CDlgImportMode.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/StandardControls.h"

#include <algorithm>

namespace {

using lumora::ui::ControlKind;

const lumora::ui::DialogTemplateRegistrar g_template{{
    IDD_IMPORT_MODE, u"Import Word Document", 190, 78, u"Verdana", 8, false, true,
    {
        {-1, ControlKind::Static, u"Cut the document into topics:", 7, 9, 100, 9},
        {IDC_IMPORT_MODE, ControlKind::DropDownList, u"", 110, 7, 73, 60},
        {-1, ControlKind::Static, u"Deepest heading level (1-9):", 7, 27, 100, 9},
        {IDC_IMPORT_LEVEL, ControlKind::NumberEdit, u"", 110, 25, 40, 12},
        {IDC_IMPORT_LEVEL_SPIN, ControlKind::UpDown, u"", 150, 25, 10, 12},
        {IDOK, ControlKind::DefPushButton, u"Import", 79, 57, 50, 14},
        {IDCANCEL, ControlKind::PushButton, u"Cancel", 133, 57, 50, 14},
    },
}};

}  // namespace

CDlgImportMode::CDlgImportMode(CWnd* pParent) : CDialog(IDD_IMPORT_MODE, pParent) {
    MapCommand(IDC_IMPORT_MODE, [this] { EnableLevel(); });
}

BOOL CDlgImportMode::OnInitDialog() {
    auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_IMPORT_MODE));
    // The row order is the value: the index 0, 1 or 2 ends up in m_nSplitMode.
    mode->AddString(u"By headings");
    mode->AddString(u"By pages");
    mode->AddString(u"As one file");
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_IMPORT_LEVEL_SPIN))->SetRange32(1, 9);
    // As in MFC, the base call moves the members into the controls, so the rows must exist before
    // it can select one.
    CDialog::OnInitDialog();
    EnableLevel();
    return TRUE;
}

void CDlgImportMode::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, IDC_IMPORT_MODE, m_nSplitMode);
    DDX_Text(pDX, IDC_IMPORT_LEVEL, m_nOutlineLevel);
}

void CDlgImportMode::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The spin range does not stop a typed 0 or 12.
    if (m_nOutlineLevel < 1 || m_nOutlineLevel > 9) {
        MessageBox(u"The heading level is a number from 1 to 9.", CString(), MB_OK | MB_ICONWARNING);
        return;
    }
    // No selection arrives as -1 and becomes 0, by headings; EnableLevel treats it the same way.
    m_nSplitMode = std::clamp(m_nSplitMode, 0, 2);
    CDialog::OnOK();
}

void CDlgImportMode::EnableLevel() {
    const auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_IMPORT_MODE));
    const BOOL byHeadings = mode && mode->GetCurSel() <= 0;
    GetDlgItem(IDC_IMPORT_LEVEL)->EnableWindow(byHeadings);
    GetDlgItem(IDC_IMPORT_LEVEL_SPIN)->EnableWindow(byHeadings);
}
