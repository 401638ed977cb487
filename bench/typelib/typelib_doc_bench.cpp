// Documents a large type library with `lumora typelib FILE -o OUT` and copies
// that output folder with `cp -r`, in turns, and reports each one's median
// wall time and peak memory against the goals: the documentation within 3x
// of the copy, its peak memory under 10x the library's size. Default input:
// mshtml.idl of Debian's libwine-dev, compiled here with widl
// (scripts/setup-deps.sh --fixtures installs both).
//
//   typelib_doc_bench [--runs N] [FILE.tlb]
//
// Last measured (widl's mshtml.tlb, 1.13 MB; 597 files, 23.1 MB of output;
// 15 cores, load average 5 to 6, ext4), each tool in turns with its copy:
//                          median s   peak RSS MB
//   lumora typelib -o         0.088          68.5   (0.153 s, 81.7 MB before)
//   cp -r of that output      0.037           3.1   (0.038 s in that run)
//   lumora --version alone                    9.1   (22.2 MB before)
// Wine's own mshtml.tlb (1.23 MB): 0.086 s against 0.038 s, 69.4 MB.
// Within 3x: met (2.3x to 2.4x; it was 4.0x). Under 10x the input in memory:
// missed (59x to 64x; it was 76x), and out of reach while the documenter
// keeps what it must: the records of every type, read before any page is
// written (about 12 MB here), and the whole XML tree under the caller's node
// when the reading returns (89k nodes, about 19 MB; its XML text alone is
// 7.9 MB, seven times the library), besides the 9 MB the process starts with.
// What made the time: the library decoded once (the check keeps it for the
// reading), the members of the types read ahead on up to 8 threads, the pages'
// links filled side by side, the tree's file and the contents page written on
// several threads, the records and the tree freed on threads nobody waits
// for, and lumora starting without Qt (72 shared libraries then, 29 now).

#include "bench/BenchTools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using lumora::bench::Median;
using lumora::bench::Run;
using lumora::bench::Spawn;
using lumora::bench::Succeeded;

// mshtml.idl compiled into scratch; empty when widl or the IDL is missing.
fs::path CompileMshtml(const fs::path& scratch) {
    const fs::path include = "/usr/include/wine/wine/windows";
    const fs::path output = scratch / "mshtml.tlb";
    const std::optional<Run> compiled =
        Spawn({"x86_64-w64-mingw32-widl", "-I" + include.string(),
               "-L" + (fs::path(LUMORA_SOURCE_DIR) / "platform/oleaut/stdole").string(), "-t", "-o", output.string(),
               (include / "mshtml.idl").string()},
              {}, scratch);
    return Succeeded(compiled) && fs::exists(output) ? output : fs::path();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    fs::path input;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else input = arg;
    }
    std::string scratchPattern = (fs::temp_directory_path() / "typelibbench-XXXXXX").string();
    const fs::path scratch = ::mkdtemp(scratchPattern.data());
    if (input.empty()) input = CompileMshtml(scratch);
    if (input.empty() || !fs::exists(input)) {
        std::fprintf(stderr, "typelib_doc_bench: no input; install widl and libwine-dev "
                             "(scripts/setup-deps.sh --fixtures) or name a .tlb\n");
        fs::remove_all(scratch);
        return 3;
    }
    const double inputBytes = static_cast<double>(fs::file_size(input));
    const fs::path lumora = lumora::bench::LumoraBesideMe();
    const fs::path out = scratch / "doc";
    const fs::path copy = scratch / "copy";

    std::vector<double> documentTimes, copyTimes;
    long documentPeak = 0, copyPeak = 0;
    for (int round = 0; round < runs; ++round) {
        fs::remove_all(out);
        const std::optional<Run> document = Spawn({lumora.string(), "typelib", input.string(), "-o", out.string()});
        if (!Succeeded(document)) {
            std::fprintf(stderr, "typelib_doc_bench: lumora typelib failed on %s\n", input.c_str());
            fs::remove_all(scratch);
            return 1;
        }
        documentTimes.push_back(document->seconds);
        documentPeak = std::max(documentPeak, document->peakKilobytes);
        fs::remove_all(copy);
        const std::optional<Run> copied = Spawn({"cp", "-r", out.string(), copy.string()});
        if (!Succeeded(copied)) {
            std::fprintf(stderr, "typelib_doc_bench: cp -r failed\n");
            fs::remove_all(scratch);
            return 1;
        }
        copyTimes.push_back(copied->seconds);
        copyPeak = std::max(copyPeak, copied->peakKilobytes);
    }
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        bytes += entry.file_size();
    }
    const std::optional<Run> idle = Spawn({lumora.string(), "--version"});
    fs::remove_all(scratch);

    std::printf("%s (%.2f MB): %d runs each, in turns; the documentation is %zu files, %.1f MB\n",
                input.filename().c_str(), inputBytes / 1e6, runs, files, static_cast<double>(bytes) / 1e6);
    std::printf("  %-26s %10s %10s %12s\n", "", "median s", "min s", "peak RSS MB");
    std::printf("  %-26s %10.3f %10.3f %12.1f\n", "lumora typelib -o", Median(documentTimes),
                *std::min_element(documentTimes.begin(), documentTimes.end()), documentPeak / 1024.0);
    std::printf("  %-26s %10.3f %10.3f %12.1f\n", "cp -r of that output", Median(copyTimes),
                *std::min_element(copyTimes.begin(), copyTimes.end()), copyPeak / 1024.0);
    if (idle) std::printf("  (lumora --version alone: %.1f MB peak RSS)\n", idle->peakKilobytes / 1024.0);
    const double ratio = Median(documentTimes) / Median(copyTimes);
    const double memoryRatio = documentPeak * 1024.0 / inputBytes;
    const bool fast = ratio <= 3.0;
    const bool small = memoryRatio < 10.0;
    std::printf("goals: within 3x of cp -r: %s (%.2fx); peak memory under 10x the input: %s (%.1fx)\n",
                fast ? "met" : "MISSED", ratio, small ? "met" : "MISSED", memoryRatio);
    return fast && small ? 0 : 1;
}
