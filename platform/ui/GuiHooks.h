#pragma once
// The desktop's side of the platform hooks: message boxes as Qt message
// boxes, owned by the active window, with the icon and buttons asked.

namespace lumora::ui {

// Replaces the message-box hook for the rest of the process. A box asked for
// on another thread is shown on the application's thread, and the asking
// thread waits for the answer.
void InstallGuiMessageBoxes();

// The QApplication of the process, created on first use; false when there is
// none and no display to create it on (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM).
bool EnsureApplication();

}  // namespace lumora::ui
