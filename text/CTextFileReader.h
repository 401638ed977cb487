#pragma once
// CTextFileReader: reads a text file through a 1024-byte block buffer, with
// the encoding from its byte-order mark, and offers every read of CTextBase.
//
// A caller's open file can be attached instead of a path; when the reader is
// destroyed (or attached elsewhere) that file is left right behind the last
// byte the reader delivered, so that the caller can read on.

#include "text/CTextFileBase.h"

#include <array>
#include <memory>
#include <string>

class CTextFileReader : public CTextFileBase {
public:
    static constexpr int kBlockSize = 1024;

    CTextFileReader();
    ~CTextFileReader() override;

    // 0, or TEXT_ERR_OPEN_FAILED when the file cannot be opened for reading
    // (it is shared for reading only while open).
    int OpenTextFile(const WCHAR* path);
    // The caller's open file in the given encoding, without looking at it: at
    // a position within the mark, reading starts behind the mark; further on,
    // it goes on from the file's position.
    int SetTextFile(CFile* file, TextEncoding encoding);
    // The caller's open file; detectBOM 1 takes the encoding from its mark.
    int SetTextFile(CFile* file, int detectBOM);
    // Forgets the encoding; closes a file the reader opened.
    void CloseTextFile();

    // SetTextFile(file, 1), then the ReadTo form of CTextBase.
    int ReadToASCIIStringFromFile(CFile* file, std::string& out, unsigned maxChars, unsigned& count);
    int ReadToUTF8StringFromFile(CFile* file, std::string& out, unsigned maxChars, unsigned& count);
    int ReadToUTF16StringFromFile(CFile* file, std::u16string& out, unsigned maxChars, unsigned& count);
    // SetTextFile(file, encoding), then the ReadTo form.
    int ReadToASCIIStringFromFile(CFile* file, TextEncoding encoding, std::string& out, unsigned maxChars,
                                  unsigned& count);
    int ReadToUTF8StringFromFile(CFile* file, TextEncoding encoding, std::string& out, unsigned maxChars,
                                 unsigned& count);
    int ReadToUTF16StringFromFile(CFile* file, TextEncoding encoding, std::u16string& out, unsigned maxChars,
                                  unsigned& count);

    void ResetReadPointer() override;

protected:
    bool FillBlock() override;

private:
    std::int64_t GuessCharacterCount() override;

    void Attach(CFile* file);
    // Reading starts behind the mark when the file stands within it, else goes on from there.
    void StartAt(ULONGLONG position);
    void ReadBOM();
    // Seeks a caller's file back over the bytes read ahead and not delivered.
    void ReturnUnreadBytes();

    CFile* m_pInputFile = nullptr;
    std::unique_ptr<CFile> m_pOwnedInputFile;
    std::array<BYTE, kBlockSize> m_aReadBuffer{};
    int m_nBlockLength = 0;
    bool m_bFileUsedUp = false;  // a short block was the last
};
