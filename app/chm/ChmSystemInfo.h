#pragma once
// The compiler's record of a compiled-help project: the #SYSTEM file.

#include "platform/core/WinTypes.h"

#include <string>
#include <string_view>

namespace lumora::chm {

struct ChmSystemInfo {
    // File names and texts as stored: bytes in the language's code page, or
    // UTF-8 (see DecodeStoredText).
    std::string contentsFile;  // the .hhc, e.g. "Table of Contents.hhc"
    std::string indexFile;     // the .hhk
    std::string defaultTopic;
    std::string title;
    DWORD languageId = 0;      // Windows LCID, 0 when not recorded
};

// Reads the records of a #SYSTEM file; damaged records end the reading.
ChmSystemInfo ParseSystemFile(std::string_view bytes);

// The code page of the file's stored names and texts: its language's, else
// (no language recorded) the ANSI code page.
unsigned TextCodePage(const ChmSystemInfo& info);

// A stored name or text as text. Microsoft's compiler writes the language's
// code page; chmcmd keeps the project file's bytes, which are UTF-8 on the
// systems it mostly runs on. Valid UTF-8 with a non-ASCII character is read
// as UTF-8, as the sitemaps are.
std::u16string DecodeStoredText(std::string_view bytes, unsigned codePage);

}  // namespace lumora::chm
