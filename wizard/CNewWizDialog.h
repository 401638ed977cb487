#pragma once
// A wizard: a dialog that shows one page (CNewWizPage) at a time at the place
// of its placeholder control, with Back, Next, Finish and Cancel buttons. The
// pages belong to the code that creates the wizard. DoModal returns
// ID_WIZFINISH after Finish and IDCANCEL after Cancel.

#include "platform/ui/CDialog.h"

#include <vector>

class CNewWizPage;

inline constexpr UINT ID_WIZBACK = 12323;
inline constexpr UINT ID_WIZNEXT = 12324;
inline constexpr UINT ID_WIZFINISH = 12325;

class CNewWizDialog : public CDialog {
public:
    CNewWizDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CNewWizDialog() override;

    // Appends a page shown from the dialog template `nDialogID`, which is also its identity here.
    void AddPage(CNewWizPage* pPage, UINT nDialogID);
    void SetPlaceholderID(int nPlaceholderID) { m_nPlaceholderID = nPlaceholderID; }

    BOOL ActivatePage(CNewWizPage* pPage);
    BOOL DeactivatePage();
    void DestroyPage(CNewWizPage* pPage);
    CNewWizPage* GetActivePage() const;
    CNewWizPage* GetFirstPage() const;
    CNewWizPage* GetLastPage() const;
    CNewWizPage* GetNextPage(const CNewWizPage* pPage) const;
    CNewWizPage* GetPrevPage(const CNewWizPage* pPage) const;
    CNewWizPage* FindPageByID(UINT nDialogID) const;
    int GetPageCount() const { return static_cast<int>(m_PageList.size()); }

    void EnableBack(BOOL bEnable);
    void EnableNext(BOOL bEnable);
    void EnableFinish(BOOL bEnable);

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    // Enter: Next while it is enabled, else Finish while it is enabled.
    void OnOK() override;
    virtual void OnWizardBack();
    virtual void OnWizardNext();
    virtual void OnWizardFinish();

    std::vector<CNewWizPage*> m_PageList;
    int m_nPlaceholderID = 0;

private:
    void EnableButton(UINT id, BOOL bEnable);
    // The page's controls come before the wizard's buttons when Tab moves the focus.
    void PutButtonsAfterPage(CNewWizPage* pPage);
    CNewWizPage* TargetOf(LRESULT result, CNewWizPage* pDefault) const;
};
