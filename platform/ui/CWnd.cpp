/*
 * Wraps a Qt widget in an object that is used like an MFC window and takes numbered messages from
 * other threads. Attaching stores the object's address in a widget property and opens a mailbox,
 * whose target is a child of the widget. Sent and queued messages end in WindowProc on the
 * window's thread, which tries mapped handlers before the virtual ones. Notifications from
 * template controls arrive there too, as WM_COMMAND. Detaching closes the mailbox and releases the
 * bound controls before the widget is let go or deleted.
 */
#include "platform/ui/CWnd.h"

#include "platform/core/WindowMessageRoute.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace lumora::ui {

// Carries messages to a window's thread. It lives as long as the window's
// attachment; once closed it refuses new messages, and messages still queued
// when its target goes are answered with 0.
class WindowMailbox {
public:
    // The answer to one sent message, shared by the waiting sender and the queued event, so it
    // outlives whichever lets go first. The first Complete wins and later ones change nothing.
    struct Reply {
        std::mutex mutex;
        std::condition_variable done;
        bool bDone = false;
        LRESULT result = 0;
        void Complete(LRESULT value) {
            {
                std::lock_guard lock(mutex);
                if (bDone) return;
                bDone = true;
                result = value;
            }
            done.notify_all();
        }
        LRESULT Wait() {
            std::unique_lock lock(mutex);
            done.wait(lock, [this] { return bDone; });
            return result;
        }
    };

    class MessageEvent : public QEvent {
    public:
        MessageEvent(UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<Reply> reply)
            : QEvent(Type()), m_nMessage(message), m_wParam(wParam), m_lParam(lParam), m_pReply(std::move(reply)) {}
        // An event that is destroyed undelivered still answers, or a sender in Wait would block
        // for good. After Deliver the reply is already gone and nothing happens here.
        ~MessageEvent() override {
            if (m_pReply) m_pReply->Complete(0);
        }
        static QEvent::Type Type() {
            static const int type = QEvent::registerEventType();
            return static_cast<QEvent::Type>(type);
        }
        void Deliver(CWnd* window) {
            const LRESULT result = window->WindowProc(m_nMessage, m_wParam, m_lParam);
            if (m_pReply) m_pReply->Complete(result);
            m_pReply.reset();
        }

    private:
        UINT m_nMessage;
        WPARAM m_wParam;
        LPARAM m_lParam;
        std::shared_ptr<Reply> m_pReply;
    };

    // Receives the queued events. As a child of the widget it lives on the widget's thread, where
    // Qt delivers them. It keeps the mailbox alive, while the mailbox has only a plain pointer
    // back, which Forget clears.
    class Target : public QObject {
    public:
        Target(CWnd* window, QObject* parent, std::shared_ptr<WindowMailbox> mailbox)
            : QObject(parent), m_pWindow(window), m_pMailbox(std::move(mailbox)) {}
        ~Target() override { m_pMailbox->Forget(this); }
        bool event(QEvent* event) override {
            if (event->type() != MessageEvent::Type()) return QObject::event(event);
            static_cast<MessageEvent*>(event)->Deliver(m_pWindow);
            return true;
        }

    private:
        CWnd* m_pWindow;
        std::shared_ptr<WindowMailbox> m_pMailbox;
    };

    static std::shared_ptr<WindowMailbox> Open(CWnd* window, QWidget* widget) {
        auto mailbox = std::make_shared<WindowMailbox>();
        mailbox->m_pTarget = new Target(window, widget, mailbox);
        return mailbox;
    }

    // Queues the message; false when the mailbox is closed.
    bool Post(UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<Reply> reply) {
        // Held over the check and the post: ~Target needs the same lock in Forget, so the target
        // cannot go between the two. Events still queued are destroyed with the target by Qt,
        // which answers their senders.
        std::lock_guard lock(m_mutex);
        if (!m_pTarget) return false;
        QCoreApplication::postEvent(m_pTarget, new MessageEvent(message, wParam, lParam, std::move(reply)));
        return true;
    }

    // On the window's thread: no more messages; the queued ones are dropped (and answered with 0).
    void Close() {
        Target* target = nullptr;
        {
            std::lock_guard lock(m_mutex);
            target = m_pTarget;
        }
        // Deleted outside the lock, because ~Target calls Forget, which takes the same
        // non-recursive mutex. Forget then clears m_pTarget, and a second Close deletes null.
        delete target;
    }

