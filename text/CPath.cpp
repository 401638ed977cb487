/*
 * Splits Windows or POSIX paths into drive, folder, title, extension and arguments, and builds
 * other forms from those parts. SetPath does the splitting for the constructors and the assignment
 * from text; the getters then read its fields. Folder names and arguments are split on first use,
 * by FillDirArray and FillArgArray. Argument text and argument list are two forms of one thing:
 * editing the list empties the text, and GetArgument rebuilds it. File system calls take the
 * rejoined parts through ToFileSystemPath, while the absolute and relative conversions use
 * Components, Canonical and Join.
 */
#include "text/CPath.h"

#include "platform/core/CFile.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"

#include <climits>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxWindowsFolderPart = 256;

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// A POSIX path: its first character (behind quotes) is '/'.
bool IsPosixText(std::u16string_view text) {
    // Spaces and quotes are skipped because SetPath asks before it removes them: a quoted "/opt/my
    // app/x" must still get the POSIX length limit.
    const std::size_t first = text.find_first_not_of(u" \"");
    return first != std::u16string_view::npos && text[first] == u'/';
}

// Any character but a separator passes as a drive letter, so "1:" has a drive while "/:" does not.
bool HasDriveText(std::u16string_view text) { return text.size() >= 2 && text[1] == u':' && !IsSeparator(text[0]); }

bool IsRootedText(std::u16string_view text) { return HasDriveText(text) || (!text.empty() && text[0] == u'/'); }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && lumora::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

bool IsNetworkText(std::u16string_view text) {
    // The test is on the text alone; nothing is resolved or looked up. Two leading backslashes
    // count as network too.
    for (std::u16string_view prefix : {u"http:", u"https:", u"ftp:", u"mailto:", u"www.", u"\\\\"})
        if (StartsWithNoCase(text, prefix)) return true;
    return false;
}

void ReplaceAll(std::u16string& text, WCHAR from, WCHAR to) {
    for (WCHAR& c : text)
        if (c == from) c = to;
}

// The parts _wsplitpath gives: drive (X:), folder part with its trailing
// separator, name, and extension from the last '.' of the name on.
struct SplitParts {
    // These are views into the text given to SplitPath, so that text must outlive them; SetPath
    // copies them into its own strings.
    std::u16string_view drive, dir, name, ext;
};

SplitParts SplitPath(std::u16string_view path) {
    SplitParts parts;
    if (HasDriveText(path)) {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    // The folder part is cut off before the dot is sought, so dots in folder names do not count:
    // "C:\a.b\c.tar.gz" gives "C:", "\a.b\", "c.tar" and ".gz".
    const std::size_t lastSeparator = path.find_last_of(u"\\/");
    if (lastSeparator != std::u16string_view::npos) {
        parts.dir = path.substr(0, lastSeparator + 1);
        path.remove_prefix(lastSeparator + 1);
    }
    const std::size_t dot = path.rfind(u'.');
    // Without a dot, npos makes substr take the whole name and the extension stays empty.
    parts.name = path.substr(0, dot);
    if (dot != std::u16string_view::npos) parts.ext = path.substr(dot);
    return parts;
}

// The text behind the program path of a command line (the first space
// outside quotes), and the program path without it, as PathGetArgsW and
// PathRemoveArgsW find them.
std::size_t ArgumentsStart(std::u16string_view commandLine) {
    // Returns the index of the space itself, so the arguments start one further on. A space inside
    // quotes belongs to the program path, and npos means there are no arguments.
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        if (commandLine[i] == u'"') quoted = !quoted;
        else if (commandLine[i] == u' ' && !quoted) return i;
    }
    return std::u16string_view::npos;
}

void UnquoteSpaces(std::u16string& text) {
    // Only a pair at both ends is removed; the size check keeps a lone quote from being taken as
    // both of them.
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') text = text.substr(1, text.size() - 2);
}

// A path as a root and the names below it.
struct PathComponents {
    std::u16string root;  // "C:\", "/", "\\", "\" or empty
    // The names are views into the parsed path and must not outlive it, while root is a copy of
    // its own.
    std::vector<std::u16string_view> names;
    bool posix = false;
    bool trailingSeparator = false;
};

