/*
 * Moves the split choice between two globals and the page's controls. OnInitDialog fills the
 * controls from the globals, and only OnWizardFinish writes back, so a cancelled wizard leaves
 * both as they were. The index of a radio button in kModeButtons is its mode value.
 */
#include "wordimport/CDlgImportDocWizard1.h"

#include "platform/ui/CDataExchange.h"
#include "wordimport/CVelWordHelper.h"
#include "wordimport/WordImportDialogResources.h"

using namespace lumora::wordimport;

namespace {

constexpr int kDeepestOutlineLevel = 9;

// The radio button of each split mode, in mode order.
constexpr int kModeButtons[] = {IDC_MODE_OUTLINE, IDC_MODE_PAGE, IDC_MODE_CONTINUOUS};

}  // namespace

CDlgImportDocWizard1::CDlgImportDocWizard1(CWnd* pParentWnd) : CNewWizPage(IDD_IMPORT_DOC_WIZARD1, pParentWnd) {
    // All three buttons are mapped, since choosing one mode must disable the level controls just
    // as another enables them.
    for (const int id : kModeButtons) MapCommand(static_cast<UINT>(id), [this] { EnableOutlineLevel(); });
}

void CDlgImportDocWizard1::DoDataExchange(CDataExchange* pDX) {
    CNewWizPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODE_OUTLINE, m_radioOutline);
    DDX_Control(pDX, IDC_MODE_PAGE, m_radioPage);
    DDX_Control(pDX, IDC_MODE_CONTINUOUS, m_radioContinuous);
    DDX_Control(pDX, IDC_OUTLINE_LEVEL_SPIN, m_spinOutlineLevel);
    DDX_Text(pDX, IDC_OUTLINE_LEVEL, m_nOutlineLevel);
}

BOOL CDlgImportDocWizard1::OnInitDialog() {
    CNewWizPage::OnInitDialog();
    // A value outside the three modes leaves the radio buttons as the template made them.
    if (g_nSplitMode >= SPLIT_BY_OUTLINE && g_nSplitMode <= SPLIT_CONTINUOUS) {
        for (int mode = SPLIT_BY_OUTLINE; mode <= SPLIT_CONTINUOUS; ++mode)
            CheckDlgButton(kModeButtons[mode], mode == g_nSplitMode ? BST_CHECKED : BST_UNCHECKED);
    }
    // The range goes first, because a spin button keeps its position within its range.
    m_spinOutlineLevel.SetRange32(1, kDeepestOutlineLevel);
    m_spinOutlineLevel.SetPos32(g_nOutlineLevel);
    // Reads the radio buttons, so it has to follow the checks above.
    EnableOutlineLevel();
    return TRUE;
}

void CDlgImportDocWizard1::OnSetActive() {
    CNewWizPage::OnSetActive();
    CButton* focus = &m_radioOutline;
    for (CButton* radio : {&m_radioPage, &m_radioContinuous})
        if (radio->GetCheck() == BST_CHECKED) focus = radio;
    focus->SetFocus();
}

BOOL CDlgImportDocWizard1::OnWizardFinish() {
    // The level is stored for the outline mode alone; with no button checked, both globals keep
    // their values.
    if (m_radioOutline.GetCheck() == BST_CHECKED) {
        g_nSplitMode = SPLIT_BY_OUTLINE;
        g_nOutlineLevel = m_spinOutlineLevel.GetPos32();
    } else if (m_radioPage.GetCheck() == BST_CHECKED) {
        g_nSplitMode = SPLIT_BY_PAGE;
    } else if (m_radioContinuous.GetCheck() == BST_CHECKED) {
        g_nSplitMode = SPLIT_CONTINUOUS;
    }
    return TRUE;
}

void CDlgImportDocWizard1::EnableOutlineLevel() {
    // Asks about the other two modes rather than the outline, so that the level stays usable while
    // nothing is chosen.
    const BOOL enable = m_radioPage.GetCheck() != BST_CHECKED && m_radioContinuous.GetCheck() != BST_CHECKED;
    for (const int id : {IDC_OUTLINE_LEVEL_LABEL, IDC_OUTLINE_LEVEL, IDC_OUTLINE_LEVEL_SPIN}) {
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
    }
}
