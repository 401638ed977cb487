// Opens arbitrary bytes as a compiled help file: storage information, contents
// and index, every stream, and an extraction into a scratch folder.
#include "app/chm/ChmSitemapReader.h"
#include "host/CCHMFileRW.h"
#include "platform/core/Hooks.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// A folder of its own for the process, removed when it ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "chm-fuzz-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable string;
        // afterwards it holds the name of the folder that was made.
        if (!::mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~ScratchFolder() {
        // With an error code remove_all reports a failed removal instead of throwing, and an
        // exception leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const std::filesystem::path& Scratch() {
    // The folder is made on the first call and reused for every later input; its destructor runs
    // at normal exit, so an abort leaves the folder behind.
    static const ScratchFolder folder;
    return folder.path();
}

void ReadStream(CCHMFileRW& reader, const CString& name) {
    char* buffer = nullptr;
    const LONGLONG size = reader.GetStream(name, &buffer, 1);
    // Reading buffer[size] requires size + 1 allocated bytes. A negative size skips the check, and
    // the buffer goes to free either way.
    if (size >= 0 && buffer[size] != 0) std::abort();  // the promised terminator
    std::free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const lumora::ScopedHooks quiet{lumora::PlatformHooks{{}, [](const CString&) {}, {}}};
    const std::filesystem::path file = Scratch() / "input.chm";
    // The temporary stream is flushed and closed at the end of this statement, before anything
    // opens the file. Truncation drops the tail of a longer previous input.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const CString path(lumora::FromUtf8(file.string()));

    CCHMFileRW reader;
    if (reader.OpenCHMFile(path)) {
        CXML storage;
        reader.ReadAllStorageInfoToXML(&storage);
        for (const CString& name : reader.GetContentFileNames()) ReadStream(reader, name);
        for (const char16_t* name : {u"/#SYSTEM", u"/#TOPICS", u"/#URLSTR", u"/#STRINGS", u"::DataSpace/NameList"})
            ReadStream(reader, name);
        const std::filesystem::path out = Scratch() / "out";
        reader.CHM2Web_Decompile(CString(lumora::FromUtf8(out.string())));
        std::error_code ignored;
        // Without this, files extracted from one input would still be there for the next.
        std::filesystem::remove_all(out, ignored);
        reader.CloseCHMFile();
    }
    // The sitemap functions take the path, not the reader, and run even when OpenCHMFile refused
    // the file.
    CXML toc, index;
    lumora::chm::ReadSitemapToXML(path, lumora::chm::SitemapKind::Contents, toc);
    lumora::chm::ReadSitemapToXML(path, lumora::chm::SitemapKind::Index, index);
    return 0;
}
