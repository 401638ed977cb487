/*
 * Shows one child page at a time inside a dialog and moves between pages in the order they were
 * added. A page's window is created when the page is first activated, hidden when it is left, and
 * destroyed with the wizard. The active page is recorded only in the pages' own m_bActive flags,
 * so at most one may be set. Pages can veto leaving, finishing and cancelling, and a veto leaves
 * the wizard where it is. The page pointers are not owned, and pages should be added before the
 * dialog opens, since OnInitDialog sets the buttons from their number.
 */
#include "wizard/CNewWizDialog.h"

#include "wizard/CNewWizPage.h"

#include <QPushButton>
#include <QWidget>

#include <algorithm>

CNewWizDialog::CNewWizDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

// Closing a window that is still open reaches the listed pages through raw pointers, so they have
// to be alive at that point.
CNewWizDialog::~CNewWizDialog() {
    DestroyWindow();
}

// Only notes the page and its id; the window comes later in ActivatePage. Ids should be unique, as
// FindPageByID returns the first match.
void CNewWizDialog::AddPage(CNewWizPage* pPage, UINT nDialogID) {
    if (!pPage) return;
    pPage->m_nDialogID = nDialogID;
    m_PageList.push_back(pPage);
}

CNewWizPage* CNewWizDialog::GetActivePage() const {
    const auto it = std::find_if(m_PageList.begin(), m_PageList.end(), [](const CNewWizPage* page) { return page->m_bActive; });
    return it == m_PageList.end() ? nullptr : *it;
}

CNewWizPage* CNewWizDialog::GetFirstPage() const { return m_PageList.empty() ? nullptr : m_PageList.front(); }
CNewWizPage* CNewWizDialog::GetLastPage() const { return m_PageList.empty() ? nullptr : m_PageList.back(); }

// With pages A and B, the page after A is B and after B there is none. An unknown or null page
// also gives null, and that test has to come first because it + 1 past the end is invalid.
CNewWizPage* CNewWizDialog::GetNextPage(const CNewWizPage* pPage) const {
    const auto it = std::find(m_PageList.begin(), m_PageList.end(), pPage);
    return it == m_PageList.end() || it + 1 == m_PageList.end() ? nullptr : *(it + 1);
}

CNewWizPage* CNewWizDialog::GetPrevPage(const CNewWizPage* pPage) const {
    const auto it = std::find(m_PageList.begin(), m_PageList.end(), pPage);
    return it == m_PageList.end() || it == m_PageList.begin() ? nullptr : *(it - 1);
}

CNewWizPage* CNewWizDialog::FindPageByID(UINT nDialogID) const {
    const auto it = std::find_if(m_PageList.begin(), m_PageList.end(),
                                 [nDialogID](const CNewWizPage* page) { return page->m_nDialogID == nDialogID; });
    return it == m_PageList.end() ? nullptr : *it;
}

// A button that the dialog template lacks is skipped.
void CNewWizDialog::EnableButton(UINT id, BOOL bEnable) {
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(bEnable);
}

void CNewWizDialog::EnableBack(BOOL bEnable) { EnableButton(ID_WIZBACK, bEnable); }
void CNewWizDialog::EnableNext(BOOL bEnable) { EnableButton(ID_WIZNEXT, bEnable); }
void CNewWizDialog::EnableFinish(BOOL bEnable) { EnableButton(ID_WIZFINISH, bEnable); }

BOOL CNewWizDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    DeactivatePage();
    EnableBack(FALSE);
    // With one page or none there is nowhere to go, so Finish is available at once and Next is
    // not.
    const bool single = m_PageList.size() < 2;
    EnableFinish(single ? TRUE : FALSE);
    EnableNext(single ? FALSE : TRUE);
    ActivatePage(GetFirstPage());
    return TRUE;
}

