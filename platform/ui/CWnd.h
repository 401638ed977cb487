#pragma once
// A window as MFC shows it, over a Qt widget: controls found by identifier
// (every control's object name is its decimal identifier), texts, enabling,
// showing, focus and geometry, and messages dispatched by number.
//
// Messages: SendMessage runs the window procedure at once on the window's
// thread, and from any other thread queues the message to the window's
// thread and waits for its result; PostMessage always queues and returns.
// A window that no longer exists answers 0 (PostMessage: FALSE).

#include "platform/core/CString.h"
#include "platform/core/Hooks.h"
#include "platform/core/WindowMessages.h"
#include "platform/ui/UiTypes.h"

#include <QFont>
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace lumora::ui {
class WindowMailbox;
struct DialogTemplate;
class DialogUnits;
}  // namespace lumora::ui

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const;
    // The CWnd attached to a widget; null when none is.
    static CWnd* FromHandle(HWND widget);
    // Attaches this object to a widget that it does not own (Detach or the
    // owner's DestroyWindow ends the attachment).
    BOOL Attach(HWND widget);
    HWND Detach();
    // Attaches this object to the control `id` of `parent`; the parent's
    // GetDlgItem then answers with this object.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Destroys the window this object created (WM_DESTROY first), or detaches.
    virtual BOOL DestroyWindow();

    // ---- Controls ----
    // The control's object of its kind (CButton, CEdit, CComboBox, CStatic,
    // CSpinButtonCtrl) or the object bound to it; null when there is no such control.
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    void SetDlgItemText(int id, const CString& text);
    UINT GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;

    // ---- State ----
    // SetWindowText and SetDlgItemText may be called from any thread; from
    // another one they wait until the window's thread has set the text.
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);  // the previous state: non-zero when it was disabled
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);  // non-zero when it was visible
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static HWND GetFocusHwnd();
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyleEx(DWORD remove, DWORD add);
    void SetFont(const QFont& font);

    // ---- Geometry (pixels; a child's position is in its parent's client coordinates) ----
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const CRect& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(CRect* rect) const;  // screen coordinates
    void GetClientRect(CRect* rect) const;
    void ScreenToClient(CRect* rect) const;
    void ScreenToClient(CPoint* point) const;
    void ClientToScreen(CPoint* point) const;
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(const CRect* update = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW);

    // ---- Messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(const CString& text, const CString& caption = CString(), UINT type = MB_OK);

    // The window procedure; every message, sent or posted, arrives here on the window's thread.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Called once this object is attached to an existing control (SubclassDlgItem, DDX_Control).
    virtual void PreSubclassWindow() {}
    // Takes `widget` as this window's own: DestroyWindow and the destructor delete it.
    void AdoptWidget(QWidget* widget);
    // Creates the template's controls on this window's widget, wired to send
    // WM_COMMAND to this window.
    void CreateControls(const lumora::ui::DialogTemplate& dialogTemplate, const lumora::ui::DialogUnits& units);

    // Handlers by message number and by command identifier (BN_CLICKED and
    // every other notification of that control); they take precedence over the
    // virtual handlers below.
    void MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
    void MapCommand(UINT id, std::function<void()> handler);

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnDestroy() {}
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnClose();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* m_pParentWnd = nullptr;

private:
    void OpenMailbox();
    void CloseMailbox();
    void WidgetDestroyed();
    void ReleaseChildren();
    void Unbind();

    QWidget* m_pWidget = nullptr;
    bool m_bOwnsWidget = false;
    DWORD m_dwExStyle = 0;
    QMetaObject::Connection m_widgetDestroyed;
    std::shared_ptr<lumora::ui::WindowMailbox> m_pMailbox;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messageHandlers;
    std::map<UINT, std::function<void()>> m_commandHandlers;
    // Objects bound to controls (SubclassDlgItem) and the ones GetDlgItem made.
    std::map<int, CWnd*> m_boundControls;
    mutable std::map<int, std::unique_ptr<CWnd>> m_controlObjects;
    CWnd* m_pBoundTo = nullptr;
};

// Whether the widget still exists.
BOOL IsWindow(HWND window);
// The widget under a point of the screen; null when none is.
HWND WindowFromPoint(CPoint screenPoint);
BOOL GetCursorPos(CPoint* point);
BOOL ReleaseCapture();
// Cursors: only the arrow is known. SetCursor(null) gives the widgets back their own cursors.
struct CursorRecord;
using HCURSOR = CursorRecord*;
inline const WCHAR* const IDC_ARROW = reinterpret_cast<const WCHAR*>(static_cast<intptr_t>(32512));
HCURSOR LoadCursor(void* instance, const WCHAR* name);
HCURSOR SetCursor(HCURSOR cursor);

// The application's main window, which receives WM_OUTPUT_LOG_TEXT; null when there is none.
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* window);
