#pragma once
// The common dialogs the libraries show: the open-file dialog, described by
// its OPENFILENAMEW record as on Windows, and the folder browser. Both go
// through replaceable hooks (tests answer them; the default shows Qt's dialogs).
// This header needs no Qt, so hook procedures can be written without it.

#include "platform/core/CString.h"
#include "platform/core/WindowMessages.h"
#include "platform/ui/UiTypes.h"

#include <functional>
#include <utility>
#include <vector>

using LPOFNHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_SHOWHELP = 0x00000010;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// The record sizes of Windows 2000 and later, and of earlier systems.
inline constexpr DWORD OPENFILENAME_SIZE_VERSION_500 = 88;
inline constexpr DWORD OPENFILENAME_SIZE_VERSION_400 = 76;

// Notifications an open-file dialog sends its hook through WM_NOTIFY.
inline constexpr UINT CDN_FIRST = 0u - 601u;
inline constexpr UINT CDN_INITDONE = CDN_FIRST - 0;
inline constexpr UINT CDN_HELP = CDN_FIRST - 5;

struct OPENFILENAMEW;

struct OFNOTIFYW {
    NMHDR hdr;
    OPENFILENAMEW* lpOFN = nullptr;
    LPWSTR pszFile = nullptr;
};

struct OPENFILENAMEW {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    void* hInstance = nullptr;
    // Pairs of NUL-terminated texts (name, patterns separated by ';'), ended by an empty one.
    LPCWSTR lpstrFilter = nullptr;
    LPWSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;
    // In: the initial name; out: the chosen path, NUL-terminated, cut to nMaxFile units.
    LPWSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPWSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCWSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    LPCWSTR lpTemplateName = nullptr;
};

// TRUE when the user chose a file (lpstrFile then holds it); FALSE when
// cancelled or when the chosen path does not fit nMaxFile.
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);

namespace lumora::ui {

struct OpenFileRequest {
    HWND owner = nullptr;
    CString strTitle;
    // (name, patterns) pairs from lpstrFilter.
    std::vector<std::pair<CString, CString>> filters;
    CString strInitialFile;
    CString strInitialFolder;
    bool bPathMustExist = false;
    bool bFileMustExist = false;
    bool bShowHelp = false;
    // Receives WM_INITDIALOG when the dialog is up and WM_NOTIFY CDN_HELP for its Help button.
    std::function<void(UINT message, WPARAM, LPARAM)> hook;
};

struct FolderRequest {
    HWND owner = nullptr;
    CString strTitle;
    CString strInitialFolder;
};

struct CommonDialogHooks {
    // The chosen file, or empty when cancelled.
    std::function<CString(const OpenFileRequest&)> openFile;
    // The chosen folder, or empty when cancelled.
    std::function<CString(const FolderRequest&)> browseFolder;
};

// The hooks in force; the defaults show Qt's dialogs.
CommonDialogHooks& DialogHooks();

// Shows the folder browser: file-system folders only, `initialFolder`
// preselected. TRUE with the folder in `chosen`, FALSE when cancelled.
BOOL BrowseForFolder(HWND owner, const CString& title, const CString& initialFolder, CString& chosen);

}  // namespace lumora::ui
