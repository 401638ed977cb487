/*
 * Builds the Qt widget for each control of a dialog template and reports user actions as Windows
 * notification codes. Creation maps the template's rectangle to pixels, makes the widget, records
 * its kind and identifier on it, and then adjusts the geometry of the kinds that need it. The
 * recorded kind can be read back later from the widget alone. Controls must be created in template
 * order, because an up-down control attaches itself to the edit created last on the same parent
 * and takes its space from it.
 */
#include "platform/ui/ControlWidgets.h"

#include "platform/ui/ImageResources.h"
#include "platform/ui/QtText.h"
#include "platform/ui/StandardControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumora::ui {
namespace {

// The parent owns the widget returned. The signals used here report user actions, not changes made
// by code, so filling a control from the program sends no notification. Each connection keeps its
// own copy of `notify`, which therefore outlives this call.
QWidget* MakeWidget(const ControlTemplate& control, QWidget* parent, const std::function<void(WORD)>& notify) {
    const QString text = ToQString(control.strText);
    switch (control.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(text, parent);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::EtchedFrame: {
            auto* frame = new QFrame(parent);
            frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
            return frame;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(parent);
            picture->setScaledContents(true);
            picture->setPixmap(LoadBitmapResource(control.strText));
            return picture;
        }
        case ControlKind::Edit:
        case ControlKind::NumberEdit: {
            auto* edit = new QLineEdit(text, parent);
            if (control.kind == ControlKind::NumberEdit) {
                // The validator restrains typing only, and the empty text passes it, so code that
                // reads the number must still expect an empty edit.
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            }
            QObject::connect(edit, &QLineEdit::textEdited, edit, [notify] { notify(EN_CHANGE); });
            return edit;
        }
        case ControlKind::MultiLineEdit: {
            auto* edit = new QPlainTextEdit(text, parent);
            edit->setReadOnly(true);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            return edit;
        }
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(text, parent);
            // In a QDialog, a push button is auto-default unless told otherwise and would take
            // over Enter when focused; this keeps Enter with the template's default button.
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            QObject::connect(button, &QPushButton::clicked, button, [notify] { notify(BN_CLICKED); });
            return button;
        }
        case ControlKind::CheckBox: {
            auto* check = new QCheckBox(text, parent);
            QObject::connect(check, &QCheckBox::clicked, check, [notify] { notify(BN_CLICKED); });
            return check;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(text, parent);
            QObject::connect(radio, &QRadioButton::clicked, radio, [notify] { notify(BN_CLICKED); });
            return radio;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(text, parent);
        case ControlKind::DropDownList: {
            auto* combo = new QComboBox(parent);
            QObject::connect(combo, &QComboBox::activated, combo, [notify] { notify(CBN_SELCHANGE); });
            return combo;
        }
        // Null here, since an up-down control needs its buddy; CreateControlWidget makes it before
        // this function is reached.
        case ControlKind::UpDown:
            break;
    }
    return nullptr;
}

// The edit created last on `parent`: an up-down control's buddy.
QLineEdit* LastEdit(QWidget* parent) {
    // Qt lists children in creation order, so the last edit is the newest. Only direct children
    // count, which leaves out edits nested inside other widgets.
    const auto edits = parent->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return edits.isEmpty() ? nullptr : edits.back();
}

}  // namespace

QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent, const DialogUnits& units,
                             std::function<void(WORD)> notify) {
    const CRect rect = units.Map(control.x, control.y, control.cx, control.cy);
    QWidget* widget = nullptr;
    QLineEdit* buddy = control.kind == ControlKind::UpDown ? LastEdit(parent) : nullptr;
    if (control.kind == ControlKind::UpDown) {
        widget = new UpDownWidget(parent, buddy);
    } else {
        widget = MakeWidget(control, parent, notify);
    }
    if (!widget) return nullptr;
    widget->setProperty(kControlKindProperty, static_cast<int>(control.kind));
    // The identifier in decimal becomes the object name, so the widget can be found by it;
    // controls with -1 stay unnamed.
    if (control.nID >= 0) widget->setObjectName(QString::number(control.nID));
    if (buddy) {
        // Aligned right: the buddy gives up the up-down's width, which sits at its right edge.
        const QRect edit = buddy->geometry();
        // Leaves the buddy at least 8 pixels where it has them to spare. For an 18-pixel up-down,
        // a 40-pixel edit shrinks to 22, while a 20-pixel edit keeps 8 and the up-down gets 12.
        // The template's own position and height are not used.
        const int width = std::min(rect.Width(), std::max(1, edit.width() - 8));
        buddy->setGeometry(edit.x(), edit.y(), edit.width() - width, edit.height());
        widget->setGeometry(edit.x() + edit.width() - width, edit.y(), width, edit.height());
    } else {
        widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
    if (control.kind == ControlKind::DropDownList) {
        // The template's height is that of the open list; the closed box is one line high.
        widget->resize(widget->width(), std::min(rect.Height(), widget->sizeHint().height()));
    }
    // Frames go to the bottom of the stacking order; otherwise one created after the controls it
    // surrounds would cover them and take their mouse clicks.
    if (control.kind == ControlKind::GroupBox || control.kind == ControlKind::EtchedFrame) widget->lower();
    return widget;
}

std::unique_ptr<CWnd> MakeControlObject(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::NumberEdit:
        case ControlKind::MultiLineEdit:
            return std::make_unique<CEdit>();
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::GroupBox:
            return std::make_unique<CButton>();
        case ControlKind::DropDownList:
            return std::make_unique<CComboBox>();
        case ControlKind::UpDown:
            return std::make_unique<CSpinButtonCtrl>();
        case ControlKind::Static:
        case ControlKind::EtchedFrame:
        case ControlKind::Picture:
            break;
    }
    // Kinds without a class of their own share CStatic, so the result is never null.
    return std::make_unique<CStatic>();
}

ControlKind KindOf(const QWidget* widget) {
    const QVariant kind = widget ? widget->property(kControlKindProperty) : QVariant();
    return kind.isValid() ? static_cast<ControlKind>(kind.toInt()) : ControlKind::Static;
}

UpDownWidget::UpDownWidget(QWidget* parent, QLineEdit* buddy) : QWidget(parent), m_pBuddy(buddy) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Up is added first, which puts it on top in the vertical layout.
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(this);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
        arrow->setAutoRepeat(true);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Clicking an arrow leaves the keyboard focus where it was, so the user can go on typing
        // in the buddy.
        arrow->setFocusPolicy(Qt::NoFocus);
        connect(arrow, &QToolButton::clicked, this, [this, up] { Step(up ? 1 : -1); });
        layout->addWidget(arrow);
    }
    if (m_pBuddy) m_pBuddy->installEventFilter(this);
}

// Accepts the bounds in either order and pulls the stored position inside them: SetRange(10, 1)
// with position 0 gives the range 1 to 10 and position 1.
void UpDownWidget::SetRange(int lower, int upper) {
    m_nLower = std::min(lower, upper);
    m_nUpper = std::max(lower, upper);
    SetPos(m_nPos);
}

// Returns the stored position from before the call, not a number typed since. The buddy's text is
// set by code, so its textEdited signal, and with it EN_CHANGE, stays silent.
int UpDownWidget::SetPos(int pos) {
    const int previous = m_nPos;
    m_nPos = std::clamp(pos, m_nLower, m_nUpper);
    if (m_pBuddy) m_pBuddy->setText(QString::number(m_nPos));
    return previous;
}

// A number typed into the buddy wins if it lies in the range; empty, non-numeric or out-of-range
// text falls back to the stored position. With range 0 to 100 and stored position 7, typing 42
// gives 42 and typing 250 gives 7.
int UpDownWidget::Pos() const {
    if (m_pBuddy) {
        bool ok = false;
        const int typed = m_pBuddy->text().toInt(&ok);
        if (ok && typed >= m_nLower && typed <= m_nUpper) return typed;
    }
    return m_nPos;
}

void UpDownWidget::Step(int delta) {
    // Starts from the typed number, so after typing 42 the up arrow gives 43. At either end of the
    // range SetPos clamps, without wrapping round.
    SetPos(Pos() + delta);
}

bool UpDownWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Swallows the key so that the edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumora::ui
