/*
 * Reads compiled help files through libmspack: opens one, indexes its directory, and then lists,
 * unpacks or reads its files. OpenCHMFile must succeed first, as it fills the Impl state that the
 * other methods share. Lookups go by exact name and then by a name with case ignored. Bulk
 * extraction follows the stored offsets, while GetStream and leftover wanted files are read one at
 * a time into memory. The same allowance, derived from the file's size, is passed to both kinds of
 * extraction.
 */
#include "host/CCHMFileRW.h"

#include "app/chm/ChmExtractor.h"
#include "app/chm/ChmNames.h"
#include "app/chm/MspackSystem.h"
#include "app/chm/StorageTree.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/Thread.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using lumora::chm::Decompressor;

struct CCHMFileRW::Impl {
    Decompressor main;
    mschmd_header* chm = nullptr;
    CString path;
    std::string nativePath;  // libmspack keeps this pointer for later reads
    CString lastError;
    std::uint64_t allowance = 0;  // what the stored files may expand to, from the file's size
    // These lists and both maps point at entries owned by chm, so they are valid only until
    // Close().
    std::vector<mschmd_file*> contentInDirectory;
    std::vector<mschmd_file*> contentByOffset;  // the same, in section and offset order
    // The keys are views of the filename strings inside the entries, not copies.
    std::unordered_map<std::string_view, mschmd_file*> byName;
    std::unordered_map<std::u16string, mschmd_file*> byFoldedName;  // filled on the first miss

    ~Impl() { Close(); }

    // Can be called at any time, also twice. It leaves lastError alone, so OpenCHMFile can set a
    // reason and then close.
    void Close() {
        if (chm) main.chmd->close(main.chmd, chm);
        chm = nullptr;
        path.Empty();
        contentInDirectory.clear();
        contentByOffset.clear();
        byName.clear();
        byFoldedName.clear();
    }

    void Index() {
        for (mschmd_file* f = chm->files; f; f = f->next) {
            // chmcmd stores a file twice when [FILES] and a page both name it; the
            // first entry is the one found by name, and the only one listed or unpacked.
            if (!byName.emplace(f->filename, f).second) {
                OutputDebugStringW(CString(u"chm: \"" + lumora::FromUtf8(f->filename) + u"\" is stored twice; the first copy is used\n"));
                continue;
            }
            if (lumora::chm::IsContentName(f->filename)) contentInDirectory.push_back(f);
        }
        // System files can be found by name but are not added to the content lists. A content file
        // of the same name keeps its place, because emplace() does not replace.
        for (mschmd_file* f = chm->sysfiles; f; f = f->next) byName.emplace(f->filename, f);
        contentByOffset = contentInDirectory;
        lumora::chm::SortForExtraction(contentByOffset);
    }

    mschmd_file* Find(const std::string& name) {
        if (auto it = byName.find(name); it != byName.end()) return it->second;
        // Most lookups hit the exact name, so folding every name is put off until one misses. The
        // map is built from the directory itself, content files before system files.
        if (byFoldedName.empty()) {  // the first of names that differ in case only wins, as with exact names
            for (mschmd_file* f = chm->files; f; f = f->next) byFoldedName.emplace(Fold(f->filename), f);
            for (mschmd_file* f = chm->sysfiles; f; f = f->next) byFoldedName.emplace(Fold(f->filename), f);
        }
        auto it = byFoldedName.find(Fold(name));
        return it == byFoldedName.end() ? nullptr : it->second;
    }

    // The files of many names, as Find gives them; the exact names are looked up on several threads.
    std::vector<mschmd_file*> FindAll(const std::vector<CString>& names) {
        std::vector<mschmd_file*> files(names.size(), nullptr);
        if (!chm) return files;
        constexpr std::size_t kNamesPerPart = 2048;
        // Rounds up: 5000 names give (5000 + 2047) / 2048 = 3 parts, the last covering 4096 to
        // 4999. No names give no parts.
        const std::size_t parts = (names.size() + kNamesPerPart - 1) / kNamesPerPart;
        // Needs no lock: byName is only read, and each part writes its own range of files. Find()
        // must stay out of this step because it may fill byFoldedName.
        lumora::ForEachIndexOnThreads(parts, lumora::WorkerThreadCount(), [&](std::size_t part) {
            for (std::size_t i = part * kNamesPerPart; i < std::min(names.size(), (part + 1) * kNamesPerPart); ++i)
                if (const auto it = byName.find(lumora::chm::StoredNameOf(names[i].View())); it != byName.end()) files[i] = it->second;
        });
        // A name found only when case is ignored fills the folded names first, on this thread alone.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!files[i]) files[i] = Find(lumora::chm::StoredNameOf(names[i].View()));
        return files;
    }

