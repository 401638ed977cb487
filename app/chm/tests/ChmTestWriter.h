#pragma once
// A tiny compiled-help writer for tests: every file is stored uncompressed
// (section 0) under exactly the name given, however odd.

#include <string>
#include <vector>

namespace lumora::chm::testing {

struct StoredFile {
    std::string name;  // as stored, e.g. "/page.htm" or "/../escape.htm"
    std::string data;
    int sameBytesAs = -1;  // the index of an earlier file whose stored bytes this entry points at, or -1
};

struct WriterOptions {
    std::size_t filesPerChunk = 0;          // 0: all in one directory chunk
    unsigned recordedFirstListingChunk = 0;  // what the directory header claims
    int recordedLastListingChunk = -1;       // -1: the true last one
};

// The bytes of a compiled-help file (ITSF version 3) holding `files`.
std::string WriteUncompressedChm(const std::vector<StoredFile>& files, const WriterOptions& options = {});

}  // namespace lumora::chm::testing
