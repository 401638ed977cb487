#pragma once
// The command line's window commands: `webhelp --wizard`, the dialogs of
// `import-doc --wizard` and `gui`. Their code is a module of its own (see
// windows/WindowModule.h), loaded only when one of them runs, so that every
// other command starts without Qt. When the module cannot be loaded, each
// says so in one line on s.err.

#include "app/cli/Cli.h"

#include <string>

namespace lumora::cli {

// `lumora webhelp --wizard [FILE.chm | --project FILE.hhp]`: chmFile
// preselects the compiled help file; projectFile opens a project and makes it
// a project build. Exit 0 when a build ran to its end.
int RunWebHelpWizard(const std::string& chmFile, const std::string& projectFile, Streams& s);

// The desktop that `lumora import-doc --wizard` shows its dialogs on: starts
// the application object and shows message boxes as dialogs; false, with the
// reason on s.err, without a display or in a build without dialogs.
bool StartImportDocDesktop(Streams& s);

// `lumora gui [PROJECT.hhp]`: the workbench window with the project (an
// absolute path, or empty) open; the exit code.
int OpenWorkbench(const std::string& projectFile, Streams& s);

}  // namespace lumora::cli
