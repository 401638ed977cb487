/*
 * Turns C-style calls on wide paths into shell operations and POSIX or std::filesystem calls,
 * reporting 1 or 0. The single-path operations choose their flags and go through SingleOperation,
 * which can refuse folders by asking Existence; the list versions call the shell's FileOperation
 * directly. Move and DelTree first run LeaveTree, which climbs with CdDotDot until
 * IsParentDirectory says the current folder lies above the tree. The current folder is state of
 * the whole process, so these calls affect other threads and any relative path used later.
 */
#include "text/CFileHelper.h"

#include "platform/core/CFile.h"
#include "platform/core/Hooks.h"
#include "text/CPath.h"
#include "platform/core/FileSystemPath.h"
#include "text/ShellFileOperation.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::u16string> OnePath(const WCHAR* path) { return {std::u16string(path ? path : u"")}; }

std::vector<std::u16string> Paths(const CStringArray& array) {
    std::vector<std::u16string> paths;
    for (const CString& path : array) paths.push_back(path.Str());
    return paths;
}

FILEOP_FLAGS When(int confirmNothing, FILEOP_FLAGS without, FILEOP_FLAGS with) {
    return confirmNothing ? with : without;
}

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

bool IsAsciiLetter(WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// CPath does the splitting, so a dot in a folder name does not count. The comparison includes the
// dot and ignores case: "a.b/INDEX.HTM" gives ".HTM", which matches ".htm".
int HasExtension(std::u16string_view path, std::initializer_list<std::u16string_view> extensions) {
    const CString extension = CPath(CString(path)).GetExtension();
    for (std::u16string_view wanted : extensions)
        if (lumora::CompareNoCase(extension.View(), wanted) == 0) return 1;
    return 0;
}

}  // namespace

// ---- Shell operations ----

int CFileHelper::SingleOperation(UINT function, const WCHAR* from, const WCHAR* to, FILEOP_FLAGS flags,
                                 bool refuseFolder) {
    // Existence returns 1 only when nothing but folders match. A pattern that matches a folder and
    // a file gives 2 and goes on, and the callers that refuse folders also pass FOF_FILESONLY for
    // that case.
    if (refuseFolder && Existence(from) == 1) {
        SetLastError(kErrorFolderSource);
        return 0;
    }
    const std::vector<std::u16string> targets = to ? OnePath(to) : std::vector<std::u16string>();
    // FileOperation reports success as 0, the reverse of this class's results. A null target, as
    // in a deletion, becomes an empty list.
    return lumora::shell::FileOperation(function, OnePath(from), targets, flags) == 0 ? 1 : 0;
}

int CFileHelper::Copy(const WCHAR* from, const WCHAR* to, int confirmNothing) {
    const FILEOP_FLAGS flags = When(confirmNothing, FOF_FILESONLY,
                                    FOF_FILESONLY | FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS | FOF_NOCONFIRMMKDIR);
    return SingleOperation(FO_COPY, from, to, flags, true);
}

int CFileHelper::Copy(const WCHAR* from, const WCHAR* to, FILEOP_FLAGS flags) {
    // FOF_FILESONLY is added whatever the caller passes, so this overload cannot copy folder trees
    // either; XCopy does that.
    return SingleOperation(FO_COPY, from, to, flags | FOF_FILESONLY, true);
}

int CFileHelper::Del(const WCHAR* path, int confirmNothing) {
    const FILEOP_FLAGS flags =
        When(confirmNothing, FOF_FILESONLY, FOF_FILESONLY | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR);
    return SingleOperation(FO_DELETE, path, nullptr, flags, true);
}

int CFileHelper::Ren(const WCHAR* from, const WCHAR* to, int confirmNothing) {
    const FILEOP_FLAGS flags =
        When(confirmNothing, FOF_FILESONLY, FOF_FILESONLY | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR);
    return SingleOperation(FO_RENAME, from, to, flags, true);
}

int CFileHelper::XCopy(const WCHAR* from, const WCHAR* to, int confirmNothing) {
    const FILEOP_FLAGS flags = When(confirmNothing, FOF_NONE, FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR);
    return SingleOperation(FO_COPY, from, to, flags, false);
}

