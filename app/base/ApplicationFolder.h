#pragma once
// Where the application's own files live.

#include "platform/core/CString.h"

namespace lumora::app {

// The folder that holds the application's files (whtemplates/, help/): the
// executable's folder in a build tree, <prefix>/share/lumora when installed
// (the executable in <prefix>/bin), else the executable's folder.
CString ApplicationFolder();

}  // namespace lumora::app
