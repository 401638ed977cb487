/*
 * Moves one file or folder into a trash by a rename, which works only within one file system. The
 * home trash is prepared and tried first; if it is unusable or on another device, the code climbs
 * to the mount point that holds the path and looks for a per-user trash there. A name is then
 * claimed by creating its info record, and the file follows under that name. Failed system calls
 * are reported through errno, which has to be read before another call changes it.
 */
#include "text/Trash.h"

#include "platform/core/PercentEncoding.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lumora {
namespace {

std::error_code LastErrno() { return {errno, std::generic_category()}; }

// Uses lstat, so a symbolic link yields the device that holds the link itself, which is also what
// a rename moves. An empty result means that the path could not be examined.
std::optional<dev_t> DeviceOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_dev;
}

// A relative XDG_DATA_HOME is ignored as if it were unset. With HOME unset or empty the result is
// /.local/share/Trash.
fs::path HomeTrash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return fs::path(data) / "Trash";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".local/share/Trash";
}

// The mount point that holds path: the highest folder on the same device.
fs::path TopDirectory(const fs::path& path, dev_t device) {
    fs::path top = path.parent_path();
    // With a file system mounted at /mnt/usb, the path /mnt/usb/docs/a.txt starts at
    // /mnt/usb/docs, climbs to /mnt/usb and stops there, because /mnt is on another device. At "/"
    // no relative part is left, which ends the loop.
    while (top.has_relative_path()) {
        const fs::path parent = top.parent_path();
        if (DeviceOf(parent) != device) break;
        top = parent;
    }
    return top;
}

bool MakePrivateFolder(const fs::path& folder) { return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST; }

bool PrepareTrash(const fs::path& trash) {
    std::error_code ignored;
    if (!fs::exists(trash, ignored)) {
        fs::create_directories(trash.parent_path(), ignored);
        if (!MakePrivateFolder(trash)) return false;
    }
    return MakePrivateFolder(trash / "files") && MakePrivateFolder(trash / "info");
}

// A trash of a shared file system must be the user's own folder, not a link
// that someone else left there.
bool IsOwnFolder(const fs::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// $topdir/.Trash/$uid when .Trash is a real, sticky folder; else $topdir/.Trash-$uid.
std::optional<fs::path> TopDirectoryTrash(const fs::path& top) {
    const std::string uid = std::to_string(::getuid());
    struct stat st {};
    const fs::path shared = top / ".Trash";
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        if (PrepareTrash(shared / uid) && IsOwnFolder(shared / uid)) return shared / uid;
    }
    const fs::path own = top / (".Trash-" + uid);
    if (PrepareTrash(own) && IsOwnFolder(own)) return own;
    return std::nullopt;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Creates info/NAME.trashinfo under a name not yet taken (O_EXCL claims it) and
// returns NAME.
std::optional<std::string> ClaimName(const fs::path& trash, const std::string& name, const std::string& info) {
    for (int n = 1; n < 10000; ++n) {
        // Tries NAME, then NAME.2, NAME.3 and so on up to NAME.9999.
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const fs::path infoFile = trash / "info" / (candidate + ".trashinfo");
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
        ::close(fd);
        if (!written) {
            ::unlink(infoFile.c_str());
            return std::nullopt;
        }
        std::error_code ignored;
        // files/ may hold this name without an info record, and a rename would replace that file.
        // symlink_status does not follow links, so a dangling link counts as taken too.
        if (!fs::exists(fs::symlink_status(trash / "files" / candidate, ignored))) return candidate;
        ::unlink(infoFile.c_str());
    }
    return std::nullopt;
}

}  // namespace

bool MoveToTrash(const fs::path& path, std::error_code& error) {
    error.clear();
    const std::optional<dev_t> device = DeviceOf(path);
    if (!device) {
        error = LastErrno();
        return false;
    }
    fs::path trash = HomeTrash();
    std::string recorded = path.string();
    // PrepareTrash runs first because the folder must exist before its device can be compared.
    if (!PrepareTrash(trash) || DeviceOf(trash) != device) {
        const fs::path top = TopDirectory(path, *device);
        const std::optional<fs::path> topTrash = TopDirectoryTrash(top);
        if (!topTrash || DeviceOf(*topTrash) != device) {
            error = std::make_error_code(std::errc::cross_device_link);
            return false;
        }
        trash = *topTrash;
        // Relative to the mount point, so the record still fits when the volume is mounted
        // elsewhere: /mnt/usb/docs/a.txt becomes docs/a.txt.
        recorded = path.lexically_relative(top).string();
    }
    // Path= is escaped as a URI path (RFC 2396, which leaves ! * ' ( ) as they are).
    const std::string info =
        "[Trash Info]\nPath=" + PercentEncode(recorded, "/!*'()") + "\nDeletionDate=" + DeletionDate() + "\n";
    const std::optional<std::string> name = ClaimName(trash, path.filename().string(), info);
    if (!name) {
        error = LastErrno();
        return false;
    }
    const fs::path target = trash / "files" / *name;
    if (::rename(path.c_str(), target.c_str()) != 0) {
        // Taken before the unlink below, which may set errno itself.
        error = LastErrno();
        ::unlink((trash / "info" / (*name + ".trashinfo")).c_str());
        return false;
    }
    return true;
}

}  // namespace lumora
