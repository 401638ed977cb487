// The window commands where the build has no dialogs (LUMORA_GUI=OFF).

#include "app/cli/WindowCommands.h"

#include <ostream>

namespace lumora::cli {

// Neither argument is looked at, so a valid file ends in the same failure as none.
int RunWebHelpWizard(const std::string&, const std::string&, Streams& s) {
    s.err << "lumora webhelp --wizard: this build has no dialogs (it was made with LUMORA_GUI=OFF); "
             "give the file and the options on the command line instead\n";
    return kExitJobFailed;
}

// The result is a plain bool, so the exit code is left to the caller; the reason is already on
// s.err by then.
bool StartImportDocDesktop(Streams& s) {
    s.err << "lumora import-doc --wizard: this build has no dialogs (it was made with LUMORA_GUI=OFF); "
             "give --mode and --level on the command line instead\n";
    return false;
}

int OpenWorkbench(const std::string&, Streams& s) {
    s.err << "lumora gui: this build has no desktop window (built with LUMORA_GUI=OFF)\n";
    return kExitJobFailed;
}

}  // namespace lumora::cli
