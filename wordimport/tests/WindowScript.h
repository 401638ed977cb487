#pragma once
// Drives the windows of an interactive import from the test's thread: each
// step runs once the top-level window it names is on screen, while the
// import's modal loops run.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace wordimport::test {

// The object name of the dialog made from template `id`.
inline QString DialogName(int id) { return QStringLiteral("dialog-%1").arg(id); }

// The visible top-level window of dialog template `id`; null when none is up.
inline QWidget* VisibleWindow(int id) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == DialogName(id)) return window;
    return nullptr;
}

// Runs each step once the top-level window it names is on screen, in order,
// while the import's modal loops run on this thread.
class WindowScript {
public:
    using Step = std::function<void(QWidget*)>;
    WindowScript() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    WindowScript& When(int id, Step step) {
        m_steps.emplace_back(id, std::move(step));
        return *this;
    }
    bool Done() const { return m_nNext == m_steps.size(); }

private:
    void Poll() {
        if (m_bBusy || Done()) return;
        QWidget* window = VisibleWindow(m_steps[m_nNext].first);
        if (!window) return;
        m_bBusy = true;
        const Step step = m_steps[m_nNext++].second;
        step(window);
        m_bBusy = false;
    }

    QTimer m_timer;
    std::vector<std::pair<int, Step>> m_steps;
    std::size_t m_nNext = 0;
    bool m_bBusy = false;
};

}  // namespace wordimport::test
