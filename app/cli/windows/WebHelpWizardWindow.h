#pragma once
// `lumora webhelp --wizard` inside the window commands' module: the WebHelp
// wizard and the progress window, as the application's menu command shows them.

#include "app/cli/Cli.h"

#include <string>

namespace lumora::cli::windows {

// As lumora::cli::RunWebHelpWizard (app/cli/WindowCommands.h).
int RunWebHelpWizard(const std::string& chmFile, const std::string& projectFile, Streams& s);

}  // namespace lumora::cli::windows
