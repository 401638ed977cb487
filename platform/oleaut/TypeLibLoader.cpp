// LoadTypeLib: finds the library data in a file (a PE resource or the whole
// file), reads it, and resolves imported libraries when a reference needs them.

#include "platform/core/CString.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/LittleEndian.h"
#include "platform/core/Resources.h"
#include "platform/oleaut/PeResources.h"
#include "platform/oleaut/TypeLibObjects.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace lumora::typelib {
namespace {

constexpr std::uint32_t kMagicMsft = 0x5446534D;  // "MSFT"
constexpr std::uint32_t kMagicSltg = 0x47544C53;  // "SLTG"
constexpr unsigned kFirstResource = 1;

// Data shorter than four bytes yields 0, which matches neither format, so the caller reports it as
// no type library.
std::uint32_t Magic(std::span<const BYTE> data) { return ReadLittleEndian<std::uint32_t>(data, 0).value_or(0); }

// The span only borrows the string's memory, so the string has to outlive each use of the result.
// Load keeps its buffers in locals until LoadFromBytes has returned.
std::span<const BYTE> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()};
}

// A file of that name in `folder`, with the same name in another case as a second choice.
std::optional<fs::path> FileIn(const fs::path& folder, const std::u16string& name) {
    // Taking an error_code keeps an unreadable folder from throwing: the scan just ends and no
    // file is found. An error on a single entry does not end it, because increment sets the code
    // anew before the loop tests it.
    std::error_code error;
    const fs::path exact = folder / ToStdPath(name);
    if (fs::is_regular_file(exact, error)) return exact;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::u16string entry = FromStdPath(it->path().filename()).Str();
        if (CompareNoCase(entry, name) == 0 && it->is_regular_file(error)) return it->path();
    }
    return std::nullopt;
}

HRESULT LoadBuiltInStdole(ITypeLib** lib) {
    // The empty path passed on below leaves this library with no folder of its own, so
    // ImportedLibrary looks for its imports only in the search path and the built-in data.
    const std::span<const BYTE> bytes = ResourceBytes(u"VelOleAut", u"TYPELIB", u"STDOLE2");
    if (bytes.empty()) return TYPE_E_LIBNOTREGISTERED;
    return LoadFromBytes(bytes, u"", kFirstResource, lib);
}

// GUID_NULL as the wanted id accepts whatever library was loaded. Otherwise the attributes are a
// heap copy that has to go back through ReleaseTLibAttr.
bool IsLibrary(ITypeLib* lib, const GUID& libGuid) {
    if (libGuid == GUID_NULL) return true;
    TLIBATTR* attr = nullptr;
    if (FAILED(lib->GetLibAttr(&attr))) return false;
    const bool same = attr->guid == libGuid;
    lib->ReleaseTLibAttr(attr);
    return same;
}

}  // namespace

// On failure this leaves `lib` untouched, so callers clear it first. `why` is optional and is
// written only on failure.
HRESULT LoadFromBytes(std::span<const BYTE> bytes, std::u16string_view path, unsigned resourceId, ITypeLib** lib,
                      std::string* why) {
    const auto fail = [why, &path](HRESULT hr, const std::string& reason) {
        if (why) *why = ToFileSystemPath(path) + reason;
        return hr;
    };
    // Starts as the whole input; for a program file the lookup narrows it to the bytes of the
    // chosen resource.
    std::span<const BYTE> data = bytes;
    if (LooksLikePe(bytes)) {
        switch (FindTypeLibResource(bytes, resourceId, data)) {
        case PeLookup::kFound: break;
        case PeLookup::kNoResource:
            return fail(TYPE_E_CANTLOADLIBRARY, " has no type library resource " + std::to_string(resourceId));
        default: return fail(TYPE_E_CANTLOADLIBRARY, " is a damaged program file");
        }
    } else if (resourceId != kFirstResource) {
        // Only a program file holds more than one library.
        return fail(TYPE_E_CANTLOADLIBRARY, " is one type library, with no library " + std::to_string(resourceId) + " in it");
    }
    const std::uint32_t magic = Magic(data);
    if (magic == kMagicSltg) return fail(TYPE_E_UNSUPFORMAT, " is a type library of the old SLTG format, which is not read");
    if (magic != kMagicMsft) return fail(TYPE_E_CANTLOADLIBRARY, " is not a type library");
    LibraryModel model;
    if (const HRESULT hr = ReadMsft(data, model); FAILED(hr)) return fail(hr, " is a damaged type library");
    *lib = std::make_unique<CTypeLib>(std::move(model), std::u16string(path)).release();
    return S_OK;
}

