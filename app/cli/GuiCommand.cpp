#include "app/cli/GuiCommand.h"

#include "platform/core/CString.h"
#include "platform/core/FileSystemPath.h"

#ifdef LUMORA_WITH_WORKBENCH
#include "app/workbench/WorkbenchWindow.h"
#endif

#include <ostream>
#include <system_error>
#include <filesystem>

namespace lumora::cli {
namespace {

struct GuiOptions {
    std::string project;
};

int RunGui(const GuiOptions& options, Streams& s) {
#ifdef LUMORA_WITH_WORKBENCH
    std::string project = options.project;
    if (!project.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(project, error);
        if (!error) project = absolute.lexically_normal().string();
    }
    const int result = workbench::RunWorkbench(FromFileSystemPath(project));
    if (result < 0) {
        s.err << "lumora gui: no display to open the window on (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)\n";
        return kExitJobFailed;
    }
    return result == 0 ? kExitSuccess : kExitJobFailed;
#else
    (void)options;
    s.err << "lumora gui: this build has no desktop window (built with LUMORA_GUI=OFF)\n";
    return kExitJobFailed;
#endif
}

}  // namespace

void AddGuiCommand(CLI::App& app, Job& run) {
    auto options = std::make_shared<GuiOptions>();
    CLI::App* sub = app.add_subcommand("gui", "Open the workbench window: the project's contents, index and files, "
                                              "the context ID mapper, WebHelp, Word import and type library commands");
    sub->add_option("project", options->project, "The help project (.hhp) to open")
        ->check(CLI::ExistingFile)
        ->check(CLI::Validator(
            [](std::string& path) {
                std::error_code error;
                return std::filesystem::is_regular_file(path, error) ? std::string() : "Not a regular file: " + path;
            },
            "FILE"));
    RunWhenParsed<GuiOptions>(*sub, run, options, RunGui);
}

}  // namespace lumora::cli
