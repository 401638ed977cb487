/*
 * Registers the chm subcommand and does its job: open one compiled help file, then print or
 * extract what the options ask for. Parsing fills a shared ChmOptions, and RunChm reads it later
 * with one open reader that serves the single-file, storage, extraction and summary paths. The
 * contents and index take another way: ReadSitemap gets the file's path, not the reader. Results
 * go to the output stream, reasons to the error stream, and a failing step ends the job with
 * kExitJobFailed.
 */
#include "app/cli/ChmCommand.h"

#include "app/chm/ChmSitemapReader.h"
#include "app/chm/ChmSystemInfo.h"
#include "app/chm/StoredBytes.h"
#include "app/xml/XmlText.h"
#include "host/CCHMFileRW.h"
#include "platform/core/FileSystemPath.h"

#include <memory>
#include <optional>
#include <ostream>

namespace lumora::cli {
namespace {

// An empty string or a false flag means the option was not given. NonEmpty refuses empty values on
// the command line, so RunChm can rely on empty() alone.
struct ChmOptions {
    std::string file;
    bool toc = false;
    bool index = false;
    bool storage = false;
    std::string extractFolder;
    std::string catPath;
};

// The bytes go out unchanged, with no heading or added newline, so redirected output holds just
// the stored file. An optional holding an empty string still counts as success and prints nothing;
// only a missing value is a failure.
int CatStoredFile(CCHMFileRW& reader, const ChmOptions& o, Streams& s) {
    const std::optional<std::string> bytes = chm::ReadStoredBytes(reader, CString(FromUtf8(o.catPath)));
    if (!bytes) {
        s.err << "lumora chm: " << o.catPath << ": " << ToFileSystemPath(reader.GetLastErrorText().View()) << "\n";
        return kExitJobFailed;
    }
    s.out << *bytes;
    return kExitSuccess;
}

void PrintSummary(CCHMFileRW& reader, Streams& s) {
    // If /#SYSTEM cannot be read, the parser gets an empty string, so the summary is still printed
    // instead of failing the job.
    const chm::ChmSystemInfo info = chm::ParseSystemFile(chm::ReadStoredBytes(reader, u"/#SYSTEM").value_or(""));
    // Needed before any text is printed: the title and file names are stored as bytes and are
    // decoded with this code page.
    const unsigned codePage = chm::TextCodePage(info);
    const auto text = [codePage](const std::string& bytes) { return ToUtf8(chm::DecodeStoredText(bytes, codePage)); };
    s.out << ToFileSystemPath(reader.GetFilePath().View()) << ": " << reader.GetContentFileNames().size() << " content files\n"
          << "  title:    " << text(info.title) << "\n"
          << "  language: " << ToUtf8(Format(u"0x%04X (code page %u)", info.languageId, codePage)) << "\n"
          << "  contents: " << text(info.contentsFile) << "\n"
          << "  index:    " << text(info.indexFile) << "\n"
          << "  start:    " << text(info.defaultTopic) << "\n";
}

int RunChm(const ChmOptions& o, Streams& s) {
    CCHMFileRW reader;
    if (!reader.OpenCHMFile(FromFileSystemPath(o.file))) {
        s.err << "lumora chm: cannot read " << o.file << ": " << ToFileSystemPath(reader.GetLastErrorText().View()) << "\n";
        return kExitJobFailed;
    }
    // Returns before any other printing, which keeps the stored bytes alone on the output.
    if (!o.catPath.empty()) return CatStoredFile(reader, o, s);
    const CString file = FromFileSystemPath(o.file);
    // Builds the whole tree in memory and writes it only after fill succeeds, so a failed listing
    // leaves no partial XML on the output. The result tells RunChm whether to go on.
    const auto print = [&s](const char16_t* tag, const auto& fill) {
        CXML node;
        node.SetTagName(tag);
        const Expected<void> filled = fill(node);
        if (!filled) {
            s.err << "lumora chm: " << filled.GetError().message << "\n";
            return false;
        }
        s.out << xml::ToXmlText(node);
        return true;
    };
    // Turns the reader's plain true or false into the Expected that print needs for its error
    // line.
    const auto storage = [&](CXML& node) -> Expected<void> {
        if (reader.ReadAllStorageInfoToXML(&node)) return {};
        return Error{EIO, "cannot list the files of " + o.file};
    };
    // The inner lambda is called after this one has returned, so it must hold its own copy of
    // kind; a reference would dangle. The file path outlives both and is captured by reference.
    const auto sitemap = [&](chm::SitemapKind kind) { return [&, kind](CXML& node) { return chm::ReadSitemap(file, kind, node); }; };
    // The order is storage, contents, index, whatever the order on the command line. Several flags
    // give several XML trees one after another, and a failure skips the remaining steps.
    if (o.storage && !print(u"CHMInfo", storage)) return kExitJobFailed;
    if (o.toc && !print(u"TOC", sitemap(chm::SitemapKind::Contents))) return kExitJobFailed;
    if (o.index && !print(u"Index", sitemap(chm::SitemapKind::Index))) return kExitJobFailed;
    if (!o.extractFolder.empty()) {
        const CCHMFileRW::ExtractionReport report = reader.ExtractContentFiles(FromFileSystemPath(o.extractFolder));
        // Skipped files are named before the verdict. A failure text then means nothing was
        // extracted; an incomplete report means some files were. Both give exit code 1, so a
        // script notices a partial extraction.
        for (const CString& line : report.skipped) s.err << "lumora chm: " << ToFileSystemPath(line.View()) << "\n";
        if (!report.failure.IsEmpty()) {
            s.err << "lumora chm: nothing was extracted from " << o.file << ": " << ToFileSystemPath(report.failure.View()) << "\n";
            return kExitJobFailed;
        }
        if (!report.Complete()) {
            s.err << "lumora chm: some files of " << o.file << " were not extracted\n";
            return kExitJobFailed;
        }
    }
    if (!o.storage && !o.toc && !o.index && o.extractFolder.empty()) PrintSummary(reader, s);
    return kExitSuccess;
}

}  // namespace

void AddChmCommand(CLI::App& app, Job& run) {
    // The parser writes into this object through references, and the job reads it after this
    // function has returned. The callback set by RunWhenParsed shares ownership and keeps it
    // alive.
    auto options = std::make_shared<ChmOptions>();
    CLI::App* sub = app.add_subcommand("chm", "Inspect a compiled help file: contents, index, storage, extraction");
    sub->add_option("file", options->file, "The compiled help file (.chm)")->required()->check(NonEmpty());
    CLI::Option* toc = sub->add_flag("--toc", options->toc, "Print the contents as XML");
    CLI::Option* index = sub->add_flag("--index", options->index, "Print the index as XML");
    CLI::Option* storage = sub->add_flag("--storage", options->storage, "Print the stored files as XML");
    CLI::Option* extract = sub->add_option("--extract", options->extractFolder, "Write every content file into FOLDER")
                               ->type_name("FOLDER")
                               ->check(NonEmpty());
    // --cat writes the stored bytes alone, so nothing else can share the output.
    sub->add_option("--cat", options->catPath, "Write one stored file to standard output (no other option with it)")
        ->type_name("PATH")
        ->check(NonEmpty())
        ->excludes(toc)
        ->excludes(index)
        ->excludes(storage)
        ->excludes(extract);
    RunWhenParsed<ChmOptions>(*sub, run, options, RunChm);
}

}  // namespace lumora::cli
