#pragma once
// Paths of the Word engine's test inputs.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lumora::word::test {

inline std::string Fixture(const std::string& name) {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return (std::filesystem::path(source ? source : ".") / "testdata" / "word" / name).string();
}

// A fresh, empty folder for output.
inline std::filesystem::path OutputFolder(const std::string& name) {
    const char* binary = std::getenv("LUMORA_BINARY_DIR");
    const auto folder = (binary ? std::filesystem::path(binary) : std::filesystem::temp_directory_path()) / "test-output" / "word" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace lumora::word::test
