#include "platform/ui/GuiHooks.h"

#include "platform/core/Hooks.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdlib>

namespace lumora::ui {
namespace {

// The display named could not be reached: the application runs on the offscreen platform.
bool g_bNoDisplay = false;

QMessageBox::Icon IconFor(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The buttons of an MB_ type with the answer each gives, in Windows' order.
std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsFor(UINT type) {
    switch (type & 0x0F) {
        case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default: return {{QMessageBox::Ok, IDOK}};
    }
}

int ShowMessageBox(const CString& text, const CString& caption, UINT type) {
    QWidget* owner = QApplication::activeWindow();
    QString shown = ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(IconFor(type), caption.IsEmpty() ? QStringLiteral("Lumora") : ToQString(caption), shown,
                    QMessageBox::NoButton, owner);
    const auto buttons = ButtonsFor(type);
    for (const auto& [button, answer] : buttons) box.addButton(button);
    box.setDefaultButton(buttons.front().first);
    // Escape answers Cancel where there is one, else the only button (as Windows allows).
    for (const auto& [button, answer] : buttons) {
        if (answer == IDCANCEL || buttons.size() == 1) box.setEscapeButton(button);
    }
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, answer] : buttons) {
        if (button == chosen) return answer;
    }
    return buttons.size() == 1 ? IDOK : IDCANCEL;
}

// A worker thread's message box is shown by the application's thread, which
// the worker waits for; that thread must be dispatching events meanwhile.
int ShowMessageBoxOnGuiThread(const CString& text, const CString& caption, UINT type) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) return ShowMessageBox(text, caption, type);
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(
        application, [&] { answer = ShowMessageBox(text, caption, type); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace

void InstallGuiMessageBoxes() {
    ReplaceHooks(PlatformHooks{ShowMessageBoxOnGuiThread, {}, {}});
}

bool EnsureApplication() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return !g_bNoDisplay;
    if (QCoreApplication::instance()) return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool platformGiven = std::getenv("QT_QPA_PLATFORM") != nullptr;
    // Without a display Qt would abort; a platform named by the caller (offscreen in tests) is taken as given.
    if ((!display || !*display) && (!wayland || !*wayland) && !platformGiven) return false;
    // A display that cannot be reached must not abort the process: Qt falls back to
    // the offscreen platform, which tells that there is no display after all.
    if (!platformGiven) setenv("QT_QPA_PLATFORM", wayland && *wayland ? "wayland;xcb;offscreen" : "xcb;offscreen", 1);
    static int argc = 1;
    static char name[] = "lumora";
    static char* argv[] = {name, nullptr};
    // Left to the end of the process: destroyed among the static objects at
    // exit, it would run Qt's clean-up after globals that it uses (those of the
    // file dialog) are gone.
    [[maybe_unused]] static QApplication* const application = new QApplication(argc, argv);
    g_bNoDisplay = !platformGiven && QGuiApplication::platformName() == QStringLiteral("offscreen");
    return !g_bNoDisplay;
}

}  // namespace lumora::ui
