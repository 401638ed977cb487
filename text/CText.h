#pragma once
// CText: a text object whose source is a block of bytes in memory. The bytes
// are the caller's: neither owned nor copied, so they must outlive the reading.

#include "text/CTextBase.h"

class CText : public CTextBase {
public:
    CText() = default;

    // The encoding comes from the byte-order mark, and reading starts behind it.
    void SetTextWithBOM(const BYTE* data, unsigned length);
    // The whole block is text in the given encoding.
    void SetTextWithoutBOM(const BYTE* data, unsigned length, TextEncoding encoding);

    void ResetReadPointer() override;

protected:
    bool FillBlock() override { return false; }  // the whole text is one block
    bool HoldsWholeText() const override { return true; }

private:
    std::int64_t GuessCharacterCount() override;

    const BYTE* m_pData = nullptr;
    DWORD m_nDataLength = 0;  // byte-order mark included
    const BYTE* m_pTextStart = nullptr;
    DWORD m_nTextLength = 0;
};
