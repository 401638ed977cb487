/*
 * Implements the way output files are created, written and committed, once for a folder on disk
 * and once in memory. The public calls of OutputFile and OutputSink wrap virtual Do... steps and
 * record the outcome, so a concrete sink only does the storage work and returns its error. A file
 * holds a reference to its sink, reports success only from Commit, and must not outlive the sink.
 * The report has a mutex of its own, apart from the one guarding the memory sink's contents.
 */
#include "platform/core/OutputSink.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lumora {
namespace {

constexpr std::size_t kCopyBlock = 1 << 16;

Error FullDisk(const fs::path& shown) { return ErrorFromErrno(ENOSPC, "cannot write " + shown.native()); }

// A file of a folder on disk, through OutputFolder's pending file.
class FolderFile : public OutputFile {
public:
    FolderFile(OutputSink& sink, fs::path relative, PendingFile file)
        : OutputFile(sink, std::move(relative)), m_file(std::move(file)) {}

protected:
    Expected<void> DoWrite(std::string_view bytes) override { return m_file.Write(bytes); }
    Expected<void> DoCommit() override { return m_file.Commit(); }

private:
    PendingFile m_file;
};

}  // namespace

// ---- OutputFile ----

Expected<void> OutputFile::Write(std::string_view bytes) {
    // Refused without a new note: the first failure is already in the report, so a caller that
    // goes on writing does not add an entry per block. A finished Commit sets the same flag, so a
    // second Commit or a later Write also ends here with EIO.
    if (m_failed) return Error{EIO, "cannot write " + (m_sink.Root() / m_relative).native() + ": an earlier write failed"};
    Expected<void> written = DoWrite(bytes);
    if (!written) {
        m_failed = true;
        m_sink.NoteFailure(m_relative, written.GetError());
    }
    return written;
}

Expected<void> OutputFile::Commit() {
    if (m_failed) return Error{EIO, "cannot write " + (m_sink.Root() / m_relative).native() + ": an earlier write failed"};
    Expected<void> committed = DoCommit();
    m_failed = true;  // nothing more to write either way
    if (committed) m_sink.NoteWritten(m_relative);
    else m_sink.NoteFailure(m_relative, committed.GetError());
    return committed;
}

// ---- OutputSink ----

Expected<std::unique_ptr<OutputFile>> OutputSink::CreateFile(const fs::path& relative) {
    Expected<std::unique_ptr<OutputFile>> file = DoCreateFile(relative);
    if (!file) NoteFailure(relative, file.GetError());
    return file;
}

Expected<void> OutputSink::MakeFolder(const fs::path& relative) {
    // The root exists already as far as the sink is concerned, so nothing is made and nothing can
    // be noted as failed.
    if (relative.empty() || relative == ".") return {};
    Expected<void> made = DoMakeFolder(relative);
    if (!made) NoteFailure(relative, made.GetError());
    return made;
}

Expected<void> OutputSink::WriteFile(const fs::path& relative, std::string_view bytes) {
    // CreateFile, Write and Commit each note their own failure, so the errors are only passed on
    // here; noting them again would list the file twice.
    Expected<std::unique_ptr<OutputFile>> file = CreateFile(relative);
    if (!file) return file.GetError();
    if (Expected<void> written = (*file)->Write(bytes); !written) return written;
    return (*file)->Commit();
}

Expected<void> OutputSink::CopyFile(const fs::path& source, const fs::path& relative) {
    // The source is opened before the output is begun, so an unreadable source creates no file or
    // folder in the sink. The failure is noted under the output's name, which is the one the job's
    // report is about.
    Expected<UniqueFd> input = OpenRegularFile(source);
    if (!input) {
        NoteFailure(relative, input.GetError());
        return input.GetError();
    }
    Expected<std::unique_ptr<OutputFile>> file = CreateFile(relative);
    if (!file) return file.GetError();
    std::string block(kCopyBlock, '\0');
    for (;;) {
        const ssize_t n = ::read(input->Get(), block.data(), block.size());
        // An interrupted read has delivered nothing, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const Error error = ErrorFromErrno(errno, "cannot read " + source.native());
            // The output file knows nothing of a failed read, so the sink has to be told here.
            NoteFailure(relative, error);
            return error;  // the file is dropped uncommitted
        }
        // End of input. An empty source gets here on the first read, without any Write, and the
        // Commit below still makes an empty file.
        if (n == 0) break;
        if (Expected<void> written = (*file)->Write(std::string_view(block.data(), static_cast<std::size_t>(n))); !written)
            return written;
    }
    return (*file)->Commit();
}

OutputReport OutputSink::Report() const {
    std::lock_guard lock(m_reportMutex);
    return m_report;
}

void OutputSink::NoteWritten(const fs::path& relative) {
    std::lock_guard lock(m_reportMutex);
    m_report.written.push_back(relative);
}

