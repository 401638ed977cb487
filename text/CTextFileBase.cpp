#include "text/CTextFileBase.h"

#include "platform/core/FileSystemPath.h"

#include <cstdio>

TextEncoding CTextFileBase::DetectFileEncoding(const CString& path) {
    std::FILE* file = std::fopen(lumora::ToFileSystemPath(path.View()).c_str(), "rb");
    if (!file) return ENC_ASCII;
    BYTE head[kDetectionBytes];
    const std::size_t count = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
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
