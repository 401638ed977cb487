#pragma once
// How window messages reach windows. A window is named by its CWnd pointer;
// the dialog framework installs the route that delivers to its windows (as
// queued events for a post, synchronously for a send). Without a route,
// messages go nowhere: a send answers 0 and a post FALSE.
//
// Install the route once, before any thread sends; tests replace it for their
// own life with ScopedWindowMessageRoute.

#include "platform/core/WinTypes.h"

#include <functional>

class CWnd;

namespace lumora {

struct WindowMessageRoute {
    std::function<LRESULT(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam)> send;
    std::function<BOOL(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam)> post;
};

// The route in force.
WindowMessageRoute& WindowMessages();

class ScopedWindowMessageRoute {
public:
    explicit ScopedWindowMessageRoute(WindowMessageRoute route);
    ~ScopedWindowMessageRoute();
    ScopedWindowMessageRoute(const ScopedWindowMessageRoute&) = delete;
    ScopedWindowMessageRoute& operator=(const ScopedWindowMessageRoute&) = delete;

private:
    WindowMessageRoute m_saved;
};

// Delivers the message and waits for the window's answer; 0 for a null window or without a route.
LRESULT SendWindowMessage(CWnd* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message for the window's thread and returns at once; FALSE when it cannot.
BOOL PostWindowMessage(CWnd* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

}  // namespace lumora
