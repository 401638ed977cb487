/*
 * Reads text from a byte source that a derived class supplies block by block, and writes text
 * through a buffer to a file. Bytes become UTF-16 units, units become lines, and lines are joined
 * with a separator or converted to the wanted encoding; code-page sources stay bytes as long as
 * possible. Reading state is the block pointers, one pushed-back unit, a waiting low surrogate and
 * the end flag, and ResetReadPointer starts it afresh. Output has its own state: the buffer, a
 * waiting high surrogate and a failure flag. CloseOutputTextFile must end an output to deliver the
 * last bytes and report failures.
 */
#include "text/CTextBase.h"

#include "platform/core/CodePage.h"
#include "platform/core/Utf16.h"
#include "text/CFileHelper.h"
#include "text/CVelString.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

constexpr WCHAR kCR = u'\r';
constexpr WCHAR kLF = u'\n';
constexpr WCHAR kReplacement = 0xFFFD;
// Lines are gathered here before they are appended to their string.
constexpr int kLineBufferSize = 1024;
// A working buffer is reserved for the whole text up to this size and grows beyond it.
constexpr std::int64_t kMaxReservation = std::int64_t{1} << 27;

using lumora::utf16::IsHighSurrogate;
using lumora::utf16::IsLowSurrogate;

// Appends what convert(into) writes to out, converting straight into out
// when it is empty (the common case of a whole text).
template <typename Out, typename Convert>
void AppendConverted(Out& out, Convert convert) {
    // The converter is handed an empty string on both paths, so it does not matter whether it
    // appends to its target or replaces it.
    if (out.empty()) {
        convert(out);
        return;
    }
    Out converted;
    convert(converted);
    out += converted;
}

}  // namespace

CTextBase::CTextBase() = default;

// Only delivers what is still held back; the commit and the error result come from
// CloseOutputTextFile alone. A caller's file that is still set must therefore outlive this object.
CTextBase::~CTextBase() {
    if (IsOutputFileOpen()) {
        FlushPendingSurrogate();
        WriteOutputBufferToFile();
    }
}

// ---- The source ----

void CTextBase::StartReading() {
    // With both pointers null the block counts as used up, so the first NextByte calls FillBlock
    // unless the derived class sets the pointers afterwards.
    m_bPushedBack = false;
    m_wPendingLowSurrogate = 0;
    m_bFirstLine = true;
    m_bEndOfText = false;
    m_pNextByte = m_pBlockEnd = nullptr;
}

// With m_bFirstLine false, the next line read first skips one line break at the new position, as
// it would skip the break that ended a previous line. A pushed-back unit and the current block are
// dropped.
void CTextBase::ContinueReading() {
    StartReading();
    m_bFirstLine = false;
}

// FillBlock must leave a block of at least one byte when it returns true, because the byte is
// taken at once. The 0 returned at the end looks like a NUL in the text, so callers have to test
// m_bEndOfText.
inline BYTE CTextBase::NextByte() {
    if (m_pNextByte == m_pBlockEnd && !FillBlock()) {
        m_bEndOfText = true;
        return 0;
    }
    return *m_pNextByte++;
}

// Whether a byte can be looked at without taking it; the end of the source
// is not yet marked, so that a sequence cut off by it still reads as U+FFFD.
inline bool CTextBase::PeekByte() { return m_pNextByte < m_pBlockEnd || (!m_bEndOfText && FillBlock()); }

