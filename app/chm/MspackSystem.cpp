#include "app/chm/MspackSystem.h"

#include "platform/core/CFile.h"
#include "platform/core/CString.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/LittleEndian.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

namespace lumora::chm {
namespace {

// The header of a compiled-help file: "ITSF", then at 0x18 and 0x28 two GUIDs.
constexpr std::size_t kSecondGuidOffset = 0x28;
constexpr std::size_t kHeaderGuidsEnd = 0x38;
// {7C01FD10-7BAA-11D0-9E0C-00A0C922E6EC} as stored; Free Pascal's chmcmd writes
// it in both places, where Microsoft's compiler and libmspack expect ...FD11... second.
constexpr unsigned char kFirstHeaderGuid[16] = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                                0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr unsigned char kSecondGuidFirstByte = 0x11;

struct File {
    CFile disk;               // unused for a memory or descriptor target
    MemorySink* sink = nullptr;
    int descriptor = -1;      // a descriptor target, owned by the caller
    off_t position = 0;       // of the disk file, kept here to spot header reads
    bool reading = false;
    off_t directoryAt = -1;   // where the header says the directory is, once it was read
};

File* AsFile(mspack_file* file) { return reinterpret_cast<File*>(file); }

// The directory's offset in the header's section table (a 64-bit value at 0x48).
constexpr std::size_t kDirectoryOffsetField = 0x48;

// In a read of the file's header: accepts the second header GUID as chmcmd
// writes it, and notes where the directory is.
void ReadingHeader(File& file, off_t start, unsigned char* bytes, int count) {
    if (start != 0 || static_cast<std::size_t>(count) < kHeaderGuidsEnd) return;
    if (std::memcmp(bytes, "ITSF", 4) != 0) return;
    unsigned char* second = bytes + kSecondGuidOffset;
    if (std::memcmp(second, kFirstHeaderGuid, sizeof kFirstHeaderGuid) == 0) second[0] = kSecondGuidFirstByte;
    unsigned char offset[8];
    if (file.disk.Seek(kDirectoryOffsetField, CFile::begin) == kDirectoryOffsetField && file.disk.Read(offset, 8) == 8) {
        const std::uint64_t at = LoadLittleEndian<std::uint64_t>(offset);
        if (at <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) file.directoryAt = static_cast<off_t>(at);
    }
    file.disk.Seek(file.position, CFile::begin);
}

// The directory header ("ITSP"): its fields, and where the chunks begin.
constexpr std::size_t kDirectoryHeaderSize = 0x54;
constexpr std::size_t kChunkSizeField = 0x10;
constexpr std::size_t kFirstListingField = 0x20;
constexpr std::size_t kLastListingField = 0x24;
constexpr std::size_t kChunkCountField = 0x2C;
constexpr std::size_t kPreviousChunkField = 0x0C;  // in a listing chunk ("PMGL")
constexpr std::size_t kNextChunkField = 0x10;

// The head of listing chunk `index` ("PMGL", free space, 0, previous, next), or false.
bool ReadListingChunkHead(CFile& disk, off_t chunksAt, std::uint32_t chunkSize, std::uint32_t index, unsigned char (&head)[20]) {
    const ULONGLONG at = static_cast<ULONGLONG>(chunksAt) + static_cast<ULONGLONG>(index) * chunkSize;
    return disk.Seek(static_cast<LONGLONG>(at), CFile::begin) == at && disk.Read(head, sizeof head) == sizeof head &&
           std::memcmp(head, "PMGL", 4) == 0;
}

// Follows the listing chunks' links from `from` (previous links backwards,
// next links forwards) while they lead to listing chunks; the last one reached.
std::uint32_t FollowListingLinks(CFile& disk, off_t chunksAt, std::uint32_t chunkSize, std::uint32_t chunks,
                                 std::uint32_t from, bool backwards) {
    const std::size_t linkField = backwards ? kPreviousChunkField : kNextChunkField;
    unsigned char head[20];
    std::uint32_t at = from;
    while (ReadListingChunkHead(disk, chunksAt, chunkSize, at, head)) {
        const std::uint32_t link = LoadLittleEndian<std::uint32_t>(head + linkField);
        const bool onwards = backwards ? link < at : link > at && link < chunks;  // strictly, so the walk ends
        if (!onwards || !ReadListingChunkHead(disk, chunksAt, chunkSize, link, head)) break;
        at = link;
    }
    return at;
}

// chmcmd records the second listing chunk as the first one, which hides the
// files of the real first chunk from libmspack, which reads the chunks from
// the first to the last recorded. Follows the chunks' own links to the true
// ends of the listing and corrects the directory header as it is read.
void FindListingEnds(File& file, off_t start, unsigned char* bytes, int count) {
    if (start != file.directoryAt || static_cast<std::size_t>(count) < kDirectoryHeaderSize) return;
    file.directoryAt = -1;  // once: stored data never changes
    if (std::memcmp(bytes, "ITSP", 4) != 0) return;
    const std::uint32_t first = LoadLittleEndian<std::uint32_t>(bytes + kFirstListingField);
    const std::uint32_t last = LoadLittleEndian<std::uint32_t>(bytes + kLastListingField);
    const std::uint32_t chunkSize = LoadLittleEndian<std::uint32_t>(bytes + kChunkSizeField);
    const std::uint32_t chunks = LoadLittleEndian<std::uint32_t>(bytes + kChunkCountField);
    if (first > last || last >= chunks || chunkSize < 20) return;
    const off_t chunksAt = start + static_cast<off_t>(kDirectoryHeaderSize);
    const std::uint32_t trueFirst = FollowListingLinks(file.disk, chunksAt, chunkSize, chunks, first, true);
    const std::uint32_t trueLast = FollowListingLinks(file.disk, chunksAt, chunkSize, chunks, last, false);
    file.disk.Seek(file.position, CFile::begin);
    if (trueFirst == first && trueLast == last) return;
    StoreLittleEndian<std::uint32_t>(bytes + kFirstListingField, trueFirst);
    StoreLittleEndian<std::uint32_t>(bytes + kLastListingField, trueLast);
    OutputDebugStringW(CString(FromUtf8("chm: the file listing spans chunks " + std::to_string(trueFirst) + " to " +
                                        std::to_string(trueLast) + ", not " + std::to_string(first) + " to " +
                                        std::to_string(last) + " as its header says\n")));
}

mspack_file* Open(mspack_system* self, const char* filename, int mode) {
    auto file = std::make_unique<File>();
    if (filename == MspackSystem::MemoryTarget()) {
        MemorySink* sink = MspackSystem::From(self)->Sink();
        if (!sink || mode != MSPACK_SYS_OPEN_WRITE) return nullptr;
        file->sink = sink;
        return reinterpret_cast<mspack_file*>(file.release());
    }
    if (filename == MspackSystem::DescriptorTarget()) {
        const int descriptor = MspackSystem::From(self)->OutputDescriptor();
        if (descriptor < 0 || mode != MSPACK_SYS_OPEN_WRITE) return nullptr;
        file->descriptor = descriptor;
        return reinterpret_cast<mspack_file*>(file.release());
    }
    UINT flags = CFile::typeBinary | CFile::shareDenyNone;
    switch (mode) {
    case MSPACK_SYS_OPEN_READ: flags |= CFile::modeRead; file->reading = true; break;
    // Truncated only when there is something to cut: on ext4 a file truncated
    // to zero and rewritten is flushed on close, which slows unpacking.
    case MSPACK_SYS_OPEN_WRITE: flags |= CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate; break;
    case MSPACK_SYS_OPEN_UPDATE: flags |= CFile::modeReadWrite; break;
    case MSPACK_SYS_OPEN_APPEND: flags |= CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate; break;
    default: return nullptr;
    }
    if (!file->disk.Open(FromFileSystemPath(filename), flags)) return nullptr;
    if (mode == MSPACK_SYS_OPEN_APPEND) file->position = static_cast<off_t>(file->disk.SeekToEnd());
    if (mode == MSPACK_SYS_OPEN_WRITE && file->disk.GetLength() > 0 && !file->disk.SetLength(0)) return nullptr;
    return reinterpret_cast<mspack_file*>(file.release());
}

void Close(mspack_file* file) { delete AsFile(file); }

int Read(mspack_file* handle, void* buffer, int bytes) {
    File* file = AsFile(handle);
    if (!file || file->sink || file->descriptor >= 0 || bytes < 0) return -1;
    const off_t start = file->position;
    SetLastError(0);
    const UINT got = file->disk.Read(buffer, static_cast<UINT>(bytes));
    if (got == 0 && GetLastError() != 0) return -1;
    file->position += static_cast<off_t>(got);
    if (file->reading) {
        auto* bytes = static_cast<unsigned char*>(buffer);
        ReadingHeader(*file, start, bytes, static_cast<int>(got));
        FindListingEnds(*file, start, bytes, static_cast<int>(got));
    }
    return static_cast<int>(got);
}

int Write(mspack_file* handle, void* buffer, int bytes) {
    File* file = AsFile(handle);
    if (!file || bytes < 0) return -1;
    if (file->sink) {
        file->sink->Append(buffer, static_cast<std::size_t>(bytes));
        return file->sink->failed ? -1 : bytes;
    }
    if (file->descriptor >= 0) {
        const Expected<void> written = WriteAll(file->descriptor, {static_cast<const char*>(buffer), static_cast<std::size_t>(bytes)}, {});
        if (!written) {
            SetLastError(static_cast<DWORD>(written.GetError().code));
            return -1;
        }
        file->position += bytes;
        return bytes;
    }
    if (!file->disk.Write(buffer, static_cast<UINT>(bytes))) return -1;
    file->position += bytes;
    return bytes;
}

int Seek(mspack_file* handle, off_t offset, int mode) {
    File* file = AsFile(handle);
    if (!file || file->sink || file->descriptor >= 0) return -1;
    UINT from = CFile::begin;
    switch (mode) {
    case MSPACK_SYS_SEEK_START: from = CFile::begin; break;
    case MSPACK_SYS_SEEK_CUR: from = CFile::current; break;
    case MSPACK_SYS_SEEK_END: from = CFile::end; break;
    default: return -1;
    }
    const ULONGLONG position = file->disk.Seek(offset, from);
    if (position == static_cast<ULONGLONG>(-1)) return -1;
    file->position = static_cast<off_t>(position);
    return 0;
}

off_t Tell(mspack_file* handle) {
    File* file = AsFile(handle);
    if (!file) return -1;
    return file->sink ? static_cast<off_t>(file->sink->size) : file->position;
}

void Message(mspack_file*, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    static std::mutex serial;  // decompressors may run on several threads
    std::lock_guard lock(serial);
    OutputDebugStringW(CString(u"chm: " + FromUtf8(text) + u"\n"));
}

void* Alloc(mspack_system*, std::size_t bytes) { return std::malloc(bytes); }
void Free(void* memory) { std::free(memory); }
void Copy(void* source, void* target, std::size_t bytes) { std::memmove(target, source, bytes); }

}  // namespace

bool MemorySink::Reserve(std::size_t extra) {
    if (failed) return false;
    if (extra >= std::numeric_limits<std::size_t>::max() - size - 1) return !(failed = true);
    const std::size_t needed = size + extra + 1;
    if (needed > capacity) {
        const std::size_t grown = std::max(needed, capacity + capacity / 2);
        char* bigger = static_cast<char*>(std::realloc(data, grown));
        if (!bigger) return !(failed = true);
        data = bigger;
        capacity = grown;
    }
    data[size] = 0;
    return true;
}

void MemorySink::Append(const void* bytes, std::size_t count) {
    if (!Reserve(count)) return;
    std::memcpy(data + size, bytes, count);
    size += count;
    data[size] = 0;
}

static_assert(std::is_standard_layout_v<MspackSystem>, "From() casts the table back to its owner");

MspackSystem::MspackSystem() : m_base{Open, Close, Read, Write, Seek, Tell, Message, Alloc, Free, Copy, nullptr} {}

const char* MspackSystem::MemoryTarget() {
    static const char name[] = "<memory>";
    return name;
}

const char* MspackSystem::DescriptorTarget() {
    static const char name[] = "<descriptor>";
    return name;
}

const char* MspackErrorText(int error) {
    switch (error) {
    case MSPACK_ERR_OK: return "no error";
    case MSPACK_ERR_ARGS: return "bad arguments";
    case MSPACK_ERR_OPEN: return "cannot open";
    case MSPACK_ERR_READ: return "read error";
    case MSPACK_ERR_WRITE: return "write error";
    case MSPACK_ERR_SEEK: return "seek error";
    case MSPACK_ERR_NOMEMORY: return "out of memory";
    case MSPACK_ERR_SIGNATURE: return "not a compiled help file";
    case MSPACK_ERR_DATAFORMAT: return "damaged file";
    case MSPACK_ERR_CHECKSUM: return "checksum error";
    case MSPACK_ERR_DECRUNCH: return "decompression error";
    default: return "unknown error";
    }
}

}  // namespace lumora::chm
