/*
 * Gathers the three window commands in one table and hands it out through an entry with C linkage,
 * which a loader can find by its plain name. The helpers turn what the UI layer returns into exit
 * codes and messages on the error stream.
 */
#include "app/cli/windows/WindowModule.h"

#include "app/cli/windows/WebHelpWizardWindow.h"
#include "app/workbench/WorkbenchWindow.h"
#include "platform/core/FileSystemPath.h"
#include "platform/ui/GuiHooks.h"

#include <ostream>

namespace lumora::cli::windows {
namespace {

bool StartImportDocDesktop(Streams& s) {
    if (!ui::EnsureApplication()) {
        s.err << "lumora import-doc --wizard: there is no display to show the wizard on (DISPLAY is not set)\n";
        return false;
    }
    // Needs the application made just above; without a display nothing is installed.
    ui::InstallGuiMessageBoxes();
    return true;
}

int OpenWorkbench(const std::string& projectFile, Streams& s) {
    const int result = workbench::RunWorkbench(FromFileSystemPath(projectFile));
    // Negative means no window could open and gets a message; 0 is success, and a positive result
    // such as 3 becomes kExitJobFailed without one.
    if (result < 0) {
        s.err << "lumora gui: no display to open the window on (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)\n";
        return kExitJobFailed;
    }
    return result == 0 ? kExitSuccess : kExitJobFailed;
}

}  // namespace
}  // namespace lumora::cli::windows

extern "C" const lumora::cli::WindowCommandTable* LumoraCliWindowCommands() {
    namespace windows = lumora::cli::windows;
    // Static, so the returned pointer outlives the call; the order must match the fields of
    // WindowCommandTable.
    static const lumora::cli::WindowCommandTable table{
        windows::RunWebHelpWizard,
        windows::StartImportDocDesktop,
        windows::OpenWorkbench,
    };
    return &table;
}
