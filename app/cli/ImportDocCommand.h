#pragma once
// `lumora import-doc FILE [--mode outline|page|continuous] [--level 1-9] [-o DIR] [--xml LIST.xml]
// [--project NAME.hhp]`: cuts a Word document into HTML topic files and prints them with their
// file list; with --project also writes a help project of them.
// `lumora import-doc --wizard [FILE] [--xml LIST.xml]` does it through the import's dialogs.

#include "app/cli/Cli.h"

#include <filesystem>
#include <string>

class CXML;

namespace lumora::cli {

void AddImportDocCommand(CLI::App& app, Job& run);

// The import itself, without its printout: `document` (a full path) split in
// `mode` down to `level` into `outFolder` (empty: beside it), its file list in
// `list`; the reasons of a failure on s.err. An exit code.
int ImportWordDocument(const std::string& document, int mode, int level, const std::string& outFolder, CXML& list,
                       Streams& s);
// The help project of that import, titled after the document's title property (else its file title).
int SaveImportProject(const CXML& list, const std::string& document, const std::filesystem::path& project, Streams& s);

}  // namespace lumora::cli
