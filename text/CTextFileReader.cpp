/*
 * Feeds the line reader of CTextBase from a CFile, owned or the caller's, one block at a time.
 * Attaching a file settles the encoding and the mark length, then StartAt picks the first byte to
 * read, and FillBlock hands each block to the base class as the range m_pNextByte to m_pBlockEnd.
 * The file's own position therefore runs ahead of the text taken, and ReturnUnreadBytes moves it
 * back before the file is let go.
 */
#include "text/CTextFileReader.h"

CTextFileReader::CTextFileReader() { m_nTextEncoding = ENC_NONE; }

CTextFileReader::~CTextFileReader() { ReturnUnreadBytes(); }

// The unread bytes go back first, while m_pInputFile still names the file they came from. An owned
// file is closed here unless it is the very one being attached.
void CTextFileReader::Attach(CFile* file) {
    ReturnUnreadBytes();
    if (m_pOwnedInputFile && m_pOwnedInputFile.get() != file) m_pOwnedInputFile.reset();
    m_pInputFile = file;
}

int CTextFileReader::OpenTextFile(const WCHAR* path) {
    Attach(nullptr);
    auto file = std::make_unique<CFile>();
    // On failure the reader is left without an input file, because Attach has already dropped the
    // earlier one.
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyWrite)) return TEXT_ERR_OPEN_FAILED;
    m_pOwnedInputFile = std::move(file);
    m_pInputFile = m_pOwnedInputFile.get();
    ReadBOM();
    return 0;
}

int CTextFileReader::SetTextFile(CFile* file, TextEncoding encoding) {
    Attach(file);
    m_nTextEncoding = encoding;
    m_nTextOffset = lumora::ByteOrderMarkLength(encoding);
    StartAt(file && file->IsOpen() ? file->GetPosition() : 0);
    return 0;
}

int CTextFileReader::SetTextFile(CFile* file, int detectBOM) {
    Attach(file);
    if (detectBOM == 1) ReadBOM();
    else StartAt(file && file->IsOpen() ? file->GetPosition() : 0);
    return 0;
}

void CTextFileReader::CloseTextFile() {
    m_nTextEncoding = ENC_NONE;
    if (m_pOwnedInputFile && m_pInputFile == m_pOwnedInputFile.get()) {
        m_pOwnedInputFile.reset();
        m_pInputFile = nullptr;
        StartReading();
        // Set after StartReading, which clears the flag. A caller's file does not get here and
        // stays attached.
        m_bEndOfText = true;
    }
}

// A position within the mark moves to the first byte behind it: with a three-byte mark, 2 starts
// at 3 as a fresh text, while 10 reads on from 10 as the middle of one.
void CTextFileReader::StartAt(ULONGLONG position) {
    if (position <= static_cast<ULONGLONG>(m_nTextOffset)) {
        ResetReadPointer();
        return;
    }
    ContinueReading();
    m_bFileUsedUp = false;
    m_nBlockLength = 0;
    if (m_pInputFile) m_pInputFile->Seek(static_cast<LONGLONG>(position), CFile::begin);
}

// Reads the mark from the file itself; only EF BB is followed by a third byte.
void CTextFileReader::ReadBOM() {
    if (!m_pInputFile || !m_pInputFile->IsOpen()) return;
    const ULONGLONG position = m_pInputFile->GetPosition();
    m_pInputFile->SeekToBegin();
    BYTE mark[3] = {};
    UINT count = m_pInputFile->Read(mark, 2);
    if (count == 2 && mark[0] == 0xEF && mark[1] == 0xBB) count += m_pInputFile->Read(mark + 2, 1);
    // Only the count bytes really read are judged, so the zeros filling mark are not taken for
    // file content.
    m_nTextEncoding = lumora::DetectByteOrderMark({mark, count});
    m_nTextOffset = lumora::ByteOrderMarkLength(m_nTextEncoding);
    StartAt(position);
}

void CTextFileReader::ResetReadPointer() {
    StartReading();
    m_bFileUsedUp = false;
    m_nBlockLength = 0;
    if (m_pInputFile) m_pInputFile->Seek(m_nTextOffset, CFile::begin);
}

bool CTextFileReader::FillBlock() {
    if (!m_pInputFile || m_bFileUsedUp) return false;
    m_nBlockLength = static_cast<int>(m_pInputFile->Read(m_aReadBuffer.data(), kBlockSize));
    // A short block means the end, so the next call returns false without reading. A file that
    // fills its last block exactly needs one more read, which delivers 0.
    if (m_nBlockLength < kBlockSize) m_bFileUsedUp = true;
    if (m_nBlockLength == 0) return false;
    m_pNextByte = m_aReadBuffer.data();
    m_pBlockEnd = m_pNextByte + m_nBlockLength;
    return true;
}

// With 100 bytes in the block and 40 taken, the file moves back by 60. Clearing both pointers
// makes a second call harmless.
void CTextFileReader::ReturnUnreadBytes() {
    const std::ptrdiff_t unread = m_pBlockEnd - m_pNextByte;
    if (m_pInputFile && m_pInputFile->IsOpen() && unread > 0) m_pInputFile->Seek(-unread, CFile::current);
    m_pNextByte = m_pBlockEnd = nullptr;
}

// UTF-8 never yields more units than bytes, as four bytes give at most two. The length includes
// the mark and ignores the read position.
std::int64_t CTextFileReader::GuessCharacterCount() {
    const auto length = static_cast<std::int64_t>(m_pInputFile ? m_pInputFile->GetLength() : 0);
    const bool byteUnits = m_nTextEncoding == ENC_ASCII || m_nTextEncoding == ENC_UTF8;
    return byteUnits ? length : length / 2;
}

// Attaching the same file again first returns its unread bytes, so repeated calls carry on behind
// the lines already delivered.
int CTextFileReader::ReadToASCIIStringFromFile(CFile* file, std::string& out, unsigned maxChars, unsigned& count) {
    SetTextFile(file, 1);
    return ReadToASCIIString(out, maxChars, count);
}

int CTextFileReader::ReadToUTF8StringFromFile(CFile* file, std::string& out, unsigned maxChars, unsigned& count) {
    SetTextFile(file, 1);
    return ReadToUTF8String(out, maxChars, count);
}

int CTextFileReader::ReadToUTF16StringFromFile(CFile* file, std::u16string& out, unsigned maxChars,
                                               unsigned& count) {
    SetTextFile(file, 1);
    return ReadToUTF16String(out, maxChars, count);
}

int CTextFileReader::ReadToASCIIStringFromFile(CFile* file, TextEncoding encoding, std::string& out,
                                               unsigned maxChars, unsigned& count) {
    SetTextFile(file, encoding);
    return ReadToASCIIString(out, maxChars, count);
}

int CTextFileReader::ReadToUTF8StringFromFile(CFile* file, TextEncoding encoding, std::string& out,
                                              unsigned maxChars, unsigned& count) {
    SetTextFile(file, encoding);
    return ReadToUTF8String(out, maxChars, count);
}

int CTextFileReader::ReadToUTF16StringFromFile(CFile* file, TextEncoding encoding, std::u16string& out,
                                               unsigned maxChars, unsigned& count) {
    SetTextFile(file, encoding);
    return ReadToUTF16String(out, maxChars, count);
}
