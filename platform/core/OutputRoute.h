#pragma once
// Routes the writes that name files by path (CFile, the text file writer, file
// copies, resource extraction, atomic saves) into a job's output sink: while a
// ScopedOutputRoute lives, a file below the sink's root is written through the
// sink, so the job's own links and ".." rules and its report hold for every
// file, and a test's in-memory sink receives them. Paths outside every route
// are written as before.

#include "platform/core/Expected.h"
#include "platform/core/OutputSink.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace lumora {

class ScopedOutputRoute {
public:
    explicit ScopedOutputRoute(OutputSink& sink);
    ~ScopedOutputRoute();
    ScopedOutputRoute(const ScopedOutputRoute&) = delete;
    ScopedOutputRoute& operator=(const ScopedOutputRoute&) = delete;

private:
    OutputSink& m_sink;
};

struct OutputRoute {
    OutputSink* sink;
    std::filesystem::path relative;  // below the sink's root; empty for the root itself
};

// The route that takes `path` (made absolute and normalised by name), the
// innermost when routes nest; nothing when none does.
std::optional<OutputRoute> FindOutputRoute(const std::filesystem::path& path);

// The output of one job into a folder, for the job's life: a folder sink of
// its own with its route, or, when a route takes the folder already (the job
// runs inside its caller's), the caller's sink.
class JobOutput {
public:
    // Opens (and creates) the folder; an error when it cannot be made or
    // reached without following a link from the caller's folder.
    static Expected<std::unique_ptr<JobOutput>> Open(const std::filesystem::path& folder);
    ~JobOutput();
    JobOutput(const JobOutput&) = delete;
    JobOutput& operator=(const JobOutput&) = delete;

    OutputSink& Sink() const { return *m_sink; }
    // `folder`'s path below the sink's root ("" for the root itself).
    const std::filesystem::path& Below() const { return m_below; }
    // What the sink noted since this output was opened (the job's own files
    // when it shares its caller's sink), each file by its path under the
    // sink's root.
    OutputReport Report() const;

private:
    JobOutput() = default;
    std::size_t m_writtenBefore = 0;
    std::size_t m_notWrittenBefore = 0;
    std::unique_ptr<OutputSink> m_ownSink;
    std::unique_ptr<ScopedOutputRoute> m_route;
    OutputSink* m_sink = nullptr;
    std::filesystem::path m_below;
};

}  // namespace lumora
