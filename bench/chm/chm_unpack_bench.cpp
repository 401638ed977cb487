// Unpacks a compiled help file with `lumora chm --extract`, `7z x` and
// `extract_chmLib`, in turns, and reports each tool's median wall time and
// peak memory; then how long reading every stored file into memory takes
// in the order of the storage tree (as the search stage reads pages). Default input: lcl.chm of Debian's lazarus-doc-2.2
// (scripts/fetch-debian-sample.sh lazarus-doc-2.2).
//
//   chm_unpack_bench [--runs N] [FILE.chm]

#include <fcntl.h>
#include "host/CCHMFileRW.h"
#include "host/CXML.h"
#include "testsupport/TestPaths.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Handed to posix_spawnp, so the tools run with this process's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// One row of the report: a command template and what its runs have measured so far.
struct Tool {
    std::string label;
    std::vector<std::string> argv;  // "{in}" and "{out}" are replaced
    std::vector<double> seconds;
    long peakKilobytes = 0;
    // Cleared at the first run that cannot be used; the tool is then passed over in later rounds,
    // but times it already has are still reported.
    bool available = true;
};

struct Run {
    double seconds;
    long peakKilobytes;
    // The raw wait4 status, not an exit code: test it with WIFEXITED before taking WEXITSTATUS.
    int status;
};

// Returns nothing only when the process could not be started; how a started one ended is left to
// the caller in status. argv must not be empty, since args[0] names the program to look up in
// PATH.
std::optional<Run> Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the call. posix_spawnp wants
    // non-const pointers and a null at the end of the list.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams go to /dev/null in the child alone, so terminal speed does not enter the
    // times and the report stays readable.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Started before the spawn, so the time includes loading the program.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child. RUSAGE_CHILDREN would give the largest peak of all
    // children so far, and a small tool would inherit the figure of a big one.
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return Run{took.count(), usage.ru_maxrss, status};
}

fs::path DefaultInput() {
    const std::optional<fs::path> root = lumora::test::SamplePackage("lazarus-doc-2.2");
    if (!root) return {};
    std::error_code error;
    // The error_code overloads end the search on an unreadable folder instead of throwing; the
    // result is then an empty path, as when nothing matches.
    for (auto it = fs::recursive_directory_iterator(*root, error); !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename() == "lcl.chm") return it->path();
    return {};
}

// Sorts its own copy, so the caller's order stays. The list must not be empty. For an even count
// it averages the middle two: 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t CountFiles(const fs::path& root) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) ++count;
    return count;
}

// Reads every file of the storage tree with GetStream, depth first; the byte count.
long long ReadTree(CCHMFileRW& reader, const CXML& node) {
    long long total = 0;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& item = *node.GetChildAt(i);
        // Type 0 marks a node to descend into; other nodes are read as streams by their Local
        // attribute.
        if (item.GetAttrInt(u"Type") == 0) {
            total += ReadTree(reader, item);
            continue;
        }
        char* buffer = nullptr;
        const LONGLONG size = reader.GetStream(item.GetAttr(u"Local"), &buffer, 1);
        // The buffer is the caller's to free. It starts as null, and free ignores null, so a
        // failed read needs no branch, and only one stream is held at a time.
        std::free(buffer);
        // A zero or negative result adds nothing, so a failed stream cannot lower the total.
        if (size > 0) total += size;
    }
    return total;
}

