#pragma once
// Routes the writes that name files by path (CFile, the text file writer, file
// copies, resource extraction, atomic saves) into a job's output sink: while a
// ScopedOutputRoute lives, a file below the sink's root is written through the
// sink, so the job's own links and ".." rules and its report hold for every
// file, and a test's in-memory sink receives them. Paths outside every route
// are written as before.

#include <filesystem>
#include <optional>

namespace lumora {

class OutputSink;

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

}  // namespace lumora