PathComponents Components(std::u16string_view path) {
    PathComponents result;
    result.posix = !path.empty() && path[0] == u'/';
    std::size_t start = 0;
    if (HasDriveText(path)) {
        start = 2;
        // "C:a" keeps the root "C:", whereas "C:\a" and "C:/a" both get "C:\". Join can therefore
        // put the first name right behind the root without a separator.
        result.root = path.substr(0, 2);
        if (path.size() > 2 && IsSeparator(path[2])) {
            result.root += u'\\';
            start = 3;
        }
    } else if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
        result.root = u"\\\\";
        start = 2;
    } else if (!path.empty() && IsSeparator(path[0])) {
        result.root = result.posix ? u"/" : u"\\";
        start = 1;
    }
    // A separator that belongs to the root does not count, so "C:\" and "/" have no trailing one.
    result.trailingSeparator = path.size() > start && IsSeparator(path.back());
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        // Empty names are dropped, which folds doubled separators: "a//b" gives a and b.
        if (end > start) result.names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Resolves "." and ".." as PathCanonicalizeW does; ".." at a root stays there.
PathComponents Canonical(std::u16string_view path) {
    PathComponents parts = Components(path);
    std::vector<std::u16string_view> names;
    for (std::u16string_view name : parts.names) {
        if (name == u".") continue;
        // A ".." cancels the name before it unless that is itself a kept "..". Without a root,
        // "a\..\..\b" becomes "..\b"; with one, "C:\..\b" becomes "C:\b", as nothing lies above
        // the root.
        if (name == u".." && !names.empty() && names.back() != u"..") names.pop_back();
        else if (name != u".." || parts.root.empty()) names.push_back(name);
    }
    parts.names = std::move(names);
    return parts;
}

std::u16string Join(const PathComponents& parts) {
    const WCHAR separator = parts.posix ? u'/' : u'\\';
    std::u16string text = parts.root;
    for (std::size_t i = 0; i < parts.names.size(); ++i) {
        if (i) text += separator;
        text += parts.names[i];
    }
    if (parts.trailingSeparator && !parts.names.empty()) text += separator;
    return text;
}

bool SameName(std::u16string_view a, std::u16string_view b, bool posix) {
    return posix ? a == b : lumora::CompareNoCase(a, b) == 0;
}

std::string ReadProcFile(const char* path) {
    // Files under /proc report a size of 0, so the stream is read to its end instead of by size. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CString ExecutablePath() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the text is bounded by the count it returns. A failure
    // gives an empty path, for which SetPath returns 2.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? lumora::FromFileSystemPath(std::string_view(buffer, static_cast<std::size_t>(n))) : CString();
}

// The process's arguments joined as a command line, those with spaces quoted.
CString CommandLine() {
    const std::string raw = ReadProcFile("/proc/self/cmdline");
    CString line;
    std::size_t start = 0;
    while (start < raw.size()) {
        // The kernel ends each argument with a NUL. Quoting those that hold a space lets
        // ArgumentsStart and FillArgArray find the same borders again: app and "my file" as two
        // entries become the line app "my file".
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        CString argument = lumora::FromFileSystemPath(std::string_view(raw).substr(start, end - start));
        if (!line.IsEmpty()) line += u' ';
        line += argument.Find(u' ') >= 0 ? u'"' + argument + u'"' : argument;
        start = end + 1;
    }
    return line;
}

}  // namespace

// ---- Construction and assignment ----

CPath::CPath() = default;

CPath::CPath(const WCHAR* path, int isFolder, int hasArguments) { SetPath(path, isFolder, hasArguments); }

CPath::CPath(unsigned long which) { SetPath(which); }

CPath::CPath(const CPath& other) { *this = other; }

CPath::~CPath() = default;

CPath& CPath::operator=(const CPath& other) {
    // The fields are copied one by one, so a new field must be added here as well as in SetPath's
    // reset; the copy constructor relies on this too. m_strConversion is left out, being only the
    // buffer behind the pointer conversion.
    if (this == &other) return *this;
    m_strPath = other.m_strPath;
    m_strDrive = other.m_strDrive;
    m_strDriveLabel = other.m_strDriveLabel;
    m_aDir.Copy(other.m_aDir);
    m_strDir = other.m_strDir;
    m_strFileTitle = other.m_strFileTitle;
    m_strExtName = other.m_strExtName;
    m_strArgs = other.m_strArgs;
    m_aArgs = other.m_aArgs;
    m_bIsRelative = other.m_bIsRelative;
    m_fileInfo = other.m_fileInfo;
    return *this;
}

