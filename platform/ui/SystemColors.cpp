#include "platform/ui/UiTypes.h"

#include <QApplication>
#include <QPalette>

COLORREF GetSysColor(int index) {
    const QPalette palette = QApplication::palette();
    QColor colour;
    switch (index) {
        case COLOR_WINDOW: colour = palette.color(QPalette::Base); break;
        case COLOR_WINDOWTEXT: colour = palette.color(QPalette::WindowText); break;
        case COLOR_BTNFACE: colour = palette.color(QPalette::Button); break;
        default: colour = palette.color(QPalette::Window); break;
    }
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}
