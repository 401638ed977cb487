#pragma once
// Bitmaps and icons among a module's embedded resources (types "BITMAP" and
// "ICON", named by their decimal identifier; PNG or BMP bytes).

#include "platform/core/CString.h"
#include "platform/ui/UiTypes.h"

#include <QIcon>
#include <QPixmap>

namespace lumora::ui {

// A null pixmap when the module has no such bitmap.
QPixmap LoadBitmapResource(const WCHAR* module, UINT id);
// "MODULE/ID", the form a picture control of a dialog template names its bitmap by.
QPixmap LoadBitmapResource(const CString& moduleAndId);
// Null when the module has no such icon. The icon lives as long as the process.
HICON LoadIconResource(const WCHAR* module, UINT id);
QIcon IconOf(HICON icon);

}  // namespace lumora::ui
