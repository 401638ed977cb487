#pragma once
// Files and folders for the compiled-help tests.

#include "platform/core/CString.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lumora::chm::testing {

namespace fs = std::filesystem;

// A fresh folder that is removed with everything in it.
using lumora::test::TempFolder;

using lumora::test::ReadFileBytes;

inline void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

inline fs::path Fixture(const char* relative) { return lumora::test::TestData(fs::path("chm") / relative); }

inline CString U16(const fs::path& path) { return lumora::FromStdPath(path); }

// Every file below root, relative to it, sorted.
inline std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace lumora::chm::testing
