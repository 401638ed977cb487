/*
 * Builds WebHelp from a compiled help file or a help project, and from a Word document or type
 * library by making a help project first. RunWebHelp picks the route; an import goes through
 * RunWebHelpFromImport, which writes the project and calls RunWebHelp again with it. A build is
 * set up through the static CWebHelpHelper::m_WebHelpSettings and the CDataBackboard singleton,
 * and its log lines go to one shared Progress object, so two builds must not overlap. The work
 * happens on a thread that RunWebHelp waits for before ReportEnd turns the results into messages
 * and an exit code.
 */
#include "app/cli/WebHelpCommand.h"

#include "app/chm/ChmSystemInfo.h"
#include "app/chm/StoredBytes.h"
#include "app/cli/ImportDocCommand.h"
#include "app/cli/TypeLibCommand.h"
#include "app/cli/WindowCommands.h"
#include "host/CCHMFileRW.h"
#include "host/CDataBackboard.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CProjectManager.h"
#include "host/CXML.h"
#include "host/CVelHelper.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/WorkerPool.h"
#include "text/CFileHelper.h"
#include "text/CPath.h"
#include "webhelp/CWebHelpHelper.h"
#include "wordimport/CVelWordHelper.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <ostream>
#include <system_error>
#include <stdlib.h>
#include <unistd.h>

namespace lumora::cli {
namespace {

namespace fs = std::filesystem;

// Empty text means "not given" and leaves the build's own default in place. The view and button
// switches are negative, so that a plain run with all of them false builds everything.
struct WebHelpOptions {
    std::string input;
    std::string output;
    std::string templateFolder;
    std::string title;
    std::string homeUrl;
    bool noIndex = false;
    bool noSearch = false;
    bool noHome = false;
    bool noPrev = false;
    bool noNext = false;
    bool noPrint = false;
    std::string contentsCaption, indexCaption, searchCaption;
    std::string homeTip, prevTip, nextTip, printTip;
    bool open = false;
    bool verbose = false;
    bool quiet = false;
    bool wizard = false;
    std::string project;
    // A Word document or a type library goes through a scratch project first.
    int mode = SPLIT_BY_OUTLINE;
    // Passed on only for a Word document, together with mode.
    int level = 1;
    std::string keepProject;
};

// Printed texts name files by their native bytes.
std::string Utf8(const CString& text) { return ToFileSystemPath(text.View()); }
CString Text(const std::string& utf8) { return CString(FromUtf8(utf8)); }

// ---- Progress ----

// The build reports through a plain function; this is where its lines go.
class Progress {
public:
    // Quiet drops everything, Stages prints one line for each stage, Every passes the build's text
    // through, and Ticker keeps rewriting a single terminal line.
    enum class Mode { Quiet, Stages, Every, Ticker };

    // Call before the build's thread starts. The stream is kept as a plain pointer and must live
    // until Finish; stage and count are cleared because the one object serves every build of the
    // process.
    static void Start(std::ostream& err, Mode mode) {
        Progress& p = Instance();
        p.m_err = &err;
        p.m_mode = mode;
        p.m_stage.clear();
        p.m_topics = 0;
    }
    // Ends the updating line.
    static void Finish() {
        Progress& p = Instance();
        // The ticker leaves the cursor at the end of its line, so without this break the next
        // message would be glued to it.
        if (p.m_mode == Mode::Ticker && p.m_err) *p.m_err << "\n";
        if (p.m_mode == Mode::Every && p.m_err) *p.m_err << "\n";
        // Lines logged after this are dropped, as Line returns at once without a stream.
        p.m_err = nullptr;
    }
    // Static, so that its address fits the build's plain function pointer. Null text is treated as
    // empty.
    static void Log(const WCHAR* text) { Instance().Line(text ? std::u16string_view(text) : std::u16string_view()); }

private:
    static Progress& Instance() {
        static Progress progress;
        return progress;
    }