int CFileHelper::Move(const WCHAR* from, const WCHAR* to, int confirmNothing) {
    // This must come before the operation: a relative path is resolved against the current folder
    // while it is still the caller's.
    LeaveTree(from);
    const FILEOP_FLAGS flags = When(confirmNothing, FOF_NONE, FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR);
    return SingleOperation(FO_MOVE, from, to, flags, false);
}

int CFileHelper::DelTree(const WCHAR* path, int confirmNothing) {
    LeaveTree(path);
    const FILEOP_FLAGS flags = When(confirmNothing, FOF_NONE, FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR);
    return SingleOperation(FO_DELETE, path, nullptr, flags, false);
}

int CFileHelper::CopyFiles(const CStringArray* from, const CStringArray* to, int flag) {
    // An empty or null source list has nothing to do and counts as success, even without targets.
    if (!from || from->IsEmpty()) return 1;
    if (!to || to->GetSize() < from->GetSize()) {
        SetLastError(EINVAL);
        return 0;
    }
    const FILEOP_FLAGS flags =
        When(flag, FOF_NONE, FOF_MULTIDESTFILES | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR);
    return lumora::shell::FileOperation(FO_COPY, Paths(*from), Paths(*to), flags) == 0 ? 1 : 0;
}

int CFileHelper::DelFiles(const CStringArray* paths, int flag) {
    if (!paths || paths->IsEmpty()) return 1;
    const FILEOP_FLAGS flags =
        When(flag, FOF_NONE, FOF_MULTIDESTFILES | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR);
    return lumora::shell::FileOperation(FO_DELETE, Paths(*paths), {}, flags) == 0 ? 1 : 0;
}

// Keeps the current folder out of a tree that is about to go: up from the
// current folder until it is a parent folder of path, or cannot go further.
void CFileHelper::LeaveTree(const WCHAR* path) {
    // With the current folder /a/b/c and path /a/b, the loop climbs to /a/b, which is not its own
    // parent, then to /a, which is, and stops. Each successful step shortens the current path, so
    // the loop ends.
    std::error_code error;
    const fs::path target = fs::absolute(lumora::ToStdPath(CString(path).View()), error).lexically_normal();
    if (error) return;
    const CString absolute = lumora::FromStdPath(target);
    for (;;) {
        const CString current = lumora::FromStdPath(fs::current_path(error));
        if (error || IsParentDirectory(current, absolute) || !CdDotDot(nullptr)) return;
    }
}

// ---- Folders and attributes ----

int CFileHelper::MkDir(const WCHAR* path) {
    // Makes one level only: it fails when the parent is missing or the folder already exists. The
    // umask narrows 0777.
    return ::mkdir(lumora::ToFileSystemPath(CString(path).View()).c_str(), 0777) == 0 ? 1 : 0;
}

int CFileHelper::RmDir(const WCHAR* path) {
    // rmdir removes only an empty folder; DelTree takes whole trees.
    return ::rmdir(lumora::ToFileSystemPath(CString(path).View()).c_str()) == 0 ? 1 : 0;
}

int CFileHelper::SetAttribute(const WCHAR* path, unsigned long attributes) {
    const std::string native = lumora::ToFileSystemPath(CString(path).View());
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return 0;
    // Setting read-only clears the write bits of owner, group and others, but clearing it gives
    // back the owner's alone: 0664 becomes 0444, then 0644. The mask below drops the file type
    // bits, which chmod does not take.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~mode_t{0222}) : (st.st_mode | S_IWUSR);
    return ::chmod(native.c_str(), mode & 07777) == 0 ? 1 : 0;
}

