/*
 * Keeps one process-wide table that maps root folders to output sinks and answers, for a file
 * path, which sink takes it and under what relative name. Scoped routes add and remove entries
 * under the exclusive lock, while lookups share it. A JobOutput asks the table first: on a match
 * it borrows that sink and remembers how long its report already was, otherwise it opens a folder
 * sink and registers it for its own life.
 */
#include "platform/core/OutputRoute.h"

#include "platform/core/OutputSink.h"

#include <algorithm>
#include <iterator>
#include <shared_mutex>
#include <vector>

namespace fs = std::filesystem;

namespace lumora {
namespace {

struct Route {
    // The root as given and resolved by name, both absolute without "." parts.
    fs::path given;
    fs::path normal;
    OutputSink* sink;
};

std::shared_mutex g_routesMutex;
std::vector<Route> g_routes;

// Absolute, without empty and "." parts; ".." stays, for the sink to refuse.
fs::path WithoutDots(const fs::path& path) {
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    fs::path out;
    for (const fs::path& part : error ? path : full)
        if (!part.empty() && part != ".") out /= part;
    return out;
}

// `path` below `root`, by whole names; nothing when it lies elsewhere.
std::optional<fs::path> Below(const fs::path& root, const fs::path& path) {
    // With root /out, /out/a/b.txt gives a/b.txt, while /output/x gives nothing because "output"
    // is not "out". The root itself gives an empty path, which is still a match.
    auto p = path.begin();
    for (const fs::path& part : root) {
        if (p == path.end() || *p != part) return std::nullopt;
        ++p;
    }
    fs::path relative;
    for (; p != path.end(); ++p) relative /= *p;
    return relative;
}

std::size_t Depth(const fs::path& path) { return static_cast<std::size_t>(std::distance(path.begin(), path.end())); }

}  // namespace

ScopedOutputRoute::ScopedOutputRoute(OutputSink& sink) : m_sink(sink) {
    std::unique_lock lock(g_routesMutex);
    const fs::path given = WithoutDots(sink.Root());
    g_routes.push_back({given, given.lexically_normal(), &sink});
}

ScopedOutputRoute::~ScopedOutputRoute() {
    std::unique_lock lock(g_routesMutex);
    // Searched from the back, so a sink registered twice loses its newest entry first. A reverse
    // iterator's base() lies one past its element, hence the std::next before erasing.
    const auto it = std::find_if(g_routes.rbegin(), g_routes.rend(), [&](const Route& r) { return r.sink == &m_sink; });
    if (it != g_routes.rend()) g_routes.erase(std::next(it).base());
}

std::optional<OutputRoute> FindOutputRoute(const fs::path& path) {
    std::shared_lock lock(g_routesMutex);
    if (g_routes.empty()) return std::nullopt;
    const fs::path full = WithoutDots(path);
    std::optional<OutputRoute> best;
    std::size_t bestDepth = 0;
    for (const Route& route : g_routes) {
        for (const fs::path* root : {&route.given, &route.normal}) {
            std::optional<fs::path> relative = Below(*root, full);
            // The deeper root wins: /out/job (3 parts with the slash) beats /out (2). At equal
            // depth the route registered later replaces the earlier one.
            if (!relative || (best && Depth(*root) < bestDepth)) continue;
            best = OutputRoute{route.sink, std::move(*relative)};
            bestDepth = Depth(*root);
            break;
        }
    }
    return best;
}

Expected<std::unique_ptr<JobOutput>> JobOutput::Open(const fs::path& folder) {
    std::unique_ptr<JobOutput> job(new JobOutput());
    if (std::optional<OutputRoute> route = FindOutputRoute(folder)) {
        if (Expected<void> made = route->sink->MakeFolder(route->relative); !made) return made.GetError();
        job->m_sink = route->sink;
        job->m_below = std::move(route->relative);
        // Counted after MakeFolder, so the job's own report starts behind everything the shared
        // sink has noted up to here.
        const OutputReport before = job->m_sink->Report();
        job->m_writtenBefore = before.written.size();
        job->m_notWrittenBefore = before.notWritten.size();
        return job;
    }
    Expected<std::unique_ptr<FolderSink>> sink = FolderSink::Open(folder);
    if (!sink) return sink.GetError();
    job->m_ownSink = std::move(*sink);
    job->m_sink = job->m_ownSink.get();
    // The route refers to the sink without owning it. m_route is declared after m_ownSink and so
    // is destroyed first, which takes the route out of the table before its sink goes.
    job->m_route = std::make_unique<ScopedOutputRoute>(*job->m_sink);
    return job;
}

JobOutput::~JobOutput() = default;

OutputReport JobOutput::Report() const {
    OutputReport report = m_sink->Report();
    // Entries are only ever appended, so cutting the old count from the front leaves the later
    // ones: 3 before and 5 now leaves the last 2.
    report.written.erase(report.written.begin(), report.written.begin() + static_cast<std::ptrdiff_t>(m_writtenBefore));
    report.notWritten.erase(report.notWritten.begin(),
                            report.notWritten.begin() + static_cast<std::ptrdiff_t>(m_notWrittenBefore));
    for (fs::path& file : report.written) file = m_sink->Root() / file;
    for (OutputReport::Failure& failure : report.notWritten) failure.file = m_sink->Root() / failure.file;
    return report;
}

}  // namespace lumora
