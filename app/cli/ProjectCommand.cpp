/*
 * Opens a help project, reads its contents and index into XML trees, and prints what was asked for
 * or copies the topics in use to a folder. RunProject drives the run: it opens the project through
 * a CProjectManager, fills the two trees and feeds their topics back to the manager. Only then can
 * the summary, the topic list and the copy work, because they ask the manager which pages are in
 * use. Results go to s.out, while errors, warnings and names left out go to s.err.
 */
#include "app/cli/ProjectCommand.h"

#include "app/xml/XmlText.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CProjectManager.h"
#include "host/CIndex.h"
#include "host/CTOC.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"

#include <memory>
#include <ostream>

namespace lumora::cli {
namespace {

// The flags may be combined. With none of them set and copyTo empty, the run prints the summary
// instead.
struct ProjectOptions {
    std::string file;
    bool toc = false;
    bool index = false;
    bool topics = false;
    bool maps = false;
    std::string copyTo;
};

// Printed texts name files by their native bytes.
std::string Utf8(const CString& text) { return ToFileSystemPath(text.View()); }

// A path as the file system spells it, bytes that are no UTF-8 included.
std::string Native(const CString& path) { return ToFileSystemPath(path.View()); }

std::unique_ptr<CXML> Node(const WCHAR* tag) {
    auto node = std::make_unique<CXML>();
    node->SetTagName(tag);
    return node;
}

// A tree without a Topics node counts as zero items, so an empty contents or index can be passed
// as it is.
long ItemCount(const CXML& data) {
    const CXML* topics = data.GetChildByTagName(u"Topics");
    return topics ? topics->GetChildCount() : 0;
}

// Hands the manager the topics of the contents and the index, as a WebHelp build does.
void UseTopicsOf(CProjectManager& manager, const CXML& toc, const CXML& index) {
    CXML topics;
    topics.SetTagName(u"Topics");
    // The items are copied, contents first and index second, because both original trees are still
    // counted and printed after this call.
    for (const CXML* data : {&toc, &index})
        if (const CXML* list = data->GetChildByTagName(u"Topics"))
            for (int i = 0; i < list->GetChildCount(); ++i) topics.AddChild(list->GetChildAt(i)->Copy());
    manager.ResetManager();
    manager.ParseTopicsList(&topics);
}

// Needs UseTopicsOf to have run, since the used and missing pages come from the manager and not
// from the two trees.
void PrintSummary(CProjectManager& manager, const CXML& toc, const CXML& index, Streams& s) {
    CProject* project = manager.GetActiveProject();
    CHHPFile* hhp = project->GetHHPFile();
    CStringArray used, missing;
    manager.GetAllUsedHTMLTopicsFileName(used);
    manager.GetMissingTopics(missing);
    // May be null for a project without maps, which prints as 0 map files.
    const CXML* maps = hhp->GetMapData();
    s.out << "Project:  " << Native(project->GetProjectFile()) << "\n"
          << "Title:    " << Utf8(hhp->GetOption(u"Title")) << "\n"
          << "Contents: " << Utf8(hhp->GetOption(u"Contents file")) << ", " << ItemCount(toc) << " items\n"
          << "Index:    " << Utf8(hhp->GetOption(u"Index file")) << ", " << ItemCount(index) << " items\n"
          << "Topics:   " << used.GetSize() << " pages in use, " << missing.GetSize() << " missing\n"
          << "Maps:     " << (maps ? maps->GetChildCount() : 0) << " map files\n";
    for (const CString& local : missing) s.out << "missing:  " << Utf8(local) << "\n";
}

// Only report.error ends the call at once. Files left out and names that are too long are listed
// and the number copied is still printed; report.Succeeded() then decides the exit code, so a
// "copied" line alone does not mean success.
int CopyHelpElements(CProjectManager& manager, const std::string& folder, Streams& s) {
    const HelpElementsReport report = manager.CopyHelpElements(FromFileSystemPath(folder));
    if (!report.error.IsEmpty()) {
        s.err << "lumora project: " << Utf8(report.error) << "\n";
        return kExitJobFailed;
    }
    for (const CString& line : report.leftOut) s.err << "lumora project: " << Utf8(line) << "\n";
    if (report.longNames > 0)
        s.err << "lumora project: " << report.longNames
              << " file names are too long for the target file system and were not copied\n";
    s.out << "copied " << report.copied << " files to " << folder << "\n";
    return report.Succeeded() ? kExitSuccess : kExitJobFailed;
}

int RunProject(const ProjectOptions& o, Streams& s) {
    CProjectManager manager;
    CString error;
    if (manager.OpenProject(FromFileSystemPath(o.file), &error) != 0) {
        s.err << "lumora project: " << Utf8(error) << "\n";
        return kExitJobFailed;
    }
    CProject* project = manager.GetActiveProject();
    // Open warnings do not stop the run; they matter again at the end, where they help to decide
    // whether a list was lost.
    for (const CString& warning : project->GetOpenWarnings()) s.err << "lumora project: warning: " << Utf8(warning) << "\n";
    const std::unique_ptr<CXML> toc = Node(u"TOC");
    const std::unique_ptr<CXML> index = Node(u"Index");
    project->GetTocData(toc.get());
    project->GetIndexData(index.get());
    UseTopicsOf(manager, *toc, *index);

    // The default when nothing was chosen: --copy-to alone also turns the summary off.
    const bool summary = !o.toc && !o.index && !o.topics && !o.maps && o.copyTo.empty();
    if (summary) PrintSummary(manager, *toc, *index, s);
    if (o.toc) s.out << xml::ToXmlText(*toc);
    if (o.index) s.out << xml::ToXmlText(*index);
    if (o.maps) {
        if (const CXML* maps = project->GetHHPFile()->GetMapData()) s.out << xml::ToXmlText(*maps);
    }
    if (o.topics) {
        CStringArray files;
        manager.GetAllUsedHTMLTopicsFileName(files);
        for (const CString& file : files) s.out << Native(file) << "\n";
    }
    // Comes after the printing, so lists asked for together with --copy-to still appear. The
    // copy's own result is then the exit code.
    if (!o.copyTo.empty()) return CopyHelpElements(manager, o.copyTo, s);
    // A list asked for that came out empty because its file is missing or unreadable is a failure.
    const bool listLost = !project->GetOpenWarnings().empty() &&
                          ((o.toc && !project->GetTocObject()->IsLoaded()) || (o.index && !project->GetIndexObject()->IsLoaded()));
    // For example, --toc on a project that opened with a warning and whose contents did not load
    // returns kExitJobFailed, though the XML was printed. The same project with --maps alone
    // returns kExitSuccess.
    return listLost ? kExitJobFailed : kExitSuccess;
}

}  // namespace

// The options are shared because CLI11 writes into their fields while parsing, after this function
// has returned, and the job reads them later still.
void AddProjectCommand(CLI::App& app, Job& run) {
    auto options = std::make_shared<ProjectOptions>();
    CLI::App* sub = app.add_subcommand("project", "Show what the tools read from a help project (.hhp)");
    sub->add_option("file", options->file, "The help project file (.hhp)")->required()->check(NonEmpty());
    sub->add_flag("--toc", options->toc, "Print the contents as XML");
    sub->add_flag("--index", options->index, "Print the index as XML");
    sub->add_flag("--topics", options->topics, "Print the full paths of the topic pages in use, one a line");
    sub->add_flag("--maps", options->maps, "Print the context-ID maps as XML");
    // RunProject takes an empty copyTo as "no copy", so an empty FOLDER has to be refused here
    // rather than silently ignored.
    sub->add_option("--copy-to", options->copyTo, "Copy the topics in use and the files they refer to into FOLDER")
        ->type_name("FOLDER")
        ->check(NonEmpty());
    RunWhenParsed<ProjectOptions>(*sub, run, options, RunProject);
}

}  // namespace lumora::cli
