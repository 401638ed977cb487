#pragma once
// A tree with columns: rows in two or more levels, each with an image, a text
// per column, item data and a bold state; hit testing and a drop-target mark
// for drag and drop. It lives inside a CTLFrame and tells the frame's parent
// about selection changes with WM_NOTIFY (TVN_SELCHANGED, control 373).

#include "platform/ui/CWnd.h"

class CImageList;
class QTreeWidget;
class QTreeWidgetItem;

inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));

inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVSIL_NORMAL = 0;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
// Hit-test results
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;
// TVN_SELCHANGEDW
inline constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-451);
inline constexpr UINT kTreeListControlId = 373;

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    HTREEITEM itemOld = nullptr;
    HTREEITEM itemNew = nullptr;
};

class CNewTreeListCtrl : public CWnd {
public:
    int InsertColumn(int column, const CString& heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const;
    CString GetColumnHeading(int column) const;
    int GetColumnWidth(int column) const;

    HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    BOOL SetItemText(HTREEITEM item, int column, const CString& text);
    CString GetItemText(HTREEITEM item, int column = 0) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemBold(HTREEITEM item, BOOL bold = TRUE) { return SetItemState(item, bold ? TVIS_BOLD : 0, TVIS_BOLD); }
    int GetItemImage(HTREEITEM item) const;
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL IsExpanded(HTREEITEM item) const;

    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const;

    HTREEITEM GetSelectedItem() const;
    // Selects the row (null: none) and notifies TVN_SELCHANGED as a user's click does.
    BOOL SelectItem(HTREEITEM item);
    // Marks the row as drop target (null clears the mark).
    BOOL SelectDropTarget(HTREEITEM item);
    HTREEITEM GetDropHilightItem() const { return m_hDropItem; }
    // The row at a point of the control's client area (header included); null when none.
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // The rectangle of a row's first column in client coordinates.
    BOOL GetItemRect(HTREEITEM item, CRect* rect) const;

    CImageList* SetImageList(CImageList* images, int kind = TVSIL_NORMAL);

    // Whether the widget is a tree-list control (or a part of one).
    static BOOL IsTreeListWindow(HWND widget);
    QTreeWidget* GetTreeWidget() const;

private:
    friend class CTLFrame;
    // Creates the tree on `frame`; the frame's parent receives its notifications.
    void CreateIn(QWidget* frame, CWnd* notifyTarget);
    void Notify(UINT code, HTREEITEM oldItem, HTREEITEM newItem);

    CWnd* m_pNotifyTarget = nullptr;
    CImageList* m_pImages = nullptr;
    HTREEITEM m_hDropItem = nullptr;
    HTREEITEM m_hSelected = nullptr;
};
