#pragma once
// An XP-style check box, bound to a dialog's check box.

#include "platform/ui/StandardControls.h"

class CXPCheck : public CButton {
protected:
    void PreSubclassWindow() override;
};
