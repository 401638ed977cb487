#include "platform/ui/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace lumora::ui::test {
namespace {

// The application object of every dialog test, on the offscreen platform.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "lumora-tests";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace

void WhenModal(std::function<void()> steps) {
    QTimer::singleShot(0, qApp, [steps = std::move(steps)] {
        steps();
    });
}

void FromTimer(std::function<void()> steps) {
    QTimer::singleShot(1, qApp, [steps = std::move(steps)] { steps(); });
}

void WhenDialogShows(UINT templateId, std::function<void(QWidget*)> steps) {
    auto* poll = new QTimer(qApp);
    const QString name = QStringLiteral("dialog-%1").arg(templateId);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, steps = std::move(steps)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name || !modal->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        steps(modal);
    });
    poll->start(5);
}

QWidget* Control(QWidget* root, int id) {
    if (!root) return nullptr;
    if (root->objectName() == QString::number(id)) return root;
    return root->findChild<QWidget*>(QString::number(id));
}

void Click(QWidget* root, int id) {
    QWidget* control = Control(root, id);
    EXPECT_NE(control, nullptr) << "no control " << id;
    if (!control) return;
    if (auto* check = qobject_cast<QAbstractButton*>(control); check && !qobject_cast<QPushButton*>(control)) {
        // Check boxes and radio buttons react on their indicator.
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
    } else {
        QTest::mouseClick(control, Qt::LeftButton);
    }
    ProcessEvents();
}

void TypeInto(QWidget* root, int id, const QString& text) {
    auto* edit = ControlAs<QLineEdit>(root, id);
    EXPECT_NE(edit, nullptr) << "no edit " << id;
    if (!edit) return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    ProcessEvents();
}

void PressKey(QWidget* target, Qt::Key key) {
    QTest::keyClick(target, key);
    ProcessEvents();
}

void ProcessEvents() {
    QApplication::processEvents();
    QApplication::processEvents();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return condition();
}

QString SaveScreenshot(QWidget* widget, const QString& name) {
    const char* binary = std::getenv("LUMORA_BINARY_DIR");
    // Beside the build; a test started by hand without it writes into the temporary folder.
    const QString folder = binary ? QString::fromUtf8(binary) + QStringLiteral("/screenshots")
                                  : QDir::tempPath() + QStringLiteral("/lumora-screenshots");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    ProcessEvents();
    EXPECT_TRUE(widget->window()->grab().save(path)) << path.toStdString();
    return path;
}

bool AllTextsFit(QWidget* root, QStringList* clipped) {
    bool fit = true;
    const auto report = [&](QWidget* widget, const QString& text, bool fits) {
        if (!widget->isVisibleTo(root) || text.isEmpty() || fits) return;
        fit = false;
        if (clipped) clipped->append(widget->objectName() + QStringLiteral(": ") + text);
    };
    const auto textWidth = [](QWidget* widget, const QString& text) {
        return QFontMetrics(widget->font()).horizontalAdvance(text);
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : textWidth(label, label->text()) <= label->width();
        report(label, label->text(), fits);
    }
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        report(button, button->text(), textWidth(button, button->text()) + 6 <= button->width());
    }
    for (QCheckBox* box : root->findChildren<QCheckBox*>()) report(box, box->text(), box->sizeHint().width() <= box->width());
    for (QRadioButton* radio : root->findChildren<QRadioButton*>()) {
        report(radio, radio->text(), radio->sizeHint().width() <= radio->width());
    }
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        report(group, group->title(), textWidth(group, group->title()) + 12 <= group->width());
    }
    return fit;
}

}  // namespace lumora::ui::test
