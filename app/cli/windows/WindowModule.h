#pragma once
// The module of the command line's window commands (LumoraCliWindows): the
// only part of `lumora` that links the dialogs, the workbench and Qt. The
// command loads it when a window command runs (app/cli/WindowCommands.cpp)
// and calls its commands through the table that its one entry returns.

#include "app/cli/Cli.h"

#include <string>

namespace lumora::cli {

// The window commands as app/cli/WindowCommands.h describes them.
struct WindowCommandTable {
    int (*runWebHelpWizard)(const std::string& chmFile, const std::string& projectFile, Streams& s);
    bool (*startImportDocDesktop)(Streams& s);
    int (*openWorkbench)(const std::string& projectFile, Streams& s);
};

inline constexpr const char* kWindowCommandsEntry = "LumoraCliWindowCommands";

}  // namespace lumora::cli

extern "C" const lumora::cli::WindowCommandTable* LumoraCliWindowCommands();
