#pragma once
// The `lumora` command line: one subcommand per job.

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <iosfwd>
#include <string>
#include <vector>

namespace lumora::cli {

// Exit codes of every subcommand.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitJobFailed = 1;
inline constexpr int kExitUsage = 2;

// What a subcommand writes to and reports through.
struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// A subcommand adds itself to the app and sets `run` to the job it performs
// once the arguments are parsed; the job returns an exit code.
using Job = std::function<int(Streams&)>;
using CommandFactory = std::function<void(CLI::App& app, Job& run)>;

// Refuses an empty value ("--extract ''"), which would otherwise mean the current folder or nothing.
const CLI::Validator& NonEmpty();

// Once `sub`'s arguments are parsed into `options`, sets `run` to `job` over them.
template <typename Options>
void RunWhenParsed(CLI::App& sub, Job& run, std::shared_ptr<const Options> options, int (*job)(const Options&, Streams&)) {
    sub.callback([&run, options, job] { run = [options, job](Streams& s) { return job(*options, s); }; });
}

// Parses argv and runs the chosen job. Usage errors print one line on `err` and give 2;
// output that cannot be written (see CheckedOutput.h) gives 1 with the reason.
int Run(const std::vector<std::string>& args, Streams streams);

}  // namespace lumora::cli
