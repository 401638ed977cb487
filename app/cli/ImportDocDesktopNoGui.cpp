/*
 * Stands in where there are no dialogs: prints the reason and what to use instead, and returns
 * false to stop the wizard.
 */
#include "app/cli/ImportDocDesktop.h"

#include <ostream>

namespace lumora::cli {

bool StartImportDocDesktop(Streams& s) {
    s.err << "lumora import-doc --wizard: this build has no dialogs (it was made with LUMORA_GUI=OFF); "
             "give --mode and --level on the command line instead\n";
    return false;
}

}  // namespace lumora::cli
