#pragma once
// `lumora import-doc FILE [--mode outline|page|continuous] [--level 1-9] [-o DIR] [--xml LIST.xml]`:
// cuts a Word document into HTML topic files and prints them with their file list.

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddImportDocCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
