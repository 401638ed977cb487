/*
 * Builds a whole archive in memory by appending its parts in file order: the ITSF header, a small
 * header section, the directory and then the stored bytes. WriteUncompressedChm first splits the
 * files into directory chunks, LayOut gives each file its offset in the content, and
 * DirectoryChunk writes the entries that refer to those offsets. The directory is built before the
 * main header, because the header records its size and the position of the content behind it.
 * Entries keep the caller's order and names as given.
 */
#include "app/chm/tests/ChmTestWriter.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace lumora::chm::testing {
namespace {

// The header sizes must equal the bytes that the code below appends. The ITSF header, for example,
// is six 4-byte fields, two 16-byte GUIDs and five 8-byte fields: 24 + 32 + 40 = 96, or 0x60. A
// field added without changing its constant would shift every later offset.
constexpr std::uint32_t kChunkSize = 0x1000;
constexpr std::uint32_t kItsfHeaderSize = 0x60;
constexpr std::uint32_t kHeaderSection0Size = 0x18;
constexpr std::uint32_t kItspHeaderSize = 0x54;
constexpr std::uint32_t kPmglHeaderSize = 0x14;

void PutLE(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The directory's variable-length integers: 7 bits a byte, most significant first.
void PutEncInt(std::string& out, std::uint64_t value) {
    // The last byte is made first and has no high bit, so zero still yields one byte. For 300 it
    // is 0x2C (300 - 2 * 128 = 44); the loop then puts 0x82 in front, giving 82 2C.
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    out += bytes;
}

// The first three fields are little-endian, but the last eight bytes are stored in reading order,
// hence the loop from the top byte down.
void PutGuid(std::string& out, std::uint32_t first, std::uint16_t second, std::uint16_t third, std::uint64_t rest) {
    PutLE(out, first, 4);
    PutLE(out, second, 2);
    PutLE(out, third, 2);
    for (int i = 7; i >= 0; --i) out += static_cast<char>((rest >> (8 * i)) & 0xFF);
}

// Where each file's bytes begin in section 0, and the section's bytes.
struct Section0 {
    // One offset per file in the same order, shared entries included, so a file's index serves for
    // both lists.
    std::vector<std::uint64_t> offsets;
    std::string bytes;
};

Section0 LayOut(const std::vector<StoredFile>& files) {
    Section0 section;
    for (const StoredFile& f : files) {
        if (f.sameBytesAs >= 0) {
            // Only an earlier entry has an offset yet; at() throws for an index that is not there.
            section.offsets.push_back(section.offsets.at(static_cast<std::size_t>(f.sameBytesAs)));
            continue;
        }
        section.offsets.push_back(section.bytes.size());
        section.bytes += f.data;
    }
    return section;
}

// Looks just one step back, so sameBytesAs must name an entry that holds its own data.
std::uint64_t StoredLength(const std::vector<StoredFile>& files, const StoredFile& f) {
    return f.sameBytesAs >= 0 ? files[static_cast<std::size_t>(f.sameBytesAs)].data.size() : f.data.size();
}

std::string DirectoryChunk(const std::vector<StoredFile>& files, const Section0& section, std::size_t begin,
                           std::size_t end, std::uint32_t index, std::uint32_t count) {
    std::string entries;
    for (std::size_t i = begin; i < end; ++i) {
        const StoredFile& f = files[i];
        PutEncInt(entries, f.name.size());
        entries += f.name;
        PutEncInt(entries, 0);  // section 0
        PutEncInt(entries, section.offsets[i]);
        PutEncInt(entries, StoredLength(files, f));
    }
    // The 2 is the closing entry count. This check also ensures that the resize below only pads
    // and never cuts entries off.
    if (kPmglHeaderSize + entries.size() + 2 > kChunkSize) throw std::length_error("too many files for one chunk");
    // The free space includes the two bytes of the entry count: 100 bytes of entries give 4096 -
    // 20 - 100 = 3976.
    const std::uint32_t freeSpace = kChunkSize - kPmglHeaderSize - static_cast<std::uint32_t>(entries.size());
    std::string chunk = "PMGL";
    PutLE(chunk, freeSpace, 4);
    PutLE(chunk, 0, 4);
    PutLE(chunk, index == 0 ? 0xFFFFFFFF : index - 1, 4);         // previous chunk
    PutLE(chunk, index + 1 == count ? 0xFFFFFFFF : index + 1, 4);  // next chunk
    chunk += entries;
    chunk.resize(kChunkSize - 2, '\0');
    PutLE(chunk, end - begin, 2);  // entry count closes the quick-reference area
    return chunk;
}

// The recorded first and last chunk are written as passed, even if they disagree with the true
// count in `chunks`, so tests can build inconsistent directories.
std::string DirectoryHeader(std::uint32_t chunks, std::uint32_t recordedFirst, std::uint32_t recordedLast) {
    std::string h = "ITSP";
    PutLE(h, 1, 4);
    PutLE(h, kItspHeaderSize, 4);
    PutLE(h, 0x0A, 4);
    PutLE(h, kChunkSize, 4);
    PutLE(h, 2, 4);           // quick-reference density
    PutLE(h, 1, 4);           // depth: listing chunks only
    PutLE(h, 0xFFFFFFFF, 4);  // no index chunk
    PutLE(h, recordedFirst, 4);  // first listing chunk
    PutLE(h, recordedLast, 4);   // last listing chunk
    PutLE(h, 0xFFFFFFFF, 4);
    PutLE(h, chunks, 4);
    PutLE(h, 0x409, 4);
    PutGuid(h, 0x5D02926A, 0x212E, 0x11D0, 0x9DF900A0C922E6ECull);
    PutLE(h, kItspHeaderSize, 4);
    for (int i = 0; i < 3; ++i) PutLE(h, 0xFFFFFFFF, 4);
    return h;
}

}  // namespace

std::string WriteUncompressedChm(const std::vector<StoredFile>& files, const WriterOptions& options) {
    const std::size_t perChunk = options.filesPerChunk ? options.filesPerChunk : std::max<std::size_t>(files.size(), 1);
    // Rounds up: five files at two per chunk make (5 + 1) / 2 = 3 chunks, the last with one file.
    // Without files there is still one empty chunk.
    const auto chunks = static_cast<std::uint32_t>(std::max<std::size_t>((files.size() + perChunk - 1) / perChunk, 1));
    const std::uint32_t last = options.recordedLastListingChunk < 0 ? chunks - 1 : static_cast<std::uint32_t>(options.recordedLastListingChunk);
    std::string directory = DirectoryHeader(chunks, options.recordedFirstListingChunk, last);
    const Section0 section = LayOut(files);
    const std::string& content = section.bytes;
    for (std::uint32_t c = 0; c < chunks; ++c) {
        const std::size_t begin = c * perChunk, end = std::min(files.size(), begin + perChunk);
        directory += DirectoryChunk(files, section, begin, end, c, chunks);
    }

    const std::uint64_t section0At = kItsfHeaderSize;
    const std::uint64_t directoryAt = section0At + kHeaderSection0Size;
    // With a single chunk the directory starts at 96 + 24 = 120 and takes 84 + 4096 bytes, so the
    // content begins at 4300.
    const std::uint64_t contentAt = directoryAt + directory.size();
    const std::uint64_t total = contentAt + content.size();

    std::string out = "ITSF";
    PutLE(out, 3, 4);
    PutLE(out, kItsfHeaderSize, 4);
    PutLE(out, 1, 4);
    PutLE(out, 0, 4);       // time stamp
    PutLE(out, 0x409, 4);   // language
    PutGuid(out, 0x7C01FD10, 0x7BAA, 0x11D0, 0x9E0C00A0C922E6ECull);
    PutGuid(out, 0x7C01FD11, 0x7BAA, 0x11D0, 0x9E0C00A0C922E6ECull);
    PutLE(out, section0At, 8);
    PutLE(out, kHeaderSection0Size, 8);
    PutLE(out, directoryAt, 8);
    PutLE(out, directory.size(), 8);
    PutLE(out, contentAt, 8);

    PutLE(out, 0x01FE, 4);
    PutLE(out, 0, 4);
    PutLE(out, total, 8);
    PutLE(out, 0, 8);

    return out + directory + content;
}

}  // namespace lumora::chm::testing
