#pragma once
// Makes a window a drop target of drag and drop and tells it about the
// objects dragged onto it with two window messages:
//
//   WM_DRAGDROP_OVER  while an object moves over the window: wParam points to
//                     a tagDragDropInfo, lParam to the 32-bit drop effect the
//                     window sets (DROPEFFECT_NONE refuses, DROPEFFECT_MOVE takes it);
//   WM_DRAGDROP_DROP  when it is dropped: wParam points to a tagDragDropInfo,
//                     lParam to the effect of the last WM_DRAGDROP_OVER.
//
// The position is in the window's client coordinates. Only objects that the
// application's panes drag (CAppHelper::MakeDragData) are offered.

#include "platform/core/WindowMessages.h"
#include "platform/ui/UiTypes.h"

#include <memory>

class CWnd;
class QMimeData;

inline constexpr UINT WM_DRAGDROP_OVER = WM_USER + 2002;
inline constexpr UINT WM_DRAGDROP_DROP = WM_USER + 2004;

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;

// The record of both drag messages. x and y are its third and fourth 32-bit words.
struct tagDragDropInfo {
    DWORD cbSize = sizeof(tagDragDropInfo);
    DWORD dwKeyState = 0;  // MK_ flags of the mouse buttons and modifier keys
    LONG x = 0;
    LONG y = 0;
    DWORD dwAllowedEffects = DROPEFFECT_MOVE;
    const QMimeData* pData = nullptr;  // the dragged object, valid while the message runs
};

class CDragDropSensor {
public:
    CDragDropSensor();
    ~CDragDropSensor();
    CDragDropSensor(const CDragDropSensor&) = delete;
    CDragDropSensor& operator=(const CDragDropSensor&) = delete;

    // Registers the window (which must exist) as a drop target; registering
    // another window ends the first registration. FALSE without a window.
    BOOL Register(CWnd* window);
    void Revoke();

private:
    class Filter;
    std::unique_ptr<Filter> m_pFilter;
};
