#pragma once
// CString and QString hold the same UTF-16 units; these copy between them.

#include "platform/core/CString.h"

#include <QString>

namespace lumora::ui {

inline QString ToQString(const CString& text) { return QString::fromUtf16(text.GetString(), text.GetLength()); }
inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline CString FromQString(const QString& text) {
    return CString(reinterpret_cast<const WCHAR*>(text.utf16()), static_cast<int>(text.size()));
}

}  // namespace lumora::ui
