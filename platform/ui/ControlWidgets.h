#pragma once
// The Qt widgets behind the controls of a dialog template (internal to the framework).

#include "platform/ui/DialogTemplate.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QToolButton;
class CWnd;

namespace lumora::ui {

// The property that records a control's kind on its widget.
inline constexpr const char* kControlKindProperty = "lumoraControlKind";

// Creates the widget of one control on `parent`, placed and named; `notify`
// receives its notification codes (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE).
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent, const DialogUnits& units,
                             std::function<void(WORD code)> notify);

// The object GetDlgItem gives for a control of that kind.
std::unique_ptr<CWnd> MakeControlObject(ControlKind kind);

// The kind recorded on a control's widget; Static when none is.
ControlKind KindOf(const QWidget* widget);

// An up-down control: two arrow buttons beside a buddy edit whose number it sets.
class UpDownWidget : public QWidget {
public:
    UpDownWidget(QWidget* parent, QLineEdit* buddy);
    void SetRange(int lower, int upper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    int SetPos(int pos);
    int Pos() const;
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pBuddy;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};

}  // namespace lumora::ui
