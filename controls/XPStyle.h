#pragma once
// The look the kit's XP-style controls share (internal to the kit).

#include <QString>

namespace lumora::controls {

// Style sheet of a flat push button: rounded blue-grey border, light gradient,
// orange edge under the mouse, grey when disabled.
QString XPButtonStyleSheet();
// Style sheet of check boxes and radio buttons: the same colours on the indicator's hover.
QString XPIndicatorStyleSheet(const char* widgetClass);

}  // namespace lumora::controls
