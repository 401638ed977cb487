#pragma once
// Extraction of stored files with libmspack: to memory, or all content
// files into a folder in the order libmspack decompresses fastest.

#include "app/chm/MspackSystem.h"
#include "host/CCHMFileRW.h"

#include <cstdint>
#include <filesystem>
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

// False when the header places the content section outside the file.
bool HasSoundExtents(const mschmd_header& chm);

// False for entries whose stored extent cannot lie inside the file.
bool IsExtractable(const mschmd_header& chm, const mschmd_file& file);

// What the stored files of a compiled-help file of `inputBytes` may expand to
// in all: far more than LZX gives real pages, far less than one stored range
// listed again and again under other names.
std::uint64_t ExpansionAllowance(std::uint64_t inputBytes);

// Appends the stored bytes to `sink`; true when all of them were read. Files
// longer than `allowance` are not read.
bool ExtractToMemory(Decompressor& decompressor, const mschmd_header& chm, const mschmd_file& file, MemorySink& sink,
                     std::uint64_t allowance);

// Files whose bytes a caller wants while they are extracted: by entry, the
// caller's index. `onBytes` is called once for each such file that is
// extracted, from the extracting threads, with its bytes (null and -1 when
// it cannot be read); the bytes are valid during the call only.
struct WantedFiles {
    std::unordered_map<const mschmd_file*, std::size_t> indexOf;
    std::function<void(std::size_t index, const char* data, long long size)> onBytes;
};

// Writes `files` (sorted for extraction) below `folder`, creating it and
// subfolders; names that would leave the folder are skipped and reported, and
// links already in it are never followed. Nothing is written when the files
// would add up to more than `allowance` bytes, nor over any of `inputs`.
// Each file is decompressed once; a wanted one is handed over as well.
CCHMFileRW::ExtractionReport ExtractAll(const mschmd_header& chm, std::span<mschmd_file* const> files,
                                        const std::filesystem::path& folder, std::uint64_t allowance,
                                        std::span<const std::filesystem::path> inputs, const WantedFiles* wanted = nullptr);

}  // namespace lumora::chm
