#pragma once
// Dialog templates: a dialog's controls as its resource script lists them, in
// dialog units, registered under the dialog's identifier. Windows converts
// dialog units through the dialog font's base units; DialogUnits does the same.

#include "platform/core/CString.h"
#include "platform/ui/UiTypes.h"

#include <QFont>

#include <optional>
#include <vector>

namespace lumora::ui {

enum class ControlKind {
    Static,          // text; wraps like a Windows static control
    EtchedFrame,     // an etched rectangle without text
    Picture,         // a bitmap resource (text: the bitmap's identifier), scaled to the rectangle
    Edit,
    NumberEdit,      // an edit that takes digits only
    MultiLineEdit,   // read-only, scrolls both ways, no wrapping
    PushButton,
    DefPushButton,   // the dialog's default button (Enter)
    CheckBox,        // automatic check box
    RadioButton,     // automatic radio button; radio buttons of one dialog form one group
    GroupBox,
    DropDownList,    // a combo box without an edit field
    UpDown,          // attached to the control before it: aligned right, sets its number, arrow keys
};

struct ControlTemplate {
    int nID = -1;  // -1: no identifier
    ControlKind kind = ControlKind::Static;
    CString strText;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogTemplate {
    UINT nID = 0;
    CString strCaption;
    int cx = 0;
    int cy = 0;
    CString strFontFace = u"Verdana";
    int nFontPointSize = 8;
    bool bChild = false;       // a child dialog (wizard page, form view): no frame, no caption
    bool bSystemMenu = true;   // false: no close box
    std::vector<ControlTemplate> controls;

    const ControlTemplate* FindControl(int id) const;
};

// Makes a template available to CDialog(nID) and CFormView(nID). Registering an
// identifier again replaces the earlier template.
void RegisterDialogTemplate(DialogTemplate dialogTemplate);
// Null when no template has that identifier.
const DialogTemplate* FindDialogTemplate(UINT id);

// Registers a template at load time: `static DialogTemplateRegistrar r{{...}};`.
struct DialogTemplateRegistrar {
    explicit DialogTemplateRegistrar(DialogTemplate dialogTemplate) { RegisterDialogTemplate(std::move(dialogTemplate)); }
};

// The dialog font: the face asked for when the system has it, else the
// system's sans-serif font, at the point size converted to pixels as Windows
// does (rounded at the screen's logical resolution).
QFont DialogFont(const CString& face, int pointSize);

// Dialog units to pixels for one font, as MapDialogRect computes them: the
// horizontal base unit is the average width of the Latin letters, the
// vertical one the font's height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_nBaseX(baseX), m_nBaseY(baseY) {}
    int X(int dlu) const;
    int Y(int dlu) const;
    CRect Map(int x, int y, int cx, int cy) const;
    int BaseX() const { return m_nBaseX; }
    int BaseY() const { return m_nBaseY; }

private:
    int m_nBaseX;
    int m_nBaseY;
};

}  // namespace lumora::ui
