#include "app/cli/TypeLibCommand.h"

#include "app/cli/ImportProject.h"

#include "app/xml/XmlText.h"
#include "host/CXML.h"
#include "platform/core/CString.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/JobReport.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"
#include "platform/core/Thread.h"
#include "platform/oleaut/TypeLibDump.h"
#include "typelibdoc/CVelCOMTlibToolbox.h"
#include "typelibdoc/ContentsPage.h"

#include <filesystem>
#include <future>
#include <memory>
#include <ostream>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace lumora::cli {
namespace {

struct TypeLibOptions {
    std::string file;
    bool dump = false;
    std::string folder;
    std::string xml;
    std::string project;
};

constexpr const char* kCommand = "lumora typelib: ";

// The reader's answer for a file it refuses, and why in words:
// "cannot load FILE: 0x... message (FILE is a folder ...)".
int ReportUnloadable(const std::string& file, HRESULT hr, Streams& s) {
    const std::string why = TypeLibLoadProblem(FromFileSystemPath(file).View());
    s.err << kCommand << "cannot load " << file << ": "
          << ToUtf8(Format(u"0x%08X ", static_cast<std::uint32_t>(hr))) << ToUtf8(HResultMessage(hr).View())
          << (why.empty() ? std::string() : " (" + why + ")") << "\n";
    return kExitJobFailed;
}

HRESULT LoadResult(const std::string& file) {
    const std::u16string path = FromFileSystemPath(file).Str();
    ITypeLib* lib = nullptr;
    const HRESULT hr = LoadTypeLib(path.c_str(), &lib);
    if (lib) lib->Release();
    return hr;
}

int DumpLibrary(const std::string& file, Streams& s) {
    const std::u16string path = FromFileSystemPath(file).Str();
    ITypeLib* lib = nullptr;
    const HRESULT hr = LoadTypeLib(path.c_str(), &lib);
    if (FAILED(hr)) return ReportUnloadable(file, hr, s);
    // Released however the dump ends.
    const std::unique_ptr<ITypeLib, void (*)(ITypeLib*)> held(lib, [](ITypeLib* l) { l->Release(); });
    s.out << DumpTypeLib(lib);
    return kExitSuccess;
}

// Where one run writes; nothing of it may be the library being read.
struct OutputPaths {
    fs::path folder;
    fs::path pages;
    fs::path styleSheet;
    fs::path contents;
    fs::path tree;
};

OutputPaths PathsOf(const TypeLibOptions& o) {
    OutputPaths paths;
    paths.folder = fs::path(o.folder);
    paths.pages = paths.folder / "pages";
    paths.styleSheet = paths.folder / "css" / "comtlib.css";
    paths.contents = paths.folder / "index.html";
    paths.tree = o.xml.empty() ? paths.folder / "typelib.xml" : fs::path(o.xml);
    return paths;
}

// The file's path with its folders resolved but not its own name, so a link
// planted in the output folder counts as being there.
fs::path LinkPath(const fs::path& file, std::error_code& ec) {
    return fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec) / file.filename();
}

// True when the file, or what it links to, lies inside folder (or is it).
bool Within(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path canonicalFolder = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(file, ec);
    if (!ec && IsAtOrBelow(target, canonicalFolder)) return true;
    const fs::path link = LinkPath(file, ec);
    return !ec && IsAtOrBelow(link, canonicalFolder);
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// The file part of "file.dll\2" names the library's file on disk.
fs::path LibraryFile(const std::string& file) {
    const std::size_t slash = file.rfind('\\');
    if (slash != std::string::npos && slash + 1 < file.size() &&
        file.find_first_not_of("0123456789", slash + 1) == std::string::npos)
        return fs::path(file.substr(0, slash));
    return fs::path(file);
}

// A file of the folder that is the input under another name (a link to it).
bool HoldsInput(const fs::path& input, const fs::path& folder) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (SameFile(input, it->path())) return true;
    return false;
}

