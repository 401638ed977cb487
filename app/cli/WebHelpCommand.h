#pragma once
// `lumora webhelp`: a compiled help file or a help project to WebHelp.

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddWebHelpCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
