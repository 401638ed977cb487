/*
 * Keeps one process-wide route in a function-local static and forwards sends and posts through it
 * once the window and the callable are known to be there.
 */
#include "platform/core/WindowMessageRoute.h"

#include <utility>

namespace lumora {

WindowMessageRoute& WindowMessages() {
    static WindowMessageRoute route;
    return route;
}

// m_saved copies the route before the body overwrites it, so nested scopes must end in reverse
// order.
ScopedWindowMessageRoute::ScopedWindowMessageRoute(WindowMessageRoute route) : m_saved(WindowMessages()) {
    WindowMessages() = std::move(route);
}

ScopedWindowMessageRoute::~ScopedWindowMessageRoute() { WindowMessages() = std::move(m_saved); }

LRESULT SendWindowMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowMessageRoute& route = WindowMessages();
    if (!window || !route.send) return 0;
    return route.send(window, message, wParam, lParam);
}

BOOL PostWindowMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowMessageRoute& route = WindowMessages();
    if (!window || !route.post) return FALSE;
    return route.post(window, message, wParam, lParam);
}

}  // namespace lumora
