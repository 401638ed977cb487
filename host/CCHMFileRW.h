#pragma once
// The application's compiled-help (.chm) reader.
//
// One file is open at a time. Names inside the file are paths that begin
// with a slash ("/folder/page.htm"); lookups also accept them without the
// slash, with backslashes, and in another case.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CXML;

class CCHMFileRW {
public:
    CCHMFileRW();
    ~CCHMFileRW();
    CCHMFileRW(const CCHMFileRW&) = delete;
    CCHMFileRW& operator=(const CCHMFileRW&) = delete;

    // Non-zero when the file was opened; an earlier file is closed first.
    int OpenCHMFile(CString file);
    void CloseCHMFile();

    // What an extraction left out: a line per file or folder not written (its
    // name and why), and the reason when nothing was extracted at all.
    struct ExtractionReport {
        std::vector<CString> skipped;
        CString failure;
        bool Complete() const { return skipped.empty() && failure.IsEmpty(); }
    };

    // Writes every content file (not the internal #, $ and :: files) below
    // `folder`, keeping subfolders. Names that would leave the folder are
    // skipped, as is everything when the files would expand far beyond the
    // size of the compiled-help file.
    ExtractionReport ExtractContentFiles(const CString& folder);
    // As ExtractContentFiles, with the report in the debug output. Non-zero
    // when every file was written.
    int CHM2Web_Decompile(const WCHAR* folder);

    // Receives the bytes of a stored file (valid during the call only), or
    // null and -1 when it cannot be read.
    using StoredBytesHandler = std::function<void(std::size_t index, const char* data, long long size)>;
    // As CHM2Web_Decompile, and hands the bytes of each file named in `wanted`
    // (stored paths, as "Local" of ReadAllStorageInfoToXML) to `onWanted` with
    // its index in `wanted`, exactly once per index, decompressing each file
    // once. onWanted is called from the extracting threads, several at a time.
    int CHM2Web_DecompileReading(const WCHAR* folder, const std::vector<CString>& wanted,
                                 const StoredBytesHandler& onWanted);

    // Adds the storage tree of the content files below `node`: "Folder"
    // items ("Type" 0) holding their children, "File" items ("Type" 3 for
    // HTML pages, 1 for other files), each with "Local" (the stored path,
    // with a leading slash), "Name" and, for files, "Size". Items come in
    // the order the files are stored, in which GetStream reads them fastest.
    // Non-zero on success.
    int ReadAllStorageInfoToXML(CXML* node);

    // Reads one stored file into a buffer that the caller frees with free();
    // a zero byte follows the data. `nAllocBuffer` must be 1 (the reader
    // allocates). Returns the byte count, or -1 (and a null buffer) on failure.
    LONGLONG GetStream(CString path, char** buffer, int nAllocBuffer);

    // The stored names of the content files, in the order of the file's directory.
    std::vector<CString> GetContentFileNames() const;

    // The open file's path, empty when none is open.
    CString GetFilePath() const;
    // Why the last OpenCHMFile or GetStream failed, for messages.
    CString GetLastErrorText() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};
