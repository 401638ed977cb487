/*
 * Supplies CTextBase with a caller's byte block as one single piece, so the base class never has
 * to fetch more. Setting a text also rewinds it, ready for reading.
 */
#include "text/CText.h"

void CText::SetTextWithBOM(const BYTE* data, unsigned length) {
    const TextEncoding encoding = lumora::DetectByteOrderMark({data, data ? length : 0u});
    SetTextWithoutBOM(data, length, encoding);
    m_nTextOffset = lumora::ByteOrderMarkLength(encoding);
    m_pTextStart = m_pData + m_nTextOffset;
    m_nTextLength = static_cast<int>(m_nDataLength) - m_nTextOffset;
    ResetReadPointer();
}

void CText::SetTextWithoutBOM(const BYTE* data, unsigned length, TextEncoding encoding) {
    m_pData = data;
    m_nDataLength = data ? length : 0;
    m_nTextEncoding = encoding;
    m_nTextOffset = 0;
    m_pTextStart = m_pData;
    m_nTextLength = static_cast<int>(m_nDataLength);
    ResetReadPointer();
}

void CText::ResetReadPointer() {
    // StartReading clears both block pointers, so it has to run before they are set here.
    StartReading();
    m_pNextByte = m_pTextStart;
    m_pBlockEnd = m_pTextStart ? m_pTextStart + m_nTextLength : nullptr;
}

std::int64_t CText::GuessCharacterCount() {
    // One byte per character is the upper limit for UTF-8, so the guess may be too high.
    const bool byteUnits = m_nTextEncoding == ENC_ASCII || m_nTextEncoding == ENC_UTF8;
    return byteUnits ? m_nDataLength : m_nDataLength / 2;
}
