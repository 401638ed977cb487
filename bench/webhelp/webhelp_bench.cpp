// WebHelp builds against the tools that do part of the job, on the same input
// in one run:
//
//   webhelp_bench chm [--runs N] [FILE.chm]
//       `lumora webhelp` against `7z x` (unpacking alone) and `archmage -x`
//       (a whole conversion of compiled help to HTML), in turns, on all cores
//       and on the first core alone (`taskset -c 0`, LUMORA_THREADS=1), and
//       `--no-search` against the full build; median wall time and peak
//       memory of each. Default: lcl.chm of lazarus-doc-2.2.
//   webhelp_bench project [--runs N] [--speed-up X] [--peak-mb M] FILE.hhp
//       a project build with 1, 2, 4, ... and all cores (LUMORA_THREADS), and
//       with --no-search: median wall time, topics indexed per second,
//       speed-up over one thread, peak memory, against the goals given.
//
// bench/webhelp/run.sh installs the tools, makes a doxygen project and a
// synthetic one (make_synthetic_project.py) and runs all three. The machine's
// load average is printed with the figures: compare runs at a like load.
//
// Last figures (release build, 15 cores; this machine's speed varies by up to
// 30% with its host's load, so compare runs made side by side):
//
//   webhelp_bench chm --runs 3, lcl.chm, load 3.6 -> 2.2:
//     lumora webhelp 0.442 s, 158 MB; --no-search 0.274 s; 7z x 1.029 s: 0.43x of 7z x
//     one core 2.721 s; 7z x on one core 1.042 s: 2.61x; archmage -x 7.389 s: 16.7x
//   webhelp_bench project --runs 3, load 2.2 -> 3.2:
//     doxygen project (5,507 topics): 1 thread 5.57 s, 8 threads 1.07 s,
//       15 threads 0.774 s (7.20x), peak 248 MB; --no-search 0.656 s
//     synthetic project (10,000 topics): 1 thread 3.56 s, 8 threads 0.806 s,
//       15 threads 0.609 s (5.85x; 6.52x in the run before), peak 153 MB at any thread count
//   Against the build of the round's start, alternating, best of 4 (wall / CPU seconds):
//     doxygen,   1 thread 6.04 / 7.12 -> 5.31 / 5.40; 15 threads 1.46 / 10.15 -> 0.77 / 7.58
//     synthetic, 1 thread 3.69 / 4.16 -> 3.48 / 3.53; 15 threads 0.95 /  6.36 -> 0.53 / 5.11
//   The doxygen project stays short of 8x: 15 one-thread builds at once each
//   take 8-40% longer here than one alone, and about 0.1 s at the start
//   (topic lookups) and 0.1 s at the end (the last pages, searchdata.js
//   written out on the build thread) run on few cores.

#include "bench/BenchTools.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using lumora::bench::Median;
using lumora::bench::Spawn;
using lumora::bench::Succeeded;