CPath& CPath::operator=(const WCHAR* path) {
    SetPath(path, 0, 0);
    return *this;
}

int CPath::SetPath(const WCHAR* path, int isFolder, int hasArguments) {
    const std::u16string_view text(path ? path : u"", static_cast<std::size_t>(lumora::WideLength(path)));
    const bool posix = IsPosixText(text);
    const std::size_t maxLength = posix ? PATH_MAX : kMaxWindowsPath;
    // Returns 0 for success, 1 for too long and 2 for empty. A text refused here leaves the old
    // path in place, but a folder part refused further down leaves m_strPath set and the parts
    // empty.
    if (text.size() >= maxLength) return 1;

    m_strPath = CString(text);
    m_strDrive.Empty();
    m_strDriveLabel.Empty();
    m_aDir.RemoveAll();
    m_strDir.Empty();
    m_strFileTitle.Empty();
    m_strExtName.Empty();
    m_strArgs.Empty();
    m_aArgs.clear();
    m_bIsRelative = 0;

    std::u16string work(text);
    if (hasArguments) {
        // The arguments must go before the quotes do: once unquoted, a space inside the program
        // path would look like the start of the arguments.
        const std::size_t start = ArgumentsStart(work);
        if (start != std::u16string::npos) {
            m_strArgs = CString(std::u16string_view(work).substr(start + 1));
            work.erase(start);
        }
    }
    UnquoteSpaces(work);
    if (work.empty()) return 2;

    const SplitParts parts = SplitPath(work);
    const std::size_t maxFolderPart = posix ? PATH_MAX : kMaxWindowsFolderPart;
    if (parts.dir.size() > maxFolderPart) return 1;
    m_strDrive = CString(parts.drive);
    std::u16string dir(parts.dir);
    // Only a leading '/' without a drive makes a POSIX folder. Anything else is stored with
    // backslashes, so "a/b.txt" has the folder "a\" and counts as relative.
    const bool posixDir = parts.drive.empty() && !dir.empty() && dir[0] == u'/';
    if (posixDir) ReplaceAll(dir, u'\\', u'/');
    else ReplaceAll(dir, u'/', u'\\');
    m_strDir = CString(std::move(dir));
    m_bIsRelative = m_strDrive.IsEmpty() && !posixDir ? 1 : 0;

    if (isFolder) {
        // The last name joins the folder part and no title is set: "/srv/data" as a folder gives
        // "/srv/data/". Separator reads m_strDrive and m_strDir, so both must be set by now.
        m_strDir = AddBackSlash(m_strDir);
        const std::u16string lastName = std::u16string(parts.name) + std::u16string(parts.ext);
        if (!lastName.empty()) {
            m_strDir += CString(lastName);
            m_strDir += Separator();
        }
    } else {
        m_strFileTitle = CString(parts.name);
        if (!m_strFileTitle.IsEmpty()) {
            // The extension is stored without its dot, and GetExtension puts it back.
            m_strExtName = CString(parts.ext);
            m_strExtName.Remove(u'.');
        }
    }
    return 0;
}

int CPath::SetPath(unsigned long which) {
    // CommandLine has quoted what holds spaces, so arguments can be split off. The executable's
    // path is bare, and a space in it must stay part of the path.
    if (which == kCommandLine) return SetPath(CommandLine(), 0, 1);
    if (which == kExecutable) return SetPath(ExecutablePath(), 0, 0);
    return 2;
}

// Judged by the split parts, not by m_strPath, so quotes and arguments play no part. A relative
// path is not POSIX here, and Separator gives it a backslash.
bool CPath::IsPosixPath() const { return m_strDrive.IsEmpty() && m_strDir.GetLength() > 0 && m_strDir[0] == u'/'; }

WCHAR CPath::Separator() const { return IsPosixPath() ? u'/' : u'\\'; }

// ---- Questions ----

int CPath::IsRelativePath() const { return m_bIsRelative; }

int CPath::IsLocalPath() const { return (!m_strDrive.IsEmpty() || IsPosixPath()) && !m_bIsRelative ? 1 : 0; }

int CPath::IsFilePath() const { return m_strFileTitle.IsEmpty() ? 0 : 1; }

int CPath::IsNetworkPath() const { return IsNetworkText(m_strPath.View()) ? 1 : 0; }

