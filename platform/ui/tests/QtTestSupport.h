#pragma once
// Helpers of the dialog tests: they drive real widgets on the offscreen platform.

#include "platform/ui/UiTypes.h"

#include <QString>
#include <QWidget>

#include <functional>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace lumora::ui::test {

// Runs `steps` once the next modal loop is running (call it before DoModal),
// before any event that the loop receives later.
void WhenModal(std::function<void()> steps);
// Runs `steps` (from a timer) once the dialog made from template `templateId`
// is the modal window on screen; for dialogs that open one after another.
void WhenDialogShows(UINT templateId, std::function<void(QWidget* dialog)> steps);
// Runs `steps` from a timer of the running loop: unlike a queued call, it can
// wait (WaitUntil) for events that other threads post meanwhile.
void FromTimer(std::function<void()> steps);
// The control with that identifier anywhere below `root`; null when none.
QWidget* Control(QWidget* root, int id);
template <typename Widget>
Widget* ControlAs(QWidget* root, int id) {
    return qobject_cast<Widget*>(Control(root, id));
}
// Clicks the control with the mouse (QtTest), then lets queued events run.
void Click(QWidget* root, int id);
void TypeInto(QWidget* root, int id, const QString& text);
void PressKey(QWidget* target, Qt::Key key);
void ProcessEvents();
// Serves the event loop (a nested one) until `condition` holds or the time is
// up; whether it holds. Call it from FromTimer steps when other threads post.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 60000);
// Saves the widget's window as <build>/screenshots/<name>.png and returns the path.
QString SaveScreenshot(QWidget* widget, const QString& name);
// True when every visible text control below `root` shows its whole text
// within its rectangle; the names of the ones that do not go to `clipped`.
bool AllTextsFit(QWidget* root, QStringList* clipped);

}  // namespace lumora::ui::test
