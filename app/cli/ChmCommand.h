#pragma once
// `lumora chm`: inspects a compiled help file.

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddChmCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