int CPath::ExistFile() const {
    if (m_strFileTitle.IsEmpty()) return 0;
    const CString path = GetLocation() + GetFileName();
    // Any entry of that name counts, a folder included, because access tests only that the path
    // can be reached.
    return ::access(lumora::ToFileSystemPath(path.View()).c_str(), F_OK) == 0 ? 1 : 0;
}

int CPath::ExistLocation() const {
    const CString location = GetLocation();
    if (location.IsEmpty()) return 0;
    return ::access(lumora::ToFileSystemPath(location.View()).c_str(), F_OK) == 0 ? 1 : 0;
}

// ---- Parts ----

CString CPath::GetDrive() const { return m_strDrive; }

CString CPath::GetDir(int i) {
    // A negative index returns the whole folder part with its separators; an index past the end
    // returns an empty text.
    if (i < 0) return m_strDir;
    FillDirArray();
    return i < m_aDir.GetSize() ? m_aDir[i] : CString();
}

int CPath::GetDirCount() {
    FillDirArray();
    return m_aDir.GetSize();
}

void CPath::FillDirArray() {
    // The list is filled once and kept until SetPath clears it, so code that changes m_strDir must
    // clear m_aDir too.
    if (m_strDir.IsEmpty() || !m_aDir.IsEmpty()) return;
    const std::u16string_view dir = m_strDir.View();
    // Skips the separator behind the drive or at the POSIX root, which would otherwise give an
    // empty first name: "\a\b\" yields a and b.
    std::size_t start = (!m_strDrive.IsEmpty() || IsPosixPath()) ? 1 : 0;
    while (start < dir.size()) {
        const std::size_t end = dir.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos) break;
        m_aDir.Add(CString(dir.substr(start, end - start)));
        start = end + 1;
    }
}

CString CPath::GetLocation() const { return m_strDrive + m_strDir; }

CString CPath::GetLocationNoSlash() const { return RemoveBackSlash(GetLocation()); }

CString CPath::GetFileTitle() const { return m_strFileTitle; }

CString CPath::GetExtName() const { return m_strExtName; }

CString CPath::GetExtension() const { return m_strExtName.IsEmpty() ? CString() : u'.' + m_strExtName; }

CString CPath::GetFileName() const { return m_strFileTitle + GetExtension(); }

CString CPath::GetRealExtName() const {
    const std::u16string_view ext = m_strExtName.View();
    // Drops a fragment caught in the extension of a link to a page: "page.html#top" has the
    // extension "html#top", and the real one is "html".
    if (StartsWithNoCase(ext, u"htm#")) return u"htm";
    if (StartsWithNoCase(ext, u"html#")) return u"html";
    return m_strExtName;
}

CString CPath::GetRealExtension() const {
    return m_strExtName.IsEmpty() ? CString() : u'.' + GetRealExtName();
}

CString CPath::GetRealFileName() const { return m_strFileTitle + GetRealExtension(); }

CString CPath::GetEditablePath() const { return GetLocation() + m_strFileTitle + GetRealExtension(); }

CString CPath::GetPath(int withArguments, int asGiven) {
    // The text as given is the whole string passed to SetPath, quotes and arguments included; the
    // other form is rejoined from the parts, without them.
    CString path = asGiven ? m_strPath : GetLocation() + GetFileName();
    if (!withArguments) return path;
    const CString arguments = GetArgument(-1, 0);
    if (arguments.IsEmpty()) return path;
    // A command line again: the program quoted when it holds a space, then the arguments.
    if (!asGiven && path.Find(u' ') >= 0) path = u'"' + path + u'"';
    return path + u' ' + arguments;
}

CString CPath::GetShortPath() { return GetLongPath(); }

CString CPath::GetLongPath() {
    char canonical[PATH_MAX];
    const std::string native = lumora::ToFileSystemPath(GetPath(0, 0).View());
    // realpath resolves links, "." and ".." on the disk, so the file must exist; otherwise the
    // result is empty.
    if (native.empty() || !::realpath(native.c_str(), canonical)) return CString();
    return lumora::FromFileSystemPath(canonical);
}

CString CPath::GetRunPath() {
    const CString executable = ExecutablePath();
    // The cut falls behind the last '/', so the folder keeps its trailing separator.
    return executable.Left(executable.ReverseFind(u'/') + 1);
}

