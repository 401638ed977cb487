/*
 * Builds the style sheet texts for the XP-style controls.
 */
#include "controls/XPStyle.h"

namespace lumora::controls {

QString XPButtonStyleSheet() {
    // Where rules of equal weight conflict, the later one wins, so their order matters: a focused
    // button keeps its blue edge under the mouse, and :disabled overrides the rest.
    return QStringLiteral(
        "QPushButton { border: 1px solid #003c74; border-radius: 3px; padding: 0px 4px; color: #000000;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.85 #ecebe6, stop:1 #d6d0c5); }"
        "QPushButton:hover { border: 1px solid #e59700; }"
        "QPushButton:focus { border: 1px solid #3d6fd6; }"
        "QPushButton:default { border: 2px solid #3d6fd6; }"
        "QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d6d0c5, stop:1 #f4f3ee); }"
        "QPushButton:disabled { border: 1px solid #c9c7ba; color: #aca899; background: #f5f4ea; }");
}

QString XPIndicatorStyleSheet(const char* widgetClass) {
    // "QCheckBox" gives "QCheckBox:hover { color: #000000; } QCheckBox:disabled { color: #aca899;
    // }".
    return QString::fromLatin1(widgetClass) + QStringLiteral(":hover { color: #000000; } ") + QString::fromLatin1(widgetClass) +
           QStringLiteral(":disabled { color: #aca899; }");
}

}  // namespace lumora::controls
