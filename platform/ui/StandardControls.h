#pragma once
// The standard Windows controls as MFC wraps them. CWnd::GetDlgItem gives a
// control's object of its kind, so a caller may cast it as MFC code does.

#include "platform/ui/CWnd.h"

class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    void SetCheck(int check);
    int GetCheck() const;
    // Makes this the dialog's default button (drawn as such; Enter presses it).
    void SetDefault(BOOL isDefault);
};

class CEdit : public CWnd {
public:
    // Selects from `start` to `end` (-1: the end of the text).
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // Replaces the selection; without one, inserts at the caret.
    void ReplaceSel(const CString& text, BOOL canUndo = FALSE);
    void SetReadOnly(BOOL readOnly = TRUE);
    int GetLineCount() const;
};

inline constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
public:
    int AddString(const CString& text);  // the new item's index
    int GetCount() const;
    int GetCurSel() const;  // CB_ERR when nothing is selected
    int SetCurSel(int index);  // CB_ERR for an index out of range (the selection is then cleared)
    void GetLBText(int index, CString& text) const;
    void ResetContent();
};

// An up-down control attached to the edit before it.
class CSpinButtonCtrl : public CWnd {
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    // Sets the position (kept in range) and writes it into the buddy edit; returns the previous one.
    int SetPos(int pos);
    int SetPos32(int pos) { return SetPos(pos); }
    // The number in the buddy edit when it is one within range, else the last position set.
    int GetPos() const;
    int GetPos32() const { return GetPos(); }
};