void OutputSink::NoteFailure(const fs::path& relative, Error error) {
    std::lock_guard lock(m_reportMutex);
    m_report.notWritten.push_back({relative, std::move(error)});
}

// ---- FolderSink ----

Expected<std::unique_ptr<FolderSink>> FolderSink::Open(const fs::path& root) {
    Expected<OutputFolder> folder = OutputFolder::Open(root);
    if (!folder) return folder.GetError();
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<FolderSink>(new FolderSink(std::move(*folder)));
}

Expected<std::unique_ptr<OutputFile>> FolderSink::DoCreateFile(const fs::path& relative) {
    Expected<PendingFile> file = m_folder.BeginFile(relative);
    if (!file) return file.GetError();
    return std::unique_ptr<OutputFile>(std::make_unique<FolderFile>(*this, relative, std::move(*file)));
}

Expected<OutputFolder> FolderSink::OpenFolder(const fs::path& relative) {
    if (relative.empty() || relative == ".") return OutputFolder::Below(m_folder, {});
    Expected<OutputFolder> folder = OutputFolder::Below(m_folder, relative);
    // Callers reach OpenFolder directly, with no noting wrapper around it as CreateFile has, so
    // each override records its own failure.
    if (!folder) NoteFailure(relative, folder.GetError());
    return folder;
}

Expected<void> FolderSink::DoMakeFolder(const fs::path& relative) {
    // Only success or failure matters here; the descriptor is not kept beyond this call.
    Expected<UniqueFd> folder = m_folder.MakeFolder(relative);
    if (!folder) return folder.GetError();
    return {};
}

// ---- MemoryOutputSink ----

class MemoryOutputSink::File : public OutputFile {
public:
    // The base class keeps its sink reference private and typed as OutputSink, so a second one
    // gives access to the memory sink's own members.
    File(MemoryOutputSink& sink, fs::path relative) : OutputFile(sink, std::move(relative)), m_sink(sink) {}

protected:
    Expected<void> DoWrite(std::string_view bytes) override {
        // The lock is held only for the check, because Take locks the same non-recursive mutex.
        // The predicate runs under that lock, so it must not call back into Files, Folders,
        // FailWhen or SetCapacity, which would deadlock.
        const bool fails = [&] {
            std::lock_guard lock(m_sink.m_mutex);
            return m_sink.m_fails && m_sink.m_fails(Relative());
        }();
        if (fails || !m_sink.Take(bytes.size())) return FullDisk(m_sink.Root() / Relative());
        m_bytes.append(bytes);
        return {};
    }
    Expected<void> DoCommit() override {
        std::lock_guard lock(m_sink.m_mutex);
        // The bytes become visible in Files only now, replacing an earlier commit under the same
        // name. A file dropped before this leaves the map untouched.
        m_sink.m_files[Relative().generic_string()] = std::move(m_bytes);
        return {};
    }

private:
    MemoryOutputSink& m_sink;
    std::string m_bytes;
};

std::map<std::string, std::string> MemoryOutputSink::Files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}

std::vector<std::string> MemoryOutputSink::Folders() const {
    std::lock_guard lock(m_mutex);
    return m_folders;
}

void MemoryOutputSink::FailWhen(std::function<bool(const fs::path&)> fails) {
    std::lock_guard lock(m_mutex);
    m_fails = std::move(fails);
}

void MemoryOutputSink::SetCapacity(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_capacity = bytes;
}

bool MemoryOutputSink::Take(std::size_t count) {
    std::lock_guard lock(m_mutex);
    // A write is taken whole or not at all, and a refused one uses nothing up: with capacity 10
    // and 8 used, 3 bytes fail (11 > 10), but another file can still write 2. Bytes count when
    // written, so a file dropped uncommitted does not give its share back. Without a capacity
    // there is no limit.
    if (m_capacity && m_used + count > *m_capacity) return false;
    m_used += count;
    return true;
}

Expected<std::unique_ptr<OutputFile>> MemoryOutputSink::DoCreateFile(const fs::path& relative) {
    // The path is checked before a File exists, so a refused one leaves no trace but the failure
    // noted by CreateFile.
    if (Expected<void> inside = CheckOutputPath(relative, m_root); !inside) return inside.GetError();
    return std::unique_ptr<OutputFile>(std::make_unique<File>(*this, relative));
}

Expected<OutputFolder> MemoryOutputSink::OpenFolder(const fs::path& relative) {
    Error error{ENOTSUP, "cannot write below " + (m_root / relative).native() + ": the output is kept in memory"};
    NoteFailure(relative, error);
    return error;
}

Expected<void> MemoryOutputSink::DoMakeFolder(const fs::path& relative) {
    if (Expected<void> inside = CheckOutputPath(relative, m_root); !inside) return inside;
    std::lock_guard lock(m_mutex);
    // Lists the folders asked for by MakeFolder, in order and with repeats; the parents of created
    // files are not added.
    m_folders.push_back(relative.generic_string());
    return {};
}

}  // namespace lumora
