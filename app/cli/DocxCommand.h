#pragma once
// `lumora docx FILE [--paragraphs] [--save-html OUT.htm]`: what the Word engine reads
// from a document.

#include "app/cli/Cli.h"

namespace lumora::cli {

void AddDocxCommand(CLI::App& app, Job& run);

}  // namespace lumora::cli