    bool IsOpen() {
        std::lock_guard lock(m_mutex);
        return m_pTarget != nullptr;
    }

private:
    void Forget(Target* target) {
        std::lock_guard lock(m_mutex);
        if (m_pTarget == target) m_pTarget = nullptr;
    }

    std::mutex m_mutex;
    Target* m_pTarget = nullptr;
};

}  // namespace lumora::ui

namespace {

constexpr const char* kWindowProperty = "lumoraCWnd";

CWnd* g_pMainWnd = nullptr;

// Messages that the libraries send to a CWnd through the platform's route arrive here.
[[maybe_unused]] const bool g_routeInstalled = [] {
    lumora::WindowMessages() = {
        [](CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            return window ? window->SendMessage(message, wParam, lParam) : 0;
        },
        [](CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            return window ? window->PostMessage(message, wParam, lParam) : FALSE;
        },
    };
    return true;
}();

QWidget* ChildControl(QWidget* parent, int id) {
    if (!parent) return nullptr;
    return parent->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QString TextOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(widget)) return area->toPlainText();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
    return widget->windowTitle();
}

void SetTextOf(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
        area->setPlainText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else {
        widget->setWindowTitle(text);
    }
}

}  // namespace

CWnd::CWnd() = default;

// Virtual calls made here reach CWnd's own versions, since the derived part is already gone. A
// class that overrides OnDestroy and must see WM_DESTROY has to call DestroyWindow in its own
// destructor.
CWnd::~CWnd() {
    DestroyWindow();
    if (g_pMainWnd == this) g_pMainWnd = nullptr;
}

HWND CWnd::GetSafeHwnd() const { return m_pWidget; }

CWnd* CWnd::FromHandle(HWND widget) {
    if (!widget) return nullptr;
    return reinterpret_cast<CWnd*>(widget->property(kWindowProperty).value<quintptr>());
}

BOOL CWnd::Attach(HWND widget) {
    if (!widget || m_pWidget) return FALSE;
    m_pWidget = widget;
    m_bOwnsWidget = false;
    widget->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    OpenMailbox();
    return TRUE;
}

void CWnd::AdoptWidget(QWidget* widget) {
    Attach(widget);
    // Set after Attach, which resets it to false.
    m_bOwnsWidget = true;
}

HWND CWnd::Detach() {
    QWidget* widget = m_pWidget;
    if (!widget) return nullptr;
    // The mailbox closes first, while m_pWidget is still set. This also cuts the destroyed
    // connection, so a widget deleted after Detach no longer calls into this object.
    CloseMailbox();
    ReleaseChildren();
    // Another CWnd may have attached to the widget since; its entry must stay.
    if (FromHandle(widget) == this) widget->setProperty(kWindowProperty, QVariant());
    m_pWidget = nullptr;
    m_bOwnsWidget = false;
    Unbind();
    return widget;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    QWidget* control = ChildControl(parent->m_pWidget, static_cast<int>(id));
    if (!control || !Attach(control)) return FALSE;
    parent->m_boundControls[static_cast<int>(id)] = this;
    // Drops the object GetDlgItem may have made for this control, so pointers to it that callers
    // kept are no longer valid.
    parent->m_controlObjects.erase(static_cast<int>(id));
    m_pBoundTo = parent;
    m_pParentWnd = parent;
    PreSubclassWindow();
    return TRUE;
}

void CWnd::Unbind() {
    if (!m_pBoundTo) return;
    // Searched by object, not by identifier: when another object has been bound to the same
    // identifier since, its entry stays.
    for (auto it = m_pBoundTo->m_boundControls.begin(); it != m_pBoundTo->m_boundControls.end(); ++it) {
        if (it->second == this) {
            m_pBoundTo->m_boundControls.erase(it);
            break;
        }
    }
    m_pBoundTo = nullptr;
}

void CWnd::ReleaseChildren() {
    // The map is moved out because Detach leads to Unbind, which would erase from the map under
    // iteration; clearing m_pBoundTo stops that search as well. The bound objects are not owned
    // here, so they are detached and not deleted.
    auto bound = std::move(m_boundControls);
    m_boundControls.clear();
    for (auto& [id, control] : bound) {
        control->m_pBoundTo = nullptr;
        control->Detach();
    }
    m_controlObjects.clear();
}

BOOL CWnd::DestroyWindow() {
    if (!m_pWidget) {
        Unbind();
        return FALSE;
    }
    if (!m_bOwnsWidget) {
        Detach();
        return TRUE;
    }
    // Sent while the widget and its controls are still attached, so a handler can read them a last
    // time. Detach comes before delete, so that no bound object keeps a deleted control.
    WindowProc(WM_DESTROY, 0, 0);
    QWidget* widget = Detach();
    delete widget;
    return TRUE;
}

