#include "platform/core/CFile.h"

#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string NativePath(const WCHAR* path) { return lumora::ToFileSystemPath(path ? path : u""); }

// The full path as Windows makes it: absolute, with '.' and '..' resolved by
// name and links left as they are (resolving them costs a system call for
// every folder of the path). The path as given when there is none.
CString FullPath(const std::string& native, const WCHAR* path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(native, error).lexically_normal();
    return error ? CString(path) : lumora::FromStdPath(full);
}

int LockFor(UINT flags) {
    switch (flags & 0x70) {
    case CFile::shareDenyNone: return 0;
    case CFile::shareDenyWrite: return LOCK_SH;
    default: return LOCK_EX;  // shareCompat, shareExclusive, shareDenyRead
    }
}

BYTE AttributesOf(const struct stat& st) {
    BYTE attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= CFile::directory;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= CFile::readOnly;
    return attributes;
}

void FillStatus(const struct stat& st, CFileStatus& status) {
    status.m_ctime = CTime(st.st_ctime);
    status.m_mtime = CTime(st.st_mtime);
    status.m_atime = CTime(st.st_atime);
    status.m_size = static_cast<ULONGLONG>(st.st_size);
    status.m_attribute = AttributesOf(st);
}

}  // namespace

CFile::CFile() = default;

CFile::CFile(const WCHAR* path, UINT openFlags) { Open(path, openFlags); }

CFile::~CFile() { Close(); }

BOOL CFile::Open(const WCHAR* path, UINT openFlags) {
    Close();
    const bool replaces = (openFlags & 3) == modeWrite && (openFlags & modeCreate) && !(openFlags & modeNoTruncate);
    if (replaces)
        if (const std::optional<lumora::OutputRoute> route = lumora::FindOutputRoute(lumora::ToStdPath(path ? path : u"")))
            return OpenRouted(*route, path);
    const std::string native = NativePath(path);
    int flags = O_CLOEXEC;
    switch (openFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    // Truncation waits until the lock is held, so a refused open destroys nothing.
    const bool truncate = (flags & O_TRUNC) != 0;
    // O_NONBLOCK: a named pipe without a writer would block the open; cleared below.
    const int fd = ::open(native.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        SetLastError(static_cast<DWORD>(errno));
        return FALSE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (const int lock = LockFor(openFlags); lock && ::flock(fd, lock | LOCK_NB) != 0) {
        SetLastError(static_cast<DWORD>(errno == EWOULDBLOCK ? EBUSY : errno));
        ::close(fd);
        return FALSE;
    }
    // Under the lock: the size read here decides whether to truncate.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        SetLastError(static_cast<DWORD>(S_ISDIR(st.st_mode) ? EISDIR : errno));
        ::close(fd);
        return FALSE;
    }
    // A file that is already empty (a new one) is not truncated: on ext4 a
    // truncate makes the close flush the file to disk.
    if (truncate && st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        ::close(fd);
        return FALSE;
    }
    m_hFile = fd;
    m_strFileName = FullPath(native, path);
    return TRUE;
}

BOOL CFile::OpenRouted(const lumora::OutputRoute& route, const WCHAR* path) {
    lumora::Expected<std::unique_ptr<lumora::OutputFile>> file = route.sink->CreateFile(route.relative);
    if (!file) {
        SetLastError(static_cast<DWORD>(file.GetError().code));
        return FALSE;
    }
    m_pRouted = std::move(*file);
    m_nRoutedLength = 0;
    m_strFileName = FullPath(NativePath(path), path);
    return TRUE;
}

void CFile::Close() { static_cast<void>(Commit()); }

void CFile::Abort() {
    m_pRouted.reset();
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
}

BOOL CFile::Commit() {
    if (m_pRouted) {
        const lumora::Expected<void> committed = m_pRouted->Commit();
        m_pRouted.reset();
        if (!committed) SetLastError(static_cast<DWORD>(committed.GetError().code));
        return committed ? TRUE : FALSE;
    }
    if (m_hFile == hFileNull) return TRUE;
    const int fd = std::exchange(m_hFile, hFileNull);
    if (::close(fd) != 0 && errno != EINTR) {  // releases the lock too
        SetLastError(static_cast<DWORD>(errno));
        return FALSE;
    }
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (m_hFile == hFileNull) return 0;
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(static_cast<DWORD>(errno));
            break;
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

BOOL CFile::Write(const void* buffer, UINT count) {
    if (m_pRouted) {
        const lumora::Expected<void> written = m_pRouted->Write(std::string_view(static_cast<const char*>(buffer), count));
        if (!written) {
            SetLastError(static_cast<DWORD>(written.GetError().code));
            return FALSE;
        }
        m_nRoutedLength += count;
        return TRUE;
    }
    if (m_hFile == hFileNull) return FALSE;
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_hFile, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetLastError(static_cast<DWORD>(n < 0 ? errno : ENOSPC));
            return FALSE;
        }
        done += static_cast<UINT>(n);
    }
    return TRUE;
}

void CFile::Flush() {
    if (m_hFile != hFileNull) ::fsync(m_hFile);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (m_hFile == hFileNull) return static_cast<ULONGLONG>(-1);
    const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    const off_t at = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (at < 0) {
        SetLastError(static_cast<DWORD>(errno));
        return static_cast<ULONGLONG>(-1);
    }
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetPosition() const {
    if (m_pRouted) return m_nRoutedLength;
    if (m_hFile == hFileNull) return 0;
    const off_t at = ::lseek(m_hFile, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
    if (m_pRouted) return m_nRoutedLength;
    struct stat st {};
    if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0) return 0;
    return static_cast<ULONGLONG>(st.st_size);
}

BOOL CFile::SetLength(ULONGLONG length) {
    if (m_hFile == hFileNull || ::ftruncate(m_hFile, static_cast<off_t>(length)) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::GetStatus(CFileStatus& status) const {
    struct stat st {};
    if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0) return FALSE;
    FillStatus(st, status);
    status.m_szFullName = m_strFileName;
    return TRUE;
}

BOOL CFile::GetStatus(const WCHAR* path, CFileStatus& status) {
    const std::string native = NativePath(path);
    struct stat st {};
    if (native.empty() || ::stat(native.c_str(), &st) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        return FALSE;
    }
    FillStatus(st, status);
    status.m_szFullName = FullPath(native, path);
    return TRUE;
}

CString CFile::GetFileName() const {
    const int slash = std::max(m_strFileName.ReverseFind(u'/'), m_strFileName.ReverseFind(u'\\'));
    return m_strFileName.Mid(slash + 1);
}
