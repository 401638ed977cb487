/*
 * Makes the project path absolute and hands it to OpenWorkbench, whose result becomes the exit
 * code. An empty path means that no project was given and is passed on unchanged.
 */
#include "app/cli/GuiCommand.h"

#include "app/cli/WindowCommands.h"

#include <filesystem>
#include <system_error>

namespace lumora::cli {
namespace {

struct GuiOptions {
    std::string project;
};

int RunGui(const GuiOptions& options, Streams& s) {
    std::string project = options.project;
    if (!project.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(project, error);
        // Run in /work/docs, "../a.hhp" becomes "/work/a.hhp". If the path cannot be made
        // absolute, it stays as typed.
        if (!error) project = absolute.lexically_normal().string();
    }
    return OpenWorkbench(project, s);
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
                // ExistingFile turns away missing paths and folders; this check also refuses other
                // things that are not regular files, such as named pipes.
                std::error_code error;
                return std::filesystem::is_regular_file(path, error) ? std::string() : "Not a regular file: " + path;
            },
            "FILE"));
    RunWhenParsed<GuiOptions>(*sub, run, options, RunGui);
}

}  // namespace lumora::cli
