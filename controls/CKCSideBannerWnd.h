#pragma once
// A banner along one edge of a dialog: a title in bold over a caption, an icon,
// a background that runs from one colour to a second, and an edge line towards
// the dialog. Attached to the top edge, the dialog grows upwards by the
// banner's height and its controls move down, so they stay where they were on screen.

#include "platform/ui/CWnd.h"

// Attach positions
inline constexpr UINT KCSB_ATTACH_TOP = 0x1;
// Icon placement: horizontal (left 0, right 1) plus vertical (top 0, centre 4, bottom 8).
inline constexpr UINT KCSB_ICON_LEFT = 0x0;
inline constexpr UINT KCSB_ICON_RIGHT = 0x1;
inline constexpr UINT KCSB_ICON_TOP = 0x0;
inline constexpr UINT KCSB_ICON_VCENTER = 0x4;
inline constexpr UINT KCSB_ICON_BOTTOM = 0x8;

class CKCSideBannerWnd : public CWnd {
public:
    CKCSideBannerWnd();
    ~CKCSideBannerWnd() override;

    // Creates the banner as child `id` of `parent` along its top edge. FALSE
    // when the parent has no window, for another position, or when already attached.
    BOOL Attach(CWnd* parent, UINT position = KCSB_ATTACH_TOP, UINT id = 0xFFF0);

    void SetTitle(const CString& title);
    void SetCaption(const CString& caption);
    void SetColBkg(COLORREF colour);
    void SetColBkg2(COLORREF colour);
    void SetColEdge(COLORREF colour);
    void SetIcon(HICON icon, UINT placement);

    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetCaption() const { return m_strCaption; }
    COLORREF GetColBkg() const { return m_crBkg; }
    COLORREF GetColBkg2() const { return m_crBkg2; }
    COLORREF GetColEdge() const { return m_crEdge; }
    HICON GetIcon() const { return m_hIcon; }
    UINT GetIconPlacement() const { return m_nIconPlacement; }
    // The banner's height in pixels for its parent's font.
    int GetHeight() const;

    class Painter;

private:
    void Refresh();

    CString m_strTitle;
    CString m_strCaption;
    COLORREF m_crBkg;
    COLORREF m_crBkg2 = RGB(255, 255, 255);
    COLORREF m_crEdge = RGB(0, 0, 0);
    HICON m_hIcon = nullptr;
    UINT m_nIconPlacement = KCSB_ICON_RIGHT | KCSB_ICON_VCENTER;
};
