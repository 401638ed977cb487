#include "platform/core/FileIO.h"

#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"
#include "platform/core/Thread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lumora {
namespace {

std::string Shown(const fs::path& path) { return path.native(); }

Error ReadError(int code, const fs::path& path) { return ErrorFromErrno(code, "cannot read " + Shown(path)); }

Error WriteError(int code, const fs::path& path) {
    if (code == ELOOP) return Error{code, "cannot write " + Shown(path) + ": a symbolic link is in the way"};
    return ErrorFromErrno(code, "cannot write " + Shown(path));
}

Error FolderError(int code, const fs::path& path) {
    if (code == ELOOP) return Error{code, "cannot create folder " + Shown(path) + ": a symbolic link is in the way"};
    if (code == ENOTDIR) return Error{code, "cannot create folder " + Shown(path) + ": a file is in the way"};
    return ErrorFromErrno(code, "cannot create folder " + Shown(path));
}

Error NotRegular(const fs::path& path, const struct stat& st) {
    const char* kind = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a named pipe"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device" : S_ISSOCK(st.st_mode) ? "a socket"
                     : "not a regular file";
    return Error{S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "cannot read " + Shown(path) + ": " + kind + ", not a regular file"};
}

int OpenNoIntr(int folder, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::openat(folder, name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A name for a temporary file beside `name`, unique within the process and unlikely across processes.
std::string TemporaryName(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    return "." + name.substr(0, 200) + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Writes a new temporary file in `folder` with `write` and returns its name.
Expected<std::string> WriteTemporary(int folder, const std::string& name,
                                     const FileContentWriter& write, mode_t mode, bool sync,
                                     const fs::path& nameForErrors) {
    std::string temporary;
    UniqueFd fd;
    for (int attempt = 0; attempt < 100 && !fd.IsOpen(); ++attempt) {
        temporary = TemporaryName(name);
        fd = UniqueFd(OpenNoIntr(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd.IsOpen() && errno != EEXIST) return WriteError(errno, nameForErrors);
    }
    if (!fd.IsOpen()) return WriteError(EEXIST, nameForErrors);
    Expected<void> done = write([&](std::string_view bytes) { return WriteAll(fd.Get(), bytes, nameForErrors); });
    if (done && sync && ::fsync(fd.Get()) != 0) done = WriteError(errno, nameForErrors);
    if (done) done = fd.Close(nameForErrors);
    if (!done) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return done.GetError();
    }
    return temporary;
}

// A file made under a name that nothing holds yet, not even a link (O_EXCL
// never follows one); closed, with errno set, when the name is taken.
UniqueFd CreateNew(int folder, const std::string& name, mode_t mode) {
    return UniqueFd(OpenNoIntr(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

bool IsOneName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The names of a path below an output folder; "." parts left out. Refuses absolute paths and "..".
Expected<std::vector<std::string>> NamesOf(const fs::path& relative, const fs::path& root) {
    if (relative.has_root_path()) return Error{EINVAL, "cannot write " + Shown(relative) + ": not inside " + Shown(root)};
    std::vector<std::string> names;
    for (const fs::path& part : relative) {
        if (part == "." || part.empty()) continue;
        if (part == "..") return Error{EINVAL, "cannot write " + Shown(root / relative) + ": leads outside " + Shown(root)};
        names.push_back(part.native());
    }
    if (names.empty()) return Error{EINVAL, "cannot write " + Shown(root / relative) + ": no file name"};
    return names;
}

}  // namespace

Expected<void> CheckOutputPath(const fs::path& relative, const fs::path& root) {
    Expected<std::vector<std::string>> names = NamesOf(relative, root);
    if (!names) return names.GetError();
    return {};
}

Error ErrorFromErrno(int code, std::string what) {
    return Error{code, std::move(what) + ": " + std::strerror(code)};
}

UniqueFd::~UniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Expected<void> UniqueFd::Close(const fs::path& nameForErrors) {
    if (m_fd < 0) return {};
    // close() is not retried on EINTR: on Linux the descriptor is gone either way.
    if (::close(std::exchange(m_fd, -1)) != 0 && errno != EINTR) return WriteError(errno, nameForErrors);
    return {};
}

Expected<void> CheckRegularFile(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ReadError(errno, path);
    if (!S_ISREG(st.st_mode)) return NotRegular(path, st);
    return {};
}

std::optional<FileStamp> StampOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

namespace {

// OpenRegularFile, with the file's status as it was opened.
Expected<UniqueFd> OpenRegularFile(const fs::path& path, struct stat& st) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
    UniqueFd fd(OpenNoIntr(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsOpen()) return ReadError(errno, path);
    if (::fstat(fd.Get(), &st) != 0) return ReadError(errno, path);
    if (!S_ISREG(st.st_mode)) return NotRegular(path, st);
    // Of the flags F_SETFL changes only O_NONBLOCK was set.
    ::fcntl(fd.Get(), F_SETFL, 0);
    return fd;
}

}  // namespace

Expected<UniqueFd> OpenRegularFile(const fs::path& path) {
    struct stat st {};
    return OpenRegularFile(path, st);
}

namespace {

// The rest of the file open as `fd` (from its start when it has just been
// opened), whose status was `st` when it was opened.
Expected<std::string> ReadOpenFile(const UniqueFd& fd, const struct stat& st, const fs::path& path, std::uint64_t limit) {
    const auto tooLarge = [&] {
        return Error{EFBIG, "cannot read " + Shown(path) + ": larger than " + std::to_string(limit) + " bytes"};
    };
    if (static_cast<std::uint64_t>(st.st_size) > limit) return tooLarge();
    std::string bytes;
    // Room for the probe past the size as well, so that a file of the size it says is not copied again.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, static_cast<std::uint64_t>(st.st_size) + 65536)));
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // The size is a hint: a file that grows or shrinks meanwhile is read to its end, within the limit.
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() >= limit) {
                char probe;
                const ssize_t n = ::read(fd.Get(), &probe, 1);
                if (n > 0) return tooLarge();
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return ReadError(errno, path);
                break;
            }
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, bytes.size() + 65536)));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadError(errno, path);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

Expected<std::string> ReadWholeFile(const fs::path& path, std::uint64_t limit) {
    struct stat st {};
    Expected<UniqueFd> fd = OpenRegularFile(path, st);
    if (!fd) return fd.GetError();
    return ReadOpenFile(*fd, st, path, limit);
}

FileBytes::FileBytes(std::string bytes) : m_data(std::make_unique_for_overwrite<char[]>(bytes.size())), m_size(bytes.size()) {
    std::memcpy(m_data.get(), bytes.data(), bytes.size());
}

namespace {

// Files from this size on are read in pieces of kPieceBytes side by side.
constexpr std::size_t kLargeFileBytes = std::size_t(8) << 20;
constexpr std::size_t kPieceBytes = std::size_t(2) << 20;

// Fills [at, at + length) of `buffer` from the file; false at an early end or an error (errno set then).
bool ReadPieceAt(int fd, char* buffer, std::size_t at, std::size_t length) {
    for (std::size_t done = 0; done < length;) {
        const ssize_t n = ::pread(fd, buffer + at + done, length - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Expected<FileBytes> ReadWholeLargeFile(const fs::path& path, std::uint64_t limit) {
    struct stat st {};
    Expected<UniqueFd> fd = OpenRegularFile(path, st);
    if (!fd) return fd.GetError();
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const auto readAsAWhole = [&]() -> Expected<FileBytes> {
        Expected<std::string> bytes = ReadOpenFile(*fd, st, path, limit);
        if (!bytes) return bytes.GetError();
        return FileBytes(std::move(*bytes));
    };
    if (size < kLargeFileBytes || size > limit || WorkerThreadCount() < 2) return readAsAWhole();
    const auto length = static_cast<std::size_t>(size);
    auto buffer = std::make_unique_for_overwrite<char[]>(length);
    const std::size_t pieces = (length + kPieceBytes - 1) / kPieceBytes;
    std::atomic<bool> whole{true};
    ForEachIndexOnThreads(pieces, WorkerThreadCount(), [&](std::size_t piece) {
        const std::size_t at = piece * kPieceBytes;
        if (!ReadPieceAt(fd->Get(), buffer.get(), at, std::min(kPieceBytes, length - at))) whole = false;
    });
    // A file that changed its size meanwhile, or a read that failed, is read again from its start as ReadWholeFile reads.
    char probe;
    if (!whole || ::pread(fd->Get(), &probe, 1, static_cast<off_t>(length)) != 0) return readAsAWhole();
    return FileBytes(std::move(buffer), length);
}

Expected<void> WriteAll(int fd, std::string_view bytes, const fs::path& nameForErrors) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return WriteError(n < 0 ? errno : ENOSPC, nameForErrors);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Expected<void> WriteFileAtomically(const fs::path& named, std::string_view bytes, bool sync) {
    return WriteFileAtomically(named, [bytes](const BytesOut& out) { return out(bytes); }, sync);
}

Expected<void> WriteFileAtomically(const fs::path& named, const FileContentWriter& write, bool sync) {
    if (const std::optional<OutputRoute> route = FindOutputRoute(named)) {
        Expected<std::unique_ptr<OutputFile>> file = route->sink->CreateFile(route->relative);
        if (!file) return file.GetError();
        if (Expected<void> done = write([&](std::string_view bytes) { return (*file)->Write(bytes); }); !done) return done;
        return (*file)->Commit();
    }
    // A link named by the caller stays a link: the file it leads to is replaced.
    std::error_code linkError;
    const bool link = fs::symlink_status(named, linkError).type() == fs::file_type::symlink;
    const fs::path path = link ? fs::weakly_canonical(named, linkError) : named;
    if (link && linkError) return WriteError(linkError.value(), named);
    const fs::path folderPath = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string name = path.filename().native();
    if (name.empty() || name == "." || name == "..") return WriteError(EISDIR, path);
    UniqueFd folder(OpenNoIntr(AT_FDCWD, folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) return WriteError(errno, path);
    mode_t mode = 0666;
    struct stat st {};
    const bool replacing = ::fstatat(folder.Get(), name.c_str(), &st, 0) == 0;
    if (replacing && !S_ISREG(st.st_mode)) return WriteError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, path);
    if (replacing) mode = st.st_mode & 07777;
    Expected<std::string> temporary = WriteTemporary(folder.Get(), name, write, mode, sync, path);
    if (!temporary) return temporary.GetError();
    // The umask applied at creation; a replaced file keeps exactly the mode it had.
    if (replacing) ::fchmodat(folder.Get(), temporary->c_str(), mode, 0);
    if (::renameat(folder.Get(), temporary->c_str(), folder.Get(), name.c_str()) != 0) {
        const int code = errno;
        ::unlinkat(folder.Get(), temporary->c_str(), 0);
        return WriteError(code, path);
    }
    if (sync) ::fsync(folder.Get());  // the rename itself; a failure here loses nothing
    return {};
}

Expected<OutputFolder> OutputFolder::Open(const fs::path& root, bool create) {
    if (root.empty()) return Error{EINVAL, "cannot create folder: the name is empty"};
    if (const std::optional<OutputRoute> route = FindOutputRoute(root)) return route->sink->OpenFolder(route->relative);
    if (create) {
        std::error_code error;
        fs::create_directories(root, error);
        if (error) return FolderError(error.value(), root);
    }
    UniqueFd fd(OpenNoIntr(AT_FDCWD, root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) return FolderError(errno, root);
    return OutputFolder(std::move(fd), root);
}

Expected<OutputFolder> OutputFolder::Below(OutputFolder& parent, const fs::path& relative) {
    UniqueFd fd(::fcntl(parent.m_root.Get(), F_DUPFD_CLOEXEC, 0));
    if (!relative.empty()) {
        Expected<UniqueFd> folder = parent.MakeFolder(relative);
        if (!folder) return folder.GetError();
        fd = std::move(*folder);
    }
    if (!fd.IsOpen()) return FolderError(errno, parent.m_rootPath);
    OutputFolder below(std::move(fd), relative.empty() ? parent.m_rootPath : parent.m_rootPath / relative);
    below.m_protected = parent.m_protected;
    return below;
}

void OutputFolder::Protect(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) m_protected.emplace_back(st.st_dev, st.st_ino);
}

Expected<UniqueFd> OutputFolder::MakeFolder(const fs::path& relative) {
    Expected<std::vector<std::string>> names = NamesOf(relative, m_rootPath);
    if (!names) return names.GetError();
    UniqueFd current(::fcntl(m_root.Get(), F_DUPFD_CLOEXEC, 0));
    if (!current.IsOpen()) return FolderError(errno, m_rootPath);
    fs::path reached = m_rootPath;
    for (const std::string& name : *names) {
        reached /= name;
        if (::mkdirat(current.Get(), name.c_str(), 0777) != 0 && errno != EEXIST) return FolderError(errno, reached);
        UniqueFd next(OpenNoIntr(current.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.IsOpen()) {
            // Linux answers ENOTDIR for a link to a folder; say what is there.
            struct stat st {};
            const int code = errno;
            const bool link = ::fstatat(current.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            return FolderError(link ? ELOOP : code, reached);
        }
        current = std::move(next);
    }
    return current;
}

Expected<std::pair<UniqueFd, std::string>> OutputFolder::ParentOf(const fs::path& relative) {
    Expected<std::vector<std::string>> names = NamesOf(relative, m_rootPath);
    if (!names) return names.GetError();
    std::string last = std::move(names->back());
    names->pop_back();
    fs::path folderPart;
    for (const std::string& name : *names) folderPart /= name;
    Expected<UniqueFd> folder = names->empty() ? Expected<UniqueFd>(UniqueFd(::fcntl(m_root.Get(), F_DUPFD_CLOEXEC, 0)))
                                               : MakeFolder(folderPart);
    if (!folder) return folder.GetError();
    if (!folder->IsOpen()) return FolderError(errno, m_rootPath);
    return std::pair{std::move(*folder), std::move(last)};
}

Expected<void> OutputFolder::RefuseProtected(int folder, const std::string& name, const fs::path& relative) const {
    if (m_protected.empty()) return {};
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return RefuseProtected(st, relative);
}

Expected<void> OutputFolder::RefuseProtected(const struct stat& existing, const fs::path& relative) const {
    for (const auto& [dev, ino] : m_protected)
        if (existing.st_dev == dev && existing.st_ino == ino)
            return Error{EEXIST, "cannot write " + Shown(m_rootPath / relative) + ": it is an input of this run"};
    return {};
}

Expected<UniqueFd> OutputFolder::CreateFile(const fs::path& relative, mode_t mode) {
    auto parent = ParentOf(relative);
    if (!parent) return parent.GetError();
    return CreateFileIn(parent->first.Get(), parent->second, relative, mode);
}

Expected<void> OutputFolder::WriteFile(const fs::path& relative, std::string_view bytes,
                                       const std::function<bool()>& keepExisting) {
    auto parent = ParentOf(relative);
    if (!parent) return parent.GetError();
    return WriteFileIn(parent->first.Get(), parent->second, relative, bytes, keepExisting);
}

Expected<void> OutputFolder::WriteFile(const fs::path& relative, std::string_view bytes, const std::function<bool()>& keepExisting,
                                       OpenFolders& folders) {
    Expected<std::vector<std::string>> names = NamesOf(relative, m_rootPath);
    if (!names) return names.GetError();
    const std::string name = std::move(names->back());
    names->pop_back();
    if (names->empty()) return WriteFileIn(m_root.Get(), name, relative, bytes, keepExisting);
    fs::path folderPart;
    std::string key;
    for (const std::string& part : *names) {
        folderPart /= part;
        key += part;
        key += '/';
    }
    const UniqueFd& kept = folders.m_folders.Get(key, [&] {
        if (folders.m_opened.fetch_add(1) >= OpenFolders::kMaxOpen) return UniqueFd();
        Expected<UniqueFd> folder = MakeFolder(folderPart);
        return folder ? std::move(*folder) : UniqueFd();
    });
    if (kept.IsOpen()) return WriteFileIn(kept.Get(), name, relative, bytes, keepExisting);
    // Not kept open: made and opened for this file, and what is in the way reported.
    Expected<UniqueFd> folder = MakeFolder(folderPart);
    if (!folder) return folder.GetError();
    return WriteFileIn(folder->Get(), name, relative, bytes, keepExisting);
}

Expected<UniqueFd> OutputFolder::CreateFileIn(int folder, const std::string& name, const fs::path& relative, mode_t mode) {
    const fs::path shown = m_rootPath / relative;
    if (!IsOneName(name)) return Error{EINVAL, "cannot write " + Shown(shown) + ": not one file name"};
    // A name that is free gives a new regular file: no link, no input, nothing to truncate.
    if (UniqueFd fresh = CreateNew(folder, name, mode); fresh.IsOpen()) return fresh;
    if (errno != EEXIST) return WriteError(errno, shown);
    if (Expected<void> allowed = RefuseProtected(folder, name, relative); !allowed) return allowed.GetError();
    UniqueFd fd(OpenNoIntr(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode));
    if (!fd.IsOpen()) return WriteError(errno, shown);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Error{EINVAL, "cannot write " + Shown(shown) + ": not a regular file"};
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

Expected<void> OutputFolder::WriteFileIn(int folder, const std::string& name, const fs::path& relative,
                                         std::string_view bytes, const std::function<bool()>& keepExisting) {
    const fs::path shown = m_rootPath / relative;
    if (!IsOneName(name)) return Error{EINVAL, "cannot write " + Shown(shown) + ": not one file name"};
    if (UniqueFd fresh = CreateNew(folder, name, 0666); fresh.IsOpen()) {
        // Nobody had this name: written in place, and removed again when the write fails.
        Expected<void> done = WriteAll(fresh.Get(), bytes, shown);
        if (done) done = fresh.Close(shown);
        if (!done) ::unlinkat(folder, name.c_str(), 0);
        return done;
    }
    if (errno != EEXIST) return WriteError(errno, shown);
    if (keepExisting && keepExisting()) return {};
    // One lstat of what is there serves the protected-input check and the type check.
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (Expected<void> allowed = RefuseProtected(st, relative); !allowed) return allowed.GetError();
        if (S_ISLNK(st.st_mode)) return WriteError(ELOOP, shown);
        if (!S_ISREG(st.st_mode)) return WriteError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, shown);
    }
    Expected<std::string> temporary =
        WriteTemporary(folder, name, [bytes](const BytesOut& out) { return out(bytes); }, 0666, false, shown);
    if (!temporary) return temporary.GetError();
    // Should a link appear meanwhile, renameat replaces it rather than writing where it leads.
    if (::renameat(folder, temporary->c_str(), folder, name.c_str()) != 0) {
        const int code = errno;
        ::unlinkat(folder, temporary->c_str(), 0);
        return WriteError(code, shown);
    }
    return {};
}

Expected<PendingFile> OutputFolder::BeginFile(const fs::path& relative) {
    auto parent = ParentOf(relative);
    if (!parent) return parent.GetError();
    auto& [folder, name] = *parent;
    const fs::path shown = m_rootPath / relative;
    if (!IsOneName(name)) return Error{EINVAL, "cannot write " + Shown(shown) + ": not one file name"};
    if (UniqueFd fresh = CreateNew(folder.Get(), name, 0666); fresh.IsOpen())
        return PendingFile(*this, std::move(folder), std::move(name), {}, std::move(fresh), relative);
    if (errno != EEXIST) return WriteError(errno, shown);
    struct stat st {};
    if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (Expected<void> allowed = RefuseProtected(st, relative); !allowed) return allowed.GetError();
        if (S_ISLNK(st.st_mode)) return WriteError(ELOOP, shown);
        if (!S_ISREG(st.st_mode)) return WriteError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, shown);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = TemporaryName(name);
        UniqueFd fd(OpenNoIntr(folder.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.IsOpen())
            return PendingFile(*this, std::move(folder), std::move(name), std::move(temporary), std::move(fd), relative);
        if (errno != EEXIST) return WriteError(errno, shown);
    }
    return WriteError(EEXIST, shown);
}

PendingFile::PendingFile(const OutputFolder& owner, UniqueFd folder, std::string name, std::string temporary,
                         UniqueFd file, fs::path relative)
    : m_owner(&owner), m_folder(std::move(folder)), m_name(std::move(name)), m_temporary(std::move(temporary)),
      m_file(std::move(file)), m_relative(std::move(relative)), m_shown(owner.Root() / m_relative) {}

PendingFile::~PendingFile() {
    if (!m_committed) Discard();
}

void PendingFile::Discard() {
    if (!m_folder.IsOpen()) return;
    m_file = UniqueFd();
    ::unlinkat(m_folder.Get(), (m_temporary.empty() ? m_name : m_temporary).c_str(), 0);
    m_folder = UniqueFd();
}

Expected<void> PendingFile::Write(std::string_view bytes) {
    if (!m_file.IsOpen()) return WriteError(EBADF, m_shown);
    return WriteAll(m_file.Get(), bytes, m_shown);
}

Expected<void> PendingFile::Commit() {
    if (!m_file.IsOpen()) return WriteError(EBADF, m_shown);
    if (Expected<void> closed = m_file.Close(m_shown); !closed) {
        Discard();
        return closed;
    }
    if (!m_temporary.empty()) {
        struct stat st {};
        if (::fstatat(m_folder.Get(), m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
            Discard();
            return WriteError(S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? EISDIR : EINVAL, m_shown);
        }
        if (Expected<void> allowed = m_owner->RefuseProtected(m_folder.Get(), m_name, m_relative); !allowed) {
            Discard();
            return allowed;
        }
        // renameat replaces whatever holds the name, a link included, and never writes through it.
        if (::renameat(m_folder.Get(), m_temporary.c_str(), m_folder.Get(), m_name.c_str()) != 0) {
            const int code = errno;
            Discard();
            return WriteError(code, m_shown);
        }
    }
    m_committed = true;
    m_folder = UniqueFd();
    return {};
}

}  // namespace lumora
