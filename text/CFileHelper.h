#pragma once
// CFileHelper: file operations without state: copy, move, rename and delete of
// files and folder trees (the Windows shell's file operation, here over
// std::filesystem), folders, attributes, existence tests, the current folder,
// and tests of a file's kind by its extension.
//
// Results are 1 for success and 0 for failure. With FOF_NOCONFIRMATION an
// existing target is overwritten; without it an existing target makes the
// operation fail before anything is changed (there is nobody to ask).
// FOF_ALLOWUNDO on a deletion moves what is deleted to the freedesktop.org
// trash. Paths may use '/' or '\'.

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <string>

// The shell's file operations.
inline constexpr UINT FO_MOVE = 0x0001;
inline constexpr UINT FO_COPY = 0x0002;
inline constexpr UINT FO_DELETE = 0x0003;
inline constexpr UINT FO_RENAME = 0x0004;

// The shell's operation flags: a type of their own, so that a combination of
// them chooses the Copy overload that takes flags.
enum FILEOP_FLAGS : WORD {
    FOF_NONE = 0x0000,
    FOF_MULTIDESTFILES = 0x0001,
    FOF_CONFIRMMOUSE = 0x0002,
    FOF_SILENT = 0x0004,
    FOF_RENAMEONCOLLISION = 0x0008,
    FOF_NOCONFIRMATION = 0x0010,
    FOF_WANTMAPPINGHANDLE = 0x0020,
    FOF_ALLOWUNDO = 0x0040,
    FOF_FILESONLY = 0x0080,
    FOF_SIMPLEPROGRESS = 0x0100,
    FOF_NOCONFIRMMKDIR = 0x0200,
    FOF_NOERRORUI = 0x0400,
};
constexpr FILEOP_FLAGS operator|(FILEOP_FLAGS a, FILEOP_FLAGS b) {
    return static_cast<FILEOP_FLAGS>(static_cast<WORD>(a) | static_cast<WORD>(b));
}

// File attributes as Windows numbers them; on POSIX read-only means that
// nobody may write.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

class CFileHelper {
public:
    // The last error set when a folder is given where a file is expected.
    static constexpr DWORD kErrorFolderSource = 0x10000000;

    // ---- Shell operations ----
    // Files only: a folder source fails with kErrorFolderSource.
    static int Copy(const WCHAR* from, const WCHAR* to, int confirmNothing);
    static int Copy(const WCHAR* from, const WCHAR* to, FILEOP_FLAGS flags);
    static int Del(const WCHAR* path, int confirmNothing);
    static int Ren(const WCHAR* from, const WCHAR* to, int confirmNothing);
    // Files and folder trees; Move and DelTree first move the current folder
    // out of the tree.
    static int XCopy(const WCHAR* from, const WCHAR* to, int confirmNothing);
    static int Move(const WCHAR* from, const WCHAR* to, int confirmNothing);
    static int DelTree(const WCHAR* path, int confirmNothing);
    // The i-th source goes to the i-th target (with flag) or all into the
    // first target; fails when there are fewer targets than sources.
    static int CopyFiles(const CStringArray* from, const CStringArray* to, int flag);
    // With flag, what is deleted goes to the trash.
    static int DelFiles(const CStringArray* paths, int flag);

    // ---- Folders and attributes ----
    static int MkDir(const WCHAR* path);
    static int RmDir(const WCHAR* path);
    // Sets or clears read-only; the other attributes have no POSIX meaning.
    static int SetAttribute(const WCHAR* path, unsigned long attributes);
    static unsigned long GetAttribute(const WCHAR* path);
    static int IsReadOnly(const WCHAR* path);
    // 0 nothing matches; 1 only folders match; 2 at least one file matches.
    // '*' and '?' in the last name match ignoring case.
    static int Existence(const WCHAR* pattern);

    // The drive letter of X: or X:\, '/' for the POSIX root; else 0.
    static WCHAR IsRoot(const WCHAR* path);
    static int IsParentDirectory(const WCHAR* parent, const WCHAR* child);
    // Moves the current folder one level up, never onto a root; parentOut
    // (room for parentSize units) receives the parent, or an empty text when
    // it does not fit.
    static int CdDotDot(WCHAR* parentOut, int parentSize = 260);

    // ---- Kinds of file, by extension ----
    static int IsImageFile(const CString& path);
    static int IsImageFile(const std::u16string& path);
    static int IsHTMLFile(const WCHAR* path);
    static int IsHTMLFile(const CString& path);
    static int IsHTMLFile(const std::u16string& path);
    static int IsCHMFile(const CString& path);
    static int IsCHMFile(const std::u16string& path);

private:
    static int SingleOperation(UINT function, const WCHAR* from, const WCHAR* to, FILEOP_FLAGS flags,
                               bool refuseFolder);
    static void LeaveTree(const WCHAR* path);
};