// One character of UTF-8 that is not plain ASCII (Unicode's table of
// well-formed sequences, with encoded surrogates allowed). A malformed
// sequence gives U+FFFD and leaves the byte that broke it unread.
WCHAR CTextBase::DecodeUtf8() {
    const BYTE lead = NextByte();
    if (lead < 0x80) return lead;
    int trailing = 0;
    char32_t codePoint = 0;
    // These bounds hold for the first trailing byte only and are widened again after it. They
    // reject overlong forms behind E0 and F0, and values above U+10FFFF behind F4.
    BYTE low = 0x80;
    BYTE high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // A stray trailing byte, C0, C1 or anything from F5 up costs just this one byte and gives
        // one replacement character.
        return kReplacement;
    }
    for (; trailing > 0; --trailing) {
        if (!PeekByte()) return kReplacement;
        const BYTE next = *m_pNextByte;
        // The byte is looked at before it is taken, so E2 41 reads as U+FFFD followed by "A"
        // instead of swallowing the letter.
        if (next < low || next > high) return kReplacement;
        ++m_pNextByte;
        codePoint = (codePoint << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    if (codePoint < 0x10000) return static_cast<WCHAR>(codePoint);
    // The caller gets one unit at a time: for U+1F600 it receives D83D now, and DE00 waits for the
    // next NextUnit.
    m_wPendingLowSurrogate = lumora::utf16::LowSurrogateOf(codePoint);
    return lumora::utf16::HighSurrogateOf(codePoint);
}

template <TextEncoding E>
inline WCHAR CTextBase::NextUnit() {
    if (m_bPushedBack) {
        m_bPushedBack = false;
        return m_wPushedBack;
    }
    if constexpr (E == ENC_UTF8) {
        // The second half of a pair must come out before any further byte is decoded, or the pair
        // would be torn apart.
        if (m_wPendingLowSurrogate) {
            const WCHAR low = m_wPendingLowSurrogate;
            m_wPendingLowSurrogate = 0;
            return low;
        }
        if (m_pNextByte < m_pBlockEnd && *m_pNextByte < 0x80) return *m_pNextByte++;
        return DecodeUtf8();
    } else {
        BYTE first, second;
        if (m_pBlockEnd - m_pNextByte >= 2) {
            first = m_pNextByte[0];
            second = m_pNextByte[1];
            m_pNextByte += 2;
        } else {
            // Taken byte by byte when a unit may straddle two blocks, since NextByte can fetch the
            // next block between the halves. When the source ends after an odd byte, the second
            // call sets the end flag and the line readers drop the half unit: 41 00 42 reads as
            // "A".
            first = NextByte();
            second = NextByte();
        }
        return E == ENC_UTF16BE ? static_cast<WCHAR>((first << 8) | second) : static_cast<WCHAR>(first | (second << 8));
    }
}

void CTextBase::ReadByte(BYTE& byte) {
    if (m_bPushedBack) {
        m_bPushedBack = false;
        byte = static_cast<BYTE>(m_wPushedBack);
        return;
    }
    byte = NextByte();
}

void CTextBase::ReadWchar(WCHAR& ch) {
    switch (m_nTextEncoding) {
    case ENC_UTF8: ch = NextUnit<ENC_UTF8>(); break;
    case ENC_UTF16BE: ch = NextUnit<ENC_UTF16BE>(); break;
    default: ch = NextUnit<ENC_UTF16LE>(); break;
    }
}

// Copies the units that follow in the block, up to a line break and while
// collected has room, without going through NextUnit: for UTF-8 only plain
// ASCII, which needs no decoding. Returns the new count.
template <TextEncoding E>
inline int CTextBase::CollectRun(WCHAR* collected, int count) {
    const BYTE* next = m_pNextByte;
    // The caller empties collected at kLineBufferSize - 1 units, so a run may fill it to exactly
    // that count: with 1000 units gathered, 23 more fit.
    const std::ptrdiff_t room = kLineBufferSize - 1 - count;
    if constexpr (E == ENC_UTF8) {
        // A high surrogate was just collected; its partner has to follow before any ASCII from the
        // block.
        if (m_wPendingLowSurrogate) return count;
        const BYTE* end = m_pBlockEnd - next > room ? next + room : m_pBlockEnd;
        while (next < end && *next < 0x80 && *next != '\r' && *next != '\n') collected[count++] = *next++;
    } else {
        // Halving rounds down, so an odd last byte stays in the block for NextUnit to join with
        // the next one.
        const BYTE* end = next + 2 * std::min<std::ptrdiff_t>((m_pBlockEnd - next) / 2, room);
        for (; next < end; next += 2) {
            const WCHAR unit = E == ENC_UTF16BE ? static_cast<WCHAR>((next[0] << 8) | next[1])
                                                : static_cast<WCHAR>(next[0] | (next[1] << 8));
            if (unit == kCR || unit == kLF) break;
            collected[count++] = unit;
        }
    }
    // The break or undecoded byte that stopped the run stays unread, and the caller's next
    // NextUnit meets it.
    m_pNextByte = next;
    return count;
}

// Appends the next line to out. The break that ended the previous line is
// skipped first (unless this is the first line); the one that ends this line
// is pushed back.
template <TextEncoding E>
bool CTextBase::AppendWideLine(std::u16string& out) {
    if (m_bEndOfText) return false;
    WCHAR ch = NextUnit<E>();
    if (m_bFirstLine) {
        m_bFirstLine = false;
    } else {
        // The pushed-back break arrives here first. For "a", CR, LF, "b" the second line gets CR,
        // then LF, then "b". For "a", LF, LF, "b" it gets LF, then the second LF, which ends it at
        // once as an empty line.
        if (ch == kCR) ch = NextUnit<E>();
        if (ch == kLF) ch = NextUnit<E>();
    }
    WCHAR collected[kLineBufferSize];
    int count = 0;
    // The flag and not a zero unit marks the end, so NULs inside the text are kept. A text that
    // ends in a break gives one more, empty line, and an empty source gives a single empty line.
    while (ch != kCR && ch != kLF && !m_bEndOfText) {
        collected[count++] = ch;
        count = CollectRun<E>(collected, count);
        if (count == kLineBufferSize - 1) {
            out.append(collected, static_cast<std::size_t>(count));
            count = 0;
        }
        ch = NextUnit<E>();
    }
    out.append(collected, static_cast<std::size_t>(count));
    // At the end of the text this pushes back a meaningless unit, which does no harm because the
    // end flag stops the next call first.
    PushBack(ch);
    return true;
}

// The byte twin of AppendWideLine, with the same break rules; breaks are looked for in the
// undecoded bytes.
bool CTextBase::AppendByteLine(std::string& out) {
    if (m_bEndOfText) return false;
    BYTE byte;
    ReadByte(byte);
    if (m_bFirstLine) {
        m_bFirstLine = false;
    } else {
        // ReadByte has already used up the pushed-back value, so NextByte can be called directly
        // from here on.
        if (byte == kCR) byte = NextByte();
        if (byte == kLF) byte = NextByte();
    }
    char collected[kLineBufferSize];
    int count = 0;
    while (byte != kCR && byte != kLF && !m_bEndOfText) {
        collected[count++] = static_cast<char>(byte);
        if (count == kLineBufferSize - 1) {
            out.append(collected, static_cast<std::size_t>(count));
            count = 0;
        }
        byte = NextByte();
    }
    out.append(collected, static_cast<std::size_t>(count));
    PushBack(byte);
    return true;
}

bool CTextBase::AppendLine(std::u16string& out) {
    switch (m_nTextEncoding) {
    case ENC_ASCII: {
        // The whole line is gathered before decoding, so a multi-byte character is not split where
        // the line buffer is emptied.
        std::string bytes;
        if (!AppendByteLine(bytes)) return false;
        AppendDecoded(bytes, out);
        return true;
    }
    case ENC_UTF8: return AppendWideLine<ENC_UTF8>(out);
    case ENC_UTF16BE: return AppendWideLine<ENC_UTF16BE>(out);
    default: return AppendWideLine<ENC_UTF16LE>(out);
    }
}

bool CTextBase::ReadWStringLine(std::u16string& line) {
    // Tested before the clear, so at the end of the text the caller's string keeps its last line.
    if (m_bEndOfText) return false;
    line.clear();
    return AppendLine(line);
}

bool CTextBase::ReadStringLine(std::string& line) {
    if (m_bEndOfText) return false;
    line.clear();
    return AppendByteLine(line);
}

// ---- Reading line by line ----

bool CTextBase::ReadLine(std::u16string& line) { return ReadWStringLine(line); }

bool CTextBase::ReadLine(std::string& line) {
    // Code-page bytes are handed over untouched; other sources are decoded and then encoded in the
    // object's code page.
    if (m_nTextEncoding == ENC_ASCII) return ReadStringLine(line);
    std::u16string wide;
    if (!ReadWStringLine(wide)) return false;
    line.clear();
    AppendEncoded(wide, line);
    return true;
}

bool CTextBase::ReadLine(CString& line) { return ReadWStringLine(line.Str()); }

// ---- Whole texts ----

std::size_t CTextBase::WorkingSize() {
    // A guess of 10 reserves 12 characters. A guess of 2^30 is cut to 2^27, and the string then
    // grows as needed.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(GuessCharacterCount() + 2, 2, kMaxReservation));
}

// Lines gather in a local string that replaces out only on success, so an error leaves out as it
// was, though the read position has moved. The separator goes before each line but the first: "a"
// with a break behind it becomes "a", the separator and an empty line, which keeps the final
// break.
template <typename Text, typename AppendOne>
int CTextBase::JoinLines(Text& out, const Text& separator, AppendOne appendLine) {
    if (m_bEndOfText) return TEXT_ERR_END_OF_TEXT;
    try {
        Text joined;
        joined.reserve(WorkingSize());
        for (bool first = true; !m_bEndOfText; first = false) {
            if (!first) joined += separator;
            appendLine(joined);
        }
        out = std::move(joined);
        return 0;
    } catch (const std::bad_alloc&) {
        return TEXT_ERR_NO_MEMORY;
    } catch (const std::length_error&) {
        return TEXT_ERR_NO_MEMORY;
    }
}

int CTextBase::JoinWide(std::u16string& out, const std::u16string& separator) {
    if (m_nTextEncoding != ENC_ASCII)
        return JoinLines(out, separator, [this](std::u16string& joined) { AppendLine(joined); });
    // Code-page text is joined as bytes and converted in one call.
    std::string byteSeparator;
    // The separator needs the same code page as the lines, because everything is decoded together
    // afterwards.
    AppendEncoded(separator, byteSeparator);
    std::string bytes;
    if (const int result = JoinBytes(bytes, byteSeparator)) return result;
    // JoinLines catches only its own allocations, so the decoding needs its own guard.
    try {
        std::u16string decoded;
        AppendDecoded(bytes, decoded);
        out = std::move(decoded);
        return 0;
    } catch (const std::bad_alloc&) {
        return TEXT_ERR_NO_MEMORY;
    }
}

int CTextBase::JoinBytes(std::string& out, const std::string& separator) {
    if (m_nTextEncoding == ENC_ASCII)
        return JoinLines(out, separator, [this](std::string& joined) { AppendByteLine(joined); });
    // One buffer serves all lines, so its memory is reused rather than allocated anew for each
    // line.
    std::u16string wide;
    return JoinLines(out, separator, [this, &wide](std::string& joined) {
        wide.clear();
        AppendLine(wide);
        AppendEncoded(wide, joined);
    });
}

int CTextBase::Read(std::u16string& out, const std::u16string& separator) { return JoinWide(out, separator); }

int CTextBase::Read(std::string& out, const std::string& separator) { return JoinBytes(out, separator); }

int CTextBase::Read(CString& out, const CString& separator) {
    std::u16string joined;
    const int result = JoinWide(joined, separator.Str());
    // On an error out keeps its contents, unlike in ReadAllToUTF16String below.
    if (result == 0) out.Str() = std::move(joined);
    return result;
}

int CTextBase::ReadAllToUTF16String(std::u16string& out, const std::u16string& separator) {
    ResetReadPointer();
    return JoinWide(out, separator);
}

int CTextBase::ReadAllToUTF16String(CString& out, const CString& separator) {
    ResetReadPointer();
    std::u16string joined;
    const int result = JoinWide(joined, separator.Str());
    // Assigned even when the join failed; joined is still empty then, so out ends up empty.
    out.Str() = std::move(joined);
    return result;
}

int CTextBase::ReadAllToUTF8String(std::string& out, unsigned& byteCount, const std::u16string& separator) {
    ResetReadPointer();
    std::u16string joined;
    if (const int result = JoinWide(joined, separator)) return result;
    // The text is appended to out and only the new bytes are counted: 5 bytes added to a string of
    // 3 give a size of 8 and a byteCount of 5. On an error byteCount is not set.
    const std::size_t before = out.size();
    AppendUtf8(joined, out);
    byteCount = static_cast<unsigned>(out.size() - before);
    return 0;
}

int CTextBase::ReadAllToASCIIString(std::string& out, unsigned& byteCount, const std::u16string& separator) {
    ResetReadPointer();
    const std::size_t before = out.size();
    // Decoding and encoding again could lose characters, so only the separator is converted here.
    if (m_nTextEncoding == ENC_ASCII) {
        // Bytes in the object's code page stay as they are.
        std::string bytes;
        AppendEncoded(separator, bytes);
        std::string joined;
        if (const int result = JoinBytes(joined, bytes)) return result;
        out += joined;
    } else {
        std::u16string joined;
        if (const int result = JoinWide(joined, separator)) return result;
        AppendEncoded(joined, out);
    }
    byteCount = static_cast<unsigned>(out.size() - before);
    return 0;
}

// ---- Portions ----

int CTextBase::ReadToUTF16String(std::u16string& out, unsigned maxChars, unsigned& count) {
    count = 0;
    while (count < maxChars && !m_bEndOfText) {
        const std::size_t before = out.size();
        AppendLine(out);
        count += static_cast<unsigned>(out.size() - before);
    }
    return 0;
}

int CTextBase::ReadToUTF8String(std::string& out, unsigned maxChars, unsigned& count) {
    count = 0;
    std::u16string line;
    while (count < maxChars && !m_bEndOfText) {
        line.clear();
        AppendLine(line);
        // Counted in UTF-16 units, not in the bytes appended: U+00E9 counts 1 but adds 2 bytes.
        count += static_cast<unsigned>(line.size());
        AppendUtf8(line, out);
    }
    return 0;
}

int CTextBase::ReadToASCIIString(std::string& out, unsigned maxChars, unsigned& count) {
    count = 0;
    std::string line;
    while (count < maxChars && !m_bEndOfText) {
        ReadLine(line);
        // The count here is in bytes of the encoded line.
        count += static_cast<unsigned>(line.size());
        out += line;
    }
    return 0;
}

// ---- Conversions ----

void CTextBase::AppendDecoded(std::string_view bytes, std::u16string& out) const {
    AppendConverted(out, [&](std::u16string& into) { CVelString::ConvertStringToWString(bytes, into, m_nCodePage); });
}

void CTextBase::AppendEncoded(std::u16string_view text, std::string& out) {
    AppendConverted(out, [&](std::string& into) {
        CVelString::ConvertWStringToString(text, into, m_nCodePage, &m_bDataLost, m_cUnknownChar);
    });
}

void CTextBase::AppendUtf8(std::u16string_view text, std::string& out) {
    AppendConverted(out, [&](std::string& into) { CVelString::ConvertWStringToUTF8String(text, into); });
}

// ---- Output ----

int CTextBase::OpenOutputTextFile(const WCHAR* path) {
    // Tested before anything is opened, so a read-only file is refused with its own error code.
    if (CFileHelper::IsReadOnly(path)) return TEXT_ERR_READ_ONLY;
    if (!m_pOwnedOutputFile) m_pOwnedOutputFile = std::make_unique<CFile>();
    m_pOutputFile = m_pOwnedOutputFile.get();
    if (!m_pOutputFile->Open(path, CFile::modeCreate | CFile::modeWrite)) return TEXT_ERR_OPEN_FAILED;
    StartOutput();
    return 0;
}

// The file stays the caller's and must remain valid until CloseOutputTextFile lets go of it. Bytes
// still buffered for an earlier output are discarded, so that one has to be closed first.
int CTextBase::SetOutputTextFile(CFile* file) {
    m_pOutputFile = file;
    StartOutput();
    return 0;
}

void CTextBase::StartOutput() {
    // m_nWriteIndex is the position of the last buffered byte, so -1 means an empty buffer.
    m_nWriteIndex = -1;
    m_wPendingHighSurrogate = 0;
    m_bWriteFailed = false;
}

void CTextBase::WriteBOM() {
    if (!IsOutputFileOpen()) return;
    switch (m_nOutputEncoding) {
    case ENC_UTF8:
        WriteByte(0xEF);
        WriteByte(0xBB);
        WriteByte(0xBF);
        break;
    case ENC_UTF16BE:
    // WriteWchar puts the mark in the byte order of the encoding: FE FF for big-endian, FF FE for
    // little-endian. Code-page output gets no mark.
    case ENC_UTF16LE: WriteWchar(0xFEFF); break;
    default: break;
    }
}

int CTextBase::CloseOutputTextFile() {
    if (IsOutputFileOpen()) {
        // The replacement for a waiting surrogate goes into the buffer, so this has to come before
        // the buffer is written, and both before the commit.
        FlushPendingSurrogate();
        WriteOutputBufferToFile();
        // A file that was not written whole is dropped where its writer can (a routed file leaves nothing).
        if (m_bWriteFailed) m_pOutputFile->Abort();
        else if (!m_pOutputFile->Commit()) m_bWriteFailed = true;
    }
    // A caller's file is forgotten too, so that nothing touches it once it is closed.
    m_pOwnedOutputFile.reset();
    m_pOutputFile = nullptr;
    // The failure flag is cleared only when a new output starts, so closing again reports the same
    // result.
    return m_bWriteFailed ? TEXT_ERR_WRITE_FAILED : 0;
}

// An index of 9 stands for 10 bytes. The buffer counts as empty afterwards even if the write
// failed; only the flag remembers that.
void CTextBase::WriteOutputBufferToFile() {
    if (m_nWriteIndex >= 0) WriteToOutput(m_aWriteBuffer.data(), static_cast<std::size_t>(m_nWriteIndex + 1));
    m_nWriteIndex = -1;
}

// Without an open file the bytes are dropped and no failure is noted.
void CTextBase::WriteToOutput(const BYTE* bytes, std::size_t count) {
    if (IsOutputFileOpen() && !m_pOutputFile->Write(bytes, static_cast<UINT>(count))) m_bWriteFailed = true;
}

void CTextBase::WriteBytes(const BYTE* bytes, std::size_t count) {
    while (count > 0) {
        // A full buffer is written only when more bytes arrive, so a completely filled one can
        // stay pending until the output is closed.
        if (m_nWriteIndex == kWriteBufferSize - 1) WriteOutputBufferToFile();
        if (m_nWriteIndex < 0 && count > kWriteBufferSize) {
            // Whole buffers go to the file in one call, leaving pending what
            // writing them a buffer at a time would leave.
            const std::size_t whole = (count - 1) / kWriteBufferSize * kWriteBufferSize;
            // If the buffer held 100 bytes, 250 bytes would give 249 / 100 * 100 = 200 written
            // directly and 50 left to buffer; for 200 bytes it would be 100 and 100.
            WriteToOutput(bytes, whole);
            bytes += whole;
            count -= whole;
            continue;
        }
        // Never 0, because a full buffer was emptied above, so each pass makes progress.
        const std::size_t room = static_cast<std::size_t>(kWriteBufferSize - 1 - m_nWriteIndex);
        const std::size_t part = std::min(room, count);
        std::memcpy(m_aWriteBuffer.data() + m_nWriteIndex + 1, bytes, part);
        m_nWriteIndex += static_cast<int>(part);
        bytes += part;
        count -= part;
    }
}

// Expects no surrogates; WriteWchar pairs or replaces them first. U+1F600 gives F0 9F 98 80.
void CTextBase::WriteUtf8(char32_t codePoint) {
    if (codePoint < 0x80) {
        WriteByte(static_cast<BYTE>(codePoint));
    } else if (codePoint < 0x800) {
        WriteByte(static_cast<BYTE>(0xC0 | (codePoint >> 6)));
        WriteByte(static_cast<BYTE>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        WriteByte(static_cast<BYTE>(0xE0 | (codePoint >> 12)));
        WriteByte(static_cast<BYTE>(0x80 | ((codePoint >> 6) & 0x3F)));
        WriteByte(static_cast<BYTE>(0x80 | (codePoint & 0x3F)));
    } else {
        WriteByte(static_cast<BYTE>(0xF0 | (codePoint >> 18)));
        WriteByte(static_cast<BYTE>(0x80 | ((codePoint >> 12) & 0x3F)));
        WriteByte(static_cast<BYTE>(0x80 | ((codePoint >> 6) & 0x3F)));
        WriteByte(static_cast<BYTE>(0x80 | (codePoint & 0x3F)));
    }
}

void CTextBase::FlushPendingSurrogate() {
    if (!m_wPendingHighSurrogate) return;
    // Cleared first, so the same half pair cannot be replaced twice.
    m_wPendingHighSurrogate = 0;
    WriteUtf8(kReplacement);
}

// UTF-16 output passes each unit on unchanged, even an unpaired surrogate. For UTF-8 a high
// surrogate is held until the next unit shows whether it has a partner.
void CTextBase::WriteWchar(WCHAR ch) {
    switch (m_nOutputEncoding) {
    case ENC_UTF16BE:
        WriteByte(static_cast<BYTE>(ch >> 8));
        WriteByte(static_cast<BYTE>(ch));
        return;
    case ENC_UTF16LE:
        WriteByte(static_cast<BYTE>(ch));
        WriteByte(static_cast<BYTE>(ch >> 8));
        return;
    default: break;
    }
    // D83D followed by DE00 is written as U+1F600, even when the two come from separate Write
    // calls. D83D followed by "A" gives U+FFFD and then "A", which is handled below as a normal
    // unit.
    if (m_wPendingHighSurrogate) {
        const WCHAR high = m_wPendingHighSurrogate;
        if (IsLowSurrogate(ch)) {
            m_wPendingHighSurrogate = 0;
            WriteUtf8(lumora::utf16::CombineSurrogates(high, ch));
            return;
        }
        FlushPendingSurrogate();
    }
    if (IsHighSurrogate(ch)) m_wPendingHighSurrogate = ch;
    else WriteUtf8(IsLowSurrogate(ch) ? kReplacement : ch);
}

void CTextBase::WriteEndLine() {
    if (m_nOutputEncoding == ENC_ASCII) {
        WriteByte(0x0D);
        WriteByte(0x0A);
    } else {
        // Going through WriteWchar also settles a waiting high surrogate, so its replacement lands
        // before the break.
        WriteWchar(kCR);
        WriteWchar(kLF);
    }
}

// The bytes go out unconverted whatever the output encoding is, so they must already be in that
// encoding.
void CTextBase::WriteAsciiString(const char* bytes) {
    if (bytes) WriteBytes(reinterpret_cast<const BYTE*>(bytes), std::strlen(bytes));
}

void CTextBase::WriteAsciiString(const unsigned char* bytes, unsigned count) {
    if (bytes) WriteBytes(bytes, count);
}

void CTextBase::Write(const WCHAR* text) {
    if (text) Write(std::u16string(text));
}

void CTextBase::Write(const std::u16string& text) {
    if (m_nOutputEncoding == ENC_ASCII) {
        // Code-page text is converted in one call and skips the surrogate handling of WriteWchar.
        std::string bytes;
        AppendEncoded(text, bytes);
        WriteBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
        return;
    }
    for (const WCHAR ch : text) WriteWchar(ch);
}

void CTextBase::Write(const char* text) {
    if (text) Write(std::string(text));
}

void CTextBase::Write(const std::string& text) {
    // Byte text is taken to be in the object's code page, so code-page output needs no conversion;
    // for the other encodings it is decoded first.
    if (m_nOutputEncoding == ENC_ASCII) {
        WriteBytes(reinterpret_cast<const BYTE*>(text.data()), text.size());
        return;
    }
    std::u16string wide;
    AppendDecoded(text, wide);
    for (const WCHAR ch : wide) WriteWchar(ch);
}

// UTF-8, and the code pages whose bytes below 0x80 are ASCII.
bool CTextBase::WritesAsciiAsItIs() const {
    if (m_nOutputEncoding == ENC_UTF8) return true;
    if (m_nOutputEncoding != ENC_ASCII) return false;
    const unsigned page = lumora::codepage::Resolve(m_nCodePage);
    // Windows pages 1250 to 1258 and ISO 8859-1 to 8859-9. Leaving a page out costs only speed,
    // since WriteSource then takes the general path.
    return page == lumora::codepage::kUtf8 || (page >= 1250 && page <= 1258) || (page >= 28591 && page <= 28599);
}

// A UTF-16 source held whole and all ASCII, into UTF-8 or an ASCII code page:
// its units become bytes as they are, each line break CR LF, without going
// line by line. False, with nothing read or written, for any other source.
bool CTextBase::WriteAsciiSource() {
    if (!HoldsWholeText() || m_nTextEncoding != ENC_UTF16LE || !WritesAsciiAsItIs()) return false;
    ResetReadPointer();
    const BYTE* const start = m_pNextByte;
    if (!start || m_pBlockEnd == start || reinterpret_cast<std::uintptr_t>(start) % alignof(char16_t) != 0)
        return false;  // the line reader reports the empty text, and reads odd addresses
    // An odd last byte falls away in the division, just as the line reader drops it.
    const std::u16string_view text(reinterpret_cast<const char16_t*>(start),
                                   static_cast<std::size_t>(m_pBlockEnd - start) / 2);
    // One pass makes the bytes and notes any unit outside ASCII and any break that is not CR LF.
    std::string bytes(text.size(), '\0');
    char16_t units = 0;
    bool bareBreak = false;
    char16_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The OR reaches 0x80 exactly when at least one unit does: 0x41 | 0xE9 is 0xE9. The bytes
        // made from such units are wrong, but they are thrown away before anything is written.
        units |= c;
        // Bare means an LF without a CR before it or a CR without an LF behind it; previous starts
        // as 0, so a leading LF counts.
        bareBreak |= (c == kLF && previous != kCR) | (previous == kCR && c != kLF);
        previous = c;
        bytes[i] = static_cast<char>(c);
    }
    if (units >= 0x80) return false;
    // A CR at the very end has no following unit to expose it in the loop.
    bareBreak |= previous == kCR;
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    if (!bareBreak) {
        WriteBytes(data, bytes.size());
    } else {
        // The text between breaks goes out as it is; a CR or LF alone becomes CR LF.
        std::size_t run = 0;
        // run marks the first byte not yet written. For "a", LF, "b", CR, LF, "c" the LF at 1
        // writes "a" and a new break and sets run to 2; the CR LF at 3 is passed over, and the
        // final call writes the last 4 bytes in one piece.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\r' && bytes[i] != '\n') continue;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
                continue;
            }
            WriteBytes(data + run, i - run);
            static constexpr BYTE kBreak[] = {0x0D, 0x0A};
            WriteBytes(kBreak, 2);
            run = i + 1;
        }
        WriteBytes(data + run, bytes.size() - run);
    }
    // Leaves the reader at the end of the text, as reading line by line would.
    m_pNextByte = m_pBlockEnd;
    m_bEndOfText = true;
    return true;
}

