#pragma once
// What a job hands back to its caller: the files it wrote and could not
// write, what it warned about on the way, and the first error that stopped
// it or left it incomplete. Texts are the job's own, as it would show them.

#include "platform/core/CString.h"
#include "platform/core/OutputSink.h"

#include <optional>
#include <vector>

namespace lumora {

struct JobReport {
    OutputReport output;
    std::vector<CString> warnings;
    std::optional<CString> error;

    void Warn(CString text) { warnings.push_back(std::move(text)); }
    // Keeps the first error; a later one is a consequence of it or of the same cause.
    void Fail(CString text) {
        if (!error) error = std::move(text);
        else warnings.push_back(std::move(text));
    }
    bool Succeeded() const { return !error && output.Complete(); }
};

}  // namespace lumora