    static std::u16string Fold(std::string_view name) {
        std::u16string folded = lumora::FromFileSystemPath(name).Str();
        for (char16_t& c : folded) c = lumora::ToLower(c);
        return folded;
    }
};

CCHMFileRW::CCHMFileRW() : m_pImpl(std::make_unique<Impl>()) {}

CCHMFileRW::~CCHMFileRW() = default;

int CCHMFileRW::OpenCHMFile(CString file) {
    Impl& d = *m_pImpl;
    // Closed before anything can fail, so after a failed open no earlier file is still in use.
    d.Close();
    d.lastError.Empty();
    if (!d.main.chmd) {
        d.lastError = u"the compiled-help decompressor could not be created";
        return FALSE;
    }
    // Has to be the member, not a local string, and must not change while chm is open, because the
    // reader goes on using its characters.
    d.nativePath = lumora::ToFileSystemPath(file.View());
    // A named pipe or a device would block the reader.
    if (const lumora::Expected<void> regular = lumora::CheckRegularFile(d.nativePath); !regular) {
        // The reason alone: callers name the file themselves.
        const std::string& message = regular.GetError().message;
        // A message "cannot read /a/b.chm: reason" is cut down to "reason"; one without that
        // beginning is kept whole.
        const std::string named = "cannot read " + d.nativePath + ": ";
        d.lastError = lumora::FromFileSystemPath(message.starts_with(named) ? message.substr(named.size()) : message);
        return FALSE;
    }
    d.chm = d.main.chmd->open(d.main.chmd, d.nativePath.c_str());
    if (!d.chm) {
        d.lastError = CString(lumora::FromUtf8(lumora::chm::MspackErrorText(d.main.chmd->last_error(d.main.chmd))));
        OutputDebugStringW(CString(u"chm: cannot open " + file + u": " + d.lastError + u"\n"));
        return FALSE;
    }
    // Comes before Index(), so no later method works with a file whose content section failed this
    // test.
    if (!lumora::chm::HasSoundExtents(*d.chm)) {
        d.lastError = u"damaged file: its content section lies outside the file";
        d.Close();
        return FALSE;
    }
    std::error_code error;
    d.allowance = lumora::chm::ExpansionAllowance(std::filesystem::file_size(d.nativePath, error));
    // Set only once the open has succeeded, so GetFilePath() is empty after a failure.
    d.path = file;
    d.Index();
    return TRUE;
}

void CCHMFileRW::CloseCHMFile() { m_pImpl->Close(); }

CCHMFileRW::ExtractionReport CCHMFileRW::ExtractContentFiles(const CString& folder) {
    Impl& d = *m_pImpl;
    if (!d.chm) return {{}, u"no compiled help file is open"};
    const std::filesystem::path input = d.nativePath;  // never written over, whatever the file stores
    // The input path goes along as a list of one protected file. The offset order lets the
    // extraction move forward through the stored data.
    return lumora::chm::ExtractAll(*d.chm, d.contentByOffset, lumora::ToFileSystemPath(folder.View()), d.allowance, {&input, 1});
}

namespace {

// The report of an extraction as the debug output of the decompile operations.
int ReportExtraction(const CCHMFileRW::ExtractionReport& report) {
    for (const CString& line : report.skipped) OutputDebugStringW(CString(u"chm: " + line + u"\n"));
    if (!report.failure.IsEmpty()) OutputDebugStringW(CString(u"chm: nothing was extracted: " + report.failure + u"\n"));
    return report.Complete() ? TRUE : FALSE;
}

}  // namespace

int CCHMFileRW::CHM2Web_Decompile(const WCHAR* folder) {
    if (!folder) return FALSE;
    return ReportExtraction(ExtractContentFiles(CString(folder)));
}

