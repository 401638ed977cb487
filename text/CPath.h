#pragma once
// CPath: one path taken apart into drive, folders, title, extension and, for a
// command line, arguments; questions about it, rebuilt forms, relative and
// absolute conversions, file information and folder chains.
//
// Both '\' and '/' separate. Windows forms parse as on Windows (C:\a\b.htm,
// \\server\share\x, relative a\b). A path that begins with '/' is a POSIX
// path: it is rooted (not relative, local), keeps '/' as its separator and may
// be up to PATH_MAX characters long.

#include "platform/core/CString.h"
#include "platform/core/CTime.h"
#include "platform/core/Collections.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CPath {
public:
    class CArgument;

    // The length limit of Windows-form paths (MAX_PATH).
    static constexpr int kMaxWindowsPath = 260;

    // Values of SetPath(which).
    static constexpr unsigned long kCommandLine = 0;
    static constexpr unsigned long kExecutable = 1;

    CPath();
    CPath(const WCHAR* path, int isFolder = 0, int hasArguments = 0);
    explicit CPath(unsigned long which);
    CPath(const CPath& other);
    virtual ~CPath();

    // Copies every part except the conversion text.
    CPath& operator=(const CPath& other);
    CPath& operator=(const WCHAR* path);  // SetPath(path, 0, 0)

    // 0 when taken apart; 1 when too long; 2 when nothing is left after
    // removing arguments and quotes.
    int SetPath(const WCHAR* path, int isFolder = 0, int hasArguments = 0);
    // kCommandLine: the process's command line; kExecutable: its executable.
    int SetPath(unsigned long which);

    // ---- Questions (1 or 0) ----
    int IsRelativePath() const;
    int IsLocalPath() const;
    int IsFilePath() const;
    int IsNetworkPath() const;
    int ExistFile() const;
    int ExistLocation() const;

    // ---- Parts ----
    CString GetDrive() const;
    // i below 0: the folder part; otherwise the i-th folder name.
    CString GetDir(int i = -1);
    int GetDirCount();
    CString GetLocation() const;
    CString GetLocationNoSlash() const;
    CString GetFileTitle() const;
    CString GetExtName() const;
    CString GetExtension() const;
    CString GetFileName() const;
    // The extension with a page anchor cut off (htm#x gives htm).
    CString GetRealExtName() const;
    CString GetRealExtension() const;
    CString GetRealFileName() const;
    CString GetEditablePath() const;
    CString GetPath(int withArguments = 0, int asGiven = 0);
    // The canonical path of an existing file (there are no short names); empty otherwise.
    CString GetShortPath();
    CString GetLongPath();
    // The folder of the process's executable, ending with a separator.
    static CString GetRunPath();

    // Valid until the next conversion or SetPath.
    operator const WCHAR*();  // NOLINT: MFC-style conversion

    // ---- Arguments ----
    int GetArgCount();
    // index below 0: the whole argument text; otherwise the name (wantName
    // non-zero) or the value of that argument; empty beyond the list.
    CString GetArgument(int index, int wantName);
    int FindArgument(const WCHAR* name);
    void AddSetArgument(const WCHAR* name, const WCHAR* value);
    void RemoveArgument(int index);
    void SetArguments(const WCHAR* text);

    // ---- File system ----
    int GetFileSize(std::int64_t& size);
    // which: 0 creation, 2 last write, any other the last access.
    int GetFileTime(CTime& time, unsigned long which);
    // The volume label of the drive root; empty where there is no drive
    // letter (there are no drive volumes on POSIX, so always empty here).
    CString GetDriveLabel(int = 0);
    // Creates every missing folder of the chain; 1 on success.
    static int CreateDir(const WCHAR* folder);

    // ---- Conversions ----
    CString GetAbsolutePath(const WCHAR* base);
    CString GetRelativePath(const WCHAR* from);
    static void GetFullPath(const CString& path, const CString& base, CString& out);
    static void GetFullPath(const std::u16string& path, const std::u16string& base, std::u16string& out);
    static void StandardPath(CString& path);
    static void StandardPath(std::u16string& path);
    static CString AddBackSlash(const WCHAR* path, int useSlash = 0);
    static CString RemoveBackSlash(const WCHAR* path);

private:
    // What the file system tells of a file, in the terms of Win32's
    // BY_HANDLE_FILE_INFORMATION.
    struct tagFileInformation {
        DWORD dwFileAttributes = 0;
        std::int64_t ftCreationTime = 0;  // seconds since 1970
        std::int64_t ftLastAccessTime = 0;
        std::int64_t ftLastWriteTime = 0;
        std::uint64_t dwVolumeSerialNumber = 0;
        DWORD nFileSizeHigh = 0;
        DWORD nFileSizeLow = 0;
        std::uint64_t nNumberOfLinks = 0;
        std::uint64_t nFileIndex = 0;
    };

    void FillDirArray();
    void FillArgArray();
    int FillFileInfoStruct();
    bool IsPosixPath() const;
    WCHAR Separator() const;

    CString m_strPath;
    CString m_strDrive;
    CString m_strDriveLabel;
    CStringArray m_aDir;
    CString m_strDir;
    CString m_strFileTitle;
    CString m_strExtName;
    CString m_strArgs;
    std::vector<CArgument> m_aArgs;
    int m_bIsRelative = 0;
    tagFileInformation m_fileInfo;
    CString m_strConversion;
};

#include "text/CArgument.h"
