/*
 * Keeps the registered dialog templates and supplies the font and unit arithmetic that turn their
 * dialog units into pixels. A dialog looks its template up by identifier, and DialogUnits measures
 * a font once and scales coordinates by the result. Font size and coordinates share one rounding
 * rule, so sizes come out the same everywhere.
 */
#include "platform/ui/DialogTemplate.h"

#include "platform/ui/QtText.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <map>
#include <mutex>

namespace lumora::ui {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<UINT, DialogTemplate> templates;
};

Registry& TheRegistry() {
    // Created on first use, so registrars running during static initialization of other source
    // files find it ready.
    static Registry registry;
    return registry;
}

// Windows rounds halves away from zero in MulDiv.
int MulDiv(int number, int numerator, int denominator) {
    // The 64-bit product cannot overflow. Adding half before the truncating division rounds: 8
    // points at 96 dpi is 768 / 72, giving 11 pixels.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

const ControlTemplate* DialogTemplate::FindControl(int id) const {
    for (const ControlTemplate& control : controls) {
        if (control.nID == id) return &control;
    }
    return nullptr;
}

void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const UINT id = dialogTemplate.nID;
    registry.templates.insert_or_assign(id, std::move(dialogTemplate));
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.templates.find(id);
    // Points at the map's own entry, which stays in place when other templates are registered.
    return it == registry.templates.end() ? nullptr : &it->second;
}

QFont DialogFont(const CString& face, int pointSize) {
    const QString family = ToQString(face);
    QFont font;
    if (QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    int dpi = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = static_cast<int>(screen->logicalDotsPerInchY());
    font.setPixelSize(std::max(1, MulDiv(pointSize, dpi, 72)));
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the width per letter pair, rounding up: 338 pixels for the 52 letters give 13, then
    // 7.
    m_nBaseX = std::max(1, (letters / 26 + 1) / 2);
    m_nBaseY = std::max(1, metrics.height());
}

int DialogUnits::X(int dlu) const { return MulDiv(dlu, m_nBaseX, 4); }
int DialogUnits::Y(int dlu) const { return MulDiv(dlu, m_nBaseY, 8); }

CRect DialogUnits::Map(int x, int y, int cx, int cy) const {
    const int left = X(x);
    const int top = Y(y);
    // Sizes are converted apart from positions, so equal controls get equal widths wherever they
    // stand.
    return CRect(left, top, left + X(cx), top + Y(cy));
}

}  // namespace lumora::ui
