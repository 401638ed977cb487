#pragma once
// CTextFileBase: the text objects of files, with the encoding detection of
// files by their byte-order mark.

#include "platform/core/CFile.h"
#include "platform/core/CString.h"
#include "text/CTextBase.h"

class CTextFileBase : public CTextBase {
public:
    // The encoding that the first bytes announce; ENC_ASCII without a mark or
    // when the file cannot be opened.
    static TextEncoding DetectFileEncoding(const CString& path);
    // The same for an open file, whose position is kept.
    static TextEncoding DetectFileEncoding(CFile* file);

protected:
    // Detection reads no more than this.
    static constexpr int kDetectionBytes = 200;

    CTextFileBase() = default;
};