// Returns FALSE if the switch did not happen, and the callers then leave the buttons alone. The
// new page is created before the old one is asked to leave, so a failed creation keeps the current
// page on screen.
BOOL CNewWizDialog::ActivatePage(CNewWizPage* pPage) {
    if (!pPage) return FALSE;
    // The flag alone is not enough: a page that refused DestroyPage keeps m_bCreated although its
    // window went with the wizard's, and needs a new window on the next run.
    if (!pPage->m_bCreated || !pPage->GetSafeHwnd()) {
        if (!pPage->Create(pPage->m_nDialogID, this)) return FALSE;
        pPage->m_bCreated = TRUE;
        // Set before OnCreatePage, so the page can already reach its wizard there.
        pPage->m_pWizard = this;
        PutButtonsAfterPage(pPage);
        if (!pPage->OnCreatePage()) return FALSE;
    }
    if (!DeactivatePage()) return FALSE;
    CPoint position;
    if (const CWnd* placeholder = GetDlgItem(m_nPlaceholderID); placeholder && placeholder->GetSafeHwnd()) {
        const QPoint topLeft = placeholder->GetSafeHwnd()->geometry().topLeft();
        // Places the page two pixels inside the placeholder's corner: a placeholder at (10, 20)
        // puts it at (12, 22). SWP_NOSIZE below makes the zero width and height irrelevant.
        position = {topLeft.x() + 2, topLeft.y() + 2};
    }
    pPage->SetWindowPos(nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    pPage->EnableWindow(TRUE);
    pPage->ShowWindow(SW_SHOW);
    pPage->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    // The flag is set only after this call, so GetActivePage returns null while OnSetActive runs.
    pPage->OnSetActive();
    pPage->m_bActive = TRUE;
    return TRUE;
}

BOOL CNewWizDialog::DeactivatePage() {
    CNewWizPage* active = GetActivePage();
    // Having no active page counts as success, which lets the first page be activated.
    if (!active) return TRUE;
    if (!active->OnKillActive()) return FALSE;
    active->ShowWindow(SW_HIDE);
    active->m_bActive = FALSE;
    return TRUE;
}

void CNewWizDialog::DestroyPage(CNewWizPage* pPage) {
    if (!pPage || !pPage->m_bCreated) return;
    // A refusal leaves the window and both flags untouched; OnDestroy deals with what remains.
    if (!pPage->OnKillActive()) return;
    // Runs while the page still has its window, so it can still read its controls.
    pPage->OnDestroyPage();
    pPage->DestroyWindow();
    pPage->m_bCreated = FALSE;
    pPage->m_bActive = FALSE;
}

void CNewWizDialog::OnDestroy() {
    for (CNewWizPage* page : m_PageList) DestroyPage(page);
    // A page that refused to go loses its window with the wizard's all the same.
    for (CNewWizPage* page : m_PageList) page->m_bActive = FALSE;
    CDialog::OnDestroy();
}

// A page's answer of 0 means the neighbour, any other value the id of the page to jump to. The
// callers have already handled -1, which means stay. An id that is not in the list gives null, and
// the wizard stays too.
CNewWizPage* CNewWizDialog::TargetOf(LRESULT result, CNewWizPage* pDefault) const {
    return result == 0 ? pDefault : FindPageByID(static_cast<UINT>(result));
}

void CNewWizDialog::OnWizardBack() {
    CNewWizPage* active = GetActivePage();
    if (!active) return;
    const LRESULT result = active->OnWizardBack();
    if (result == -1) return;
    CNewWizPage* target = TargetOf(result, GetPrevPage(active));
    if (!target || !ActivatePage(target)) return;
    // In a two-page wizard, going back from the second page turns Back and Finish off and Next on.
    if (target == GetFirstPage()) {
        EnableBack(FALSE);
        EnableFinish(FALSE);
    }
    EnableNext(TRUE);
}

void CNewWizDialog::OnWizardNext() {
    CNewWizPage* active = GetActivePage();
    if (!active) return;
    const LRESULT result = active->OnWizardNext();
    if (result == -1) return;
    CNewWizPage* target = TargetOf(result, GetNextPage(active));
    if (!target || !ActivatePage(target)) return;
    // The mirror case: reaching the last page turns Next off and Finish on, while Back is enabled
    // after any step forward.
    if (target == GetLastPage()) {
        EnableNext(FALSE);
        EnableFinish(TRUE);
    }
    EnableBack(TRUE);
}

void CNewWizDialog::OnWizardFinish() {
    // The active page has to agree to be left before any page stores its result.
    if (CNewWizPage* active = GetActivePage(); active && !active->OnKillActive()) return;
    for (CNewWizPage* page : m_PageList) {
        // Pages never visited have no window and are skipped. A refusal stops the loop and keeps
        // the wizard open, but pages earlier in the list have already run their OnWizardFinish.
        if (page->m_bCreated && !page->OnWizardFinish()) return;
    }
    if (!UpdateData(TRUE)) return;
    EndDialog(static_cast<int>(ID_WIZFINISH));
}

void CNewWizDialog::OnCancel() {
    for (CNewWizPage* page : m_PageList) {
        // One refusal from a page that has been created is enough to keep the wizard open.
        if (page->m_bCreated && !page->OnQueryCancel()) return;
    }
    EndDialog(IDCANCEL);
}

// Takes the step the buttons allow, Next before Finish, instead of closing with IDOK. If neither
// is enabled nothing happens.
void CNewWizDialog::OnOK() {
    const CWnd* next = GetDlgItem(static_cast<int>(ID_WIZNEXT));
    const CWnd* finish = GetDlgItem(static_cast<int>(ID_WIZFINISH));
    if (next && next->IsWindowEnabled()) {
        OnWizardNext();
    } else if (finish && finish->IsWindowEnabled()) {
        OnWizardFinish();
    }
}

BOOL CNewWizDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case ID_WIZBACK:
            OnWizardBack();
            return TRUE;
        case ID_WIZNEXT:
            OnWizardNext();
            return TRUE;
        case ID_WIZFINISH:
            OnWizardFinish();
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

// Continues the tab order from the page's last focusable control to the wizard's buttons. Called
// for each new page, since its controls are created after the buttons.
void CNewWizDialog::PutButtonsAfterPage(CNewWizPage* pPage) {
    QWidget* wizard = GetSafeHwnd();
    QWidget* page = pPage->GetSafeHwnd();
    if (!wizard || !page) return;
    QWidget* last = nullptr;
    for (QWidget* control : page->findChildren<QWidget*>()) {
        if (control->focusPolicy() & Qt::TabFocus) last = control;
    }
    if (!last) return;
    // Direct children only, so push buttons inside a page are not pulled into the wizard's button
    // row.
    for (QPushButton* button : wizard->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        QWidget::setTabOrder(last, button);
        // Each button becomes the anchor for the next, which chains them in child order.
        last = button;
    }
}
