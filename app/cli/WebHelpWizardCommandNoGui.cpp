/*
 * Stands in for the wizard in a build without dialogs: ignores both arguments, reports on s.err
 * and returns kExitJobFailed.
 */
#include "app/cli/WebHelpWizardCommand.h"

#include <ostream>

namespace lumora::cli {

int RunWebHelpWizard(const std::string&, const std::string&, Streams& s) {
    s.err << "lumora webhelp --wizard: this build has no dialogs (it was made with LUMORA_GUI=OFF); "
             "give the file and the options on the command line instead\n";
    return kExitJobFailed;
}

}  // namespace lumora::cli
