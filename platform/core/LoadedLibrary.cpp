#include "platform/core/LoadedLibrary.h"

#include "platform/core/FileIO.h"

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace lumora {
namespace {

// dlerror's text belongs to the thread and is cleared by the next call: it is
// read at once, under the lock that keeps two loads from mixing their reasons.
Error LoaderError() {
    const char* reason = dlerror();
    return Error{ENOENT, reason ? reason : "the library could not be loaded"};
}

// The library's file beside this one, where the build tree and the installed
// layout put every library of ours; empty when there is none there. (The
// loader's own search by name would use the run path of the library calling
// dlopen, which a sanitizer's interception of dlopen hides.)
std::string BesideThisLibrary(const char* library) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&FindLibrarySymbol), &info) || !info.dli_fname) return {};
    const std::filesystem::path beside = std::filesystem::path(info.dli_fname).parent_path() / library;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(beside, error)) ? beside.string() : std::string();
}

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    return pread(fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// What the loader cannot be given safely: it waits for ever on a named pipe
// and faults (SIGBUS) on a library cut short within its loadable segments.
// Whatever else is wrong with the file is the loader's to say.
Expected<void> CheckLibraryFile(const std::string& path) {
    Expected<UniqueFd> fd = OpenRegularFile(path);
    if (!fd) return fd.GetError();
    struct stat st {};
    if (fstat(fd->Get(), &st) != 0) return ErrorFromErrno(errno, "cannot read " + path);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const Error cutShort{EIO, path + ": the library file is cut short (" + std::to_string(size) + " bytes)"};
    Elf64_Ehdr header{};
    if (!ReadAt(fd->Get(), &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)) {
        return {};
    }
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (header.e_phoff > size || size - header.e_phoff < segments.size() * sizeof(Elf64_Phdr) ||
        !ReadAt(fd->Get(), segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff)) {
        return cutShort;
    }
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || size - segment.p_offset < segment.p_filesz)) return cutShort;
    }
    return {};
}

}  // namespace

Expected<void*> FindLibrarySymbol(const char* library, const char* symbol) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    const std::string beside = BesideThisLibrary(library);
    if (!beside.empty()) {
        if (Expected<void> usable = CheckLibraryFile(beside); !usable) return usable.GetError();
    }
    dlerror();
    // Every symbol is bound now, so that a missing one is an error here rather
    // than a crash at its first call. The handle is never closed: the library's
    // objects (registered templates, hooks) live as long as the process.
    void* handle = dlopen(beside.empty() ? library : beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return LoaderError();
    void* address = dlsym(handle, symbol);
    if (!address) return LoaderError();
    return address;
}

}  // namespace lumora
