#pragma once
// CTextFileWriter: writes UTF-16, UTF-8 or code-page strings into a file in
// one output encoding, optionally behind a byte-order mark. Every line break
// written (CR, LF or CR LF) becomes CR LF; bytes wait in a 1024-byte buffer
// until it fills or the file is closed.
//
//     CTextFileWriter writer;
//     if (writer.OpenTextFile(path, ENC_UTF8, 0, 1) == 0) {
//         writer.WriteUTF16LETextToFile(page);
//         writer.CloseTextFile();
//     }

#include "text/CText.h"

class CTextFileWriter {
public:
    CTextFileWriter();
    CTextFileWriter(const CTextFileWriter&) = delete;
    CTextFileWriter& operator=(const CTextFileWriter&) = delete;
    ~CTextFileWriter() = default;

    // Truncates or creates the file; codePage is that of ENC_ASCII text.
    // TEXT_ERR_READ_ONLY or TEXT_ERR_OPEN_FAILED, and nothing else is done,
    // when it cannot be opened; writeBOM 1 writes the encoding's mark.
    int OpenTextFile(const WCHAR* path, TextEncoding encoding, int codePage, int writeBOM);
    // The same, keeping the output encoding and writing no mark.
    int OpenTextFile(const WCHAR* path, int codePage);
    // Writes into the caller's open file from now on.
    int SetTextFile(CFile* file);
    void SetOutputEncoding(TextEncoding encoding);
    TextEncoding GetOutputEncoding() const { return m_nOutputEncoding; }
    void WriteBOM();

    // NUL-terminated strings, appended in the output encoding; 0.
    int WriteUTF16LETextToFile(const WCHAR* text);
    // UTF-16 code units whose high byte comes first in memory.
    int WriteUTF16BETextToFile(const WCHAR* text);
    int WriteUTF8TextToFile(const char* text);
    // Bytes in the writer's code page.
    int WriteAsciiTextToFile(const char* text);

    // Writes the buffered bytes and closes the file; TEXT_ERR_WRITE_FAILED
    // when not every byte written reached it.
    int CloseTextFile();

    // What the code page could not represent since the last reset.
    bool IsDataLost() const { return m_text.IsDataLost(); }
    void ResetDataLostFlag() { m_text.ResetDataLostFlag(); }
    void SetUnknownChar(char ch) { m_text.SetUnknownChar(ch); }

private:
    int WriteSource(const void* bytes, std::size_t length, TextEncoding encoding);

    TextEncoding m_nOutputEncoding = ENC_UTF16LE;
    // Carries the code page, the output file and the write buffer, and takes
    // each string to be written as its source.
    CText m_text;
};
