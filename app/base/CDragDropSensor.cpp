/*
 * Lets a window take part in drags of help objects by translating Qt drag events into window
 * messages. Register puts a Filter on the window's widget; the filter sends WM_DRAGDROP_OVER while
 * the drag moves and WM_DRAGDROP_DROP at the end. The window answers through the effect that
 * lParam points to. The last answer is kept in m_dwLastEffect and decides whether a drop is passed
 * on at all.
 */
#include "host/CDragDropSensor.h"

#include "host/CAppHelper.h"
#include "platform/ui/CWnd.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace {

DWORD KeyStateOf(const QDropEvent& event) {
    DWORD state = 0;
    if (event.buttons() & Qt::LeftButton) state |= 0x0001;   // MK_LBUTTON
    if (event.buttons() & Qt::RightButton) state |= 0x0002;  // MK_RBUTTON
    if (event.modifiers() & Qt::ShiftModifier) state |= 0x0004;
    if (event.modifiers() & Qt::ControlModifier) state |= 0x0008;
    if (event.buttons() & Qt::MiddleButton) state |= 0x0010;
    if (event.modifiers() & Qt::AltModifier) state |= 0x0020;
    return state;
}

// Copy and move are the only actions carried over; a source that offers just a link ends up with
// no effect allowed.
DWORD EffectsOf(Qt::DropActions actions) {
    DWORD effects = 0;
    if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
    return effects;
}

tagDragDropInfo InfoOf(const QDropEvent& event) {
    tagDragDropInfo info;
    const QPoint position = event.position().toPoint();
    info.dwKeyState = KeyStateOf(event);
    info.x = position.x();
    info.y = position.y();
    info.dwAllowedEffects = EffectsOf(event.possibleActions());
    info.pData = event.mimeData();
    return info;
}

bool IsOurs(const QMimeData* data) { return data && data->hasFormat(QString::fromLatin1(CAppHelper::DragDataFormat())); }

}  // namespace

// Turns the registered widget's drag events into the two messages.
class CDragDropSensor::Filter : public QObject {
public:
    explicit Filter(CWnd* window) : m_pWindow(window), m_pWidget(window->GetSafeHwnd()) {
        m_bAcceptedDrops = m_pWidget->acceptDrops();
        m_pWidget->setAcceptDrops(true);
        m_pWidget->installEventFilter(this);
    }
    ~Filter() override {
        // The QPointer turns null when the widget is destroyed first, and then there is nothing
        // left to restore.
        if (!m_pWidget) return;
        m_pWidget->removeEventFilter(this);
        m_pWidget->setAcceptDrops(m_bAcceptedDrops);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_pWidget) return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            DragOver(*static_cast<QDragMoveEvent*>(event), event->type() == QEvent::DragEnter);
            return true;
        case QEvent::DragLeave:
            // Forgets the answer given for this visit, so a later drop needs a fresh one from the
            // window.
            m_dwLastEffect = DROPEFFECT_NONE;
            return true;
        case QEvent::Drop:
            Drop(*static_cast<QDropEvent*>(event));
            return true;
        default:
            return false;
        }
    }

private:
    void DragOver(QDragMoveEvent& event, bool entering) {
        if (!IsOurs(event.mimeData())) {
            event.ignore();
            return;
        }
        // info and effect live on this stack frame, and the message carries their addresses, so
        // the window may use them only while it handles the message.
        tagDragDropInfo info = InfoOf(event);
        DWORD effect = DROPEFFECT_NONE;
        m_pWindow->SendMessage(WM_DRAGDROP_OVER, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(&effect));
        // Limits the answer to what the source offers: a window answering copy and move to a
        // copy-only source leaves copy.
        m_dwLastEffect = effect & info.dwAllowedEffects;
        // The enter is taken so that the moves that follow arrive; each move says whether a drop may happen there.
        if (m_dwLastEffect != DROPEFFECT_NONE) {
            event.setDropAction(m_dwLastEffect & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
            event.accept();
        } else if (entering) {
            // acceptProposedAction() sets the action as well as the accepted flag, so IgnoreAction
            // has to be set after it.
            event.acceptProposedAction();
            event.setDropAction(Qt::IgnoreAction);
        } else {
            event.ignore();
        }
    }

    void Drop(QDropEvent& event) {
        if (!IsOurs(event.mimeData()) || m_dwLastEffect == DROPEFFECT_NONE) {
            event.ignore();
            return;
        }
        tagDragDropInfo info = InfoOf(event);
        // Starts from the effect agreed during the last move, which stands if the window leaves it
        // unchanged.
        DWORD effect = m_dwLastEffect;
        m_pWindow->SendMessage(WM_DRAGDROP_DROP, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(&effect));
        event.setDropAction(effect & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
        event.accept();
        m_dwLastEffect = DROPEFFECT_NONE;
    }

    CWnd* m_pWindow;
    QPointer<QWidget> m_pWidget;
    bool m_bAcceptedDrops = false;
    DWORD m_dwLastEffect = DROPEFFECT_NONE;
};

CDragDropSensor::CDragDropSensor() = default;
CDragDropSensor::~CDragDropSensor() = default;

BOOL CDragDropSensor::Register(CWnd* window) {
    // The old filter must go before the new one is built. Its destructor restores the widget's own
    // acceptDrops value; otherwise a second Register of the same window would record the true set
    // by the first filter as the original. A failed call therefore also leaves the sensor
    // unregistered.
    m_pFilter.reset();
    if (!window || !window->GetSafeHwnd()) return FALSE;
    m_pFilter = std::make_unique<Filter>(window);
    return TRUE;
}

void CDragDropSensor::Revoke() { m_pFilter.reset(); }

