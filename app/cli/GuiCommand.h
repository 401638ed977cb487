#pragma once
// `lumora gui [PROJECT.hhp]`: the workbench window, with the project open when one is given.

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddGuiCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