    void Line(std::u16string_view text) {
        if (!m_err || m_mode == Mode::Quiet) return;
        // The text brings its own line breaks, so none is added. Only the carriage returns go:
        // "\r\nTopic" is printed as "\nTopic".
        if (m_mode == Mode::Every) {
            std::string bytes = ToUtf8(text);
            std::erase(bytes, '\r');
            *m_err << bytes << std::flush;
            return;
        }
        while (!text.empty() && (text.front() == u'\r' || text.front() == u'\n')) text.remove_prefix(1);
        // A text of nothing but line breaks ends here and does not wipe the stage shown.
        if (text.empty()) return;
        // A line that begins with two spaces, a star and a space reports one indexed topic; any
        // other line becomes the new stage.
        const bool topic = text.starts_with(u"  * ");
        if (topic) ++m_topics;
        else m_stage = ToUtf8(text);
        if (m_mode == Mode::Stages) {
            if (!topic) *m_err << m_stage << "\n";
            return;
        }
        // Topics 1 to 49 are only counted and the 50th redraws the line with "(50 topics
        // indexed)". A new stage redraws at once, so a change after 73 topics shows 73. The redraw
        // goes back to the first column and erases the line, which keeps a shorter text from
        // leaving the tail of a longer one.
        if (topic && m_topics % 50 != 0) return;  // the line changes faster than anyone reads
        *m_err << "\r\033[K" << m_stage;
        // The count is not reset between stages, so it stays visible for the rest of the build.
        if (m_topics) *m_err << " (" << m_topics << " topics indexed)";
        *m_err << std::flush;
    }