// Returns -1 and leaves bytes untouched when the file does not open. The clock starts after
// opening, so the figure covers building the tree and reading the streams.
double SecondsToReadEveryStream(const fs::path& input, long long& bytes) {
    CCHMFileRW reader;
    if (!reader.OpenCHMFile(CString(lumora::FromUtf8(input.string())))) return -1;
    const auto start = std::chrono::steady_clock::now();
    CXML tree;
    reader.ReadAllStorageInfoToXML(&tree);
    bytes = ReadTree(reader, tree);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Exit codes: 3 without input, 1 when lumora has no timed run or a goal is missed, 0 when the
// goals that could be checked are met.
int main(int argc, char** argv) {
    int runs = 5;
    fs::path input;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // atoi gives 0 for text that is no number, and max turns that into 1, so at least one
        // round runs.
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else input = arg;
    }
    if (input.empty()) input = DefaultInput();
    if (input.empty() || !fs::exists(input)) {
        std::fprintf(stderr, "chm_unpack_bench: no input; run scripts/fetch-debian-sample.sh lazarus-doc-2.2 or name a .chm\n");
        return 3;
    }
    // Resolved from the running binary, so the working folder does not matter.
    const fs::path lumora = fs::read_symlink("/proc/self/exe").parent_path() / "lumora";
    // The goals at the end pick tools by index: 0 is lumora, 1 is 7z, 2 is extract_chmLib. Keep
    // this order when adding a tool.
    std::vector<Tool> tools = {
        {"lumora chm --extract", {lumora.string(), "chm", "{in}", "--extract", "{out}"}, {}},
        {"7z x", {"7z", "x", "-y", "-o{out}", "{in}"}, {}},
        {"extract_chmLib", {"extract_chmLib", "{in}", "{out}"}, {}},
    };
    std::string scratchPattern = (fs::temp_directory_path() / "chmbench-XXXXXX").string();
    const fs::path scratch = ::mkdtemp(scratchPattern.data());
    std::size_t lumoraFiles = 0;

    // Rounds are outside and tools inside, so a change in machine load or file cache is spread
    // over the tools instead of falling on one.
    for (int round = 0; round < runs; ++round) {
        for (Tool& tool : tools) {
            if (!tool.available) continue;
            const fs::path out = scratch / "out";
            // Clearing happens outside Spawn's clock, and each tool starts with an empty folder.
            fs::remove_all(out);
            fs::create_directories(out);  // extract_chmLib does not create it
            std::vector<std::string> args;
            // Works on a copy, so the template keeps its placeholders for the next round. The
            // replacement is made inside the argument, as 7z needs -o joined to its folder.
            for (std::string a : tool.argv) {
                if (auto at = a.find("{in}"); at != std::string::npos) a.replace(at, 4, input.string());
                if (auto at = a.find("{out}"); at != std::string::npos) a.replace(at, 5, out.string());
                args.push_back(a);
            }
            const std::optional<Run> run = Spawn(args);
            // 127 is the usual exit code of a child whose command could not be executed.
            if (!run || !WIFEXITED(run->status) || WEXITSTATUS(run->status) == 127) {
                std::fprintf(stderr, "chm_unpack_bench: %s is not available; left out\n", tool.label.c_str());
                tool.available = false;
                continue;
            }
            // Counted now because the next tool's turn empties the folder.
            if (&tool == &tools[0]) lumoraFiles = CountFiles(out);
            tool.seconds.push_back(run->seconds);
            tool.peakKilobytes = std::max(tool.peakKilobytes, run->peakKilobytes);
        }
    }
    fs::remove_all(scratch);

    std::printf("%s (%.1f MB): %d runs each, in turns; lumora wrote %zu files\n", input.filename().c_str(),
                static_cast<double>(fs::file_size(input)) / 1e6, runs, lumoraFiles);
    std::printf("  %-22s %10s %10s %12s\n", "tool", "median s", "min s", "peak RSS MB");
    for (const Tool& tool : tools) {
        // Also keeps Median and min_element from getting an empty list.
        if (tool.seconds.empty()) continue;
        std::printf("  %-22s %10.3f %10.3f %12.1f\n", tool.label.c_str(), Median(tool.seconds),
                    *std::min_element(tool.seconds.begin(), tool.seconds.end()), tool.peakKilobytes / 1024.0);
    }
    long long bytes = 0;
    const double reading = SecondsToReadEveryStream(input, bytes);
    std::printf("  storage tree and every stream read with GetStream: %.3f s (%.1f MB)\n", reading, static_cast<double>(bytes) / 1e6);
    if (tools[0].seconds.empty()) return 1;
    const double ours = Median(tools[0].seconds);
    // Both sides are in units of 1024 bytes, as in the table: 51199 meets the goal, 51200 does
    // not.
    bool met = tools[0].peakKilobytes < 50 * 1024;
    std::printf("goals: memory under 50 MB: %s", met ? "met" : "MISSED");
    if (!tools[1].seconds.empty()) {
        // With a 7z median of 2.0 s, lumora may take up to 2.2 s; 2.1 s prints as 1.05x. Without
        // 7z the goal is skipped and does not affect the exit code.
        const bool ok = ours <= 1.1 * Median(tools[1].seconds);
        std::printf("; within 1.1x of 7z x: %s (%.2fx)", ok ? "met" : "MISSED", ours / Median(tools[1].seconds));
        met = met && ok;
    }
    if (!tools[2].seconds.empty()) {
        const bool ok = ours <= Median(tools[2].seconds);
        std::printf("; no slower than extract_chmLib: %s (%.2fx)", ok ? "met" : "MISSED", ours / Median(tools[2].seconds));
        met = met && ok;
    }
    std::printf("\n");
    return met ? 0 : 1;
}
