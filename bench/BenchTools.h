#pragma once
// What the side-by-side benchmarks share: running a tool as a child process
// (its wall time and peak memory), medians, the real inputs' cache.

#include "testsupport/TestPaths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace lumora::bench {

struct Run {
    double seconds;
    long peakKilobytes;
    int status;
};

// Runs argv with its output thrown away; `environment` entries ("NAME=value") are added to ours,
// and a `folder` that is not empty is its working folder.
inline std::optional<Run> Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                                const std::filesystem::path& folder = {}) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings(environment);
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : envStrings) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return Run{took.count(), usage.ru_maxrss, status};
}

inline bool Succeeded(const std::optional<Run>& run) {
    return run && WIFEXITED(run->status) && WEXITSTATUS(run->status) == 0;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The first file of that name in the cached package (scripts/fetch-debian-sample.sh PACKAGE);
// nothing when the samples are off or the package was not fetched.
inline std::filesystem::path FindSample(const std::string& package, const std::string& fileName) {
    namespace fs = std::filesystem;
    const std::optional<fs::path> root = lumora::test::SamplePackage(package);
    if (!root) return {};
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(*root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->path().filename() == fileName) return it->path();
    return {};
}

// The lumora executable beside the running benchmark.
inline std::filesystem::path LumoraBesideMe() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "lumora";
}

}  // namespace lumora::bench
