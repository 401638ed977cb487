#pragma once
// CTextBase: the engine under every text reader and writer. It decodes a
// source of bytes in one of the TextEncoding encodings into lines of UTF-16,
// joins lines into whole strings in UTF-16, UTF-8 or a code page, and encodes
// UTF-16 text into an output file through a 1024-byte write buffer.
//
// Subclasses supply the bytes a block at a time (FillBlock) and say where the
// text starts (ResetReadPointer); the per-character work never calls a
// virtual function. Code-page conversions go through CVelString.
//
// Line breaks: CR, LF and CR LF each end a line (LF CR is two). An empty
// source is one empty line; a source ending in a line break has an empty last
// line. Joining the lines with CR LF gives the text back with every break as
// CR LF.
//
// UTF-8 is read strictly: a malformed sequence reads as one U+FFFD and the
// byte that broke it starts the next character; four-byte sequences read as
// surrogate pairs. Encoded surrogates (ED A0..BF xx, as CESU-8 writers leave
// them) still read as their UTF-16 units. A surrogate pair writes as one
// four-byte sequence and an unpaired surrogate as U+FFFD.

#include "platform/core/CFile.h"
#include "platform/core/CString.h"
#include "text/TextEncoding.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The empty base of the text objects.
class CVelICUBase {};

class CTextBase : public CVelICUBase {
public:
    static constexpr int kWriteBufferSize = 1024;

    CTextBase(const CTextBase&) = delete;
    CTextBase& operator=(const CTextBase&) = delete;
    // Writes what is still buffered and closes an output file that the object opened.
    virtual ~CTextBase();

    // Starts reading again at the first byte behind the byte-order mark.
    virtual void ResetReadPointer() = 0;

    // ---- Settings ----
    TextEncoding GetTextEncoding() const { return m_nTextEncoding; }
    // The code page of ENC_ASCII text, read and written; 0 is the ANSI code page.
    void SetCodePage(unsigned codePage) { m_nCodePage = codePage; }
    unsigned GetCodePage() const { return m_nCodePage; }
    // Written for characters the code page cannot hold; 0 for the default.
    void SetUnknownChar(char ch) { m_cUnknownChar = ch; }
    bool IsDataLost() const { return m_bDataLost; }
    void ResetDataLostFlag() { m_bDataLost = false; }
    void SetOutputEncoding(TextEncoding encoding) { m_nOutputEncoding = encoding; }

    // ---- Reading line by line: false, with the argument unchanged, once the text is used up ----
    bool ReadLine(std::u16string& line);
    // Bytes in the code page (converted, with replacement, from other encodings).
    bool ReadLine(std::string& line);
    bool ReadLine(CString& line);

    // ---- Reading the rest as one string, lines joined by separator ----
    // 0; TEXT_ERR_END_OF_TEXT when the text was already used up (out
    // untouched); TEXT_ERR_NO_MEMORY without a working buffer.
    int Read(std::u16string& out, const std::u16string& separator);
    int Read(std::string& out, const std::string& separator);
    int Read(CString& out, const CString& separator);  // out assigned only on success
    // From the start of the text.
    int ReadAllToUTF16String(std::u16string& out, const std::u16string& separator = u"\r\n");
    int ReadAllToUTF16String(CString& out, const CString& separator = CString(u"\r\n"));
    // From the start, converted and appended to out; byteCount is the number of bytes appended.
    int ReadAllToUTF8String(std::string& out, unsigned& byteCount, const std::u16string& separator = u"\r\n");
    int ReadAllToASCIIString(std::string& out, unsigned& byteCount, const std::u16string& separator = u"\r\n");

    // ---- Reading in portions: whole lines appended without breaks until count >= maxChars ----
    // count is in UTF-16 units (UTF-16 and UTF-8 forms) or code-page bytes.
    int ReadToUTF16String(std::u16string& out, unsigned maxChars, unsigned& count);
    int ReadToUTF8String(std::string& out, unsigned maxChars, unsigned& count);
    int ReadToASCIIString(std::string& out, unsigned maxChars, unsigned& count);

    // ---- Writing ----
    // TEXT_ERR_READ_ONLY for a read-only file; TEXT_ERR_OPEN_FAILED when it
    // cannot be created. An existing file is truncated; no mark is written.
    int OpenOutputTextFile(const WCHAR* path);
    // Writes into the caller's open file from now on (not owned).
    int SetOutputTextFile(CFile* file);
    // The mark of the output encoding, when an output file is open.
    void WriteBOM();
    void ResetWriteBufferPointer() { m_nWriteIndex = -1; }
    // Writes the buffered bytes, closes the output file (a caller's too) and
    // forgets it. 0, or TEXT_ERR_WRITE_FAILED when bytes written since the
    // file was taken did not all reach it.
    int CloseOutputTextFile();
    // The whole source text, every line break as CR LF: into the caller's file
    // behind a byte-order mark (the caller then calls CloseOutputTextFile) ...
    int WriteToFile(CFile* file, TextEncoding encoding);
    // ... into the current output file, without a mark ...
    int WriteToFile(TextEncoding encoding);
    // ... or into a new file with a mark; the error of OpenOutputTextFile is
    // returned unchanged, and that of CloseOutputTextFile.
    int WriteToFile(const WCHAR* path, TextEncoding encoding);
    int WriteToFile(const CString& path, TextEncoding encoding) { return WriteToFile(path.GetString(), encoding); }

protected:
    CTextBase();

