/*
 * Starts the application object first and installs the message boxes only when that succeeded, so
 * a false return leaves them uninstalled.
 */
#include "app/cli/ImportDocDesktop.h"

#include "platform/ui/GuiHooks.h"

#include <ostream>

namespace lumora::cli {

bool StartImportDocDesktop(Streams& s) {
    if (!ui::EnsureApplication()) {
        s.err << "lumora import-doc --wizard: there is no display to show the wizard on (DISPLAY is not set)\n";
        return false;
    }
    ui::InstallGuiMessageBoxes();
    return true;
}

}  // namespace lumora::cli
