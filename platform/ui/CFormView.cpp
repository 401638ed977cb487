/*
 * Builds a view from a dialog template as a child of a plain Qt widget. Create looks up the
 * template, makes the widget in the template's font and size, adopts it, adds the controls and
 * calls OnInitialUpdate last, so that an override finds the controls in place. Later size changes
 * of the widget come back to the view as WM_SIZE.
 */
#include "platform/ui/CFormView.h"

#include "platform/ui/DialogTemplate.h"

#include <QApplication>
#include <QResizeEvent>

namespace lumora::ui {
namespace {

// Reports its size changes to the view as WM_SIZE.
class FormWidget : public QWidget {
public:
    FormWidget(CFormView* view, QWidget* parent) : QWidget(parent), m_pView(view) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // WM_SIZE packs both sizes into 16 bits each, so larger values are cut to 65535 instead of
        // wrapping round.
        const auto width = static_cast<WORD>(std::clamp(event->size().width(), 0, 0xFFFF));
        const auto height = static_cast<WORD>(std::clamp(event->size().height(), 0, 0xFFFF));
        m_pView->SendMessage(WM_SIZE, 0, static_cast<LPARAM>(MAKEWPARAM(width, height)));
    }

private:
    CFormView* m_pView;
};

}  // namespace
}  // namespace lumora::ui

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

CFormView::~CFormView() { DestroyWindow(); }

BOOL CFormView::Create(QWidget* parent) {
    const lumora::ui::DialogTemplate* dialogTemplate = lumora::ui::FindDialogTemplate(m_nIDTemplate);
    if (GetSafeHwnd() || !dialogTemplate || !qobject_cast<QApplication*>(QCoreApplication::instance())) return FALSE;
    m_font = lumora::ui::DialogFont(dialogTemplate->strFontFace, dialogTemplate->nFontPointSize);
    const lumora::ui::DialogUnits units(m_font);
    auto* widget = new lumora::ui::FormWidget(this, parent);
    widget->setFont(m_font);
    // Dialogs are named apart from controls, whose identifiers may take the same numbers.
    widget->setObjectName(QStringLiteral("dialog-%1").arg(m_nIDTemplate));
    widget->resize(units.X(dialogTemplate->cx), units.Y(dialogTemplate->cy));
    // CreateControls puts its controls on the adopted widget, so this comes first.
    AdoptWidget(widget);
    CreateControls(*dialogTemplate, units);
    OnInitialUpdate();
    return TRUE;
}

CRect CFormView::MapDialogRect(int x, int y, int cx, int cy) const {
    return lumora::ui::DialogUnits(m_font).Map(x, y, cx, cy);
}
