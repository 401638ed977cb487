#pragma once
// A list of equally wide images cut from one bitmap resource, with one colour
// made transparent, as tree controls show them beside their rows.

#include "platform/ui/UiTypes.h"

#include <QPixmap>

#include <vector>

class CImageList {
public:
    // Cuts the module's bitmap `id` into images `cx` pixels wide; `mask` is the
    // transparent colour. FALSE when the bitmap is missing.
    BOOL Create(const WCHAR* module, UINT id, int cx, int grow, COLORREF mask);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // A null pixmap for an index out of range.
    QPixmap GetImage(int index) const;
    int Add(const QPixmap& image);

private:
    std::vector<QPixmap> m_images;
};
