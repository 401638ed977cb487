/*
 * Paints a title strip and makes room for it at the top of a dialog. Attaching creates a child
 * widget, moves the dialog's other children down by the banner's height, enlarges the dialog by
 * the same amount and puts the widget into the freed strip. The setters only store values and ask
 * for a repaint; the widget reads them from the banner object when it paints. It does so through a
 * back pointer, which the banner's destructor clears.
 */
#include "controls/CKCSideBannerWnd.h"

#include "platform/ui/ImageResources.h"
#include "platform/ui/QtText.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int kMargin = 8;
constexpr int kIconSize = 32;
constexpr int kEdge = 1;

QColor ColourOf(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QFont TitleFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

}  // namespace

class CKCSideBannerWnd::Painter : public QWidget {
public:
    Painter(CKCSideBannerWnd* banner, QWidget* parent) : QWidget(parent), m_pBanner(banner) {}
    // The widget has a Qt parent and may outlive the banner object. After this call it paints
    // nothing instead of reading destroyed fields.
    void Release() { m_pBanner = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_pBanner) return;
        QPainter painter(this);
        const QRect area = rect();
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0, ColourOf(m_pBanner->m_crBkg));
        gradient.setColorAt(1, ColourOf(m_pBanner->m_crBkg2));
        painter.fillRect(area, gradient);
        // The edge line takes the bottom pixel row, which is why the vertical sums below subtract
        // kEdge.
        painter.fillRect(QRect(0, area.height() - kEdge, area.width(), kEdge), ColourOf(m_pBanner->m_crEdge));

        const UINT placement = m_pBanner->m_nIconPlacement;
        const bool iconRight = (placement & KCSB_ICON_RIGHT) != 0;
        int textLeft = kMargin;
        int textRight = area.width() - kMargin;
        if (m_pBanner->m_hIcon) {
            int y = kMargin;
            // In a banner 61 pixels high, centred gives (61 - 1 - 32) / 2 = 14 and bottom gives 61
            // - 1 - 8 - 32 = 20. Bottom is tested last and wins if both bits are set.
            if (placement & KCSB_ICON_VCENTER) y = (area.height() - kEdge - kIconSize) / 2;
            if (placement & KCSB_ICON_BOTTOM) y = area.height() - kEdge - kMargin - kIconSize;
            const int x = iconRight ? area.width() - kMargin - kIconSize : kMargin;
            lumora::ui::IconOf(m_pBanner->m_hIcon).paint(&painter, QRect(x, y, kIconSize, kIconSize));
            if (iconRight) {
                // The text gives way on the icon's side only. At a width of 300 a right icon
                // starts at 260, so the text ends at 252.
                textRight = x - kMargin;
            } else {
                textLeft = x + kIconSize + kMargin;
            }
        }
        painter.setPen(Qt::black);
        const QFont title = TitleFont(font());
        painter.setFont(title);
        const int titleHeight = QFontMetrics(title).height();
        painter.drawText(QRect(textLeft, kMargin, textRight - textLeft, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         lumora::ui::ToQString(m_pBanner->m_strTitle));
        painter.setFont(font());
        // The caption starts 2 pixels below the title, is indented by one more margin and wraps in
        // the height that is left.
        painter.drawText(QRect(textLeft + kMargin, kMargin + titleHeight + 2, textRight - textLeft - kMargin,
                               area.height() - kEdge - kMargin - titleHeight - 2),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lumora::ui::ToQString(m_pBanner->m_strCaption));
    }

private:
    CKCSideBannerWnd* m_pBanner;
};

CKCSideBannerWnd::CKCSideBannerWnd() : m_crBkg(GetSysColor(COLOR_BTNFACE)) {}

CKCSideBannerWnd::~CKCSideBannerWnd() {
    // Without a widget the cast gives null and nothing is released.
    if (auto* painter = dynamic_cast<Painter*>(GetSafeHwnd())) painter->Release();
}

// Leaves room for the title and two caption lines, but at least for the icon. With line heights of
// 16 and 15 that is 16 + 2 + 30 = 48, plus 16 for margins and 1 for the edge: 65. Before
// attaching, the default font is measured.
int CKCSideBannerWnd::GetHeight() const {
    const QWidget* widget = GetSafeHwnd();
    const QFont base = widget ? widget->font() : QFont();
    const int text = QFontMetrics(TitleFont(base)).height() + 2 + 2 * QFontMetrics(base).height();
    return std::max(kIconSize, text) + 2 * kMargin + kEdge;
}

BOOL CKCSideBannerWnd::Attach(CWnd* parent, UINT position, UINT id) {
    if (!parent || !parent->GetSafeHwnd() || GetSafeHwnd() || position != KCSB_ATTACH_TOP) return FALSE;
    QWidget* host = parent->GetSafeHwnd();
    auto* painter = new Painter(this, host);
    painter->setObjectName(QString::number(id));
    // The font must be set and the widget adopted before GetHeight, which measures with the font
    // of the adopted widget.
    painter->setFont(host->font());
    AdoptWidget(painter);
    m_pParentWnd = parent;
    const int height = GetHeight();
    // Only direct children are moved, since deeper ones move with their parents. The new widget is
    // already among them and has to stay at the top.
    for (QWidget* child : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != painter) child->move(child->x(), child->y() + height);
    }
    const QSize size = host->size();
    if (host->isWindow()) {
        // A top-level dialog is fixed at its new size, while an embedded host is merely resized.
        host->setFixedSize(size.width(), size.height() + height);
        // On screen the dialog grows upwards; one not shown yet is placed when it is shown.
        if (host->isVisible()) host->move(host->x(), host->y() - height);
    } else {
        host->resize(size.width(), size.height() + height);
    }
    painter->setGeometry(0, 0, size.width(), height);
    painter->show();
    return TRUE;
}

// Does nothing before attaching; the stored values then show at the first paint. Qt merges several
// pending updates, so setting title, caption and colours in a row is cheap.
void CKCSideBannerWnd::Refresh() {
    if (QWidget* widget = GetSafeHwnd()) widget->update();
}

void CKCSideBannerWnd::SetTitle(const CString& title) { m_strTitle = title; Refresh(); }
void CKCSideBannerWnd::SetCaption(const CString& caption) { m_strCaption = caption; Refresh(); }
void CKCSideBannerWnd::SetColBkg(COLORREF colour) { m_crBkg = colour; Refresh(); }
void CKCSideBannerWnd::SetColBkg2(COLORREF colour) { m_crBkg2 = colour; Refresh(); }
void CKCSideBannerWnd::SetColEdge(COLORREF colour) { m_crEdge = colour; Refresh(); }

void CKCSideBannerWnd::SetIcon(HICON icon, UINT placement) {
    m_hIcon = icon;
    m_nIconPlacement = placement;
    Refresh();
}