bool WouldOverwriteInput(const fs::path& input, const OutputPaths& paths) {
    const fs::path styles = paths.styleSheet.parent_path();
    return Within(input, paths.pages) || Within(input, styles) || HoldsInput(input, paths.pages) ||
           HoldsInput(input, styles) || SameFile(input, paths.contents) || SameFile(input, paths.tree) ||
           Within(input, paths.tree) || Within(input, paths.contents);
}

bool MakeFolder(const fs::path& folder, Streams& s) {
    // Inside the job's folder its sink makes it, following no link.
    if (const std::optional<OutputRoute> route = FindOutputRoute(folder)) {
        const Expected<void> made = route->sink->MakeFolder(route->relative);
        if (!made) s.err << kCommand << made.GetError().message << "\n";
        return made.HasValue();
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        s.err << kCommand << "cannot create the folder " << folder.string() << ": "
              << (ec ? ec.message() : "a file of that name is in the way") << "\n";
        return false;
    }
    return true;
}

bool MakeFolders(const OutputPaths& paths, Streams& s) {
    return MakeFolder(paths.pages, s) && MakeFolder(paths.styleSheet.parent_path(), s) &&
           (!paths.tree.has_parent_path() || MakeFolder(paths.tree.parent_path(), s));
}

// The tree under the caller's node, freed in the background however the command ends.
class BackgroundFreedTree {
public:
    BackgroundFreedTree() : m_root(std::make_unique<CXML>()) {}
    ~BackgroundFreedTree() { lumora::FreeInTheBackground(std::move(m_root)); }
    BackgroundFreedTree(const BackgroundFreedTree&) = delete;
    BackgroundFreedTree& operator=(const BackgroundFreedTree&) = delete;
    CXML& Root() const { return *m_root; }

private:
    std::unique_ptr<CXML> m_root;
};

int Document(const TypeLibOptions& o, Streams& s) {
    const CString file = FromFileSystemPath(o.file);
    const fs::path project = o.project.empty() ? fs::path() : ProjectFilePath(o.project, fs::absolute(o.folder).lexically_normal());
    if (!project.empty())
        if (const std::string refused = RefuseProjectFile(project, fs::absolute(o.folder)); !refused.empty()) {
            s.err << kCommand << refused << "\n";
            return kExitUsage;
        }
    // The toolbox that checked the file reads it: the library is loaded once.
    auto toolbox = std::make_unique<CVelCOMTlibToolbox>();
    if (!toolbox->IsContainTypeLib(file)) return ReportUnloadable(o.file, LoadResult(o.file), s);
    const OutputPaths paths = PathsOf(o);
    if (WouldOverwriteInput(LibraryFile(o.file), paths)) {
        s.err << kCommand << "the output would overwrite " << o.file << "; choose another folder\n";
        return kExitJobFailed;
    }
    // Every file of the job goes through the folder's sink: a link in the folder is refused, never followed.
    const Expected<std::unique_ptr<JobOutput>> output = JobOutput::Open(paths.folder);
    if (!output) {
        s.err << kCommand << output.GetError().message << "\n";
        return kExitJobFailed;
    }
    if (!MakeFolders(paths, s)) return kExitJobFailed;

    const BackgroundFreedTree tree;
    CXML& parent = tree.Root();
    parent.SetTagName(u"TypeLib");
    const CString pagesFolder = FromStdPath(paths.pages) + u"/";
    const JobReport pages = toolbox->DocumentTypeLib(file, pagesFolder, &parent);
    // The records are freed while the tree is saved.
    lumora::FreeInTheBackground(std::move(toolbox));
    // The pages not written are named with the folder's other files below.
    for (const CString& warning : pages.warnings) s.err << kCommand << ToFileSystemPath(warning.View()) << "\n";
    const CXML* library = parent.GetChildAt(0);
    if (pages.error || !library) {
        s.err << kCommand << "cannot read the types of " << o.file << "\n";
        return kExitJobFailed;
    }
    // The contents page and the tree's file both only read the tree: written side by side.
    auto contents = std::async(std::launch::async, [&] {
        return typelib::WriteStyleSheet(FromStdPath(paths.styleSheet)) == 0 &&
               typelib::WriteContentsPage(*library, pagesFolder, u"pages/", FromStdPath(paths.contents)) == 0;
    });
    CString error;
    const bool saved = xml::SaveXmlFile(parent, FromStdPath(paths.tree), &error, {.sync = false});
    const bool contentsWritten = contents.get();
    // What the folder's sink could not write, each with why; then the tree when it is not among them.
    std::string unwritten;
    for (const OutputReport::Failure& failure : (*output)->Sink().Report().notWritten) {
        s.err << kCommand << failure.error.message << "\n";
        unwritten += failure.error.message + "\n";
    }
    if (!saved) {
        const std::string why = error.IsEmpty() ? "cannot write " + paths.tree.string() : ToFileSystemPath(error.View());
        if (unwritten.find(why + "\n") == std::string::npos) s.err << kCommand << why << "\n";
        return kExitJobFailed;
    }
    if (!contentsWritten) {
        s.err << kCommand << "cannot write the contents page or style sheet in " << paths.folder.string() << "\n";
        return kExitJobFailed;
    }
    if (const std::size_t failedPages = pages.output.notWritten.size(); failedPages > 0) {
        s.err << kCommand << failedPages << " pages could not be written\n";
        return kExitJobFailed;
    }
    return project.empty() ? kExitSuccess : SaveTypeLibProject(parent, project, s, kCommand);
}

}  // namespace