void CWnd::OpenMailbox() {
    m_pMailbox = lumora::ui::WindowMailbox::Open(this, m_pWidget);
    m_widgetDestroyed = QObject::connect(m_pWidget, &QObject::destroyed, [this] { WidgetDestroyed(); });
}

void CWnd::CloseMailbox() {
    QObject::disconnect(m_widgetDestroyed);
    if (m_pMailbox) m_pMailbox->Close();
    m_pMailbox.reset();
}

void CWnd::WidgetDestroyed() {
    // Someone else deleted the widget (its parent went): forget it.
    QObject::disconnect(m_widgetDestroyed);
    // The mailbox needs no Close here: its target was a child of the widget and went with it.
    m_pMailbox.reset();
    m_controlObjects.clear();
    m_pWidget = nullptr;
    m_bOwnsWidget = false;
}

// ---- Controls ----

CWnd* CWnd::GetDlgItem(int id) const {
    if (const auto it = m_boundControls.find(id); it != m_boundControls.end()) return it->second;
    QWidget* control = ChildControl(m_pWidget, id);
    if (!control) return nullptr;
    if (CWnd* attached = FromHandle(control)) return attached;
    auto& object = m_controlObjects[id];
    // Repeated calls give the same object as long as the widget is the same; a control recreated
    // under this identifier gets a new one. The fields are set without Attach, so the widget's
    // property stays unset and FromHandle does not return these objects.
    if (!object || object->m_pWidget != control) {
        object = lumora::ui::MakeControlObject(lumora::ui::KindOf(control));
        object->m_pWidget = control;
        object->m_pParentWnd = const_cast<CWnd*>(this);
    }
    return object.get();
}

int CWnd::GetDlgCtrlID() const {
    if (!m_pWidget) return 0;
    bool ok = false;
    // The name "1001" gives 1001, while a dialog's "dialog-101" does not parse and gives 0.
    const int id = m_pWidget->objectName().toInt(&ok);
    return ok ? id : 0;
}

CWnd* CWnd::GetParent() const {
    if (m_pParentWnd) return m_pParentWnd;
    return m_pWidget ? FromHandle(m_pWidget->parentWidget()) : nullptr;
}

namespace {

// SetDlgItemText from another thread: carried to the window's thread as Windows carries WM_SETTEXT.
constexpr UINT WM_SETDLGITEMTEXT_FROM_THREAD = WM_USER + 0x3FF0;
// Lives on the sender's stack, which holds because SendMessage returns only after the window's
// thread has answered. It must not go through PostMessage.
struct DialogItemText {
    int nID;
    const CString* pText;
};

bool OnOtherThread(const QWidget* widget) { return widget && QThread::currentThread() != widget->thread(); }

}  // namespace

void CWnd::SetDlgItemText(int id, const CString& text) {
    // The whole call moves across, lookup included, because GetDlgItem touches widgets and the
    // object cache.
    if (OnOtherThread(m_pWidget)) {
        DialogItemText item{id, &text};
        SendMessage(WM_SETDLGITEMTEXT_FROM_THREAD, 0, reinterpret_cast<LPARAM>(&item));
        return;
    }
    if (CWnd* control = GetDlgItem(id)) control->SetWindowText(text);
}

UINT CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    if (const CWnd* control = GetDlgItem(id)) control->GetWindowText(text);
    return static_cast<UINT>(text.GetLength());
}

void CWnd::CheckDlgButton(int id, UINT check) {
    if (auto* button = qobject_cast<QAbstractButton*>(ChildControl(m_pWidget, id))) button->setChecked(check != 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    const auto* button = qobject_cast<const QAbstractButton*>(ChildControl(m_pWidget, id));
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// ---- State ----

void CWnd::SetWindowText(const CString& text) {
    if (OnOtherThread(m_pWidget)) {
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
        return;
    }
    if (m_pWidget) SetTextOf(m_pWidget, lumora::ui::ToQString(text));
}

void CWnd::GetWindowText(CString& text) const {
    text = m_pWidget ? lumora::ui::FromQString(TextOf(m_pWidget)) : CString();
}

CString CWnd::GetWindowText() const {
    CString text;
    GetWindowText(text);
    return text;
}

// characterCount includes the closing paragraph separator, hence the minus one: an empty log
// counts 1 and gives 0, and "ab" counts 3 and gives 2.
int CWnd::GetWindowTextLength() const {
    if (!m_pWidget) return 0;
    // A log grows line by line: its length must not cost a copy of all of it.
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(m_pWidget)) return area->document()->characterCount() - 1;
    return static_cast<int>(TextOf(m_pWidget).size());
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_pWidget) return FALSE;
    const BOOL wasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pWidget && m_pWidget->isEnabled(); }

