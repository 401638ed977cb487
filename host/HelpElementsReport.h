#pragma once
// What copying the files of a help into a folder did.

#include "platform/core/CString.h"

#include <vector>

struct HelpElementsReport {
    CString error;  // set when nothing could be copied: the folder cannot be made or opened
    int copied = 0;
    int longNames = 0;              // files whose names the target file system cannot hold (a warning)
    std::vector<CString> leftOut;   // a line for every other file not copied, naming it and why
    std::vector<CString> unwritten; // of those, the files of the target that could not be written

    bool Succeeded() const { return error.IsEmpty() && leftOut.empty(); }
};
