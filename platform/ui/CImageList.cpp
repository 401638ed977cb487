/*
 * Cuts a bitmap strip into images of one width, makes the mask colour transparent in each, and
 * serves them by index.
 */
#include "platform/ui/CImageList.h"

#include "platform/ui/ImageResources.h"

#include <QBitmap>
#include <QColor>

BOOL CImageList::Create(const WCHAR* module, UINT id, int cx, int, COLORREF mask) {
    const QPixmap strip = lumora::ui::LoadBitmapResource(module, id);
    if (strip.isNull() || cx <= 0) return FALSE;
    m_images.clear();
    const QColor transparent(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    // Only whole images are cut: a strip 50 pixels wide with cx 16 gives three, and the last 2
    // columns are dropped.
    for (int x = 0; x + cx <= strip.width(); x += cx) {
        QPixmap image = strip.copy(x, 0, cx, strip.height());
        image.setMask(image.createMaskFromColor(transparent, Qt::MaskInColor));
        m_images.push_back(image);
    }
    return TRUE;
}

QPixmap CImageList::GetImage(int index) const {
    return index >= 0 && index < GetImageCount() ? m_images[static_cast<size_t>(index)] : QPixmap();
}

int CImageList::Add(const QPixmap& image) {
    m_images.push_back(image);
    return GetImageCount() - 1;
}
