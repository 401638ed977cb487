// Reading pages on one core: the page scanner (with libxml2's parser where it
// gives up) against libxml2's parser alone, on the same pages in memory.
// Usage: page_read_bench [--runs N] [FILE.chm | FOLDER]...  (default: lcl.chm and
// the doxygen project of bench/webhelp/run.sh from the samples)
#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "app/html/PageScanner.h"
#include "bench/BenchTools.h"
#include "host/CCHMFileRW.h"
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TestFiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The comparison is exact, so a mixed-case extension such as .Htm is not taken.
bool IsPage(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".htm" || extension == ".html" || extension == ".HTM" || extension == ".HTML";
}

// The pages as UTF-8, as the WebHelp routes hand them to the reader.
std::vector<std::string> LoadPages(const fs::path& input) {
    // Raw contents are gathered first, so pages from a folder and from a .chm go through the same
    // conversion below.
    std::vector<std::string> bytes;
    if (fs::is_directory(input)) {
        for (const auto& entry : fs::recursive_directory_iterator(input))
            if (entry.is_regular_file() && IsPage(entry.path())) bytes.push_back(lumora::test::ReadFileBytes(entry.path()));
    } else {
        CCHMFileRW reader;
        // An archive that does not open yields an empty list, not an error.
        if (!reader.OpenCHMFile(lumora::FromStdPath(input))) return {};
        for (const CString& name : reader.GetContentFileNames()) {
            if (!IsPage(lumora::ToStdPath(name.View()))) continue;
            char* buffer = nullptr;
            const LONGLONG size = reader.GetStream(name, &buffer, 1);
            // Copies by explicit size, so zero bytes inside a page survive, and the stream's
            // buffer can be freed right after. An empty page counts if a buffer came back.
            if (size >= 0 && buffer) bytes.emplace_back(buffer, static_cast<std::size_t>(size));
            std::free(buffer);
        }
    }
    std::vector<std::string> pages;
    for (const std::string& page : bytes) {
        std::string buffer;
        unsigned codePage = 0;
        // Stored as a string of its own, so nothing in pages depends on buffer or bytes once they
        // are gone.
        pages.emplace_back(lumora::html::PageAsUtf8(page, lumora::codepage::kAnsi, buffer, codePage));
    }
    return pages;
}

// The scanner's own share: its events go nowhere.
class NoEvents final : public lumora::html::PageEvents {
public:
    void OnStart(std::string_view, std::span<const lumora::html::PageAttribute>) override {}
    void OnEnd() override {}
    void OnText(std::string_view) override {}
};

// Each run goes through the whole list and gives one time, and the median of those is returned.
// runs must be at least 1, because Median needs a value; main sees to that.
double MedianSeconds(int runs, const std::vector<std::string>& pages,
                     const std::function<void(const std::string&, lumora::html::PageReading&)>& read) {
    std::vector<double> seconds;
    // One object serves all pages and runs, so read is handed whatever the previous page left in
    // it.
    lumora::html::PageReading reading;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        // The pages are already in memory, so no file access is timed. The call through
        // std::function costs each measured reader the same.
        for (const std::string& page : pages) read(page, reading);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return lumora::bench::Median(seconds);
}

}  // namespace

// Only a lack of inputs gives exit code 1; the speeds are reported without being judged.
int main(int argc, char** argv) {
    int runs = 3;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Unusable or smaller numbers become 1. Other arguments add up, and each input gets its
        // own row.
        if (argument == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else inputs.emplace_back(argument);
    }
    if (inputs.empty()) {
        // Either default may be absent; one of them is enough to go on.
        if (const fs::path lcl = lumora::bench::FindSample("lazarus-doc-2.2", "lcl.chm"); !lcl.empty()) inputs.push_back(lcl);
        // samples is an optional, so it is tested before it is dereferenced.
        if (const auto samples = lumora::test::SamplesFolder(); samples && fs::is_directory(*samples / "doxygen-project/html"))
            inputs.push_back(*samples / "doxygen-project/html");
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "page_read_bench: no pages (%s)\n", lumora::test::MissingSample("lazarus-doc-2.2").c_str());
        return 1;
    }
    std::printf("one core, %d runs each, median\n", runs);
    std::printf("  %-14s %6s %6s %9s %10s %10s %10s %9s\n", "pages", "count", "MB", "parser s", "ReadPage s", "no text s",
                "scan only", "speed-up");
    for (const fs::path& input : inputs) {
        const std::vector<std::string> pages = LoadPages(input);
        // Size of the UTF-8 text after conversion, in millions of bytes, which can differ from the
        // size of the stored pages.
        double megabytes = 0;
        std::size_t taken = 0;
        lumora::html::PageReading reading;
        for (const std::string& page : pages) {
            megabytes += static_cast<double>(page.size()) / 1e6;
            // Adds the result as 0 or 1, which counts the pages the scanner handled itself. This
            // pass is separate from the timed ones.
            taken += lumora::html::ReadPageByScanner(page, reading, true);
        }
        // The baseline: libxml2's parser on each page, with the same last argument as the ReadPage
        // run below, so the two times compare.
        const double parser = MedianSeconds(runs, pages, [](const std::string& page, lumora::html::PageReading& out) {
            lumora::html::ReadPageByParser(page, out, true);
        });
        const double scanner = MedianSeconds(runs, pages, [](const std::string& page, lumora::html::PageReading& out) {
            lumora::html::ReadPage(page, out, true);
        });
        // The same call with the last argument false; the gap to the time before it is what that
        // argument costs.
        const double noText = MedianSeconds(runs, pages, [](const std::string& page, lumora::html::PageReading& out) {
            lumora::html::ReadPage(page, out, false);
        });
        // Scanner and event sink live outside the lambda and are captured by reference, so setting
        // them up is not timed and one scanner serves all pages.
        lumora::html::PageScanner scanOnly;
        NoEvents nowhere;
        // The PageReading goes unused here, as no result is built.
        const double scan = MedianSeconds(runs, pages, [&](const std::string& page, lumora::html::PageReading&) {
            scanOnly.Scan(page, nowhere);
        });
        // The speed-up is parser time over ReadPage time, so pages that fall back to the parser
        // weigh on it. With 60 MB, 1.2 s for the parser and 0.3 s for ReadPage, the row shows 4.0x
        // and 200 against 50 MB/s.
        std::printf("  %-14s %6zu %6.1f %9.3f %10.3f %10.3f %10.3f %8.1fx   (%zu taken by the scanner; %.0f against %.0f MB/s)\n",
                    input.filename().string().c_str(), pages.size(), megabytes, parser, scanner, noText, scan,
                    parser / scanner, taken, megabytes / scanner, megabytes / parser);
    }
    return 0;
}
