/*
 * Gives a QLabel word wrap, a 3-pixel margin and colours set through a style sheet. Colours chosen
 * before the widget exists are stored and applied when it is attached; if none was chosen, no
 * style sheet is set.
 */
#include "controls/CLabel.h"

#include <QColor>
#include <QLabel>

namespace {

QString CssColour(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)).name();
}

}  // namespace

void CLabel::PreSubclassWindow() {
    if (auto* label = qobject_cast<QLabel*>(GetSafeHwnd())) {
        label->setWordWrap(true);
        label->setMargin(3);
    }
    if (m_bColoured) ApplyColours();
}

CLabel& CLabel::SetText(const CString& text) {
    SetWindowText(text);
    return *this;
}

CLabel& CLabel::SetTextColor(COLORREF colour) {
    m_crText = colour;
    m_bColoured = true;
    ApplyColours();
    return *this;
}

CLabel& CLabel::SetBkColor(COLORREF colour) {
    m_crBackground = colour;
    m_bColoured = true;
    ApplyColours();
    return *this;
}

void CLabel::ApplyColours() {
    if (QWidget* widget = GetSafeHwnd()) {
        // Both colours go into the sheet, so setting one also applies the stored value of the
        // other.
        widget->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; }")
                                  .arg(CssColour(m_crText), CssColour(m_crBackground)));
    }
}