// The whole source in the output encoding, every line break as CR LF.
void CTextBase::WriteSource() {
    // Both ways rewind the source first, so the whole text is written no matter how much of it was
    // read before.
    if (WriteAsciiSource()) return;
    unsigned byteCount = 0;
    std::string bytes;
    switch (m_nOutputEncoding) {
    case ENC_ASCII: ReadAllToASCIIString(bytes, byteCount, u"\r\n"); break;
    case ENC_UTF8: ReadAllToUTF8String(bytes, byteCount, u"\r\n"); break;
    default: {
        std::u16string wide;
        ReadAllToUTF16String(wide, u"\r\n");
        Write(wide);
        return;
    }
    }
    WriteBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

int CTextBase::WriteToFile(CFile* file, TextEncoding encoding) {
    // Set before WriteBOM, which chooses the mark by it. The last bytes stay in the buffer until
    // CloseOutputTextFile is called.
    m_nOutputEncoding = encoding;
    SetOutputTextFile(file);
    WriteBOM();
    WriteSource();
    return 0;
}

// Adds the source to the output already open, without a byte-order mark and without closing it, so
// several texts can go into one file.
int CTextBase::WriteToFile(TextEncoding encoding) {
    m_nOutputEncoding = encoding;
    WriteSource();
    return 0;
}

int CTextBase::WriteToFile(const WCHAR* path, TextEncoding encoding) {
    if (const int result = OpenOutputTextFile(path)) return result;
    m_nOutputEncoding = encoding;
    WriteBOM();
    WriteSource();
    // Write failures are only flagged along the way; this is where they reach the caller.
    return CloseOutputTextFile();
}
