#include "app/cli/ImportDocCommand.h"

#include "app/cli/ImportProject.h"
#include "app/cli/WindowCommands.h"
#include "app/xml/XmlText.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/JobReport.h"
#include "platform/core/OutputRoute.h"
#include "platform/word/DocumentOpener.h"
#include "wordimport/CVelWordHelper.h"
#include "wordimport/TopicFileNames.h"

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace lumora::cli {
namespace {

namespace fs = std::filesystem;

struct ImportDocOptions {
    std::string file;
    int mode = SPLIT_BY_OUTLINE;
    int level = 1;
    std::string outFolder;
    std::string xmlFile;
    std::string project;
    bool wizard = false;
};

constexpr const char* kCommand = "lumora import-doc: ";

// A message's text on one line.
std::string OneLine(const CString& text) {
    CString line(text);
    line.Replace(u"\r\n", u" ");
    line.Replace(u'\n', u' ');
    return ToFileSystemPath(line.View());  // the files it names in their native bytes
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The import's failures, one line each: the first error, what followed, and
// the files not written that the error does not name already.
void PrintReport(const JobReport& report, Streams& s) {
    if (report.error) s.err << kCommand << OneLine(*report.error) << "\n";
    for (const CString& warning : report.warnings) s.err << kCommand << OneLine(warning) << "\n";
    const std::string error = report.error ? OneLine(*report.error) : std::string();
    for (const OutputReport::Failure& failure : report.output.notWritten)
        if (error.find(failure.error.message) == std::string::npos) s.err << kCommand << failure.error.message << "\n";
}

void CollectFiles(const CXML& node, std::vector<std::string>& files) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& child = *node.GetChildAt(i);
        if (child.HasAttr(u"Local")) files.push_back(ToFileSystemPath(child.GetAttr(u"Local").View()));
        CollectFiles(child, files);
    }
}

// One line per item, indented by depth: its name and, for a topic, its file.
void PrintTree(const CXML& node, int depth, std::ostream& out) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& child = *node.GetChildAt(i);
        out << std::string(static_cast<std::size_t>(2 * depth), ' ') << ToUtf8(child.GetAttr(u"Name").View());
        if (child.HasAttr(u"Local")) out << "  [" << ToStdPath(child.GetAttr(u"Local").View()).filename().string() << "]";
        out << "\n";
        PrintTree(child, depth + 1, out);
    }
}

bool WouldOverwrite(const std::string& xmlFile, const std::string& document, Streams& s) {
    if (xmlFile.empty()) return false;
    std::error_code error;
    // The list is written by path: a link would lead the write to whatever it names.
    if (fs::is_symlink(fs::symlink_status(xmlFile, error))) {
        s.err << kCommand << "--xml " << xmlFile << " is a symbolic link; it is not followed\n";
        return true;
    }
    if (!fs::equivalent(xmlFile, document, error)) return false;
    s.err << kCommand << "--xml " << xmlFile << " would overwrite the document\n";
    return true;
}

// True when `file` is one of the import's topics: the list is not written over it.
bool IsOneOf(const std::string& file, const std::vector<std::string>& files) {
    const fs::path wanted = fs::path(Absolute(file));
    std::error_code error;
    for (const std::string& topic : files)
        if (fs::path(topic).lexically_normal() == wanted || fs::equivalent(topic, wanted, error)) return true;
    return false;
}

// The files of an import that ended well, its file-list tree and, with --xml, the saved list.
int PrintImport(const CXML& list, const ImportDocOptions& o, Streams& s) {
    std::vector<std::string> files;
    CollectFiles(list, files);
    s.out << "Files written to " << ToFileSystemPath(list.GetAttr(u"PublicPath").View()) << ":\n";
    for (const std::string& file : files) s.out << "  " << fs::path(file).filename().string() << "\n";
    s.out << "File list:\n";
    PrintTree(list, 1, s.out);
    if (!o.xmlFile.empty()) {
        if (IsOneOf(o.xmlFile, files)) {
            s.err << kCommand << "--xml " << o.xmlFile << " is one of the topics just written; the list is not saved over it\n";
            return kExitUsage;
        }
        CString error;
        if (!xml::SaveXmlFile(list, FromFileSystemPath(o.xmlFile), &error)) {
            s.err << kCommand << ToFileSystemPath(error.View()) << "\n";
            return kExitJobFailed;
        }
    }
    return kExitSuccess;
}

