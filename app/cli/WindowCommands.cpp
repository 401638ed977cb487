// The window commands, reached in their module, which is loaded on first use.

#include "app/cli/WindowCommands.h"

#include "app/cli/windows/WindowModule.h"
#include "platform/core/LoadedLibrary.h"

#include <ostream>

namespace lumora::cli {
namespace {

// The module's commands; null, with one line on s.err naming the loader's reason, when it cannot be loaded.
const WindowCommandTable* WindowCommands(const char* command, Streams& s) {
    const auto entry = FindLibraryFunction<decltype(LumoraCliWindowCommands)>(LUMORA_CLI_WINDOWS_MODULE, kWindowCommandsEntry);
    if (!entry) {
        s.err << "lumora " << command << ": cannot load the window commands (" << entry.GetError().message << ")\n";
        return nullptr;
    }
    return (*entry)();
}

}  // namespace

int RunWebHelpWizard(const std::string& chmFile, const std::string& projectFile, Streams& s) {
    const WindowCommandTable* commands = WindowCommands("webhelp --wizard", s);
    return commands ? commands->runWebHelpWizard(chmFile, projectFile, s) : kExitJobFailed;
}

bool StartImportDocDesktop(Streams& s) {
    const WindowCommandTable* commands = WindowCommands("import-doc --wizard", s);
    return commands && commands->startImportDocDesktop(s);
}

int OpenWorkbench(const std::string& projectFile, Streams& s) {
    const WindowCommandTable* commands = WindowCommands("gui", s);
    return commands ? commands->openWorkbench(projectFile, s) : kExitJobFailed;
}

}  // namespace lumora::cli
