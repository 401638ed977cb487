/*
 * Turns bare names into paths under the "word" folders of the shared test data and test output,
 * and reads whole files back for comparison.
 */
#pragma once
// Paths of the Word engine's test inputs.

#include "testsupport/TestPaths.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace lumora::word::test {

inline std::string Fixture(const std::string& name) { return lumora::test::TestData(std::filesystem::path("word") / name).string(); }

// A fresh, empty folder for output.
inline std::filesystem::path OutputFolder(const std::string& name) { return lumora::test::OutputFolder(std::filesystem::path("word") / name); }

// A file that cannot be opened gives an empty string, just like an empty file. Binary mode leaves
// pictures unchanged.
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