    // Makes the next bytes of the source available in [m_pNextByte,
    // m_pBlockEnd); false, with nothing made available, at its end.
    virtual bool FillBlock() = 0;
    // True when the block after ResetReadPointer is the whole source.
    virtual bool HoldsWholeText() const { return false; }
    // The state of a fresh start: no push-back, first-line flag set, not at the end.
    void StartReading();
    // The state of reading on in the middle of a text.
    void ContinueReading();

    // The Part's primitives. ReadByte and ReadWchar deliver 0 and set the
    // end-of-text flag at the end of the source.
    void ReadByte(BYTE& byte);
    void ReadWchar(WCHAR& ch);
    bool ReadWStringLine(std::u16string& line);
    bool ReadStringLine(std::string& line);

    void WriteByte(BYTE byte) {
        if (m_nWriteIndex == kWriteBufferSize - 1) WriteOutputBufferToFile();
        m_aWriteBuffer[static_cast<std::size_t>(++m_nWriteIndex)] = byte;
    }
    void WriteBytes(const BYTE* bytes, std::size_t count);
    void WriteWchar(WCHAR ch);
    void WriteEndLine();
    void WriteAsciiString(const char* bytes);
    void WriteAsciiString(const unsigned char* bytes, unsigned count);
    // ENC_ASCII: converted to the code page; otherwise each unit by WriteWchar.
    void Write(const WCHAR* text);
    void Write(const std::u16string& text);  // the whole string, NULs included
    // ENC_ASCII: the bytes as they are; otherwise converted from the code page.
    void Write(const char* text);
    void Write(const std::string& text);
    void WriteOutputBufferToFile();
    bool IsOutputFileOpen() const { return m_pOutputFile && m_pOutputFile->IsOpen(); }

    CTextBase& operator<<(const WCHAR* text) { Write(text); return *this; }
    CTextBase& operator<<(const std::u16string& text) { Write(text); return *this; }
    CTextBase& operator<<(WCHAR ch) { Write(std::u16string(1, ch)); return *this; }
    CTextBase& operator<<(const char* text) { Write(text); return *this; }
    CTextBase& operator<<(const std::string& text) { Write(text); return *this; }
    CTextBase& operator<<(char ch) { Write(std::string(1, ch)); return *this; }

    // ---- Reading state ----
    int m_nTextOffset = 0;  // bytes of the byte-order mark
    TextEncoding m_nTextEncoding = ENC_ASCII;
    bool m_bEndOfText = false;
    bool m_bFirstLine = false;
    // The bytes the source made available and the reader has not yet taken.
    const BYTE* m_pNextByte = nullptr;
    const BYTE* m_pBlockEnd = nullptr;

    // ---- Conversion settings ----
    char m_cUnknownChar = 0;
    bool m_bDataLost = false;
    unsigned m_nCodePage = 0;

private:
    // An upper estimate of the UTF-16 units of the whole source.
    virtual std::int64_t GuessCharacterCount() = 0;

    template <TextEncoding E>
    WCHAR NextUnit();
    template <TextEncoding E>
    int CollectRun(WCHAR* collected, int count);
    template <TextEncoding E>
    bool AppendWideLine(std::u16string& out);
    bool AppendByteLine(std::string& out);
    bool AppendLine(std::u16string& out);  // by the source's encoding
    BYTE NextByte();
    bool PeekByte();
    WCHAR DecodeUtf8();
    void PushBack(WCHAR value) {
        m_bPushedBack = true;
        m_wPushedBack = value;
    }

    // The whole rest joined by separator, in UTF-16 or in code-page bytes.
    template <typename Text, typename AppendOne>
    int JoinLines(Text& out, const Text& separator, AppendOne appendLine);
    int JoinWide(std::u16string& out, const std::u16string& separator);
    int JoinBytes(std::string& out, const std::string& separator);
    std::size_t WorkingSize();

    // Conversions through CVelString's counted forms; NULs inside the text are kept.
    void AppendDecoded(std::string_view bytes, std::u16string& out) const;
    void AppendEncoded(std::u16string_view text, std::string& out);
    static void AppendUtf8(std::u16string_view text, std::string& out);

    void WriteUtf8(char32_t codePoint);
    void FlushPendingSurrogate();
    void WriteSource();
    bool WriteAsciiSource();
    bool WritesAsciiAsItIs() const;
    void StartOutput();
    void WriteToOutput(const BYTE* bytes, std::size_t count);

    // ---- Output ----
    CFile* m_pOutputFile = nullptr;
    std::unique_ptr<CFile> m_pOwnedOutputFile;
    std::array<BYTE, kWriteBufferSize> m_aWriteBuffer{};
    int m_nWriteIndex = -1;  // the last byte in the buffer
    TextEncoding m_nOutputEncoding = ENC_ASCII;
    WCHAR m_wPendingHighSurrogate = 0;  // UTF-8 output waits for its low half
    bool m_bWriteFailed = false;        // a write to the output file fell short

    // ---- Push-back and decoding state ----
    bool m_bPushedBack = false;
    WCHAR m_wPushedBack = 0;
    WCHAR m_wPendingLowSurrogate = 0;  // the second half of a four-byte UTF-8 sequence
};
