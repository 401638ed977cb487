#pragma once
// One heading of a Word document that becomes a topic file.

#include "platform/core/CString.h"

#include <memory>
#include <vector>

struct OutlineInfo {
    // The heading paragraph's text, without carriage returns (the worker's
    // analysis also removes line feeds and form feeds).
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
};

// Headings in document order; the array owns them.
using COutlineInfoArray = std::vector<std::unique_ptr<OutlineInfo>>;
