#include "app/cli/CheckedOutput.h"
#include "app/cli/Cli.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lumora::cli::DescriptorOutput standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    lumora::cli::Streams streams{out, std::cerr};
    return lumora::cli::Run(args, streams);
}
