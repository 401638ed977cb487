#pragma once
// The few places where the platform reaches the user or the outside world.
// Each has a default; the GUI, the command line and tests replace them.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Message box buttons and icons (the Windows values) and the answers.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

namespace lumora {

struct PlatformHooks {
    // Shows text with a caption and the MB_ flags; returns the ID of the button chosen.
    std::function<int(const CString& text, const CString& caption, UINT type)> messageBox;
    // Receives debug output.
    std::function<void(const CString& text)> debugOutput;
    // Opens a file, folder or URL with the desktop's default application; true when started.
    std::function<bool(const CString& target)> shellOpen;
};

// The hooks in force, as a snapshot that stays whole while it is held: any
// thread may call them while another replaces them. The defaults: message
// boxes go to stderr and answer with their first button; debug output goes
// to stderr only when LUMORA_DEBUG is set; shell open starts xdg-open with an
// argument vector.
std::shared_ptr<const PlatformHooks> Hooks();

// Puts `replacement` in force, its empty members keeping the current ones,
// and returns the hooks it replaced (for RestoreHooks).
std::shared_ptr<const PlatformHooks> ReplaceHooks(PlatformHooks replacement);
void RestoreHooks(std::shared_ptr<const PlatformHooks> saved);

// Replaces some hooks for the life of the object; empty members keep the current ones.
// Replacements nest: destroy them in the reverse order of making them.
class ScopedHooks {
public:
    explicit ScopedHooks(PlatformHooks replacement);
    ~ScopedHooks();
    ScopedHooks(const ScopedHooks&) = delete;
    ScopedHooks& operator=(const ScopedHooks&) = delete;

private:
    std::shared_ptr<const PlatformHooks> m_saved;
};

// Records every message box shown while it lives, from any thread, and
// answers with `answer` (0: the first button).
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = 0);
    std::vector<CString> Texts() const;

private:
    mutable std::mutex m_lock;
    std::vector<CString> m_texts;
    ScopedHooks m_hooks;
};

// Collects the debug output of every thread while it lives (the output goes nowhere else).
class DebugOutputRecorder {
public:
    DebugOutputRecorder();
    std::u16string Text() const;

private:
    mutable std::mutex m_lock;
    std::u16string m_text;
    ScopedHooks m_hooks;
};

// Starts a program with arguments, without a shell, and does not wait for it. True when it started.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace lumora

int AfxMessageBox(const CString& text, UINT type = MB_OK);
int MessageBoxW(void* owner, const WCHAR* text, const WCHAR* caption, UINT type);
void OutputDebugStringW(const WCHAR* text);

void SetLastError(DWORD error);
DWORD GetLastError();
