/*
 * Registers the layout of the long-file-name warning during static initialization and ties the
 * dialog class to it through the same IDD. The template leaves an empty static control for the
 * icon, which OnInitDialog fills with the style's warning picture.
 */
#include "host/CDlgWarnLongFilename.h"

#include "platform/ui/DialogTemplate.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace {

using lumora::ui::ControlKind;

constexpr int kIcon = 1511;
constexpr int kText = 1512;

const lumora::ui::DialogTemplateRegistrar g_template{{
    CDlgWarnLongFilename::IDD, u"Long File Names", 230, 78, u"Verdana", 8, false, true,
    {
        {kIcon, ControlKind::Static, u"", 8, 8, 22, 22},
        {kText, ControlKind::Static,
         u"Some topic files have names that are too long for the file system of the output folder, so they "
         u"were not copied and the pages that link to them will not find them.\n\nGive those files shorter "
         u"names in the project, or choose an output folder on another file system, and build again.",
         38, 8, 184, 48},
        {IDOK, ControlKind::DefPushButton, u"OK", 172, 58, 50, 14},
    },
}};

}  // namespace

CDlgWarnLongFilename::CDlgWarnLongFilename(CWnd* pParentWnd) : CDialog(IDD, pParentWnd) {}

BOOL CDlgWarnLongFilename::OnInitDialog() {
    CDialog::OnInitDialog();
    // The cast gives null for a widget that is no QLabel; the dialog then opens without the
    // picture.
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kIcon)->GetSafeHwnd())) {
        // The shorter side keeps the square picture inside the control: a 33 by 36 label asks for
        // 33 by 33.
        const int size = std::min(icon->width(), icon->height());
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    }
    return TRUE;
}
