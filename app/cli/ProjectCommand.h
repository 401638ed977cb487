#pragma once
// `lumora project`: shows what the tools make of a help project (.hhp).

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddProjectCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
