#pragma once
// A flat XP-style push button, bound to a dialog's button (DDX_Control or SubclassDlgItem).

#include "platform/ui/StandardControls.h"

class CXPButton : public CButton {
protected:
    void PreSubclassWindow() override;
};