// Beside this library, then in LUMORA_TYPELIB_PATH, then built in (stdole
// only). Key -1 asks for stdole when the library does not import it.
HRESULT CTypeLib::ImportedLibrary(int fileKey, ITypeLib** lib) {
    // The pointer returned is borrowed: m_imported keeps the one reference and callers must not
    // release it. The lock is held through the search, so two threads cannot load the same import
    // twice.
    std::lock_guard lock(m_mutex);
    *lib = nullptr;
    // Failed searches are remembered too, as a null entry, so a file added later is not noticed by
    // this library object.
    if (auto cached = m_imported.find(fileKey); cached != m_imported.end()) {
        *lib = cached->second;
        return *lib ? S_OK : TYPE_E_LIBNOTREGISTERED;
    }
    ImportFile file;
    if (fileKey == -1) {
        // Only the id is set, so the file name stays empty, the folder loop stops at once and the
        // built-in copy is used.
        file.libGuid = LIBID_STDOLE;
    } else {
        const auto it = m_model.importFiles.find(fileKey);
        if (it == m_model.importFiles.end()) return TYPE_E_ELEMENTNOTFOUND;
        file = it->second;
    }
    // The name as stored may carry a Windows folder: only its last part counts.
    std::u16string name = file.fileName;
    if (const auto slash = name.find_last_of(u"\\/"); slash != std::u16string::npos) name.erase(0, slash + 1);

    std::vector<fs::path> folders;
    // A library given as a bare "a.tlb" has an empty parent path, which the loop turns into ".".
    if (!m_path.empty()) folders.push_back(ToStdPath(m_path).parent_path());
    if (const char* searchPath = std::getenv("LUMORA_TYPELIB_PATH"))
        for (const std::string& folder : SplitSearchPath(searchPath)) folders.emplace_back(folder);
    ITypeLib* found = nullptr;
    for (const fs::path& folder : folders) {
        if (name.empty()) break;
        const auto candidate = FileIn(folder.empty() ? fs::path(".") : folder, name);
        if (!candidate) continue;
        const std::u16string candidateText = FromStdPath(*candidate).Str();
        ITypeLib* loaded = nullptr;
        if (SUCCEEDED(LoadTypeLib(candidateText.c_str(), &loaded))) {
            // A file of the right name but with another library id is released, and the search
            // goes on in the next folder.
            if (IsLibrary(loaded, file.libGuid)) {
                found = loaded;
                break;
            }
            loaded->Release();
        }
    }
    if (!found && file.libGuid == LIBID_STDOLE) LoadBuiltInStdole(&found);
    // The map takes over the reference that loading returned; the destructor of CTypeLib gives it
    // up.
    m_imported[fileKey] = found;
    *lib = found;
    return found ? S_OK : TYPE_E_LIBNOTREGISTERED;
}

}  // namespace lumora::typelib

namespace lumora::typelib {
namespace {

// The resource number of "file.dll\2"; 0 when the path has none.
unsigned ResourceSuffix(std::u16string_view path, std::size_t& backslash) {
    backslash = path.find_last_of(u'\\');
    // At most five digits pass: in "a.dll\12345" the size is 11 and the backslash is at 5, and 11
    // - 5 = 6 is still allowed. The number therefore stays within 99999 and cannot overflow. A
    // suffix of "\0" also counts as none.
    if (backslash == std::u16string::npos || backslash + 1 == path.size() || path.size() - backslash > 6) return 0;
    unsigned id = 0;
    for (std::size_t i = backslash + 1; i < path.size(); ++i) {
        if (path[i] < u'0' || path[i] > u'9') return 0;
        id = id * 10 + static_cast<unsigned>(path[i] - u'0');
    }
    return id;
}

HRESULT Load(const std::u16string& path, ITypeLib** lib, std::string* why) {
    // The full path is tried first, so a readable file whose last part is a number is taken as a
    // file and not as a resource number.
    const lumora::Expected<std::string> bytes = lumora::ReadWholeFile(lumora::ToStdPath(path));
    if (bytes) return LoadFromBytes(AsBytes(*bytes), path, kFirstResource, lib, why);
    // "file.dll\2": resource 2 of file.dll.
    std::size_t backslash = 0;
    const unsigned id = ResourceSuffix(path, backslash);
    if (id == 0) {
        if (why) *why = bytes.GetError().message;
        return TYPE_E_CANTLOADLIBRARY;
    }
    const std::u16string container = path.substr(0, backslash);
    const lumora::Expected<std::string> containerBytes = lumora::ReadWholeFile(lumora::ToStdPath(container));
    if (!containerBytes) {
        if (why) *why = containerBytes.GetError().message;
        return TYPE_E_CANTLOADLIBRARY;
    }
    // The container's path goes along without the suffix, so that imports are looked for in the
    // folder of the program file.
    return LoadFromBytes(AsBytes(*containerBytes), container, id, lib, why);
}

}  // namespace
}  // namespace lumora::typelib

HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** lib) {
    if (!file || !lib) return E_INVALIDARG;
    *lib = nullptr;
    return lumora::typelib::Load(std::u16string(file), lib, nullptr);
}

void ClearCustData(CUSTDATA* custData) {
    if (!custData) return;
    // The values are cleared before the array that holds them is freed. Resetting the pointer and
    // count afterwards makes a second call do nothing. The array must come from the malloc family,
    // as GetAllCustData allocates it.
    for (DWORD i = 0; i < custData->cCustData; ++i) VariantClear(&custData->prgCustData[i].varValue);
    std::free(custData->prgCustData);
    custData->prgCustData = nullptr;
    custData->cCustData = 0;
}

namespace lumora {
// Does a full load just to learn the reason, then drops the library. The result is empty when the
// file loads.
std::string TypeLibLoadProblem(std::u16string_view file) {
    ITypeLib* lib = nullptr;
    std::string why;
    if (SUCCEEDED(typelib::Load(std::u16string(file), &lib, &why)) && lib) lib->Release();
    return why;
}

// Nothing is read from `path`: it only names the data in messages and gives the folder where
// imports are looked for.
HRESULT LoadTypeLibFromMemory(std::span<const BYTE> bytes, std::u16string_view path, ITypeLib** lib) {
    if (!lib) return E_INVALIDARG;
    *lib = nullptr;
    return typelib::LoadFromBytes(bytes, path, typelib::kFirstResource, lib);
}
}  // namespace lumora
