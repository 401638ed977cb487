/*
 * Reads the first bytes of a file, by path or from an open CFile, and lets
 * lumora::DetectByteOrderMark judge the encoding from them.
 */
#include "text/CTextFileBase.h"

#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"

#include <cerrno>
#include <unistd.h>

TextEncoding CTextFileBase::DetectFileEncoding(const CString& path) {
    // Only a regular file is read: a named pipe would wait for a writer, a device never end.
    const lumora::Expected<lumora::UniqueFd> file = lumora::OpenRegularFile(lumora::ToStdPath(path.View()));
    if (!file) return ENC_ASCII;
    BYTE head[kDetectionBytes];
    std::size_t count = 0;
    // One read may deliver fewer bytes than asked for, so it repeats until the buffer is full; a
    // signal only causes a retry, and the end or an error leaves the bytes gathered so far to
    // decide.
    while (count < sizeof head) {
        const ssize_t got = ::read(file->Get(), head + count, sizeof head - count);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        count += static_cast<std::size_t>(got);
    }
    return lumora::DetectByteOrderMark({head, count});
}

TextEncoding CTextFileBase::DetectFileEncoding(CFile* file) {
    if (!file || !file->IsOpen()) return ENC_ASCII;
    const ULONGLONG position = file->GetPosition();
    file->SeekToBegin();
    BYTE head[kDetectionBytes];
    const UINT count = file->Read(head, sizeof head);
    file->Seek(static_cast<LONGLONG>(position), CFile::begin);
    return lumora::DetectByteOrderMark({head, count});
}
