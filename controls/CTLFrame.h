#pragma once
// The frame of a tree-list control: it takes the place and the identifier of
// a dialog's static control and holds a CNewTreeListCtrl that fills it.

#include "controls/CNewTreeListCtrl.h"

class CTLFrame : public CWnd {
public:
    // Replaces the static control `id` of `parent` by the frame (same place,
    // same identifier). FALSE when there is no such control.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    CNewTreeListCtrl m_tree;
};
