#pragma once
// The compiler's record of a compiled-help project: the #SYSTEM file.

#include "platform/core/WinTypes.h"

#include <string>
#include <string_view>

namespace lumora::chm {

struct ChmSystemInfo {
    // File names and texts as stored: bytes in the language's code page.
    std::string contentsFile;  // the .hhc, e.g. "Table of Contents.hhc"
    std::string indexFile;     // the .hhk
    std::string defaultTopic;
    std::string title;
    DWORD languageId = 0;      // Windows LCID, 0 when not recorded
};

// Reads the records of a #SYSTEM file; damaged records end the reading.
ChmSystemInfo ParseSystemFile(std::string_view bytes);

// The ANSI code page of a Windows language (LCID); 1252 for languages it does not know.
unsigned AnsiCodePageOfLanguage(DWORD languageId);

}  // namespace lumora::chm
