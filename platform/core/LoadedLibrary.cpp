#include "platform/core/LoadedLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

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
    return std::filesystem::exists(beside, error) ? beside.string() : std::string();
}

}  // namespace

Expected<void*> FindLibrarySymbol(const char* library, const char* symbol) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    const std::string beside = BesideThisLibrary(library);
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
