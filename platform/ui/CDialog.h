#pragma once
// A dialog from a registered template: modal (DoModal returns the code given
// to EndDialog) or as a child window (Create, for wizard pages).
//
// Keys: Escape sends the IDCANCEL command and Enter the default button's
// command (the pressed button when one has the focus), as the Windows dialog
// manager does; the close box sends WM_CLOSE, which sends IDCANCEL. A dialog
// refuses any of them by handling the command or message itself.

#include "platform/ui/CWnd.h"

#include <QFont>

#include <memory>

class CDataExchange;
class QDialog;

namespace lumora::ui {
class DialogWidget;
}

class CDialog : public CWnd {
public:
    CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // -1 when the template is missing or there is no application object.
    virtual INT_PTR DoModal();
    // Creates the dialog as a child window of the parent (hidden) and
    // initialises it; FALSE when the template or the parent is missing.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    // FALSE when a DDX check failed (it has then told the user).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    UINT GetTemplateID() const { return m_nIDTemplate; }
    // The identifier that Enter presses (DM_GETDEFID): the template's default push button, else IDOK.
    int GetDefID() const;
    const QFont& GetDialogFont() const { return m_font; }
    // Dialog units of this dialog's font to pixels.
    CRect MapDialogRect(int x, int y, int cx, int cy) const;
    void MapDialogRect(CRect* rect) const;
    BOOL IsModal() const { return m_bModal; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate;

private:
    BOOL CreateDialogWindow(QWidget* parent, bool child);

    QFont m_font;
    int m_nModalResult = -1;
    bool m_bModal = false;
    bool m_bEnded = false;
    lumora::ui::DialogWidget* m_pDialogWidget = nullptr;
};