namespace {

struct Tool {
    std::string label;
    std::vector<std::string> argv;  // "{in}" and "{out}" are replaced
    std::vector<std::string> environment;
    std::vector<double> seconds;
    long peakKilobytes = 0;
    bool available = true;
};

fs::path Scratch() {
    std::string pattern = (fs::temp_directory_path() / "webhelpbench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

std::vector<std::string> Expand(const std::vector<std::string>& argv, const fs::path& in, const fs::path& out) {
    std::vector<std::string> args;
    for (std::string a : argv) {
        if (auto at = a.find("{in}"); at != std::string::npos) a.replace(at, 4, in.string());
        if (auto at = a.find("{out}"); at != std::string::npos) a.replace(at, 5, out.string());
        args.push_back(a);
    }
    return args;
}

// Runs every tool `runs` times in turns into a fresh folder.
void RunInTurns(std::vector<Tool>& tools, const fs::path& input, int runs, const fs::path& scratch) {
    for (int round = 0; round < runs; ++round) {
        for (Tool& tool : tools) {
            if (!tool.available) continue;
            const fs::path out = scratch / "out";
            fs::remove_all(out);
            const auto run = Spawn(Expand(tool.argv, input, out), tool.environment);
            if (!Succeeded(run)) {
                std::fprintf(stderr, "webhelp_bench: %s failed or is not installed; left out\n", tool.label.c_str());
                tool.available = false;
                continue;
            }
            tool.seconds.push_back(run->seconds);
            tool.peakKilobytes = std::max(tool.peakKilobytes, run->peakKilobytes);
        }
    }
}

void PrintTable(const std::vector<Tool>& tools) {
    std::printf("  %-24s %10s %10s %12s\n", "tool", "median s", "min s", "peak RSS MB");
    for (const Tool& tool : tools) {
        if (tool.seconds.empty()) continue;
        std::printf("  %-24s %10.3f %10.3f %12.1f\n", tool.label.c_str(), Median(tool.seconds),
                    *std::min_element(tool.seconds.begin(), tool.seconds.end()), tool.peakKilobytes / 1024.0);
    }
}

// The load average over the last minute, as uptime gives it.
double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// The same command on the first core alone, with one thread where the tool lets us say so.
std::vector<std::string> OnOneCore(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"taskset", "-c", "0"});
    return argv;
}

double MedianOf(const Tool& tool) { return tool.seconds.empty() ? 0 : Median(tool.seconds); }

int CompiledHelp(fs::path input, int runs) {
    if (input.empty()) input = lumora::bench::FindSample("lazarus-doc-2.2", "lcl.chm");
    if (input.empty() || !fs::exists(input)) {
        std::fprintf(stderr, "webhelp_bench: no input; run scripts/fetch-debian-sample.sh lazarus-doc-2.2 or name a .chm\n");
        return 3;
    }
    const std::string lumora = lumora::bench::LumoraBesideMe().string();
    const std::vector<std::string> build = {lumora, "webhelp", "{in}", "-o", "{out}", "--quiet"};
    std::vector<std::string> noSearch = build;
    noSearch.push_back("--no-search");
    const std::vector<std::string> unpack = {"7z", "x", "-y", "-o{out}", "{in}"};
    enum { kLumora, kNoSearch, kUnpack, kArchmage, kLumoraOneCore, kUnpackOneCore };
    std::vector<Tool> tools = {
        {"lumora webhelp", build, {}, {}},
        {"lumora --no-search", noSearch, {}, {}},
        {"7z x", unpack, {}, {}},
        {"archmage -x", {"archmage", "-x", "{in}", "{out}"}, {}, {}},
        {"lumora, one core", OnOneCore(build), {"LUMORA_THREADS=1"}, {}},
        {"7z x, one core", OnOneCore(unpack), {}, {}},
    };
    const double loadBefore = LoadAverage();
    const fs::path scratch = Scratch();
    RunInTurns(tools, input, runs, scratch);
    fs::remove_all(scratch);

    std::printf("%s (%.1f MB): %d runs each, in turns, %u cores, load %.1f -> %.1f\n", input.filename().c_str(),
                static_cast<double>(fs::file_size(input)) / 1e6, runs, std::thread::hardware_concurrency(), loadBefore,
                LoadAverage());
    PrintTable(tools);
    if (tools[kLumora].seconds.empty()) return 1;
    const double ours = MedianOf(tools[kLumora]);
    bool met = tools[kLumora].peakKilobytes < 200 * 1024;
    std::printf("goals: peak memory under 200 MB: %s", met ? "met" : "MISSED");
    if (!tools[kUnpack].seconds.empty()) {
        const double ratio = ours / MedianOf(tools[kUnpack]);
        std::printf("; all cores at most 0.5x 7z x: %s (%.2fx)", ratio <= 0.5 ? "met" : "MISSED", ratio);
        met = met && ratio <= 0.5;
    }
    if (!tools[kLumoraOneCore].seconds.empty() && !tools[kUnpackOneCore].seconds.empty()) {
        const double ratio = MedianOf(tools[kLumoraOneCore]) / MedianOf(tools[kUnpackOneCore]);
        std::printf("; one core within 3x of 7z x on one core: %s (%.2fx)", ratio <= 3 ? "met" : "MISSED", ratio);
        met = met && ratio <= 3;
    }
    if (!tools[kArchmage].seconds.empty()) {
        const double faster = MedianOf(tools[kArchmage]) / ours;
        std::printf("; 7x faster than archmage: %s (%.1fx)", faster >= 7 ? "met" : "MISSED", faster);
        met = met && faster >= 7;
    }
    if (!tools[kNoSearch].seconds.empty())
        std::printf("; --no-search takes %.0f%% of a full build", 100 * MedianOf(tools[kNoSearch]) / ours);
    std::printf("\n");
    return met ? 0 : 1;
}

// The number of entries of SearchFiles in a build's searchdata.js.
long SearchFileCount(const fs::path& folder) {
    std::ifstream in(folder / "whfiles" / "searchdata.js");
    std::string line;
    long count = 0;
    bool inFiles = false;
    while (std::getline(in, line)) {
        if (line.find("var SearchFiles") != std::string::npos) {
            inFiles = true;
            continue;
        }
        if (!inFiles) continue;
        if (line.find('"') != std::string::npos) ++count;  // one file a line; the last one ends the list
        if (line.find("];") != std::string::npos) break;
    }
    return count;
}

struct ProjectGoals {
    double speedUp = 0;       // from one thread to all; 0: none
    double peakMegabytes = 0;  // 0: none
};

int Project(const fs::path& input, int runs, const ProjectGoals& goals) {
    if (input.empty() || !fs::exists(input)) {
        std::fprintf(stderr, "webhelp_bench project: name a help project (.hhp); bench/webhelp/run.sh makes one\n");
        return 3;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<unsigned> counts;
    for (unsigned n = 1; n < cores; n *= 2) counts.push_back(n);
    counts.push_back(cores);
    const std::string lumora = lumora::bench::LumoraBesideMe().string();
    const std::vector<std::string> build = {lumora, "webhelp", "{in}", "-o", "{out}", "--quiet"};
    std::vector<Tool> tools;
    for (const unsigned n : counts)
        tools.push_back({"lumora webhelp, " + std::to_string(n) + (n == 1 ? " thread" : " threads"), build,
                         {"LUMORA_THREADS=" + std::to_string(n)}, {}});
    std::vector<std::string> noSearch = build;
    noSearch.push_back("--no-search");
    tools.push_back({"--no-search, " + std::to_string(cores) + " threads", noSearch, {}, {}});
    const double loadBefore = LoadAverage();
    const fs::path scratch = Scratch();
    RunInTurns(tools, input, runs, scratch);
    const auto once = Spawn(Expand(build, input, scratch / "out"));
    const long topics = Succeeded(once) ? SearchFileCount(scratch / "out") : 0;
    fs::remove_all(scratch);
    if (tools[0].seconds.empty()) return 1;

    std::printf("%s: %ld topics indexed, %d runs each, in turns, %u cores, load %.1f -> %.1f\n", input.filename().c_str(),
                topics, runs, cores, loadBefore, LoadAverage());
    std::printf("  %-26s %10s %12s %10s %12s\n", "threads", "median s", "topics/s", "speed-up", "peak RSS MB");
    const double single = Median(tools[0].seconds);
    long peak = 0;
    for (const Tool& tool : tools) {
        if (tool.seconds.empty()) continue;
        const double seconds = Median(tool.seconds);
        std::printf("  %-26s %10.3f %12.0f %9.2fx %12.1f\n", tool.label.c_str(), seconds, topics / seconds,
                    single / seconds, tool.peakKilobytes / 1024.0);
        peak = std::max(peak, tool.peakKilobytes);
    }
    const Tool& all = tools[counts.size() - 1];
    const Tool& withoutSearch = tools.back();
    bool met = topics > 0;
    std::printf("goals:");
    if (goals.speedUp > 0 && !all.seconds.empty()) {
        const double speedUp = single / Median(all.seconds);
        std::printf(" %.0fx from one thread to %u: %s (%.2fx);", goals.speedUp, cores, speedUp >= goals.speedUp ? "met" : "MISSED", speedUp);
        met = met && speedUp >= goals.speedUp;
    }
    if (goals.peakMegabytes > 0) {
        std::printf(" peak under %.0f MB: %s (%.0f MB);", goals.peakMegabytes, peak < goals.peakMegabytes * 1024 ? "met" : "MISSED",
                    peak / 1024.0);
        met = met && peak < goals.peakMegabytes * 1024;
    }
    if (!withoutSearch.seconds.empty() && !all.seconds.empty())
        std::printf(" --no-search takes %.0f%% of a full build", 100 * Median(withoutSearch.seconds) / Median(all.seconds));
    std::printf("\n");
    return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "chm") != 0 && std::strcmp(argv[1], "project") != 0)) {
        std::fprintf(stderr, "usage: webhelp_bench chm [--runs N] [FILE.chm] | project [--runs N] [--speed-up X] [--peak-mb M] FILE.hhp\n");
        return 2;
    }
    int runs = 5;
    fs::path input;
    ProjectGoals goals;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--speed-up" && i + 1 < argc) goals.speedUp = std::atof(argv[++i]);
        else if (arg == "--peak-mb" && i + 1 < argc) goals.peakMegabytes = std::atof(argv[++i]);
        else input = arg;
    }
    return std::strcmp(argv[1], "chm") == 0 ? CompiledHelp(input, runs) : Project(input, runs, goals);
}