// The output of the topics' folder: the list and the project go through its
// sink where they lie in it. Null, with the reason printed, when it cannot be opened.
std::unique_ptr<JobOutput> TopicsOutput(const CXML& list, Streams& s) {
    Expected<std::unique_ptr<JobOutput>> output = JobOutput::Open(ToStdPath(list.GetAttr(u"PublicPath").View()));
    if (output) return std::move(*output);
    s.err << kCommand << output.GetError().message << "\n";
    return nullptr;
}

// The project of an import: NAME.hhp goes with the topics (see ProjectFilePath);
// its folder holds the topics when no -o says where they go.
struct ImportPlace {
    std::string topics;  // empty: beside the document
    fs::path project;    // empty without --project
};

ImportPlace PlaceOf(const ImportDocOptions& o, const std::string& document) {
    ImportPlace place{o.outFolder.empty() ? std::string() : Absolute(o.outFolder), {}};
    if (o.project.empty()) return place;
    if (place.topics.empty() && fs::path(o.project).has_parent_path()) place.topics = Absolute(fs::path(o.project).parent_path().string());
    const fs::path topics = place.topics.empty()
                                ? ToStdPath(CTopicFileNames::OutputFolderOf(FromFileSystemPath(document)).View())
                                : fs::path(place.topics);
    place.project = ProjectFilePath(o.project, topics);
    return place;
}

CString DocumentTitleOf(const std::string& document) {
    const std::u16string title = word::DocumentTitle(document);
    return title.empty() ? FromStdPath(fs::path(document).stem()) : CString(title);
}

}  // namespace

int ImportWordDocument(const std::string& document, int mode, int level, const std::string& outFolder, CXML& list,
                       Streams& s) {
    list.SetTagName(u"FileList");
    CVelWordHelper helper;
    const CString out = outFolder.empty() ? CString() : FromFileSystemPath(outFolder);
    const JobReport report = helper.ImportDocument(&list, FromFileSystemPath(document), mode, level, out);
    PrintReport(report, s);
    return report.Succeeded() ? kExitSuccess : kExitJobFailed;
}

int SaveImportProject(const CXML& list, const std::string& document, const fs::path& project, Streams& s) {
    return SaveWordImportProject(list, project, DocumentTitleOf(document), s, kCommand);
}

