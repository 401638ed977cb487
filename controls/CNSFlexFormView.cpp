/*
 * Keeps design rectangles for the constrained controls and, on a resize, computes their edges from
 * those rectangles and the view's growth. Create reads the rectangles from the dialog template
 * before the base class builds the window, while an AddConstraint after that point takes them from
 * the live widgets. Both fill the same map, and OnSize passes over entries whose rectangle is not
 * known yet.
 */
#include "controls/CNSFlexFormView.h"

#include "platform/ui/DialogTemplate.h"

#include <cmath>

void CNSFlexFormView::AddConstraint(UINT id, const CNSFlexHorizontalConstraint& horizontal,
                                    const CNSFlexVerticalConstraint& vertical) {
    Constraint& constraint = m_constraints[id];
    constraint.horizontal = horizontal;
    constraint.vertical = vertical;
    // A control named again loses its old rectangle too, so after creation its widget's present
    // geometry becomes the design rectangle.
    constraint.bPlaced = false;
    if (m_bDesignTaken) TakeDesignLayout();
}

BOOL CNSFlexFormView::Create(QWidget* parent) {
    m_bDesignTaken = false;
    // The design layout is taken before OnInitialUpdate, which may lay other windows over the controls.
    const lumora::ui::DialogTemplate* dialogTemplate = lumora::ui::FindDialogTemplate(m_nIDTemplate);
    if (dialogTemplate) {
        const lumora::ui::DialogUnits units(lumora::ui::DialogFont(dialogTemplate->strFontFace, dialogTemplate->nFontPointSize));
        int right = 0;
        int bottom = 0;
        int left = units.X(dialogTemplate->cx);
        int top = units.Y(dialogTemplate->cy);
        for (const lumora::ui::ControlTemplate& control : dialogTemplate->controls) {
            const CRect rect = units.Map(control.x, control.y, control.cx, control.cy);
            right = std::max(right, static_cast<int>(rect.right));
            bottom = std::max(bottom, static_cast<int>(rect.bottom));
            left = std::min(left, static_cast<int>(rect.left));
            top = std::min(top, static_cast<int>(rect.top));
        }
        m_designSize = dialogTemplate->cx > 0 && dialogTemplate->cy > 0
                           ? CSize{units.X(dialogTemplate->cx), units.Y(dialogTemplate->cy)}
                           : CSize{right + std::max(0, left), bottom + std::max(0, top)};
        for (auto& [id, constraint] : m_constraints) {
            if (const lumora::ui::ControlTemplate* control = dialogTemplate->FindControl(static_cast<int>(id))) {
                constraint.designRect = units.Map(control->x, control->y, control->cx, control->cy);
                constraint.bPlaced = true;
            }
        }
        // Set before the base class runs, so a resize or an AddConstraint during creation already
        // finds the rectangles.
        m_bDesignTaken = true;
    }
    if (!CFormView::Create(parent)) return FALSE;
    if (QWidget* widget = GetSafeHwnd(); widget && widget->width() == 0) widget->resize(m_designSize.cx, m_designSize.cy);
    return TRUE;
}

void CNSFlexFormView::TakeDesignLayout() {
    for (auto& [id, constraint] : m_constraints) {
        if (constraint.bPlaced) continue;
        if (const CWnd* control = GetDlgItem(static_cast<int>(id)); control && control->GetSafeHwnd()) {
            const QRect geometry = control->GetSafeHwnd()->geometry();
            // The far edges come from width and height because QRect::right() is one less than
            // left plus width: left 10 and width 50 give 60 here, where right() gives 59.
            constraint.designRect = CRect(geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                                          geometry.top() + geometry.height());
            constraint.bPlaced = true;
        }
    }
}

void CNSFlexFormView::OnSize(UINT type, int cx, int cy) {
    CFormView::OnSize(type, cx, cy);
    if (!m_bDesignTaken) return;
    // A view below its design size counts as not grown: a design width of 300 and cx 250 give dx
    // 0.
    const float dx = static_cast<float>(std::max(0, cx - static_cast<int>(m_designSize.cx)));
    const float dy = static_cast<float>(std::max(0, cy - static_cast<int>(m_designSize.cy)));
    for (const auto& [id, constraint] : m_constraints) {
        CWnd* control = GetDlgItem(static_cast<int>(id));
        if (!constraint.bPlaced || !control) continue;
        // Starting from the design rectangle, not the current place, keeps rounding errors from
        // adding up over many resizes.
        const CRect& design = constraint.designRect;
        // With fraction 0.5 and a change of 101, lround turns 50.5 into 51.
        const auto moved = [](LONG edge, float fraction, float change) {
            return static_cast<int>(edge + std::lround(fraction * change));
        };
        const int left = moved(design.left, constraint.horizontal.GetLeft(), dx);
        const int right = moved(design.right, constraint.horizontal.GetRight(), dx);
        const int top = moved(design.top, constraint.vertical.GetTop(), dy);
        const int bottom = moved(design.bottom, constraint.vertical.GetBottom(), dy);
        // A left edge that moves further than the right one could pass it, so the size stops at
        // zero.
        control->MoveWindow(left, top, std::max(0, right - left), std::max(0, bottom - top));
    }
}