    std::ostream* m_err = nullptr;
    Mode m_mode = Mode::Stages;
    std::string m_stage;
    long m_topics = 0;
};

Progress::Mode ProgressMode(const WebHelpOptions& o, const std::ostream& err) {
    if (o.quiet) return Progress::Mode::Quiet;
    if (o.verbose) return Progress::Mode::Every;
    // isatty tells only about the process's own standard error. The address check keeps terminal
    // control codes out of any other stream the caller passes in.
    const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
    return terminal ? Progress::Mode::Ticker : Progress::Mode::Stages;
}

// ---- Settings ----

int TemplateIndex(const std::string& folder) {
    // The position in the array is the template number the settings want. The comparison ignores
    // case, as the option's own check does, so "DEFAULT" and "default" find the same entry.
    for (int i = 0; i < CWebHelpHelper::kTemplateCount; ++i)
        if (Text(folder).CompareNoCase(CWebHelpHelper::m_strWHTemplateDir[i]) == 0) return i;
    return -1;
}

// Works on settings that already hold the defaults: texts replace them only when given, whereas
// the six switches are written either way. It must run after the CWebHelpHelper is made, because
// making one resets the settings.
void ApplyOptions(const WebHelpOptions& o, tagWebHelpSettings& s) {
    if (!o.templateFolder.empty()) s.nTemplate = TemplateIndex(o.templateFolder);
    if (!o.title.empty()) s.strTitle = Text(o.title);
    if (!o.homeUrl.empty()) s.strHomeURL = Text(o.homeUrl);
    s.bIndex = o.noIndex ? 0 : 1;
    s.bSearch = o.noSearch ? 0 : 1;
    s.bHome = o.noHome ? 0 : 1;
    s.bPrev = o.noPrev ? 0 : 1;
    s.bNext = o.noNext ? 0 : 1;
    s.bPrint = o.noPrint ? 0 : 1;
    const auto set = [](CString& field, const std::string& value) {
        if (!value.empty()) field = Text(value);
    };
    set(s.strContentsCaption, o.contentsCaption);
    set(s.strIndexCaption, o.indexCaption);
    set(s.strSearchCaption, o.searchCaption);
    set(s.strHomeTip, o.homeTip);
    set(s.strPrevTip, o.prevTip);
    set(s.strNextTip, o.nextTip);
    set(s.strPrintTip, o.printTip);
}

// The help's own title: #SYSTEM's of a compiled help file, [OPTIONS] Title of a project.
CString SourceTitle(const CString& input, bool compiledHelp, CProjectManager& manager) {
    // With no active project the title is empty, and the caller then keeps the default one.
    if (!compiledHelp) {
        CProject* project = manager.GetActiveProject();
        return project ? project->GetHHPFile()->GetOption(u"Title").Trim() : CString();
    }
    // A reader of its own, used just for the title. If the file cannot be opened, the title is
    // empty and the build goes on to report the trouble itself.
    CCHMFileRW reader;
    if (!reader.OpenCHMFile(input)) return CString();
    // A file without stored system data is parsed as an empty string. The title's bytes are
    // decoded with the code page found in the same data, so the parse has to come first.
    const chm::ChmSystemInfo info = chm::ParseSystemFile(chm::ReadStoredBytes(reader, u"/#SYSTEM").value_or(""));
    return CString(chm::DecodeStoredText(info.title, chm::TextCodePage(info))).Trim();
}

// The folder the wizard proposes: beside a compiled help file, <title>_WebHelp;
// for a project, WebHelp in the project's folder.
fs::path ProposedOutput(const fs::path& input, bool compiledHelp) {
    // Only the last extension goes: /docs/api.v2.chm proposes /docs/api.v2_WebHelp, while
    // /docs/api.v2.hhp proposes /docs/WebHelp.
    if (compiledHelp) return input.parent_path() / (input.stem().string() + "_WebHelp");
    return input.parent_path() / "WebHelp";
}

// A build writes index.html, whfiles/ and source/ into a folder; a project
// build refuses, before it writes anything, a folder that holds the project.
std::string RefuseOutput(const fs::path& output) {
    std::error_code ec;
    // A path that does not exist yet passes, and so does a folder that already has files in it.
    if (fs::exists(output, ec) && !fs::is_directory(output, ec)) return "the output " + output.string() + " is a file, not a folder";
    return {};
}

// ---- Word documents and type libraries ----

int RunWebHelp(const WebHelpOptions& o, Streams& s);

// True for a Word document, false for a type library, nothing for other input (by the file's extension).
std::optional<bool> ImportedKind(const fs::path& input) {
    // Case is ignored, so Report.DOCX counts as a Word document. The .hhp extension must stay out
    // of both lists: the project made from an import comes back through RunWebHelp and would
    // otherwise be imported again without end.
    const CString extension = FromStdPath(input.extension());
    for (const WCHAR* word : {u".docx", u".doc", u".rtf", u".odt"})
        if (extension.CompareNoCase(word) == 0) return true;
    for (const WCHAR* library : {u".tlb", u".olb", u".dll", u".ocx", u".exe"})
        if (extension.CompareNoCase(library) == 0) return false;
    return std::nullopt;
}

// The folder the import and its project go to: --keep-project's, else a new
// scratch folder that is removed however the build ends.
class ProjectFolder {
public:
    // Does not throw when a folder cannot be made. The path is then empty, or names something that
    // is not a folder, and the caller has to check for both.
    explicit ProjectFolder(const std::string& keep) {
        std::error_code ec;
        if (!keep.empty()) {
            m_path = fs::absolute(keep, ec).lexically_normal();
            fs::create_directories(m_path, ec);
            return;
        }
        std::string pattern = (fs::temp_directory_path(ec) / "lumora-project-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why it gets the string's own writable
        // buffer; afterwards the pattern is the real folder name.
        if (::mkdtemp(pattern.data())) {
            m_path = pattern;
            // Set only for a folder made here, so the destructor does not delete one named with
            // --keep-project.
            m_scratch = true;
        }
    }
    ~ProjectFolder() {
        std::error_code ec;
        if (m_scratch) fs::remove_all(m_path, ec);
    }
    // A copy would remove the scratch folder while the other object still uses it.
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
    bool m_scratch = false;
};

int RunWebHelpFromImport(const WebHelpOptions& o, const fs::path& input, bool wordDocument, Streams& s) {
    // Must live until the nested build has returned, because its destructor removes the project
    // which that build reads.
    const ProjectFolder folder(o.keepProject);
    std::error_code ec;
    if (folder.Path().empty() || !fs::is_directory(folder.Path(), ec)) {
        s.err << "lumora webhelp: cannot make a folder for the project of " << input.string() << "\n";
        return kExitJobFailed;
    }
    // Named after the input: manual.docx becomes manual.hhp in the project folder.
    const fs::path project = folder.Path() / (input.stem().string() + ".hhp");
    std::ostringstream unused;  // the import's own report; the build's is what counts here
    Streams importStreams{unused, s.err};
    int made = kExitSuccess;
    if (wordDocument) {
        // The import fills this list with what it wrote, and the project is made from it, so it is
        // saved only after a successful import.
        CXML list;
        made = ImportWordDocument(input.string(), o.mode, o.level, folder.Path().string(), list, importStreams);
        if (made == kExitSuccess) made = SaveImportProject(list, input.string(), project, importStreams);
    } else {
        // One call writes both the pages and the project, so no separate saving step is needed
        // here.
        made = DocumentTypeLibToProject(input.string(), folder.Path().string(), project.string(), importStreams);
    }
    // The import has already reported its error to s.err, so its exit code is passed on without
    // another message.
    if (made != kExitSuccess) return made;
    WebHelpOptions build = o;
    build.input = project.string();
    // The default is worked out from the original input and not from the project, whose scratch
    // folder is about to vanish. Passing true picks the name used for compiled help:
    // /docs/manual.docx gives /docs/manual_WebHelp.
    build.output = o.output.empty() ? ProposedOutput(input, true).string() : o.output;
    const int built = RunWebHelp(build, s);
    // Printed even when the build failed, since the project itself was made and stays.
    if (!o.keepProject.empty()) s.out << "Project kept in " << project.string() << "\n";
    return built;
}

// ---- The job ----

// The project and build objects of a finished build. Freeing their many small
// items one by one took longer than the build's last stage, and the process
// ends soon after: the command leaves them to its end, which takes the memory
// back at once. Only the last finished build's are kept; they go when the next
// one finishes, so that a caller running many builds does not collect them.
struct FinishedBuild {
    std::unique_ptr<CWebHelpHelper> helper;
    std::unique_ptr<CProjectManager> manager;
};

void KeepUntilExit(FinishedBuild build) {
    static FinishedBuild* const kept = new FinishedBuild;  // never destroyed, and reachable to the end
    *kept = std::move(build);
}

// Call only after the worker has ended, as the results are read from the helper. Warnings come
// first and are shown for a build that ended early too.
int ReportEnd(const CWebHelpHelper& helper, const fs::path& output, const WebHelpOptions& o, Streams& s) {
    for (const CString& warning : helper.GetBuildWarnings()) s.err << "lumora webhelp: warning: " << Utf8(warning) << "\n";
    if (helper.GetLastBuildOutcome() != CWebHelpHelper::kBuildCompleted) {
        const CString why = helper.GetLastBuildError();
        s.err << "lumora webhelp: the build ended early: " << (why.IsEmpty() ? "it did not run" : Utf8(why)) << "\n";
        return kExitJobFailed;
    }
    // Unreadable and unwritten files are both listed before the failure is returned, so that one
    // run shows everything there is to mend.
    const CStringArray missing = helper.GetMissingFiles();
    for (const CString& what : missing) s.err << "lumora webhelp: cannot read " << Utf8(what) << "\n";
    const CStringArray unwritten = helper.GetUnwrittenFiles();
    for (const CString& file : unwritten) s.err << "lumora webhelp: not written: " << ToFileSystemPath(file.View()) << "\n";
    if (!unwritten.IsEmpty()) s.err << "lumora webhelp: " << unwritten.GetSize() << " files could not be written completely\n";
    if (!missing.IsEmpty() || !unwritten.IsEmpty()) return kExitJobFailed;
    // Only a warning: names that are too long leave the exit code at success.
    if (CDataBackboard::Instance()->GetFoundLongFilename())
        s.err << "lumora webhelp: warning: some topic file names are too long for the target file system and were not copied\n";
    const fs::path index = output / "index.html";
    s.out << "WebHelp written to " << output.string() << "\n" << "Open " << index.string() << "\n";
    // A browser that does not start makes the command fail, although the WebHelp is complete and
    // its place has been printed.
    if (o.open && !CVelHelper::OpenDirectoryInWindowsExplorer(FromStdPath(index))) {
        s.err << "lumora webhelp: cannot start a browser for " << index.string() << "\n";
        return kExitJobFailed;
    }
    return kExitSuccess;
}

int RunWebHelp(const WebHelpOptions& o, Streams& s) {
    // The wizard gets the input and the project alone; the other options are not handed to it.
    if (o.wizard) return RunWebHelpWizard(o.input, o.project, s);
    if (o.input.empty()) {
        s.err << "lumora webhelp: give a compiled help file (.chm) or a help project (.hhp), or --wizard\n";
        return kExitUsage;
    }
    std::error_code ec;
    // Made absolute because the default output lies beside the input: in /docs, a bare guide.hhp
    // has no parent folder, but /docs/guide.hhp leads to /docs/WebHelp.
    const fs::path input = fs::absolute(fs::path(o.input), ec).lexically_normal();
    if (!fs::is_regular_file(input, ec)) {  // a pipe or a device would be waited for without end
        s.err << "lumora webhelp: " << o.input << " is not a regular file\n";
        return kExitJobFailed;
    }
    const CString inputText = FromStdPath(input);
    // Decided before the checks for compiled help and projects, which would turn these files away.
    // The call comes back here with a .hhp, which is no import, so it nests only once.
    if (const std::optional<bool> word = ImportedKind(input)) return RunWebHelpFromImport(o, input, *word, s);
    const bool compiledHelp = CFileHelper::IsCHMFile(inputText) != 0;
    if (!compiledHelp && Text(input.extension().string()).CompareNoCase(u".hhp") != 0) {
        s.err << "lumora webhelp: " << o.input
              << " is neither a compiled help file (.chm), a help project (.hhp), a Word document nor a type library\n";
        return kExitUsage;
    }
    const fs::path output =
        (o.output.empty() ? ProposedOutput(input, compiledHelp) : fs::absolute(fs::path(o.output), ec)).lexically_normal();
    if (const std::string refused = RefuseOutput(output); !refused.empty()) {
        s.err << "lumora webhelp: " << refused << "\n";
        return kExitJobFailed;
    }

    auto build = std::make_unique<CWebHelpHelper>();  // resets the shared settings
    CWebHelpHelper& helper = *build;
    tagWebHelpSettings& settings = CWebHelpHelper::m_WebHelpSettings;
    // The paths and the mode are set after the options, and the help's own title later still, once
    // the project is open.
    ApplyOptions(o, settings);
    settings.strOutputFolder = FromStdPath(output);
    // 0 builds from the compiled file and 1 from the project; strCHMFile is emptied for a project.
    settings.nMode = compiledHelp ? 0 : 1;
    settings.strCHMFile = compiledHelp ? inputText : CString();

    // Made for compiled help as well, where it stays without a project, so that the code below can
    // pass it on in both cases.
    auto project = std::make_unique<CProjectManager>();
    CProjectManager& manager = *project;
    if (!compiledHelp) {
        CString error;
        // A failure can return straight away: the manager is not on the backboard yet and no
        // progress has been started.
        if (manager.OpenProject(inputText, &error) != 0) {
            s.err << "lumora webhelp: " << Utf8(error) << "\n";
            return kExitJobFailed;
        }
        settings.strProjectPath = manager.GetActiveProjectPath();
        manager.GetActiveProject()->HandOverListsToBuild();  // the build holds them once, as its trees
        // The build's threads allocate from heaps of their own, which do not take up
        // what the opening thread freed: kept, those pages raised a one-thread
        // build's peak by a quarter.
        lumora::WorkerPool::ReturnFreedMemoryAside();
        // The backboard gets a bare pointer, which is taken back after the build, before the
        // manager can be freed.
        CDataBackboard::Instance()->SetProjectManagerObject(&manager);
    }
    // A title from --title wins, and the help is then not read for one. If the help has none
    // either, the default from the reset stays.
    if (o.title.empty()) {
        const CString title = SourceTitle(inputText, compiledHelp, manager);
        if (!title.IsEmpty()) settings.strTitle = title;
    }
    // The flag is shared by the whole process. Cleared here, it tells ReportEnd about this build
    // alone.
    CDataBackboard::Instance()->SetFoundLongFilename(0);

    Progress::Start(s.err, ProgressMode(o, s.err));
    // Lives on this function's stack while the worker may read it, one more reason not to return
    // before the wait below.
    CWebHelpHelper::tagCompileThreadPar par;
    par.pfnLog = &Progress::Log;
    par.pProjectManager = compiledHelp ? nullptr : &manager;
    if (compiledHelp) helper.StartCHM2WebHelpCompilingThread(&par);
    else helper.StartCreateWebHelpCompilingThread(&par);
    // Waits without a time limit. When no thread was made there is nothing to wait for, and
    // ReportEnd goes by the outcome the helper recorded.
    if (CWinThread* worker = helper.GetCompileThread()) WaitForSingleObject(worker->m_hThread, INFINITE);
    // Ends the updating line before ReportEnd writes to the same stream.
    Progress::Finish();
    if (!compiledHelp) CDataBackboard::Instance()->SetProjectManagerObject(nullptr);
    const int ended = ReportEnd(helper, output, o, s);
    // Comes last, as the move empties both pointers while ReportEnd still needs the helper. The
    // objects of a failed build are freed on return instead.
    if (ended == kExitSuccess) KeepUntilExit({std::move(build), std::move(project)});
    return ended;
}

}  // namespace

void AddWebHelpCommand(CLI::App& app, Job& run) {
    auto options = std::make_shared<WebHelpOptions>();
    CLI::App* sub = app.add_subcommand(
        "webhelp", "Convert a compiled help file (.chm), a help project (.hhp), a Word document or a type library to WebHelp");
    // Not marked as required, because --wizard works without it; RunWebHelp itself refuses an
    // empty input when there is no wizard.
    auto* input = sub->add_option("input", options->input,
                                  "The compiled help file (.chm), help project (.hhp), Word document (.docx) or type "
                                  "library (.tlb, .dll, .ocx)")
                      ->check(CLI::ExistingFile);
    auto* wizard = sub->add_flag("--wizard", options->wizard,
                                 "Set the build up in the WebHelp wizard and follow it in the progress window");
    sub->add_option("--project", options->project, "With --wizard: the help project (.hhp) to convert")
        ->check(CLI::ExistingFile)
        ->needs(wizard)
        ->excludes(input)
        ->type_name("FILE.hhp");
    sub->add_option("-o,--out", options->output,
                    "The output folder (default, also for an empty FOLDER: beside the input, <name>_WebHelp for a .chm, WebHelp for a project)")
        ->type_name("FOLDER");
    // The names allowed come from the array that TemplateIndex searches, so a name accepted here
    // has a number there.
    std::vector<std::string> templates;
    for (const WCHAR* dir : CWebHelpHelper::m_strWHTemplateDir) templates.push_back(ToUtf8(std::u16string_view(dir)));
    sub->add_option("--template", options->templateFolder, "The page template (default: default)")
        ->check(CLI::IsMember(templates, CLI::ignore_case))
        ->type_name("NAME");
    sub->add_option("--title", options->title, "The help's title (default: the help's own, else \"Online Web Help\")");
    sub->add_option("--home-url", options->homeUrl, "The address the Home button opens")->type_name("URL");
    sub->add_flag("--no-index", options->noIndex, "Leave out the index view");
    sub->add_flag("--no-search", options->noSearch, "Leave out the full-text search view");
    sub->add_flag("--no-home", options->noHome, "Leave out the Home button");
    sub->add_flag("--no-prev", options->noPrev, "Leave out the Previous button");
    sub->add_flag("--no-next", options->noNext, "Leave out the Next button");
    sub->add_flag("--no-print", options->noPrint, "Leave out the Print button");
    const auto text = [&](const char* name, std::string& field, const char* what) {
        sub->add_option(name, field, what)->type_name("TEXT")->group("Captions and tips");
    };
    text("--contents-caption", options->contentsCaption, "Caption of the Contents button (default: Contents)");
    text("--index-caption", options->indexCaption, "Caption of the Index button (default: Index)");
    text("--search-caption", options->searchCaption, "Caption of the Search button (default: Search)");
    text("--home-tip", options->homeTip, "Tip of the Home button (default: Home Page)");
    text("--prev-tip", options->prevTip, "Tip of the Previous button (default: Previous Page)");
    text("--next-tip", options->nextTip, "Tip of the Next button (default: Next Page)");
    text("--print-tip", options->printTip, "Tip of the Print button (default: Print Page)");
    sub->add_flag("--open", options->open, "Open index.html in the default browser afterwards");
    // The words are replaced by these values before they are stored in options->mode. The
    // default_str texts below change only what the help prints; the real defaults are the initial
    // values in WebHelpOptions, and the two must be kept in step.
    const std::map<std::string, int> modes{
        {"outline", SPLIT_BY_OUTLINE}, {"page", SPLIT_BY_PAGE}, {"continuous", SPLIT_CONTINUOUS}};
    sub->add_option("--mode", options->mode, "A Word document's topics: one per heading down to --level, per page, or one")
        ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case))
        ->default_str("outline")
        ->group("Word documents and type libraries");
    sub->add_option("--level", options->level, "The deepest heading level that becomes a topic (outline mode)")
        ->check(CLI::Range(1, 9))
        ->default_str("1")
        ->group("Word documents and type libraries");
    // An empty keepProject stands for the scratch folder, so an empty DIR is refused here;
    // otherwise the project would be removed although it was to be kept.
    sub->add_option("--keep-project", options->keepProject,
                    "Keep the help project made from the document or library in DIR (default: it is removed)")
        ->type_name("DIR")
        ->check(NonEmpty())
        ->group("Word documents and type libraries");
    // Excluded by --quiet, so the order in which ProgressMode tests the two does not matter for a
    // command line.
    auto* verbose = sub->add_flag("--verbose", options->verbose, "Print every progress line, each topic indexed included");
    sub->add_flag("--quiet", options->quiet, "Print no progress")->excludes(verbose);
    RunWhenParsed<WebHelpOptions>(*sub, run, options, RunWebHelp);
}

}  // namespace lumora::cli
