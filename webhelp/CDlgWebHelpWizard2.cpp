/*
 * Two tables drive the page: one ties each check box to an int setting and its dependent edits,
 * the other ties each edit to a text setting. OnInitDialog copies the settings into the controls,
 * OnCheckBox keeps the edits enabled or greyed while the page is open, and OnWizardFinish copies
 * everything back. The settings object is held by pointer and stays unchanged until that last
 * step.
 */
#include "webhelp/CDlgWebHelpWizard2.h"

#include "platform/ui/CDataExchange.h"
#include "webhelp/WebHelpDialogResources.h"

#include <vector>

namespace {

using namespace lumora::webhelp;

constexpr std::pair<unsigned, int> kTexts[] = {
    {671, 25028}, {672, 25035}, {673, 25036}, {674, 25034}, {675, 25029}, {676, 25032},
    {677, 25033}, {676, IDC_SHOW_INDEX}, {677, IDC_SHOW_SEARCH}, {678, IDC_SHOW_HOME}, {679, IDC_SHOW_PRINT}, {680, IDC_SHOW_PREV},
    {681, IDC_SHOW_NEXT}, {678, 25040}, {679, 25037}, {680, 25039}, {681, 25038},
};

// A check box, the setting it shows and the edits that belong to it.
struct ButtonSwitch {
    int nCheckID;
    int tagWebHelpSettings::*pSwitch;
    std::vector<int> edits;
};

// The order matters: DoDataExchange binds entry i to m_chkButtons[i], which has room for six, so a
// seventh entry needs a larger array.
const std::vector<ButtonSwitch>& Switches() {
    static const std::vector<ButtonSwitch> switches = {
        {IDC_SHOW_INDEX, &tagWebHelpSettings::bIndex, {IDC_INDEX_CAPTION}},
        {IDC_SHOW_SEARCH, &tagWebHelpSettings::bSearch, {IDC_SEARCH_CAPTION}},
        {IDC_SHOW_HOME, &tagWebHelpSettings::bHome, {IDC_HOME_TIP, IDC_HOME_URL}},
        {IDC_SHOW_PRINT, &tagWebHelpSettings::bPrint, {IDC_PRINT_TIP}},
        {IDC_SHOW_PREV, &tagWebHelpSettings::bPrev, {IDC_PREV_TIP}},
        {IDC_SHOW_NEXT, &tagWebHelpSettings::bNext, {IDC_NEXT_TIP}},
    };
    return switches;
}

// Each edit and the text setting it shows.
const std::pair<int, CString tagWebHelpSettings::*> kEdits[] = {
    {IDC_HOME_URL, &tagWebHelpSettings::strHomeURL},
    {IDC_HOME_TIP, &tagWebHelpSettings::strHomeTip},
    {IDC_PRINT_TIP, &tagWebHelpSettings::strPrintTip},
    {IDC_PREV_TIP, &tagWebHelpSettings::strPrevTip},
    {IDC_NEXT_TIP, &tagWebHelpSettings::strNextTip},
    {IDC_CONTENTS_CAPTION, &tagWebHelpSettings::strContentsCaption},
    {IDC_INDEX_CAPTION, &tagWebHelpSettings::strIndexCaption},
    {IDC_SEARCH_CAPTION, &tagWebHelpSettings::strSearchCaption},
};

}  // namespace

CDlgWebHelpWizard2::CDlgWebHelpWizard2(tagWebHelpSettings* pSettings, CWnd* pParentWnd)
    : CNewWizPage(IDD_WEBHELP_WIZARD2, pParentWnd), m_pSettings(pSettings) {
    for (const ButtonSwitch& button : Switches()) {
        const int id = button.nCheckID;
        // The id is captured by value because the handler runs long after this loop has ended.
        MapCommand(static_cast<UINT>(id), [this, id] { OnCheckBox(id); });
    }
}

void CDlgWebHelpWizard2::DoDataExchange(CDataExchange* pDX) {
    CNewWizPage::DoDataExchange(pDX);
    for (size_t i = 0; i < Switches().size(); ++i) DDX_Control(pDX, Switches()[i].nCheckID, m_chkButtons[i]);
}

BOOL CDlgWebHelpWizard2::OnInitDialog() {
    CNewWizPage::OnInitDialog();
    SetTextsFromEntries(*this, kTexts);
    const tagWebHelpSettings& settings = *m_pSettings;
    for (const auto& [id, text] : kEdits) SetDlgItemText(id, settings.*text);
    for (const ButtonSwitch& button : Switches()) {
        CheckDlgButton(button.nCheckID, settings.*button.pSwitch ? BST_CHECKED : BST_UNCHECKED);
        // Setting a check from code sends no click, so the handler is called directly, after the
        // check it reads is set. With bHome 0, both the Home tip and the Home address start
        // disabled.
        OnCheckBox(button.nCheckID);
    }
    return TRUE;
}

void CDlgWebHelpWizard2::OnCheckBox(int id) {
    const BOOL checked = IsDlgButtonChecked(id) == BST_CHECKED;
    for (const ButtonSwitch& button : Switches()) {
        if (button.nCheckID != id) continue;
        for (const int edit : button.edits) {
            if (CWnd* control = GetDlgItem(edit)) control->EnableWindow(checked);
        }
    }
}

BOOL CDlgWebHelpWizard2::OnWizardFinish() {
    tagWebHelpSettings& settings = *m_pSettings;
    // Disabled edits are read too, so a caption survives its box being unticked: with Search off,
    // bSearch becomes 0 but strSearchCaption keeps the edit's text.
    for (const auto& [id, text] : kEdits) GetDlgItemText(id, settings.*text);
    for (const ButtonSwitch& button : Switches()) {
        settings.*button.pSwitch = IsDlgButtonChecked(button.nCheckID) == BST_CHECKED ? 1 : 0;
    }
    return TRUE;
}
