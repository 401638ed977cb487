/*
 * Turns an argument list into one job and its exit code. Run passes what RunParsed returns through
 * FinishOutput, which gives the final code. RunParsed lets the factories add their subcommands,
 * parses, and only then calls the job stored by the chosen subcommand's callback. Usage errors
 * therefore end with kExitUsage before any job starts, while an exception from a job becomes
 * kExitJobFailed.
 */
#include "app/cli/Cli.h"

#include "app/Version.h"
#include "app/base/ApplicationFolder.h"
#include "app/cli/CheckedOutput.h"
#include "app/cli/ChmCommand.h"
#include "app/cli/DocxCommand.h"
#include "app/cli/GuiCommand.h"
#include "app/cli/ImportDocCommand.h"
#include "app/cli/ProjectCommand.h"
#include "app/cli/TypeLibCommand.h"
#include "app/cli/WebHelpCommand.h"
#include "app/lang/StringTable.h"
#include "text/CStringHelper.h"

#include <ostream>

namespace lumora::cli {
namespace {

// A subcommand can be reached only if its factory is listed here.
std::vector<CommandFactory> Commands() {
    return {
        AddWebHelpCommand,
        AddTypeLibCommand,
        AddImportDocCommand,
        AddGuiCommand,
        AddChmCommand,
        AddProjectCommand,
        AddDocxCommand,
    };
}

// The texts every library fetches by entry number, published once the
// arguments ask for a job: help, the version and usage errors need none.
void PublishApplicationTexts(Streams& streams) {
    const CString mainLine(FromUtf8(std::string("Lumora help tools ") + LUMORA_VERSION));
    // A failure here is only a warning; the requested job still runs.
    if (!lang::LoadApplicationTexts(app::ApplicationFolder(), mainLine)) {
        streams.err << "lumora: warning: the application's texts could not be published\n";
    }
}

int RunParsed(const std::vector<std::string>& args, Streams& streams) {
    CLI::App app{"Lumora help tools: WebHelp, type library documentation, Word import and context IDs", "lumora"};
    app.set_version_flag("--version", std::string("lumora ") + LUMORA_VERSION);
    // At most one subcommand, so run is set at most once. None is allowed too, which lets a bare
    // call reach the help below.
    app.require_subcommand(0, 1);
    Job run;
    // The callbacks keep a reference to run, so it must outlive the parse.
    for (const CommandFactory& add : Commands()) add(app, run);
    // -1 stands for not given, which leaves 0 usable as an entry number. The empty group hides the
    // option from the help.
    int shownEntry = -1;
    app.add_option("--show-text", shownEntry, "Print a text of the string table by its entry number")->group("");

    // CLI11 takes a vector of arguments in reverse order, because it consumes them from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Help and version requests are also thrown, as classes derived from ParseError, so the
        // ParseError handler has to come last or they would end as usage errors.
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
    if (!run && shownEntry < 0) {
        streams.out << app.help();
        return kExitSuccess;
    }
    PublishApplicationTexts(streams);
    // When a subcommand is given as well, its job runs and the entry is not shown.
    if (shownEntry >= 0 && !run) {
        streams.out << ToUtf8(CStringHelper::ML_GetStringEx(static_cast<unsigned>(shownEntry)).View()) << "\n";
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
    // A CLI11 validator accepts a value by returning an empty string; other text is the error
    // message.
    static const CLI::Validator validator(
        [](const std::string& value) { return value.empty() ? std::string("an empty value is not allowed") : std::string(); },
        "NONEMPTY");
    return validator;
}

int Run(const std::vector<std::string>& args, Streams streams) { return FinishOutput(streams, RunParsed(args, streams)); }

}  // namespace lumora::cli
