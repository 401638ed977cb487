#pragma once
// Extraction of stored files with libmspack: to memory, or all content
// files into a folder in the order libmspack decompresses fastest.

#include "app/chm/MspackSystem.h"

#include <functional>
#include <span>
#include <unordered_map>
#include <string>
#include <vector>

namespace lumora::chm {

// One libmspack decompressor with its own system table (one per thread).
struct Decompressor {
    Decompressor();
    ~Decompressor();
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    MspackSystem system;
    mschm_decompressor* chmd = nullptr;
};

// Section 0 first, then by offset: libmspack decompresses forwards only.
void SortForExtraction(std::vector<mschmd_file*>& files);

// False for entries whose stored extent cannot lie inside the file.
bool IsExtractable(const mschmd_header& chm, const mschmd_file& file);

// Appends the stored bytes to `sink`; true when all of them were read.
bool ExtractToMemory(Decompressor& decompressor, const mschmd_header& chm, const mschmd_file& file, MemorySink& sink);

// Files whose bytes a caller wants while they are extracted: by entry, the
// caller's index. `onBytes` is called once for each such file that is
// extracted, from the extracting threads, with its bytes (null and -1 when
// it cannot be read); the bytes are valid during the call only.
struct WantedFiles {
    std::unordered_map<const mschmd_file*, std::size_t> indexOf;
    std::function<void(std::size_t index, const char* data, long long size)> onBytes;
};

// Writes `files` (sorted for extraction) below `folder` (UTF-8), creating
// subfolders; names that would leave the folder are skipped and reported.
// Each file is decompressed once; a wanted one is handed over as well.
// True when every file was written.
bool ExtractAll(const mschmd_header& chm, std::span<mschmd_file* const> files, const std::string& folder,
                const WantedFiles* wanted = nullptr);

}  // namespace lumora::chm
