#pragma once
// An XP-style radio button, bound to a dialog's radio button.

#include "platform/ui/StandardControls.h"

class CXPRadio : public CButton {
protected:
    void PreSubclassWindow() override;
};
