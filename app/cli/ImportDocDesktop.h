#pragma once
// The desktop that `lumora import-doc --wizard` shows its dialogs on.

#include "app/cli/Cli.h"

namespace lumora::cli {

// Starts the application object and shows message boxes as dialogs; false,
// with the reason on s.err, without a display or in a build without dialogs.
bool StartImportDocDesktop(Streams& s);

}  // namespace lumora::cli
