#pragma once
// The application's texts: the English string table (en.txt, built into the
// library) and its publisher, which writes the texts into the shared block
// that CStringHelper::GetStringFromSM reads.

#include "platform/core/CString.h"
#include "text/CSMemory.h"

#include <memory>
#include <string_view>
#include <vector>

namespace lumora::lang {

// Entry numbers above this are refused by ParseTexts.
inline constexpr unsigned kMaxEntry = 9999;

// Parses the text form of en.txt into texts (index = entry number, entries
// not given are empty). False, with "line N: ..." in error, for a malformed
// line, a number given twice or above kMaxEntry, or a text too long for an entry.
bool ParseTexts(std::string_view utf8, std::vector<CString>& texts, CString* error = nullptr);

// The English texts built into the library; entries 708 and 709 are empty.
const std::vector<CString>& EnglishTexts();

// The block's entries for texts, in entry order: entry n is named by its
// number, plain when every unit fits in a byte and encoded otherwise.
std::vector<tagSMEntry> BlockEntries(const std::vector<CString>& texts);

// Owns a shared block with the texts in it for as long as it lives.
class CStringTablePublisher {
public:
    CStringTablePublisher(const CString& name, const std::vector<CString>& texts);
    BOOL IsPublished() const { return m_bPublished; }
    DWORD GetLastError() const { return m_dwLastError; }

private:
    std::unique_ptr<CSMemory> m_pMemory;
    BOOL m_bPublished = FALSE;
    DWORD m_dwLastError = 0;
};

// The application's start-up: publishes the English texts, with entry 708
// set to appFolder and 709 to mainLine, under a block name of this process,
// and reads them into CStringHelper's table. Only the first call in a process
// does this; every call answers whether the table holds the texts.
bool LoadApplicationTexts(const CString& appFolder, const CString& mainLine);

}  // namespace lumora::lang