// Unpacks everything to the folder and hands the wanted files to onWanted in the same pass. Each
// index of wanted is answered, with a null pointer and -1 for a file that is missing or
// unreadable. The answers do not come in the order of the names. The result tells only whether the
// extraction to the folder was complete.
int CCHMFileRW::CHM2Web_DecompileReading(const WCHAR* folder, const std::vector<CString>& wanted,
                                         const StoredBytesHandler& onWanted) {
    Impl& d = *m_pImpl;
    // Flags start as false; being atomic, they can be set from different threads without a lock.
    std::vector<std::atomic<bool>> delivered(wanted.size());
    lumora::chm::WantedFiles request;
    std::vector<std::pair<std::size_t, mschmd_file*>> later;  // a second name for a file already wanted
    // With no file open, each entry is null. Every name is then answered in the loop below and
    // nothing is left for the final loop, which dereferences d.chm.
    const std::vector<mschmd_file*> files = d.FindAll(wanted);
    request.indexOf.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        mschmd_file* file = files[i];
        if (!file) {
            delivered[i] = true;
            onWanted(i, nullptr, -1);
        } else if (!request.indexOf.emplace(file, i).second) {
            later.emplace_back(i, file);
        }
    }
    request.onBytes = [&](std::size_t index, const char* data, long long size) {
        delivered[index] = true;
        onWanted(index, data, size);
    };
    int complete = FALSE;
    if (d.chm && folder) {
        const std::filesystem::path input = d.nativePath;  // never written over, whatever the file stores
        complete = ReportExtraction(lumora::chm::ExtractAll(*d.chm, d.contentByOffset,
                                                            lumora::ToFileSystemPath(std::u16string_view(folder)), d.allowance,
                                                            {&input, 1}, &request));
    }
    // What the extraction left out (a name it refused, a second name) is read on its own.
    for (auto [file, index] : request.indexOf)
        if (!delivered[index]) later.emplace_back(index, const_cast<mschmd_file*>(file));
    // Also does all the reading when folder is null, since no extraction has delivered anything
    // then.
    for (const auto& [index, file] : later) {
        lumora::chm::MemorySink sink;
        const bool read = lumora::chm::ExtractToMemory(d.main, *d.chm, *file, sink, d.allowance);
        // An empty file may have no buffer, so "" stands in for it and a null pointer keeps its
        // one meaning, failure. The buffer is freed right after the call, so the handler must copy
        // what it wants to keep.
        onWanted(index, read ? (sink.data ? sink.data : "") : nullptr, read ? static_cast<long long>(sink.size) : -1);
        std::free(sink.data);
    }
    return complete;
}

int CCHMFileRW::ReadAllStorageInfoToXML(CXML* node) {
    const Impl& d = *m_pImpl;
    if (!d.chm || !node) return FALSE;
    lumora::chm::StorageTree tree(*node);
    for (const mschmd_file* file : d.contentByOffset) tree.Add(file->filename, file->length);
    return TRUE;
}

namespace {

// Why ExtractToMemory gave up on `file`.
CString StreamErrorText(CCHMFileRW::Impl& d, const mschmd_file& file, const lumora::chm::MemorySink& sink) {
    // The order matters: the decompressor's last error is consulted only once the causes that do
    // not come from it are ruled out.
    if (!lumora::chm::IsExtractable(*d.chm, file)) return u"its stored extent lies outside the file";
    if (static_cast<std::uint64_t>(file.length) > d.allowance) return u"larger than the compiled help file's size allows";
    if (sink.failed) return u"out of memory";
    const int error = d.main.chmd->last_error(d.main.chmd);
    return CString(u"damaged or cut short (" +
                   lumora::FromUtf8(error == MSPACK_ERR_OK ? "shorter than stored" : lumora::chm::MspackErrorText(error)) + u")");
}

}  // namespace

// Returns the size, or -1 on failure. On success the buffer belongs to the caller and is released
// with std::free. Test the result against -1 rather than the buffer against null, because an empty
// file is a success with size 0.
LONGLONG CCHMFileRW::GetStream(CString path, char** buffer, int nAllocBuffer) {
    Impl& d = *m_pImpl;
    if (!buffer) return -1;
    *buffer = nullptr;
    // Allocating the buffer here is the only mode supported, so any value of nAllocBuffer other
    // than 1 is refused, without a text in lastError.
    if (!d.chm || nAllocBuffer != 1) return -1;
    mschmd_file* file = d.Find(lumora::chm::StoredNameOf(path.View()));
    if (!file) {
        d.lastError = u"no such file";
        return -1;
    }
    lumora::chm::MemorySink sink;
    if (!lumora::chm::ExtractToMemory(d.main, *d.chm, *file, sink, d.allowance)) {
        std::free(sink.data);
        d.lastError = StreamErrorText(d, *file, sink);
        return -1;
    }
    *buffer = sink.data;
    return static_cast<LONGLONG>(sink.size);
}

// Names come in directory order, without system files or second copies.
std::vector<CString> CCHMFileRW::GetContentFileNames() const {
    std::vector<CString> names;
    names.reserve(m_pImpl->contentInDirectory.size());
    for (const mschmd_file* file : m_pImpl->contentInDirectory) names.push_back(lumora::FromFileSystemPath(file->filename));
    return names;
}

CString CCHMFileRW::GetFilePath() const { return m_pImpl->path; }

// Cleared only by the next OpenCHMFile, so a successful GetStream leaves an older text in place;
// read it only after a failure.
CString CCHMFileRW::GetLastErrorText() const { return m_pImpl->lastError; }