BOOL CWnd::ShowWindow(int command) {
    if (!m_pWidget) return FALSE;
    // isHidden looks at the widget's own flag, so a control that is not hidden itself counts as
    // visible here even on a hidden parent, while IsWindowVisible needs its ancestors shown as
    // well.
    const BOOL wasVisible = !m_pWidget->isHidden();
    m_pWidget->setVisible(command != SW_HIDE);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_pWidget && m_pWidget->isVisible(); }

CWnd* CWnd::SetFocus() {
    CWnd* previous = FromHandle(QApplication::focusWidget());
    if (m_pWidget) m_pWidget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND CWnd::GetFocusHwnd() { return QApplication::focusWidget(); }

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add) {
    // Removal comes first, so a bit in both sets ends up set: 0x0C with remove 0x08 and add 0x09
    // gives 0x04, then 0x0D.
    m_dwExStyle = (m_dwExStyle & ~remove) | add;
    return TRUE;
}

void CWnd::SetFont(const QFont& font) {
    if (m_pWidget) m_pWidget->setFont(font);
}

// ---- Geometry ----

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!m_pWidget) return;
    m_pWidget->setGeometry(x, y, width, height);
    if (repaint) m_pWidget->update();
}

void CWnd::MoveWindow(const CRect& rect, BOOL repaint) { MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint); }

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!m_pWidget) return FALSE;
    if (!(flags & SWP_NOMOVE)) m_pWidget->move(x, y);
    if (!(flags & SWP_NOSIZE)) m_pWidget->resize(cx, cy);
    // Only a null insertAfter raises the window; any other leaves the stacking order alone.
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr) m_pWidget->raise();
    if (flags & SWP_SHOWWINDOW) m_pWidget->show();
    if (flags & SWP_HIDEWINDOW) m_pWidget->hide();
    return TRUE;
}

void CWnd::GetWindowRect(CRect* rect) const {
    if (!rect || !m_pWidget) return;
    // Right and bottom lie just past the last pixel: a 200 by 80 widget at (100, 50) gives (100,
    // 50, 300, 130). Without a window the rectangle keeps its old values.
    const QPoint topLeft = m_pWidget->mapToGlobal(QPoint(0, 0));
    *rect = CRect(topLeft.x(), topLeft.y(), topLeft.x() + m_pWidget->width(), topLeft.y() + m_pWidget->height());
}

void CWnd::GetClientRect(CRect* rect) const {
    if (!rect) return;
    *rect = m_pWidget ? CRect(0, 0, m_pWidget->width(), m_pWidget->height()) : CRect();
}

void CWnd::ScreenToClient(CRect* rect) const {
    if (!rect || !m_pWidget) return;
    const QPoint offset = m_pWidget->mapFromGlobal(QPoint(0, 0));
    rect->OffsetRect(offset.x(), offset.y());
}

void CWnd::ScreenToClient(CPoint* point) const {
    if (!point || !m_pWidget) return;
    const QPoint local = m_pWidget->mapFromGlobal(QPoint(point->x, point->y));
    *point = {local.x(), local.y()};
}

void CWnd::ClientToScreen(CPoint* point) const {
    if (!point || !m_pWidget) return;
    const QPoint global = m_pWidget->mapToGlobal(QPoint(point->x, point->y));
    *point = {global.x(), global.y()};
}

void CWnd::Invalidate(BOOL) {
    if (m_pWidget) m_pWidget->update();
}

void CWnd::UpdateWindow() {
    if (m_pWidget) m_pWidget->repaint();
}

BOOL CWnd::RedrawWindow(const CRect*, void*, UINT flags) {
    if (!m_pWidget) return FALSE;
    if (flags & RDW_UPDATENOW) {
        m_pWidget->repaint();
    } else {
        m_pWidget->update();
    }
    return TRUE;
}