int DocumentTypeLibToProject(const std::string& file, const std::string& folder, const std::string& project, Streams& s) {
    TypeLibOptions o;
    o.file = file;
    o.folder = folder;
    o.project = project;
    return Document(o, s);
}

namespace {

int RunTypeLib(const TypeLibOptions& o, Streams& s) {
    if (o.dump) return DumpLibrary(o.file, s);
    return Document(o, s);
}

}  // namespace

void AddTypeLibCommand(CLI::App& app, Job& run) {
    auto options = std::make_shared<TypeLibOptions>();
    CLI::App* sub = app.add_subcommand("typelib", "Document a COM type library as HTML pages");
    sub->add_option("file", options->file, "Type library: .tlb, or a .dll/.ocx/.exe with a TYPELIB resource (file.dll\\2 for the second)")
        ->required()
        ->check(NonEmpty());
    CLI::Option* dump = sub->add_flag("--dump", options->dump, "Print everything the library holds as IDL-like text");
    // An empty FOLDER is no folder, as for the other commands, and typelib has no default one.
    CLI::Option* folder =
        sub->add_option("-o,--output", options->folder,
                        "Write the documentation into FOLDER: pages/, css/comtlib.css, index.html and typelib.xml")
            ->type_name("FOLDER");
    sub->add_option("--xml", options->xml, "Write the XML type tree to TREE.xml instead of FOLDER/typelib.xml")
        ->type_name("TREE.xml")
        ->check(NonEmpty())
        ->needs(folder);
    sub->add_option("--project", options->project,
                    "Also write a help project of the pages: contents by kind of type, an index of every type and "
                    "member name; a bare NAME.hhp goes into FOLDER")
        ->type_name("NAME.hhp")
        ->check(NonEmpty())
        ->needs(folder);
    dump->excludes(folder);
    folder->excludes(dump);
    // Either the dump or a folder to document into.
    sub->callback([&run, options] {
        if (!options->dump && options->folder.empty())
            throw CLI::RequiredError("-o FOLDER (or --dump) is required: an empty FOLDER means the default, and typelib has none",
                                     CLI::ExitCodes::RequiredError);
        run = [options](Streams& s) { return RunTypeLib(*options, s); };
    });
}

}  // namespace lumora::cli
