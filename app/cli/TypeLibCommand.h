#pragma once
// `lumora typelib`: COM type libraries. `FILE -o FOLDER [--xml TREE.xml] [--project NAME.hhp]`
// documents the library as HTML pages with a contents page and an XML type
// tree, and with --project a help project of the pages; `--dump FILE` prints what the library holds as IDL-like text.

#include "app/cli/Cli.h"

#include <string>

namespace lumora::cli {

void AddTypeLibCommand(CLI::App& app, Job& run);

// Documents the library into `folder` and writes the help project `project` of its pages. An exit code.
int DocumentTypeLibToProject(const std::string& file, const std::string& folder, const std::string& project, Streams& s);

}  // namespace lumora::cli
