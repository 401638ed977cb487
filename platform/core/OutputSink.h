#pragma once
// Where a job's output goes. Every file is made below the sink's root, by a
// path relative to it: created, written and committed, or left out whole.
// The sink keeps the job's report of what it wrote and what it could not.
//
//     FolderSink        a folder on disk (OutputFolder: links and ".." refused at the write)
//     MemoryOutputSink  files kept in memory, with failures on demand (tests)

#include "platform/core/Expected.h"
#include "platform/core/FileIO.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

class OutputSink;

// What a job wrote and what it could not, in the order it happened.
struct OutputReport {
    struct Failure {
        std::filesystem::path file;  // below the sink's root
        Error error;
    };
    std::vector<std::filesystem::path> written;
    std::vector<Failure> notWritten;
    bool Complete() const { return notWritten.empty(); }
};

// A file being written through a sink. Nothing stands under its name before
// Commit; a file that is dropped uncommitted leaves nothing (and an older
// file of that name whole). The first failure of Write or Commit is the
// file's and goes into the sink's report.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Expected<void> Write(std::string_view bytes);
    Expected<void> Commit();
    const std::filesystem::path& Relative() const { return m_relative; }

protected:
    OutputFile(OutputSink& sink, std::filesystem::path relative) : m_sink(sink), m_relative(std::move(relative)) {}
    virtual Expected<void> DoWrite(std::string_view bytes) = 0;
    virtual Expected<void> DoCommit() = 0;

private:
    OutputSink& m_sink;
    std::filesystem::path m_relative;
    bool m_failed = false;
};

class OutputSink {
public:
    virtual ~OutputSink() = default;

    // The folder the relative paths start from: where the files appear to be.
    virtual const std::filesystem::path& Root() const = 0;

    // A new file at `relative` (no "..", not absolute), its folders made as needed.
    Expected<std::unique_ptr<OutputFile>> CreateFile(const std::filesystem::path& relative);
    // The folder at `relative`, with its parents.
    Expected<void> MakeFolder(const std::filesystem::path& relative);
    // A whole file at once, committed or left out.
    Expected<void> WriteFile(const std::filesystem::path& relative, std::string_view bytes);
    // A copy of the regular file `source` (read through links: the caller chose it).
    Expected<void> CopyFile(const std::filesystem::path& source, const std::filesystem::path& relative);
    // The folder at `relative` as an OutputFolder of its own, for writers
    // that make many files with it; reached without following links.
    virtual Expected<OutputFolder> OpenFolder(const std::filesystem::path& relative) = 0;

    // The report so far; safe from any thread.
    OutputReport Report() const;
    // Notes a file of the job that could not be made, for a failure found
    // outside the sink (a file left out before it was written).
    void NoteFailure(const std::filesystem::path& relative, Error error);

protected:
    virtual Expected<std::unique_ptr<OutputFile>> DoCreateFile(const std::filesystem::path& relative) = 0;
    virtual Expected<void> DoMakeFolder(const std::filesystem::path& relative) = 0;

private:
    friend class OutputFile;
    void NoteWritten(const std::filesystem::path& relative);

    mutable std::mutex m_reportMutex;
    OutputReport m_report;
};

// The sink of a folder on disk: files are made one name at a time below it,
// a symbolic link or ".." in the way is refused, never followed.
class FolderSink : public OutputSink {
public:
    // Opens (and creates) the folder.
    static Expected<std::unique_ptr<FolderSink>> Open(const std::filesystem::path& root);

    const std::filesystem::path& Root() const override { return m_folder.Root(); }
    Expected<OutputFolder> OpenFolder(const std::filesystem::path& relative) override;

protected:
    Expected<std::unique_ptr<OutputFile>> DoCreateFile(const std::filesystem::path& relative) override;
    Expected<void> DoMakeFolder(const std::filesystem::path& relative) override;

private:
    explicit FolderSink(OutputFolder folder) : m_folder(std::move(folder)) {}
    OutputFolder m_folder;
};

// Files kept in memory by relative path, for tests: a failure can be asked
// for by file (FailWhen) or as a full disk (SetCapacity).
class MemoryOutputSink : public OutputSink {
public:
    explicit MemoryOutputSink(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& Root() const override { return m_root; }
    // Refused: the files of an OutputFolder go to the disk.
    Expected<OutputFolder> OpenFolder(const std::filesystem::path& relative) override;

    // The committed files and their bytes, by '/'-separated relative path.
    std::map<std::string, std::string> Files() const;
    std::vector<std::string> Folders() const;
    // Writes to files that `fails` picks (by relative path) fail with ENOSPC.
    void FailWhen(std::function<bool(const std::filesystem::path&)> fails);
    // Writes fail with ENOSPC once this many bytes in all were written.
    void SetCapacity(std::size_t bytes);

protected:
    Expected<std::unique_ptr<OutputFile>> DoCreateFile(const std::filesystem::path& relative) override;
    Expected<void> DoMakeFolder(const std::filesystem::path& relative) override;

private:
    class File;
    // Takes `count` bytes of the capacity; false when the disk is "full".
    bool Take(std::size_t count);

    std::filesystem::path m_root;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_files;
    std::vector<std::string> m_folders;
    std::function<bool(const std::filesystem::path&)> m_fails;
    std::optional<std::size_t> m_capacity;
    std::size_t m_used = 0;
};

}  // namespace lumora
