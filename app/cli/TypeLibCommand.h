#pragma once
// `lumora typelib`: reading COM type libraries. `--dump FILE` prints what the
// library holds as IDL-like text.

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddTypeLibCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
