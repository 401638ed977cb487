#pragma once
// One heading of a Word document that becomes a topic file.

#include "platform/core/CString.h"

#include <memory>
#include <vector>

struct OutlineInfo {
    // The heading paragraph's text as a name (lumora::ItemName: breaks and tabs
    // as spaces, no controls, trimmed).
    CString strText;
    // The number that Word shows in front of the heading.
    CString strListNumber;
    // Full path of the topic file; empty until the file is named.
    CString strHtmlFile;
    // Character positions: where the heading starts and where its topic ends (exclusive).
    int nStart = 0;
    int nEnd = 0;
    // 1 to 9.
    int nOutlineLevel = 0;
    // False for a heading without outline numbering, whose file is named after its text.
    bool bOutlineNumbered = true;
};

// Headings in document order; the array owns them.
using COutlineInfoArray = std::vector<std::unique_ptr<OutlineInfo>>;