unsigned long CFileHelper::GetAttribute(const WCHAR* path) {
    struct stat st {};
    // The failure value has every bit set, so callers must compare with it before they test single
    // attributes.
    if (::stat(lumora::ToFileSystemPath(CString(path).View()).c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    unsigned long attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands alone: it is returned only when no other attribute applies.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

int CFileHelper::IsReadOnly(const WCHAR* path) {
    CFileStatus status;
    return CFile::GetStatus(path, status) && (status.m_attribute & CFile::readOnly) ? 1 : 0;
}

int CFileHelper::Existence(const WCHAR* pattern) {
    const fs::path path = lumora::ToStdPath(CString(pattern).View());
    if (path.empty()) return 0;
    const std::string name = path.filename().string();
    std::error_code error;
    // Without a wildcard the path is looked up directly and links are followed, so a link to a
    // folder gives 1 and a dangling link 0.
    if (name.find_first_of("*?") == std::string::npos) {
        const fs::file_status status = fs::status(path, error);
        if (error || !fs::exists(status)) return 0;
        return fs::is_directory(status) ? 1 : 2;
    }
    int found = 0;
    // Only the last name is a pattern; wildcards in the folder part are taken literally. A bare
    // pattern searches the current folder.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!lumora::shell::MatchesPattern(name, it->path().filename().string())) continue;
        // One file settles the answer, while a folder only sets 1 and the search goes on.
        if (!it->is_directory(error)) return 2;
        found = 1;
    }
    return found;
}

WCHAR CFileHelper::IsRoot(const WCHAR* path) {
    const std::u16string_view text(path ? path : u"");
    if (text == u"/") return u'/';
    if ((text.size() == 2 || (text.size() == 3 && IsSeparator(text[2]))) && IsAsciiLetter(text[0]) && text[1] == u':')
        return text[0];
    return 0;
}

int CFileHelper::IsParentDirectory(const WCHAR* parent, const WCHAR* child) {
    const std::u16string_view p(parent ? parent : u"");
    const std::u16string_view c(child ? child : u"");
    // The child needs a separator and at least one more character behind the parent, so "/a/b/" is
    // not below "/a/b", nor is "/a/bc". The parent must come without a trailing separator.
    if (c.size() < p.size() + 2 || !IsSeparator(c[p.size()])) return 0;
    const std::u16string_view head = c.substr(0, p.size());
    // POSIX names keep their case.
    const bool same = (!p.empty() && p[0] == u'/') ? head == p : lumora::CompareNoCase(head, p) == 0;
    return same ? 1 : 0;
}

int CFileHelper::CdDotDot(WCHAR* parentOut, int parentSize) {
    std::error_code error;
    const std::u16string current = lumora::FromStdPath(fs::current_path(error)).Str();
    if (error || IsRoot(current.c_str())) return 0;
    const std::size_t cut = current.find_last_of(u"\\/");
    const std::u16string parent = cut == std::u16string::npos ? current : current.substr(0, cut);
    // The parent is reported even when the current folder then stays put, as from /home, where it
    // is empty. At a root or after an error the buffer is left untouched.
    if (parentOut && parentSize > 0) {
        // The strict comparison keeps a unit for the terminator; a parent that does not fit is
        // dropped whole, not cut short.
        const std::size_t fits = parent.size() < static_cast<std::size_t>(parentSize) ? parent.size() : 0;
        std::memcpy(parentOut, parent.data(), fits * sizeof(WCHAR));
        parentOut[fits] = 0;
    }
    // The parent of a folder at the top is the root itself ("" or X:): stay.
    if (cut == std::u16string::npos || parent.empty() || IsRoot(parent.c_str())) return 0;
    fs::current_path(lumora::ToStdPath(parent), error);
    return error ? 0 : 1;
}

// ---- Kinds of file ----

int CFileHelper::IsImageFile(const CString& path) { return HasExtension(path.View(), {u".gif", u".jpg", u".png"}); }
int CFileHelper::IsImageFile(const std::u16string& path) { return HasExtension(path, {u".gif", u".jpg", u".png"}); }
int CFileHelper::IsHTMLFile(const WCHAR* path) { return HasExtension(CString(path).View(), {u".htm", u".html"}); }
int CFileHelper::IsHTMLFile(const CString& path) { return HasExtension(path.View(), {u".htm", u".html"}); }
int CFileHelper::IsHTMLFile(const std::u16string& path) { return HasExtension(path, {u".htm", u".html"}); }
int CFileHelper::IsCHMFile(const CString& path) { return HasExtension(path.View(), {u".chm"}); }
int CFileHelper::IsCHMFile(const std::u16string& path) { return HasExtension(path, {u".chm"}); }
