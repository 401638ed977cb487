// Puts arbitrary bytes into a shared string block and reads it as GetStringFromSM
// does; also runs the counted UTF conversions over the bytes.
#include "text/CSMemory.h"
#include "text/CStringHelper.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBlockSize = 64 * 1024;

// Holds the shared block twice: owner creates it, and view is a second mapping through which raw
// bytes are written. The owner must be constructed first, since shm_open is called without O_CREAT
// and only finds an existing object.
struct Block {
    Block() : owner(Name(), kBlockSize) {
        const int fd = shm_open(CSMemory::SystemName(Name()).c_str(), O_RDWR, 0);
        view = static_cast<std::uint8_t*>(mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        // The mapping stays valid after its descriptor is closed. A failed shm_open also ends in
        // MAP_FAILED, so the check below covers both calls.
        close(fd);
        if (!owner.IsOpen() || view == MAP_FAILED) __builtin_trap();
    }
    static const CString& Name() {
        // The process ID keeps fuzzers running in parallel from sharing one block.
        static const CString name(lumora::FromUtf8("string_block_fuzzer." + std::to_string(getpid())));
        return name;
    }
    CSMemory owner;
    std::uint8_t* view = nullptr;
};

// Each direction measures first and converts second, so the measured length must match what the
// conversion writes, malformed bytes included. The extra element keeps the buffers non-empty for
// empty input.
void CheckConversions(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const unsigned length = static_cast<unsigned>(size);
    const unsigned units = CStringHelper::UTF16Length(bytes, length);
    std::vector<WCHAR> utf16(units + 1);
    if (CStringHelper::UTF16FromUTF8(bytes, length, utf16.data(), units) != units) __builtin_trap();
    const unsigned utf8Length = CStringHelper::UTF8Length(utf16.data(), units);
    std::vector<char> utf8(utf8Length + 1);
    CStringHelper::UTF8FromUTF16(utf16.data(), units, utf8.data(), utf8Length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Block block;
    // Input beyond 65536 bytes is cut off. Zeroing the rest keeps a run independent of the one
    // before: 20 bytes after 500 would otherwise leave 480 old ones.
    const std::size_t used = std::min<std::size_t>(size, kBlockSize);
    std::memcpy(block.view, data, used);
    std::memset(block.view + used, 0, kBlockSize - used);

    CSMemory reader(Block::Name(), 0);  // takes the size from the block, as a second process would
    if (!reader.IsOpen()) __builtin_trap();
    std::vector<tagSMEntry> entries;
    reader.GetEntries(entries);
    for (const tagSMEntry& entry : entries) {
        if (entry.bEncoded) CSMemory::DecodeText(entry.strData);
    }
    tagSMEntryHeader header{};
    // The index is one past the last entry, to exercise the out-of-range case.
    reader.GetEntryHeader(static_cast<UINT>(entries.size()), &header);
    DWORD length = 0;
    reader.GetEntryData(entries.empty() ? u"x" : entries.back().strName.GetString(), nullptr, &length);
    // Gets the full input, not the part cut to the block size.
    CheckConversions(data, size);
    return 0;
}