CPath::operator const WCHAR*() {
    // The member keeps the text alive after the return. The next conversion of the same object
    // replaces it, so a caller must not hold on to an earlier pointer.
    m_strConversion = GetPath(0, 0);
    return m_strConversion;
}

// ---- Arguments ----

void CPath::CArgument::SetCleanName(const CString& name) {
    CString clean = name;
    // '-' is handled last and wins when both occur: "/no-cache" becomes the name "nocache" with
    // the switch '-'. FindArgument cleans its name in the same way, so "no-cache" still finds it.
    if (clean.Remove(u'/') > 0) m_cSwitch = u'/';
    if (clean.Remove(u'-') > 0) m_cSwitch = u'-';
    clean.Remove(u' ');
    m_strName = clean;
}

void CPath::FillArgArray() {
    // Parses only when there is text and no list yet. After an edit the text is empty and the list
    // holds the truth, so it must not be parsed again.
    if (m_strArgs.IsEmpty() || !m_aArgs.empty()) return;
    CString text = m_strArgs;
    text.Trim();
    // The added space ends the last token, which the loop would otherwise not find.
    text += u' ';
    CArgument building;
    CString name;
    CString value;
    const auto add = [&](const CString& argumentName, const CString& argumentValue) {
        building.SetCleanName(argumentName);
        building.m_strValue = argumentValue;
        m_aArgs.push_back(building);
    };
    // A switch waits in name until a value or another switch follows. The text /out "a b" x -v
    // gives out with "a b", then x without a name, then v without a value.
    for (;;) {
        const int at = text.FindOneOf(u" \"");
        if (at < 0) break;
        CString rest;
        if (text[at] == u'"') {
            const int close = text.Find(u'"', at + 1);
            // An unclosed quote ends the parse; the arguments found so far stay, and a waiting
            // switch is still added below.
            if (close < 0) break;
            value = text.Mid(at + 1, close - at - 1);
            rest = text.Mid(close + 1);
        } else {
            const CString token = text.Left(at);
            if (text[0] == u'/' || text[0] == u'-') {
                // Two switches in a row: the earlier one gets an empty value.
                if (!name.IsEmpty()) add(name, CString());
                name = token;
            } else {
                value = token;
            }
            rest = text.Mid(at + 1);
        }
        if (!value.IsEmpty()) {
            add(name, value);
            name.Empty();
            value.Empty();
        }
        text = rest.TrimLeft();
    }
    if (!name.IsEmpty()) add(name, CString());
}

int CPath::GetArgCount() {
    FillArgArray();
    return static_cast<int>(m_aArgs.size());
}

CString CPath::GetArgument(int index, int wantName) {
    FillArgArray();
    if (index < 0) {
        // Text that is present is returned as it was given. It is empty after an edit, and then it
        // is rebuilt from the list, with values that hold a space quoted so that a later parse
        // splits them alike.
        if (m_strArgs.IsEmpty()) {
            CString rebuilt;
            for (const CArgument& argument : m_aArgs) {
                if (!argument.m_strName.IsEmpty()) rebuilt.AppendFormat(u" %c%s", argument.m_cSwitch, argument.m_strName);
                if (!argument.m_strValue.IsEmpty()) {
                    rebuilt += u' ';
                    rebuilt += argument.m_strValue.Find(u' ') >= 0 ? u'"' + argument.m_strValue + u'"'
                                                                   : argument.m_strValue;
                }
            }
            m_strArgs = rebuilt.TrimLeft();
        }
        return m_strArgs;
    }
    if (index >= static_cast<int>(m_aArgs.size())) return CString();
    const CArgument& argument = m_aArgs[static_cast<std::size_t>(index)];
    return wantName ? argument.m_strName : argument.m_strValue;
}

int CPath::FindArgument(const WCHAR* name) {
    CArgument probe;
    probe.SetCleanName(name);
    // Values without a name are stored with an empty one, so an empty search name is turned away
    // instead of matching the first of them.
    if (probe.m_strName.IsEmpty()) return -1;
    FillArgArray();
    for (std::size_t i = 0; i < m_aArgs.size(); ++i)
        if (m_aArgs[i].m_strName.CompareNoCase(probe.m_strName) == 0) return static_cast<int>(i);
    return -1;
}

