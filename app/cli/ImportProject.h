#pragma once
// The help project that `import-doc --project`, `typelib --project` and
// `webhelp FILE.docx|FILE.tlb` write beside what they import: [OPTIONS],
// [FILES], contents and index through the project model that `lumora project`
// and `lumora webhelp` read. A project that exists already gets the import
// added (unless it lists every file of it already).

#include "app/cli/Cli.h"
#include "platform/core/CString.h"

#include <filesystem>
#include <string>

class CXML;

namespace lumora::cli {

// The project file asked for: a bare NAME.hhp goes into `defaultFolder`, a
// path is taken as it is (relative to the working folder).
std::filesystem::path ProjectFilePath(const std::string& project, const std::filesystem::path& defaultFolder);

// Why the project cannot be written there, or empty: it must end in .hhp, may
// not be a link, a folder or anything but a regular file, and the imported
// files (in `importFolder`) must lie in its folder or below it.
std::string RefuseProjectFile(const std::filesystem::path& hhp, const std::filesystem::path& importFolder);

// Writes the project of a Word import (its file list) or of a documented type
// library (its type tree). `title` serves when the project has none. Errors go
// to s.err after `command`; an exit code.
int SaveWordImportProject(const CXML& fileList, const std::filesystem::path& hhp, const CString& title, Streams& s,
                          const char* command);
int SaveTypeLibProject(const CXML& typeTree, const std::filesystem::path& hhp, Streams& s, const char* command);

}  // namespace lumora::cli
