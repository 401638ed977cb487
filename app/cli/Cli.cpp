#include "app/cli/Cli.h"

#include "app/Version.h"
#include "app/base/ApplicationFolder.h"
#include "app/cli/CheckedOutput.h"
#include "app/cli/ChmCommand.h"
#include "app/cli/DocxCommand.h"
#include "app/cli/ProjectCommand.h"
#include "app/cli/TypeLibCommand.h"
#include "app/lang/StringTable.h"
#include "text/CStringHelper.h"

#include <ostream>

namespace lumora::cli {
namespace {

// Jobs whose libraries have not landed yet answer honestly instead of pretending.
void AddPendingCommand(CLI::App& app, Job& run, const std::string& name, const std::string& description) {
    CLI::App* sub = app.add_subcommand(name, description);
    sub->allow_extras();
    sub->callback([&run, name] {
        run = [name](Streams& s) {
            s.err << "lumora " << name << ": not yet available in this build\n";
            return kExitJobFailed;
        };
    });
}

std::vector<CommandFactory> Commands() {
    return {
        [](CLI::App& app, Job& run) { AddPendingCommand(app, run, "webhelp", "Convert a compiled help file or a help project to WebHelp"); },
        AddTypeLibCommand,
        [](CLI::App& app, Job& run) { AddPendingCommand(app, run, "import-doc", "Import a Word document as HTML topics"); },
        [](CLI::App& app, Job& run) { AddPendingCommand(app, run, "gui", "Open the workbench window"); },
        AddChmCommand,
        AddProjectCommand,
        AddDocxCommand,
    };
}

int RunParsed(const std::vector<std::string>& args, Streams& streams) {
    CLI::App app{"Lumora help tools: WebHelp, type library documentation, Word import and context IDs", "lumora"};
    app.set_version_flag("--version", std::string("lumora ") + LUMORA_VERSION);
    app.require_subcommand(0, 1);
    Job run;
    for (const CommandFactory& add : Commands()) add(app, run);
    // Start-up: the texts every library fetches by entry number.
    const CString mainLine(FromUtf8(std::string("Lumora help tools ") + LUMORA_VERSION));
    if (!lang::LoadApplicationTexts(app::ApplicationFolder(), mainLine)) {
        streams.err << "lumora: warning: the application's texts could not be published\n";
    }
    int shownEntry = -1;
    app.add_option("--show-text", shownEntry, "Print a text of the string table by its entry number")->group("");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        streams.out << app.help();
        return kExitSuccess;
    } catch (const CLI::CallForAllHelp&) {
        streams.out << app.help("", CLI::AppFormatMode::All);
        return kExitSuccess;
    } catch (const CLI::CallForVersion& e) {
        streams.out << e.what() << "\n";
        return kExitSuccess;
    } catch (const CLI::ParseError& e) {
        streams.err << "lumora: " << e.what() << " (see 'lumora --help')\n";
        return kExitUsage;
    }
    if (shownEntry >= 0 && !run) {
        streams.out << ToUtf8(CStringHelper::ML_GetStringEx(static_cast<unsigned>(shownEntry)).View()) << "\n";
        return kExitSuccess;
    }
    if (!run) {
        streams.out << app.help();
        return kExitSuccess;
    }
    try {
        return run(streams);
    } catch (const std::exception& e) {
        streams.err << "lumora: " << e.what() << "\n";
        return kExitJobFailed;
    }
}

}  // namespace

const CLI::Validator& NonEmpty() {
    static const CLI::Validator validator(
        [](const std::string& value) { return value.empty() ? std::string("an empty value is not allowed") : std::string(); },
        "NONEMPTY");
    return validator;
}

int Run(const std::vector<std::string>& args, Streams streams) { return FinishOutput(streams, RunParsed(args, streams)); }

}  // namespace lumora::cli
