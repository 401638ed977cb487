#include "app/cli/CheckedOutput.h"
#include "app/cli/Cli.h"

#include <iostream>
#include <unistd.h>
#ifndef LUMORA_JEMALLOC
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifndef LUMORA_JEMALLOC
    // Large blocks (a page's text, a file's bytes) are mapped and returned when
    // freed, rather than kept by the heap of each thread that once held one:
    // a build's memory then does not grow with its threads.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    lumora::cli::DescriptorOutput standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    lumora::cli::Streams streams{out, std::cerr};
    return lumora::cli::Run(args, streams);
}
