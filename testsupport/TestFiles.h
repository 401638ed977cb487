#pragma once
// Files the tests read back.

#include <filesystem>
#include <string>

namespace lumora::test {

// The whole content of a file (through ReadWholeFile); empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

}  // namespace lumora::test