// ---- Messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A copy keeps the mailbox alive when the window closes during the handler or the wait.
    const std::shared_ptr<lumora::ui::WindowMailbox> mailbox = m_pMailbox;
    if (!mailbox || !mailbox->IsOpen()) return 0;
    // Called directly, because queueing and then waiting would block the one thread that can
    // deliver the message.
    if (m_pWidget && QThread::currentThread() == m_pWidget->thread()) return WindowProc(message, wParam, lParam);
    auto reply = std::make_shared<lumora::ui::WindowMailbox::Reply>();
    if (!mailbox->Post(message, wParam, lParam, reply)) return 0;
    // Blocks until the window's thread delivers the message or closes the mailbox, so that thread
    // must not itself be waiting for the caller.
    return reply->Wait();
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<lumora::ui::WindowMailbox> mailbox = m_pMailbox;
    // With no reply object nobody learns the result, and whatever wParam or lParam point to must
    // live until delivery.
    return mailbox && mailbox->Post(message, wParam, lParam, nullptr) ? TRUE : FALSE;
}

int CWnd::MessageBox(const CString& text, const CString& caption, UINT type) {
    return MessageBoxW(m_pWidget, text, caption, type);
}

void CWnd::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    m_messageHandlers[message] = std::move(handler);
}

void CWnd::MapCommand(UINT id, std::function<void()> handler) {
    m_commandHandlers[id] = std::move(handler);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A mapped handler replaces the built-in handling altogether: with WM_DESTROY mapped,
    // OnDestroy is not called. It runs from the map entry itself, so it must not map its own
    // message anew while running.
    if (const auto it = m_messageHandlers.find(message); it != m_messageHandlers.end()) return it->second(wParam, lParam);
    switch (message) {
        case WM_COMMAND:
            return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
        case WM_NOTIFY: {
            LRESULT result = 0;
            return OnNotify(wParam, lParam, &result) ? result : DefWindowProc(message, wParam, lParam);
        }
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_SIZE:
            OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_SETTEXT:
            SetWindowText(CString(reinterpret_cast<const WCHAR*>(lParam)));
            return TRUE;
        case WM_SETDLGITEMTEXT_FROM_THREAD: {
            const auto* item = reinterpret_cast<const DialogItemText*>(lParam);
            SetDlgItemText(item->nID, *item->pText);
            return TRUE;
        }
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The high word carries the notification code and is ignored: 0x000103E9 and 0x000003E9 both
    // find the handler of control 1001.
    const auto it = m_commandHandlers.find(LOWORD(wParam));
    if (it == m_commandHandlers.end()) return FALSE;
    // A copy: the handler may replace itself.
    const auto handler = it->second;
    handler();
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::OnSize(UINT, int, int) {}

void CWnd::OnClose() { DestroyWindow(); }

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

void CWnd::CreateControls(const lumora::ui::DialogTemplate& dialogTemplate, const lumora::ui::DialogUnits& units) {
    for (const lumora::ui::ControlTemplate& control : dialogTemplate.controls) {
        const int id = control.nID;
        // The callback keeps the identifier and looks the widget up at each notification, since
        // the widget does not exist yet when the callback is made. A notification after the
        // mailbox has closed is dropped by SendMessage.
        lumora::ui::CreateControlWidget(control, m_pWidget, units, [this, id](WORD code) {
            const HWND from = ChildControl(m_pWidget, id);
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(from));
        });
    }
}

CWnd* AfxGetMainWnd() { return g_pMainWnd; }

BOOL IsWindow(HWND window) {
    // Compares addresses only and never follows the pointer, so a handle whose widget is deleted
    // may be asked about.
    return window && QApplication::allWidgets().contains(window) ? TRUE : FALSE;
}

HWND WindowFromPoint(CPoint screenPoint) {
    return QApplication::widgetAt(QPoint(screenPoint.x, screenPoint.y));
}

BOOL GetCursorPos(CPoint* point) {
    if (!point) return FALSE;
    const QPoint position = QCursor::pos();
    *point = {position.x(), position.y()};
    return TRUE;
}

BOOL ReleaseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    return TRUE;
}

HCURSOR LoadCursor(void*, const WCHAR* name) {
    // The shape is stored plus one because Qt::ArrowCursor is 0, which would be a null handle;
    // SetCursor takes the one off again.
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(static_cast<intptr_t>(Qt::ArrowCursor) + 1) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = nullptr;
    const HCURSOR previous = current;
    current = cursor;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // The loop above empties Qt's whole stack of override cursors, so repeated calls do not pile
    // them up.
    if (cursor) {
        const auto shape = static_cast<Qt::CursorShape>(reinterpret_cast<intptr_t>(cursor) - 1);
        QApplication::setOverrideCursor(QCursor(shape));
    }
    return previous;
}
// The window is not owned; ~CWnd clears the pointer when the main window goes.
void AfxSetMainWnd(CWnd* window) { g_pMainWnd = window; }