void CPath::AddSetArgument(const WCHAR* name, const WCHAR* value) {
    const int index = FindArgument(name);
    if (index >= 0) {
        m_aArgs[static_cast<std::size_t>(index)].m_strValue = value;
    } else {
        CArgument argument;
        argument.SetCleanName(name);
        argument.m_strValue = value;
        m_aArgs.push_back(argument);
    }
    // Makes the list the source again: GetArgument would otherwise go on returning the text from
    // before the change.
    m_strArgs.Empty();
}

void CPath::RemoveArgument(int index) {
    FillArgArray();
    // An index out of range changes nothing, and the text is kept as well. After a removal the
    // later arguments move down by one, so indexes from FindArgument go stale.
    if (index < 0 || index >= static_cast<int>(m_aArgs.size())) return;
    m_aArgs.erase(m_aArgs.begin() + index);
    m_strArgs.Empty();
}

void CPath::SetArguments(const WCHAR* text) {
    // The old list must go, or FillArgArray would take it as already parsed and ignore the new
    // text.
    m_aArgs.clear();
    m_strArgs = text;
}

// ---- File system ----

int CPath::FillFileInfoStruct() {
    // Cleared first, so a failure leaves zeros instead of the data of an earlier call.
    m_fileInfo = tagFileInformation{};
    CFile file;
    if (!file.Open(GetPath(0, 0), CFile::modeRead | CFile::shareDenyWrite)) return 0;
    struct statx st {};
    // With AT_EMPTY_PATH and an empty name, statx describes the open descriptor itself, so the
    // path is not looked up a second time.
    if (::statx(file.m_hFile, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return 0;
    const auto size = static_cast<std::uint64_t>(st.stx_size);
    m_fileInfo.dwFileAttributes = (st.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? CFile::readOnly : 0;
    // Some file systems record no birth time; the mask tells, and the time of the last status
    // change stands in.
    m_fileInfo.ftCreationTime = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec;
    m_fileInfo.ftLastAccessTime = st.stx_atime.tv_sec;
    m_fileInfo.ftLastWriteTime = st.stx_mtime.tv_sec;
    m_fileInfo.dwVolumeSerialNumber = (std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor;
    // The size is split into 32-bit halves that GetFileSize joins again: 5368709120 bytes give a
    // high part of 1 and a low part of 1073741824.
    m_fileInfo.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    m_fileInfo.nFileSizeLow = static_cast<DWORD>(size);
    m_fileInfo.nNumberOfLinks = st.stx_nlink;
    m_fileInfo.nFileIndex = st.stx_ino;
    return 1;
}

int CPath::GetFileSize(std::int64_t& size) {
    const int result = FillFileInfoStruct();
    // After a failure the size is 0, as for an empty file, so callers need the result to tell them
    // apart.
    size = static_cast<std::int64_t>((std::uint64_t{m_fileInfo.nFileSizeHigh} << 32) | m_fileInfo.nFileSizeLow);
    return result;
}

int CPath::GetFileTime(CTime& time, unsigned long which) {
    const int result = FillFileInfoStruct();
    // 0 selects the creation time and 2 the last write; any other value gives the last access.
    const std::int64_t seconds = which == 0   ? m_fileInfo.ftCreationTime
                                 : which == 2 ? m_fileInfo.ftLastWriteTime
                                              : m_fileInfo.ftLastAccessTime;
    time = CTime(static_cast<std::time_t>(seconds));
    return result;
}

CString CPath::GetDriveLabel(int) {
    // Volume labels belong to drive letters, which POSIX file systems do not
    // have: the label stays empty (and is cached as such until SetPath).
    return m_strDriveLabel;
}

int CPath::CreateDir(const WCHAR* folder) {
    std::u16string chain(folder ? folder : u"");
    if (chain.empty()) return 0;
    // Below a job's output its sink makes the folders, following no link.
    if (const std::optional<lumora::OutputRoute> route = lumora::FindOutputRoute(lumora::ToStdPath(chain)))
        return route->sink->MakeFolder(route->relative) ? 1 : 0;
    // The loop makes a folder at each separator, so the last name needs one behind it too.
    if (!IsSeparator(chain.back())) chain += IsPosixText(chain) ? u'/' : u'\\';
    std::size_t at = chain.find_first_of(u"\\/");
    // Steps over the separator right behind a drive, since "X:\" is no folder to make.
    if (at > 0 && chain[at - 1] == u':') at = chain.find_first_of(u"\\/", at + 1);
    bool lastCreated = true;
    for (; at != std::u16string::npos; at = chain.find_first_of(u"\\/", at + 1)) {
        // The separator is kept in the prefix, so the POSIX root is tested as "/" and not as an
        // empty path. With /a present, "/a/b/c" skips "/" and "/a/", then makes "/a/b/" and
        // "/a/b/c/".
        const std::string native = lumora::ToFileSystemPath(std::u16string_view(chain).substr(0, at + 1));
        if (::access(native.c_str(), F_OK) == 0) continue;
        lastCreated = ::mkdir(native.c_str(), 0777) == 0;
    }
    // Reports the last level that had to be made; when every level existed already, that is
    // success.
    return lastCreated ? 1 : 0;
}

// ---- Conversions ----

CString CPath::GetAbsolutePath(const WCHAR* base) {
    // Empty for a path that is already absolute, so callers must keep the original for that case.
    if (!m_bIsRelative || lumora::WideLength(base) == 0) return CString();
    const CString joined = AddBackSlash(base) + GetPath(0, 0);
    // Join uses the base's separator throughout: "..\c.txt" on "/srv/x" becomes "/srv/c.txt". The
    // names are views into joined, which must live until Join returns.
    const std::u16string canonical = Join(Canonical(joined.View()));
    const std::size_t maxLength = IsPosixText(canonical) ? PATH_MAX : kMaxWindowsPath;
    return canonical.size() < maxLength ? CString(canonical) : CString();
}

CString CPath::GetRelativePath(const WCHAR* from) {
    if (m_bIsRelative || lumora::WideLength(from) == 0) return CString();
    const CString target = GetPath(0, 0);
    const PathComponents to = Canonical(target.View());
    const PathComponents start = Canonical(from);
    // No relative path leads from one root to another, such as from C: to D:, so the result is
    // empty.
    if (to.posix != start.posix || !SameName(to.root, start.root, to.posix)) return CString();
    std::size_t common = 0;
    while (common < to.names.size() && common < start.names.size() &&
           SameName(to.names[common], start.names[common], to.posix))
        ++common;
    PathComponents relative;
    relative.posix = to.posix;
    relative.trailingSeparator = to.trailingSeparator || m_strFileTitle.IsEmpty();
    // One ".." for each folder of the start below the common part, then the rest of the target:
    // from "/a/d" to "/a/b/c.txt" gives "../b/c.txt". The start is taken as a folder, whatever its
    // last name is.
    for (std::size_t i = common; i < start.names.size(); ++i) relative.names.push_back(u"..");
    for (std::size_t i = common; i < to.names.size(); ++i) relative.names.push_back(to.names[i]);
    if (relative.names.empty()) relative.names.push_back(u".");
    return CString(Join(relative));
}

void CPath::GetFullPath(const CString& path, const CString& base, CString& out) {
    // The two are joined without adding a separator, so base must end in one.
    out = !IsRootedText(path.View()) && !IsNetworkText(path.View()) ? base + path : path;
}

void CPath::GetFullPath(const std::u16string& path, const std::u16string& base, std::u16string& out) {
    out = !IsRootedText(path) && !IsNetworkText(path) ? base + path : path;
}

void CPath::StandardPath(std::u16string& path) {
    CString text(std::move(path));
    text.Trim();
    path = std::move(text.Str());
    if (IsNetworkText(path) || IsPosixText(path)) ReplaceAll(path, u'\\', u'/');
    else ReplaceAll(path, u'/', u'\\');
}

void CPath::StandardPath(CString& path) { StandardPath(path.Str()); }

CString CPath::AddBackSlash(const WCHAR* path, int useSlash) {
    CString text(path);
    // An empty text stays empty, since a separator alone would turn "no folder" into a root.
    if (text.IsEmpty() || IsSeparator(text[text.GetLength() - 1])) return text;
    return text + (useSlash || IsPosixText(text.View()) ? u'/' : u'\\');
}

CString CPath::RemoveBackSlash(const WCHAR* path) {
    CString text(path);
    // The POSIX root stays: without its '/' it would name the current folder.
    if (text.GetLength() > 1 && IsSeparator(text[text.GetLength() - 1])) text.Truncate(text.GetLength() - 1);
    else if (text.GetLength() == 1 && text[0] == u'\\') text.Empty();
    return text;
}
