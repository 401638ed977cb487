#pragma once
// A binary file as MFC's CFile, over a POSIX descriptor.
//
// Errors never throw: Open returns FALSE, Read and Write return what they
// moved, and the errno of the last failure is kept in GetLastError().
// The share flags are kept among processes and handles with flock():
// shareDenyWrite takes a shared lock, shareExclusive (and shareCompat) an
// exclusive one, shareDenyNone none; a conflicting lock makes Open fail.
//
// A file created for writing below a job's output route (OutputRoute.h) is
// written through the job's sink instead: it appears under its name only when
// it is closed (Close, Commit), Abort leaves nothing, and a link or ".." on
// its way is refused. Such a file can only be written in order.

#include "platform/core/CString.h"
#include "platform/core/CTime.h"
#include "platform/core/WinTypes.h"

#include <memory>

namespace lumora {
class OutputFile;
struct OutputRoute;
}

struct CFileStatus {
    CTime m_ctime;  // the last status change (POSIX keeps no creation time)
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;  // CFile::Attribute values
    CString m_szFullName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    static constexpr int hFileNull = -1;

    CFile();
    CFile(const WCHAR* path, UINT openFlags);  // check m_hFile != hFileNull
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const WCHAR* path, UINT openFlags);
    virtual void Close();
    // Closes without finishing: a routed file is dropped (an older file of its name stays whole).
    virtual void Abort();
    // Closes; FALSE, with the error in GetLastError(), when what was written
    // did not all reach the file (a routed file is put in place only here).
    BOOL Commit();
    bool IsOpen() const { return m_hFile != hFileNull || m_pRouted; }

    virtual UINT Read(void* buffer, UINT count);
    virtual BOOL Write(const void* buffer, UINT count);  // FALSE when not all was written
    virtual void Flush();

    virtual ULONGLONG Seek(LONGLONG offset, UINT from);  // the new position; (ULONGLONG)-1 on failure
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual BOOL SetLength(ULONGLONG length);

    BOOL GetStatus(CFileStatus& status) const;
    static BOOL GetStatus(const WCHAR* path, CFileStatus& status);
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    int m_hFile = hFileNull;

protected:
    CString m_strFileName;

private:
    BOOL OpenRouted(const lumora::OutputRoute& route, const WCHAR* path);

    std::unique_ptr<lumora::OutputFile> m_pRouted;
    ULONGLONG m_nRoutedLength = 0;
};
