#pragma once
// `lumora webhelp --wizard [FILE.chm | --project FILE.hhp]`: the WebHelp
// wizard and the progress window, as the application's menu command shows them.

#include "app/cli/Cli.h"

#include <string>

namespace lumora::cli {

// chmFile preselects the compiled help file; projectFile opens a project and
// makes it a project build. Exit 0 when a build ran to its end.
int RunWebHelpWizard(const std::string& chmFile, const std::string& projectFile, Streams& s);

}  // namespace lumora::cli
