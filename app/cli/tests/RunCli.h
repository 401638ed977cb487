#pragma once
// Runs the command line in-process and keeps what it wrote.

#include "app/cli/Cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace lumora::cli::testing {

struct Result {
    int code;
    std::string out;
    std::string err;
};

inline Result RunCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = Run(args, Streams{out, err});
    return {code, out.str(), err.str()};
}

}  // namespace lumora::cli::testing
