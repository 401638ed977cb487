#pragma once
// `lumora import-doc FILE [--mode outline|page|continuous] [--level 1-9] [-o DIR] [--xml LIST.xml]`:
// cuts a Word document into HTML topic files and prints them with their file list.
// `lumora import-doc --wizard [FILE] [--xml LIST.xml]` does it through the import's dialogs.

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddImportDocCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
