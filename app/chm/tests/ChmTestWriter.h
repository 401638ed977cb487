#pragma once
// A tiny compiled-help writer for tests: every file is stored uncompressed
// (section 0) under exactly the name given, however odd.

#include <string>
#include <vector>

namespace lumora::chm::testing {

struct StoredFile {
    std::string name;  // as stored, e.g. "/page.htm" or "/../escape.htm"
    std::string data;
};

// The bytes of a compiled-help file (ITSF version 3, one directory chunk) holding `files`.
std::string WriteUncompressedChm(const std::vector<StoredFile>& files);

}  // namespace lumora::chm::testing
