#include "platform/ui/CDialog.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace lumora::ui {

// The top-level window of a dialog: keys and the close box go to the dialog's
// window procedure as the Windows dialog manager sends them.
class DialogWidget : public QDialog {
public:
    DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_pOwner(owner) {}
    void Release() { m_pOwner = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (m_pOwner && plain && event->key() == Qt::Key_Escape) {
            m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        if (m_pOwner && plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            PressDefault();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (m_pOwner) m_pOwner->SendMessage(WM_CLOSE, 0, 0);
    }

    void reject() override {
        if (m_pOwner) m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

private:
    void PressDefault() {
        if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()); focused && isAncestorOf(focused)) {
            if (focused->isEnabled()) focused->click();
            return;
        }
        const int id = m_pOwner->GetDefID();
        if (const auto* button = findChild<QPushButton*>(QString::number(id)); button && !button->isEnabled()) return;
        m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }

    CDialog* m_pOwner;
};

}  // namespace lumora::ui

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate) {
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() {
    DestroyWindow();
}

BOOL CDialog::CreateDialogWindow(QWidget* parent, bool child) {
    const lumora::ui::DialogTemplate* dialogTemplate = lumora::ui::FindDialogTemplate(m_nIDTemplate);
    if (!dialogTemplate || !qobject_cast<QApplication*>(QCoreApplication::instance())) return FALSE;
    m_font = lumora::ui::DialogFont(dialogTemplate->strFontFace, dialogTemplate->nFontPointSize);
    const lumora::ui::DialogUnits units(m_font);
    QWidget* widget = nullptr;
    if (child) {
        widget = new QWidget(parent);
        widget->hide();
        widget->resize(units.X(dialogTemplate->cx), units.Y(dialogTemplate->cy));
    } else {
        m_pDialogWidget = new lumora::ui::DialogWidget(this, parent);
        widget = m_pDialogWidget;
        Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (dialogTemplate->bSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        widget->setWindowFlags(flags);
        widget->setWindowTitle(lumora::ui::ToQString(dialogTemplate->strCaption));
        widget->setFixedSize(units.X(dialogTemplate->cx), units.Y(dialogTemplate->cy));
    }
    widget->setFont(m_font);
    // Dialogs are named apart from controls, whose identifiers may take the same numbers.
    widget->setObjectName(QStringLiteral("dialog-%1").arg(m_nIDTemplate));
    AdoptWidget(widget);
    CreateControls(*dialogTemplate, units);
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    if (GetSafeHwnd()) return -1;
    QWidget* parent = m_pParentWnd && m_pParentWnd->GetSafeHwnd() ? m_pParentWnd->GetSafeHwnd()->window() : nullptr;
    if (!CreateDialogWindow(parent, false)) return -1;
    m_bModal = true;
    m_bEnded = false;
    m_nModalResult = IDCANCEL;
    m_pDialogWidget->setWindowModality(Qt::ApplicationModal);
    SendMessage(WM_INITDIALOG, 0, 0);
    if (!m_bEnded && m_pDialogWidget) m_pDialogWidget->exec();
    m_bModal = false;
    const int result = m_nModalResult;
    DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    if (GetSafeHwnd() || !pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    if (!CreateDialogWindow(pParentWnd->GetSafeHwnd(), true)) return FALSE;
    SendMessage(WM_INITDIALOG, 0, 0);
    return TRUE;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_bEnded = true;
    if (m_pDialogWidget && m_bModal) {
        m_pDialogWidget->done(result);
    } else {
        ShowWindow(SW_HIDE);
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog();
    if (message == DM_GETDEFID) return GetDefID();
    if (message == WM_DESTROY && m_pDialogWidget) {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        m_pDialogWidget->Release();
        m_pDialogWidget = nullptr;
        return result;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Failed() ? FALSE : TRUE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return FALSE;
    }
}

int CDialog::GetDefID() const {
    if (const lumora::ui::DialogTemplate* dialogTemplate = lumora::ui::FindDialogTemplate(m_nIDTemplate)) {
        for (const lumora::ui::ControlTemplate& control : dialogTemplate->controls) {
            if (control.kind == lumora::ui::ControlKind::DefPushButton) return control.nID;
        }
    }
    return IDOK;
}

CRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    return lumora::ui::DialogUnits(m_font).Map(x, y, cx, cy);
}

void CDialog::MapDialogRect(CRect* rect) const {
    if (!rect) return;
    const lumora::ui::DialogUnits units(m_font);
    *rect = CRect(units.X(rect->left), units.Y(rect->top), units.X(rect->right), units.Y(rect->bottom));
}
