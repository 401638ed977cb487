/*
 * Passes each string to one m_text object as its source, together with the encoding its bytes are
 * in, and has it written in the output encoding. The setters keep m_nOutputEncoding and the
 * encoding inside m_text in step.
 */
#include "text/CTextFileWriter.h"

#include <bit>
#include <cstring>

namespace {

// The encoding of char16_t as it lies in memory.
constexpr TextEncoding kNativeUtf16 = std::endian::native == std::endian::little ? ENC_UTF16LE : ENC_UTF16BE;

}  // namespace

CTextFileWriter::CTextFileWriter() { m_text.SetOutputEncoding(m_nOutputEncoding); }

int CTextFileWriter::OpenTextFile(const WCHAR* path, TextEncoding encoding, int codePage, int writeBOM) {
    // A failed open returns here, before the output encoding changes. The encoding must be set
    // ahead of WriteBOM, because the mark depends on it.
    if (const int result = OpenTextFile(path, codePage)) return result;
    SetOutputEncoding(encoding);
    if (writeBOM == 1) m_text.WriteBOM();
    return 0;
}

int CTextFileWriter::OpenTextFile(const WCHAR* path, int codePage) {
    m_text.SetCodePage(static_cast<unsigned>(codePage));
    return m_text.OpenOutputTextFile(path);
}

int CTextFileWriter::SetTextFile(CFile* file) { return m_text.SetOutputTextFile(file); }

void CTextFileWriter::SetOutputEncoding(TextEncoding encoding) {
    m_nOutputEncoding = encoding;
    m_text.SetOutputEncoding(encoding);
}

void CTextFileWriter::WriteBOM() { m_text.WriteBOM(); }

int CTextFileWriter::WriteSource(const void* bytes, std::size_t length, TextEncoding encoding) {
    // The length is in bytes, so the UTF-16 callers pass twice their unit count: "ab" gives 4.
    m_text.SetTextWithoutBOM(static_cast<const BYTE*>(bytes), static_cast<unsigned>(length), encoding);
    m_text.WriteToFile(m_nOutputEncoding);
    return 0;
}

int CTextFileWriter::WriteUTF16LETextToFile(const WCHAR* text) {
    return WriteSource(text, 2 * static_cast<std::size_t>(lumora::WideLength(text)), kNativeUtf16);
}

int CTextFileWriter::WriteUTF16BETextToFile(const WCHAR* text) {
    // A NUL unit is zero in either byte order, so WideLength finds the end here too.
    return WriteSource(text, 2 * static_cast<std::size_t>(lumora::WideLength(text)), ENC_UTF16BE);
}

int CTextFileWriter::WriteUTF8TextToFile(const char* text) {
    return WriteSource(text, text ? std::strlen(text) : 0, ENC_UTF8);
}

int CTextFileWriter::WriteAsciiTextToFile(const char* text) {
    return WriteSource(text, text ? std::strlen(text) : 0, ENC_ASCII);
}

int CTextFileWriter::CloseTextFile() { return m_text.CloseOutputTextFile(); }
