/*
 * Gives each button its style sheet when it is bound; the widget must already be attached.
 */
#include "controls/CXPButton.h"
#include "controls/CXPCheck.h"
#include "controls/CXPRadio.h"
#include "controls/XPStyle.h"

#include <QWidget>

void CXPButton::PreSubclassWindow() {
    GetSafeHwnd()->setStyleSheet(lumora::controls::XPButtonStyleSheet());
    // Has Qt repaint as the mouse enters or leaves, for the :hover rule.
    GetSafeHwnd()->setAttribute(Qt::WA_Hover);
}

void CXPCheck::PreSubclassWindow() {
    GetSafeHwnd()->setStyleSheet(lumora::controls::XPIndicatorStyleSheet("QCheckBox"));
}

void CXPRadio::PreSubclassWindow() {
    GetSafeHwnd()->setStyleSheet(lumora::controls::XPIndicatorStyleSheet("QRadioButton"));
}
