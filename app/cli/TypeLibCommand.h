#pragma once
// `lumora typelib`: COM type libraries. `FILE -o FOLDER [--xml TREE.xml]`
// documents the library as HTML pages with a contents page and an XML type
// tree; `--dump FILE` prints what the library holds as IDL-like text.

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddTypeLibCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
