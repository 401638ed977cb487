#pragma once
// Whole files in and out, and writing below an output folder without ever
// leaving it. Every failure is an Error whose message names the file.

#include "platform/core/Expected.h"
#include "platform/core/ShardedMemo.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace lumora {

// The largest file ReadWholeFile reads unless told otherwise.
inline constexpr std::uint64_t kWholeFileLimit = std::uint64_t(1) << 30;

// A POSIX descriptor, closed when the object goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    int Release() { return std::exchange(m_fd, -1); }
    // Closes and reports what close() said (a write that failed late shows here).
    Expected<void> Close(const std::filesystem::path& nameForErrors);

private:
    int m_fd = -1;
};

// Success when `path` leads (through links) to a regular file; a folder, a
// named pipe or a device is refused ("cannot read X: not a regular file").
Expected<void> CheckRegularFile(const std::filesystem::path& path);

// What tells one version of a file from the next: the same stamp means the
// same file, unchanged (as far as its size and modification time tell).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file `path` leads to; nothing when it cannot be read.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// Opens a regular file for reading without blocking on a pipe or a device.
Expected<UniqueFd> OpenRegularFile(const std::filesystem::path& path);

// The whole content of a regular file of at most `limit` bytes.
Expected<std::string> ReadWholeFile(const std::filesystem::path& path, std::uint64_t limit = kWholeFileLimit);

// A file's bytes in a buffer of their own, not set before they are read.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(std::unique_ptr<char[]> data, std::size_t size) : m_data(std::move(data)), m_size(size) {}
    explicit FileBytes(std::string bytes);
    std::string_view View() const { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
};

// ReadWholeFile for files that may be large: a large one is read in pieces on
// the worker threads, straight into a buffer that is not cleared first.
Expected<FileBytes> ReadWholeLargeFile(const std::filesystem::path& path, std::uint64_t limit = kWholeFileLimit);

// Writes `bytes` to a new file beside `path`, syncs and closes it, then
// renames it over `path`: a failure at any step leaves the old file whole.
// A file that is replaced keeps its permissions; a link keeps leading to it.
// Without sync (output that is rebuilt, not edited) nothing is forced to disk.
// Below a job's output route the file goes through the job's sink instead.
Expected<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, bool sync = true);
// The same with the content written piece by piece: `write` hands each piece
// to `out`, and stops at its first error; an error it returns leaves the old
// file whole.
using BytesOut = std::function<Expected<void>(std::string_view bytes)>;
using FileContentWriter = std::function<Expected<void>(const BytesOut& out)>;
Expected<void> WriteFileAtomically(const std::filesystem::path& path, const FileContentWriter& write, bool sync = true);

// Writes `bytes` to an open descriptor, all of them or an error.
Expected<void> WriteAll(int fd, std::string_view bytes, const std::filesystem::path& nameForErrors);

// Success when `relative` names a file below `root`: not absolute, no "..",
// not empty; the error says which, naming the file under `root`.
Expected<void> CheckOutputPath(const std::filesystem::path& relative, const std::filesystem::path& root);

class OutputFolder;

// A file being written below an output folder. A name that nothing holds is
// written in place; a file already there is written under a temporary name
// and replaced only by Commit. A file that is not committed is removed, so a
// failed write leaves no half file and the old one whole.
class PendingFile {
public:
    PendingFile(PendingFile&&) noexcept = default;
    PendingFile& operator=(PendingFile&&) noexcept = default;
    ~PendingFile();

    Expected<void> Write(std::string_view bytes);
    // Closes the file and puts it in place: a link, a folder or an input of
    // the run that took the name meanwhile is refused, never written through.
    Expected<void> Commit();

private:
    friend class OutputFolder;
    PendingFile(const OutputFolder& owner, UniqueFd folder, std::string name, std::string temporary, UniqueFd file,
                std::filesystem::path relative);
    void Discard();

    const OutputFolder* m_owner;
    UniqueFd m_folder;
    std::string m_name;
    std::string m_temporary;  // empty: written in place under m_name
    UniqueFd m_file;
    std::filesystem::path m_relative;  // below the output folder
    std::filesystem::path m_shown;     // for messages
    bool m_committed = false;
};