namespace {

int RunImportDoc(const ImportDocOptions& o, Streams& s) {
    if (o.file.empty()) {
        s.err << kCommand << "FILE is required (or --wizard, which asks for it)\n";
        return kExitUsage;
    }
    const std::string document = Absolute(o.file);
    if (WouldOverwrite(o.xmlFile, document, s)) return kExitUsage;
    const ImportPlace place = PlaceOf(o, document);
    if (!place.project.empty()) {
        const fs::path topics = place.topics.empty() ? place.project.parent_path() : fs::path(place.topics);
        if (const std::string refused = RefuseProjectFile(place.project, topics); !refused.empty()) {
            s.err << kCommand << refused << "\n";
            return kExitUsage;
        }
    }
    CXML list;
    if (const int result = ImportWordDocument(document, o.mode, o.level, place.topics, list, s); result != kExitSuccess)
        return result;
    const std::unique_ptr<JobOutput> output = TopicsOutput(list, s);
    if (!output) return kExitJobFailed;
    if (const int printed = PrintImport(list, o, s); printed != kExitSuccess) return printed;
    return place.project.empty() ? kExitSuccess : SaveImportProject(list, document, place.project, s);
}

// The import through its dialogs: the open-file dialog without FILE, then the
// load prompt, the wizard and the progress dialog. Message boxes are shown and
// also become error lines.
int RunImportDocWizard(const ImportDocOptions& o, Streams& s) {
    std::string document;
    if (!o.file.empty()) {
        document = Absolute(o.file);
        std::error_code error;
        if (!fs::is_regular_file(document, error)) {
            // A named pipe or a device is refused before any dialog shows.
            s.err << "lumora import-doc: " << o.file << (fs::exists(document, error) ? ": not a regular file\n" : ": no such file\n");
            return kExitJobFailed;
        }
        if (WouldOverwrite(o.xmlFile, document, s)) return kExitUsage;
    }
    if (!StartImportDocDesktop(s)) return kExitJobFailed;
    CXML list;
    list.SetTagName(u"FileList");
    CVelWordHelper helper;
    if (document.empty()) helper.ImportDocFileByDialog(&list);
    else helper.ImportDocFile(&list, FromFileSystemPath(document));
    // The dialogs showed the failures as they came; here they become error lines.
    const JobReport report = helper.TakeReport();
    PrintReport(report, s);
    const bool explained = report.error.has_value();
    if (helper.m_strDocFile.IsEmpty()) {  // no document chosen, or no dialogs
        if (!explained) s.err << "lumora import-doc: no document was chosen\n";
        return kExitJobFailed;
    }
    if (helper.m_bSplit.load() != 1) {
        s.err << "lumora import-doc: the import was cancelled; nothing was written\n";
        return kExitJobFailed;
    }
    if (helper.m_bDocumentOpened.load() != 1 || helper.m_bSplitFailed.load() != 0 || !report.Succeeded()) {
        if (!explained) s.err << "lumora import-doc: " << ToFileSystemPath(helper.m_strDocFile.View()) << " was not imported\n";
        return kExitJobFailed;
    }
    if (document.empty() && WouldOverwrite(o.xmlFile, ToFileSystemPath(helper.m_strDocFile.View()), s)) return kExitUsage;
    const std::unique_ptr<JobOutput> output = TopicsOutput(list, s);
    if (!output) return kExitJobFailed;
    return PrintImport(list, o, s);
}

int RunImportDocCommand(const ImportDocOptions& o, Streams& s) {
    return o.wizard ? RunImportDocWizard(o, s) : RunImportDoc(o, s);
}

}  // namespace

void AddImportDocCommand(CLI::App& app, Job& run) {
    auto options = std::make_shared<ImportDocOptions>();
    CLI::App* sub = app.add_subcommand("import-doc", "Import a Word document as HTML topics");
    sub->add_option("FILE", options->file,
                    "The Word document (.docx; .doc, .rtf and .odt need LibreOffice); with --wizard, asked for when left out");
    CLI::Option* wizard = sub->add_flag("--wizard", options->wizard,
                                        "Choose the mode and level in the import wizard (needs a display); "
                                        "the files go beside the document");
    const std::map<std::string, int> modes{
        {"outline", SPLIT_BY_OUTLINE}, {"page", SPLIT_BY_PAGE}, {"continuous", SPLIT_CONTINUOUS}};
    sub->add_option("--mode", options->mode,
                    "outline: one topic per heading (numbered or not) down to --level; page: one per page; continuous: one file")
        ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case))
        ->default_str("outline")
        ->excludes(wizard);
    sub->add_option("--level", options->level, "The deepest heading level that becomes a topic (outline mode)")
        ->check(CLI::Range(1, 9))
        ->default_str("1")
        ->excludes(wizard);
    sub->add_option("-o,--out", options->outFolder,
                    "Folder for the topic files (default, also for an empty FOLDER: beside the document, named after it: Guide.docx gives Guide/)")
        ->excludes(wizard);
    sub->add_option("--xml", options->xmlFile, "Also save the file list as XML");
    sub->add_option("--project", options->project,
                    "Also write a help project with the topics' contents and files: a bare NAME.hhp goes beside "
                    "the topics; with a folder, the topics go into it unless -o says otherwise")
        ->type_name("NAME.hhp")
        ->check(NonEmpty())
        ->excludes(wizard);
    RunWhenParsed<ImportDocOptions>(*sub, run, options, RunImportDocCommand);
}

}  // namespace lumora::cli
