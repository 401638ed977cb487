#include "app/cli/Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lumora::cli::Streams streams{std::cout, std::cerr};
    return lumora::cli::Run(args, streams);
}
