#pragma once
// A static text with its own text and background colours, bound to a dialog's static control.

#include "platform/ui/StandardControls.h"

class CLabel : public CStatic {
public:
    CLabel& SetText(const CString& text);
    CLabel& SetTextColor(COLORREF colour);
    CLabel& SetBkColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBkColor() const { return m_crBackground; }

protected:
    void PreSubclassWindow() override;

private:
    void ApplyColours();

    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBackground = RGB(255, 255, 255);
    bool m_bColoured = false;
};
