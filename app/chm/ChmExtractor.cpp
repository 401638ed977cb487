#include "app/chm/ChmExtractor.h"

#include "app/chm/ChmNames.h"
#include "platform/core/CString.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/Thread.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

namespace lumora::chm {
namespace {

// Below this much compressed-section data one decompressor is quickest.
constexpr off_t kBytesPerWorker = 1 << 20;
constexpr unsigned kMaxWorkers = 8;
constexpr unsigned kPartsPerWorker = 8;

struct Job {
    mschmd_file* file;
    std::string relative;  // below the target folder, '/' between its parts
};

using ExtractionReport = CCHMFileRW::ExtractionReport;

constexpr std::uint64_t kMinAllowance = 256ull << 20;
constexpr std::uint64_t kExpansionFactor = 64;
constexpr std::uint64_t kSaturated = 1ull << 63;

// Lines name files by their native bytes, which are kept.
CString Line(const std::string& text) { return FromFileSystemPath(text); }

std::string Megabytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

// libmspack may reach the section's system files lazily, changing the header;
// several decompressors may share it only when all of them were found on opening.
bool SharableAcrossThreads(const mschmd_header& chm) {
    const mschmd_sec_mscompressed& sec = chm.sec1;
    return sec.content && sec.control && sec.rtable && sec.spaninfo;
}

std::string_view FolderOf(std::string_view relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

// The folders that the files go into, each kept open (up to a limit) so that a
// file is made with one call below its folder.
class FolderTable {
public:
    // Makes the folders of the jobs, each once; drops the jobs whose folder
    // cannot be made (a file or a link in the way), with one line for the folder.
    FolderTable(OutputFolder& output, std::vector<Job>& jobs, ExtractionReport& report) : m_root(output.Descriptor()) {
        // Files come folder by folder, mostly: the verdict on the last folder serves its next file.
        std::string_view lastFolder;
        bool lastMade = true;
        std::erase_if(jobs, [&](const Job& job) {
            const std::string_view folder = FolderOf(job.relative);
            if (folder.empty()) return false;
            if (!lastFolder.empty() && folder == lastFolder) return !lastMade;
            auto [it, added] = m_folders.try_emplace(std::string(folder));
            if (added) {
                Expected<UniqueFd> created = output.MakeFolder(it->first);
                if (!created) {
                    it->second.made = false;
                    report.skipped.push_back(Line(created.GetError().message));
                } else if (m_open < kMaxOpenFolders) {
                    it->second.fd = std::move(*created);
                    ++m_open;
                }
            }
            lastFolder = it->first;
            lastMade = it->second.made;
            return !lastMade;
        });
    }

    // The open folder that holds the job's file, or -1 when it was not kept open.
    int FolderFor(const Job& job) const {
        const std::string_view folder = FolderOf(job.relative);
        if (folder.empty()) return m_root;
        const auto found = m_folders.find(std::string(folder));
        return found == m_folders.end() ? -1 : found->second.fd.Get();
    }

private:
    // Well below the usual limit of 1024 descriptors a process.
    static constexpr std::size_t kMaxOpenFolders = 256;

    struct Entry {
        bool made = true;
        UniqueFd fd;
    };
    int m_root;
    std::unordered_map<std::string, Entry> m_folders;
    std::size_t m_open = 0;
};

// The name of the job's file in its folder.
std::string NameOf(const Job& job) {
    const std::size_t slash = job.relative.rfind('/');
    return slash == std::string::npos ? job.relative : job.relative.substr(slash + 1);
}

Expected<UniqueFd> CreateJobFile(OutputFolder& output, const FolderTable& folders, const Job& job) {
    const int folder = folders.FolderFor(job);
    return folder < 0 ? output.CreateFile(job.relative) : output.CreateFileIn(folder, NameOf(job), job.relative);
}

Expected<void> WriteJobFile(OutputFolder& output, const FolderTable& folders, const Job& job, std::string_view bytes) {
    const int folder = folders.FolderFor(job);
    return folder < 0 ? output.WriteFile(job.relative, bytes) : output.WriteFileIn(folder, NameOf(job), job.relative, bytes);
}

// Removes what a failed extraction left of the job's file: no half file stays under its name.
void RemoveJobFile(OutputFolder& output, const FolderTable& folders, const Job& job) {
    int folder = folders.FolderFor(job);
    UniqueFd opened;
    if (folder < 0) {
        Expected<UniqueFd> made = output.MakeFolder(std::string(FolderOf(job.relative)));
        if (!made) return;
        opened = std::move(*made);
        folder = opened.Get();
    }
    ::unlinkat(folder, NameOf(job).c_str(), 0);
}

// Decompresses a wanted file into memory, writes it and hands its bytes over;
// the message of a failure, or empty.
std::string ExtractWanted(Decompressor& decompressor, const mschmd_header& chm, OutputFolder& output,
                          const FolderTable& folders, const Job& job, const WantedFiles& wanted, std::size_t index,
                          std::uint64_t allowance) {
    MemorySink sink;
    const bool read = ExtractToMemory(decompressor, chm, *job.file, sink, allowance);
    const std::unique_ptr<char, decltype(&std::free)> owned(sink.data, &std::free);
    if (!read) {
        wanted.onBytes(index, nullptr, -1);
        return std::string("cannot extract ") + job.file->filename;
    }
    const std::string_view bytes(sink.data ? sink.data : "", sink.size);
    const Expected<void> written = WriteJobFile(output, folders, job, bytes);
    wanted.onBytes(index, bytes.data(), static_cast<long long>(bytes.size()));
    return written ? std::string() : written.GetError().message;
}

// Extracts the jobs in order; returns the messages of those that failed.
std::vector<std::string> RunJobs(Decompressor& decompressor, const mschmd_header& chm, OutputFolder& output,
                                 const FolderTable& folders, std::span<const Job> jobs, const WantedFiles* wanted,
                                 std::uint64_t allowance) {
    std::vector<std::string> failures;
    mschm_decompressor* chmd = decompressor.chmd;
    if (!chmd) return {"the decompressor could not be created"};
    for (const Job& job : jobs) {
        if (wanted) {
            if (const auto it = wanted->indexOf.find(job.file); it != wanted->indexOf.end()) {
                if (std::string failure =
                        ExtractWanted(decompressor, chm, output, folders, job, *wanted, it->second, allowance);
                    !failure.empty())
                    failures.push_back(std::move(failure));
                continue;
            }
        }
        Expected<UniqueFd> target = CreateJobFile(output, folders, job);
        if (!target) {
            failures.push_back(target.GetError().message);
            continue;
        }
        SetLastError(0);
        decompressor.system.SetOutputDescriptor(target->Get());
        const int error = chmd->extract(chmd, job.file, MspackSystem::DescriptorTarget());
        decompressor.system.SetOutputDescriptor(-1);
        const std::filesystem::path shown = output.Root() / job.relative;
        const DWORD writeError = GetLastError();
        const Expected<void> closed = target->Close(shown);
        if (error != MSPACK_ERR_OK || !closed) RemoveJobFile(output, folders, job);
        if (error == MSPACK_ERR_WRITE && writeError != 0)
            failures.push_back(ErrorFromErrno(static_cast<int>(writeError), "cannot write " + shown.string()).message);
        else if (error != MSPACK_ERR_OK)
            failures.push_back(std::string("cannot extract ") + job.file->filename + ": " + MspackErrorText(error));
        else if (!closed)
            failures.push_back(closed.GetError().message);
    }
    return failures;
}

// A file's share of the work besides its bytes: making, writing and closing
// it, and handing a page over, cost about as much as this many bytes.
constexpr std::uint64_t kCostPerFile = 16 << 10;

std::uint64_t CostOf(const Job& job) { return static_cast<std::uint64_t>(job.file->length) + kCostPerFile; }

// The work of one of `parts` equal parts of the jobs.
std::uint64_t ShareOf(std::span<const Job> jobs, unsigned parts) {
    std::uint64_t total = 0;
    for (const Job& job : jobs) total += CostOf(job);
    return std::max<std::uint64_t>(total / std::max(parts, 1u), 1);
}

// Cuts the compressed files (after the uncompressed ones, which stay with the
// first part) into parts of about `share` of work each: bytes, and files. A
// file worth a share or more (a large index) is a part of its own.
std::vector<std::span<const Job>> Partition(std::span<const Job> jobs, std::uint64_t share) {
    const auto firstCompressed = std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.file->section->id != 0; });
    if (firstCompressed == jobs.end()) return {jobs};
    std::vector<std::span<const Job>> result;
    auto start = jobs.begin();
    std::uint64_t done = 0;  // in the part since `start`
    const auto cut = [&](auto at) {
        if (at > start) result.emplace_back(start, at);
        start = at;
        done = 0;
    };
    for (auto it = jobs.begin(); it != jobs.end(); ++it) {
        if (it < firstCompressed) {
            done += CostOf(*it);
            continue;
        }
        if (CostOf(*it) >= share) {
            cut(it);
            cut(it + 1);
            continue;
        }
        if (done >= share) cut(it);
        done += CostOf(*it);
    }
    cut(jobs.end());
    return result;
}

// The order in which the threads take the parts: those of one large file
// first, so that their long decompression runs beside the other parts rather
// than after them; the others in their order, which is the order of the pages.
std::vector<std::size_t> TakingOrder(std::span<const std::span<const Job>> parts, std::uint64_t share) {
    std::vector<std::size_t> order(parts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_partition(order.begin(), order.end(), [&](std::size_t i) {
        return parts.size() > 1 && parts[i].size() == 1 && CostOf(parts[i].front()) >= share;
    });
    return order;
}

// Hands the parts out in the taking order, but passes over, within a few
// parts ahead, one whose folder another thread is writing into: the file
// system makes the files of one folder one at a time, so threads in different
// folders do not queue on one another.
class PartQueue {
public:
    PartQueue(std::span<const std::span<const Job>> parts, std::vector<std::size_t> order, unsigned threads)
        : m_order(std::move(order)), m_taken(m_order.size(), false), m_window(2 * std::max(threads, 1u)) {
        m_folderOf.reserve(parts.size());
        for (const std::span<const Job> part : parts)
            m_folderOf.push_back(part.empty() ? std::string_view() : FolderOf(part.front().relative));
    }

    // The next part to run, or nothing when all were handed out.
    std::optional<std::size_t> Take() {
        std::lock_guard lock(m_mutex);
        while (m_first < m_order.size() && m_taken[m_first]) ++m_first;
        if (m_first == m_order.size()) return std::nullopt;
        std::size_t chosen = m_first;
        for (std::size_t at = m_first, seen = 0; at < m_order.size() && seen < m_window; ++at) {
            if (m_taken[at]) continue;
            ++seen;
            if (!m_writing.contains(m_folderOf[m_order[at]])) {
                chosen = at;
                break;
            }
        }
        m_taken[chosen] = true;
        const std::size_t part = m_order[chosen];
        ++m_writing[m_folderOf[part]];
        return part;
    }

    void Done(std::size_t part) {
        std::lock_guard lock(m_mutex);
        const auto it = m_writing.find(m_folderOf[part]);
        if (--it->second == 0) m_writing.erase(it);
    }

private:
    const std::vector<std::size_t> m_order;
    std::vector<std::string_view> m_folderOf;  // of each part's first file
    std::mutex m_mutex;
    std::vector<bool> m_taken;  // by position in m_order
    std::size_t m_first = 0;    // no position before it is left
    const std::size_t m_window;
    std::unordered_map<std::string_view, unsigned> m_writing;  // folders, by the threads in them
};

unsigned WorkersFor(const mschmd_header& chm, std::span<const Job> jobs) {
    if (jobs.empty() || !SharableAcrossThreads(chm)) return 1;
    const off_t compressed = chm.sec1.content ? chm.sec1.content->length : 0;
    const unsigned wanted = static_cast<unsigned>(std::clamp<off_t>(compressed / kBytesPerWorker, 1, kMaxWorkers));
    return std::max(1u, std::min({wanted, WorkerThreadCount(), kMaxWorkers}));
}

}  // namespace

Decompressor::Decompressor() : chmd(mspack_create_chm_decompressor(system.Get())) {}

Decompressor::~Decompressor() {
    if (chmd) mspack_destroy_chm_decompressor(chmd);
}

void SortForExtraction(std::vector<mschmd_file*>& files) {
    std::stable_sort(files.begin(), files.end(), [](const mschmd_file* a, const mschmd_file* b) {
        return std::tuple(a->section->id, a->offset) < std::tuple(b->section->id, b->offset);
    });
}

bool HasSoundExtents(const mschmd_header& chm) {
    return chm.length >= 0 && chm.sec0.offset >= 0 && chm.sec0.offset <= chm.length;
}

bool IsExtractable(const mschmd_header& chm, const mschmd_file& file) {
    if (!HasSoundExtents(chm) || !file.section || file.offset < 0 || file.length < 0) return false;
    if (file.section->id != 0) return true;  // the decompressor checks its own stream
    const off_t room = chm.length - chm.sec0.offset;
    return file.offset <= room && file.length <= room - file.offset;
}

std::uint64_t ExpansionAllowance(std::uint64_t inputBytes) {
    return std::max(kMinAllowance, inputBytes > UINT64_MAX / kExpansionFactor ? UINT64_MAX : inputBytes * kExpansionFactor);
}

bool ExtractToMemory(Decompressor& decompressor, const mschmd_header& chm, const mschmd_file& file, MemorySink& sink,
                     std::uint64_t allowance) {
    if (!IsExtractable(chm, file) || static_cast<std::uint64_t>(file.length) > allowance) return false;
    // Reserve what the entry declares, within reason; the sink grows if it must.
    constexpr off_t kMaxReserve = 64 << 20;
    if (!sink.Reserve(static_cast<std::size_t>(std::min(file.length, kMaxReserve)))) return false;
    decompressor.system.SetMemorySink(&sink);
    const int error = decompressor.chmd->extract(decompressor.chmd, const_cast<mschmd_file*>(&file), MspackSystem::MemoryTarget());
    decompressor.system.SetMemorySink(nullptr);
    return error == MSPACK_ERR_OK && !sink.failed && static_cast<off_t>(sink.size) == file.length;
}

ExtractionReport ExtractAll(const mschmd_header& chm, std::span<mschmd_file* const> files, const std::filesystem::path& folder,
                            std::uint64_t allowance, std::span<const std::filesystem::path> inputs, const WantedFiles* wanted) {
    ExtractionReport report;
    if (folder.empty()) {  // the names would be taken from the root of the file system
        report.failure = u"no target folder was given";
        return report;
    }
    std::vector<Job> jobs;
    jobs.reserve(files.size());
    // The names of the jobs, which stay in place while they are checked: room for all of them is reserved.
    std::unordered_set<std::string_view> names;
    names.reserve(files.size());
    std::uint64_t total = 0;
    const auto skip = [&](const mschmd_file* file, const char* reason) {
        report.skipped.push_back(Line(std::string("skipped \"") + file->filename + "\": " + reason));
    };
    for (mschmd_file* file : files) {
        std::optional<std::string> relative = SafeRelativePath(file->filename);
        if (!relative) {
            skip(file, "the name leads outside the target folder");
        } else if (!IsExtractable(chm, *file)) {
            skip(file, "its stored extent lies outside the file");
        } else if (jobs.push_back({file, std::move(*relative)}); !names.insert(jobs.back().relative).second) {
            jobs.pop_back();
            skip(file, "another stored file has the same name");  // one writer per file, also across threads
        } else {
            total = std::min(total + static_cast<std::uint64_t>(file->length), kSaturated);  // no wrap: lengths are below 2^63
        }
    }
    if (total > allowance) {
        report.skipped.clear();  // the one failure says it all
        report.failure = Line("its files would expand to " + Megabytes(total) + ", more than the " + Megabytes(allowance) +
                              " allowed for its size; the file is damaged or made to fill the disk");
        return report;
    }
    Expected<OutputFolder> output = OutputFolder::Open(folder);
    if (!output) {
        report.skipped.clear();
        report.failure = Line(output.GetError().message);
        return report;
    }
    for (const std::filesystem::path& input : inputs) output->Protect(input);
    const FolderTable folders(*output, jobs, report);

    // Many more parts than threads, taken in order as threads come free (a
    // large file's first, and one in a folder no other thread writes into):
    // the files are written (and handed over) roughly in their order, and no
    // thread is left with a long tail.
    const unsigned threads = WorkersFor(chm, jobs);
    const std::uint64_t share = ShareOf(jobs, threads * kPartsPerWorker);
    const std::vector<std::span<const Job>> parts =
        threads == 1 ? std::vector<std::span<const Job>>{jobs} : Partition(jobs, share);
    PartQueue queue(parts, TakingOrder(parts, share), threads);
    std::vector<std::vector<std::string>> failures(parts.size());
    ForEachIndexOnThreads(threads, threads, [&](std::size_t) {
        while (const std::optional<std::size_t> i = queue.Take()) {
            // A fresh one starts at the reset point before the part; one that went on
            // from an earlier part would decompress everything in between.
            Decompressor decompressor;
            failures[*i] = RunJobs(decompressor, chm, *output, folders, parts[*i], wanted, allowance);
            queue.Done(*i);
        }
    });
    for (const auto& list : failures)
        for (const std::string& failure : list) report.skipped.push_back(Line(failure));
    return report;
}

}  // namespace lumora::chm
