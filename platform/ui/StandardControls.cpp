#include "platform/ui/StandardControls.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

template <typename Widget>
Widget* As(const CWnd* window) {
    return qobject_cast<Widget*>(window->GetSafeHwnd());
}

}  // namespace

void CButton::SetCheck(int check) {
    if (auto* button = As<QAbstractButton>(this)) button->setChecked(check != 0);
}

int CButton::GetCheck() const {
    const auto* button = As<QAbstractButton>(this);
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetDefault(BOOL isDefault) {
    if (auto* button = As<QPushButton>(this)) button->setDefault(isDefault != FALSE);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    if (auto* edit = As<QLineEdit>(this)) {
        const int length = static_cast<int>(edit->text().size());
        const int from = std::clamp(start < 0 ? length : start, 0, length);
        const int to = std::clamp(end < 0 ? length : end, 0, length);
        edit->setSelection(from, to - from);
        return;
    }
    if (auto* area = As<QPlainTextEdit>(this)) {
        QTextCursor cursor = area->textCursor();
        const int length = area->document()->characterCount() - 1;
        cursor.setPosition(std::clamp(start < 0 ? length : start, 0, length));
        cursor.setPosition(std::clamp(end < 0 ? length : end, 0, length), QTextCursor::KeepAnchor);
        area->setTextCursor(cursor);
        if (!noScroll) area->ensureCursorVisible();
    }
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (const auto* edit = As<QLineEdit>(this)) {
        start = edit->hasSelectedText() ? static_cast<int>(edit->selectionStart()) : static_cast<int>(edit->cursorPosition());
        end = edit->hasSelectedText() ? static_cast<int>(edit->selectionEnd()) : start;
    } else if (const auto* area = As<QPlainTextEdit>(this)) {
        const QTextCursor cursor = area->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
}

void CEdit::ReplaceSel(const CString& text, BOOL) {
    // Windows edits break lines at CR LF; a lone CR or LF shows as one break too.
    QString value = lumora::ui::ToQString(text);
    if (auto* edit = As<QLineEdit>(this)) {
        edit->insert(value);
        return;
    }
    if (auto* area = As<QPlainTextEdit>(this)) {
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QTextCursor cursor = area->textCursor();
        cursor.insertText(value);
        area->setTextCursor(cursor);
        area->ensureCursorVisible();
    }
}

void CEdit::SetReadOnly(BOOL readOnly) {
    if (auto* edit = As<QLineEdit>(this)) edit->setReadOnly(readOnly != FALSE);
    if (auto* area = As<QPlainTextEdit>(this)) area->setReadOnly(readOnly != FALSE);
}

int CEdit::GetLineCount() const {
    if (const auto* area = As<QPlainTextEdit>(this)) return area->document()->blockCount();
    return GetSafeHwnd() ? 1 : 0;
}

int CComboBox::AddString(const CString& text) {
    auto* combo = As<QComboBox>(this);
    if (!combo) return CB_ERR;
    combo->addItem(lumora::ui::ToQString(text));
    return combo->count() - 1;
}

int CComboBox::GetCount() const {
    const auto* combo = As<QComboBox>(this);
    return combo ? combo->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
    const auto* combo = As<QComboBox>(this);
    return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    auto* combo = As<QComboBox>(this);
    if (!combo) return CB_ERR;
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(index);
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const {
    const auto* combo = As<QComboBox>(this);
    text = combo && index >= 0 && index < combo->count() ? lumora::ui::FromQString(combo->itemText(index)) : CString();
}

void CComboBox::ResetContent() {
    if (auto* combo = As<QComboBox>(this)) combo->clear();
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (auto* upDown = dynamic_cast<lumora::ui::UpDownWidget*>(GetSafeHwnd())) upDown->SetRange(lower, upper);
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    lower = upper = 0;
    if (const auto* upDown = dynamic_cast<const lumora::ui::UpDownWidget*>(GetSafeHwnd())) {
        lower = upDown->Lower();
        upper = upDown->Upper();
    }
}

int CSpinButtonCtrl::SetPos(int pos) {
    auto* upDown = dynamic_cast<lumora::ui::UpDownWidget*>(GetSafeHwnd());
    return upDown ? upDown->SetPos(pos) : 0;
}

int CSpinButtonCtrl::GetPos() const {
    const auto* upDown = dynamic_cast<const lumora::ui::UpDownWidget*>(GetSafeHwnd());
    return upDown ? upDown->Pos() : 0;
}