// A folder chosen for output. Folders and files are made below it one name at
// a time (openat), and a symbolic link in the way is refused, never followed:
// nothing is written outside the folder, whatever links it already holds.
// The folder itself may be reached through links; the user named it.
class OutputFolder {
public:
    // Opens `root`, creating it and its missing parents first when `create`.
    // Below a job's output route the folder is opened through the job's sink:
    // from the job's folder down, no link is followed.
    static Expected<OutputFolder> Open(const std::filesystem::path& root, bool create = true);
    // The folder `relative` below `parent` (made as needed), reached without following links.
    static Expected<OutputFolder> Below(OutputFolder& parent, const std::filesystem::path& relative);

    const std::filesystem::path& Root() const { return m_rootPath; }
    int Descriptor() const { return m_root.Get(); }

    // A file that must never be written over (an input); files are compared by identity, so links
    // and other names of it are caught too.
    void Protect(const std::filesystem::path& file);

    // The folder `relative` below the root, made with its parents as needed.
    // `relative` must be relative and hold no "..".
    Expected<UniqueFd> MakeFolder(const std::filesystem::path& relative);
    // A new or truncated file for writing, its folders made as needed.
    Expected<UniqueFd> CreateFile(const std::filesystem::path& relative, mode_t mode = 0666);
    // Writes a whole file, so that a failed write leaves no half file (not synced:
    // output is rebuilt, not edited). A name that is free is created and written
    // in place; a file already there is replaced through a temporary name,
    // unless `keepExisting`, asked only then, says to leave it as it is.
    Expected<void> WriteFile(const std::filesystem::path& relative, std::string_view bytes,
                             const std::function<bool()>& keepExisting = {});
    // Folders below the root kept open while many files are written into
    // them, from any number of threads: the first kMaxOpen folders, the
    // others opened for each file. It must not outlive the output folder's job.
    class OpenFolders {
        friend class OutputFolder;
        static constexpr std::size_t kMaxOpen = 64;
        ShardedMemo<std::string, UniqueFd, 16> m_folders;  // by the names below the root, each with a '/'
        std::atomic<std::size_t> m_opened{0};
    };
    // WriteFile through the file's folder kept in `folders` (made and opened
    // as WriteFile does when it is not yet there).
    Expected<void> WriteFile(const std::filesystem::path& relative, std::string_view bytes,
                             const std::function<bool()>& keepExisting, OpenFolders& folders);
    // A file to be written piece by piece and committed (see PendingFile).
    Expected<PendingFile> BeginFile(const std::filesystem::path& relative);

    // CreateFile and WriteFile for the file `name` (one name, no separator)
    // directly in `folder`, a descriptor that MakeFolder gave or Descriptor();
    // `relative` is the file's path below the root, for messages. For writing
    // many files into folders opened once.
    Expected<UniqueFd> CreateFileIn(int folder, const std::string& name, const std::filesystem::path& relative,
                                    mode_t mode = 0666);
    Expected<void> WriteFileIn(int folder, const std::string& name, const std::filesystem::path& relative,
                               std::string_view bytes, const std::function<bool()>& keepExisting = {});

private:
    friend class PendingFile;
    OutputFolder(UniqueFd root, std::filesystem::path rootPath) : m_root(std::move(root)), m_rootPath(std::move(rootPath)) {}
    // The folder that holds `relative` and its last name; checks the path.
    Expected<std::pair<UniqueFd, std::string>> ParentOf(const std::filesystem::path& relative);
    Expected<void> RefuseProtected(int folder, const std::string& name, const std::filesystem::path& relative) const;
    // The same for a file whose lstat is `existing`.
    Expected<void> RefuseProtected(const struct stat& existing, const std::filesystem::path& relative) const;

    UniqueFd m_root;
    std::filesystem::path m_rootPath;
    std::vector<std::pair<dev_t, ino_t>> m_protected;
};

}  // namespace lumora
