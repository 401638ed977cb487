#pragma once
// A form view that moves and stretches its controls by constraints when it is
// resized. The controls' places in the template are their places at the
// view's design size (the template's size, or the controls' extent plus the
// same margin); a view made smaller than that keeps them there.

#include "controls/CNSFlexHorizontalConstraint.h"
#include "controls/CNSFlexVerticalConstraint.h"
#include "platform/ui/CFormView.h"

#include <map>

class CNSFlexFormView : public CFormView {
public:
    explicit CNSFlexFormView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

    // Constraints may be given before the view is created; a control named
    // again takes the new constraints.
    void AddConstraint(UINT id, const CNSFlexHorizontalConstraint& horizontal, const CNSFlexVerticalConstraint& vertical);
    BOOL Create(QWidget* parent) override;
    CSize GetDesignSize() const { return m_designSize; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    struct Constraint {
        CNSFlexHorizontalConstraint horizontal;
        CNSFlexVerticalConstraint vertical;
        CRect designRect;
        bool bPlaced = false;
    };
    void TakeDesignLayout();

    std::map<UINT, Constraint> m_constraints;
    CSize m_designSize;
    bool m_bDesignTaken = false;
};
