#include "app/cli/ImportDocCommand.h"

#include "app/xml/XmlText.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "wordimport/CVelWordHelper.h"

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
};

// A message box's text on one line.
std::string OneLine(const CString& text) {
    CString line(text);
    line.Replace(u"\r\n", u" ");
    line.Replace(u'\n', u' ');
    return ToUtf8(line.View());
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

void CollectFiles(const CXML& node, std::vector<std::string>& files) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& child = *node.GetChildAt(i);
        if (child.HasAttr(u"Local")) files.push_back(ToUtf8(child.GetAttr(u"Local").View()));
        CollectFiles(child, files);
    }
}

// One line per item, indented by depth: its name and, for a topic, its file.
void PrintTree(const CXML& node, int depth, std::ostream& out) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& child = *node.GetChildAt(i);
        out << std::string(static_cast<std::size_t>(2 * depth), ' ') << ToUtf8(child.GetAttr(u"Name").View());
        if (child.HasAttr(u"Local")) out << "  [" << fs::path(ToUtf8(child.GetAttr(u"Local").View())).filename().string() << "]";
        out << "\n";
        PrintTree(child, depth + 1, out);
    }
}

int RunImportDoc(const ImportDocOptions& o, Streams& s) {
    const std::string document = Absolute(o.file);
    std::error_code error;
    if (!o.xmlFile.empty() && fs::equivalent(o.xmlFile, document, error)) {
        s.err << "lumora import-doc: --xml " << o.xmlFile << " would overwrite the document\n";
        return kExitUsage;
    }
    // Failures reach the user as message boxes; here they become error lines.
    std::vector<CString> reasons;
    PlatformHooks capture;
    capture.messageBox = [&reasons](const CString& text, const CString&, UINT) {
        reasons.push_back(text);
        return IDOK;
    };
    const ScopedHooks hooks(capture);
    CXML list;
    list.SetTagName(u"FileList");
    CVelWordHelper helper;
    const CString outFolder = o.outFolder.empty() ? CString() : CString(FromUtf8(Absolute(o.outFolder)));
    const BOOL imported = helper.ImportDocFileInMode(&list, CString(FromUtf8(document)), o.mode, o.level, outFolder);
    for (const CString& reason : reasons) s.err << "lumora import-doc: " << OneLine(reason) << "\n";
    if (!imported) {
        if (reasons.empty()) s.err << "lumora import-doc: " << o.file << " was not imported\n";
        return kExitJobFailed;
    }

    std::vector<std::string> files;
    CollectFiles(list, files);
    s.out << "Files written to " << ToUtf8(list.GetAttr(u"PublicPath").View()) << ":\n";
    for (const std::string& file : files) s.out << "  " << fs::path(file).filename().string() << "\n";
    s.out << "File list:\n";
    PrintTree(list, 1, s.out);
    if (!o.xmlFile.empty()) {
        CString error;
        if (!xml::SaveXmlFile(list, CString(FromUtf8(o.xmlFile)), &error)) {
            s.err << "lumora import-doc: " << ToUtf8(error.View()) << "\n";
            return kExitJobFailed;
        }
    }
    return kExitSuccess;
}

}  // namespace

void AddImportDocCommand(CLI::App& app, Job& run) {
    auto options = std::make_shared<ImportDocOptions>();
    CLI::App* sub = app.add_subcommand("import-doc", "Import a Word document as HTML topics");
    sub->add_option("FILE", options->file, "The Word document (.docx; .doc, .rtf and .odt need LibreOffice)")->required();
    const std::map<std::string, int> modes{
        {"outline", SPLIT_BY_OUTLINE}, {"page", SPLIT_BY_PAGE}, {"continuous", SPLIT_CONTINUOUS}};
    sub->add_option("--mode", options->mode,
                    "outline: one topic per numbered heading down to --level; page: one per page; continuous: one file")
        ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case))
        ->default_str("outline");
    sub->add_option("--level", options->level, "The deepest heading level that becomes a topic (outline mode)")
        ->check(CLI::Range(1, 9))
        ->default_str("1");
    sub->add_option("-o,--out", options->outFolder,
                    "Folder for the topic files (default: beside the document, named after it: Guide.docx gives Guide/)");
    sub->add_option("--xml", options->xmlFile, "Also save the file list as XML");
    RunWhenParsed<ImportDocOptions>(*sub, run, options, RunImportDoc);
}

}  // namespace lumora::cli
