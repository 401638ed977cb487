/*
 * Routes message boxes, debug output and opening of targets through a replaceable table of
 * functions. The Windows-style calls at the end fetch the current table with Hooks() and run the
 * matching hook. ReplaceHooks installs a new table and hands back the old one for RestoreHooks,
 * which ScopedHooks pairs up by lifetime. The two recorders build on ScopedHooks to collect what
 * would have been shown. Nested replacements must end in reverse order, since restoring puts back
 * whatever table was saved.
 */
#include "platform/core/Hooks.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace lumora {
namespace {

int FirstButton(UINT type) {
    // The low four bits hold the button set; icon and other bits above them must not affect the
    // answer.
    switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

PlatformHooks DefaultHooks() {
    PlatformHooks hooks;
    hooks.messageBox = [](const CString& text, const CString& caption, UINT type) {
        const std::string head = caption.IsEmpty() ? std::string() : ToUtf8(caption.View()) + ": ";
        std::fprintf(stderr, "%s%s\n", head.c_str(), ToUtf8(text.View()).c_str());
        return FirstButton(type);
    };
    hooks.debugOutput = [](const CString& text) {
        // The variable is looked up once, at the first debug output, so setting it later in the
        // run has no effect.
        static const bool enabled = std::getenv("LUMORA_DEBUG") != nullptr;
        if (enabled) std::fprintf(stderr, "%s", ToUtf8(text.View()).c_str());
    };
    hooks.shellOpen = [](const CString& target) { return SpawnDetached({"xdg-open", ToUtf8(target.View())}); };
    return hooks;
}

// The table in force. Calls take a snapshot under the lock and run outside it,
// so a hook may itself show a message or write debug output.
struct HookTable {
    std::mutex lock;
    std::shared_ptr<const PlatformHooks> current = std::make_shared<const PlatformHooks>(DefaultHooks());
};

// Built on first use, so hooks also work when called from another file's static initializers.
HookTable& Table() {
    static HookTable table;
    return table;
}

}  // namespace

std::shared_ptr<const PlatformHooks> Hooks() {
    HookTable& table = Table();
    const std::lock_guard guard(table.lock);
    return table.current;
}

std::shared_ptr<const PlatformHooks> ReplaceHooks(PlatformHooks replacement) {
    HookTable& table = Table();
    const std::lock_guard guard(table.lock);
    // Empty members keep the hook in force, so a caller can replace just one. The table is read
    // directly because calling Hooks() here would lock the same mutex again.
    if (!replacement.messageBox) replacement.messageBox = table.current->messageBox;
    if (!replacement.debugOutput) replacement.debugOutput = table.current->debugOutput;
    if (!replacement.shellOpen) replacement.shellOpen = table.current->shellOpen;
    return std::exchange(table.current, std::make_shared<const PlatformHooks>(std::move(replacement)));
}

void RestoreHooks(std::shared_ptr<const PlatformHooks> saved) {
    if (!saved) return;
    HookTable& table = Table();
    const std::lock_guard guard(table.lock);
    table.current = std::move(saved);
}

ScopedHooks::ScopedHooks(PlatformHooks replacement) : m_saved(ReplaceHooks(std::move(replacement))) {}

ScopedHooks::~ScopedHooks() { RestoreHooks(std::move(m_saved)); }

// An answer of 0 means the first button of each box's own type. The hook holds this, so the
// recorder must outlive calls still running on other threads.
MessageBoxRecorder::MessageBoxRecorder(int answer)
    : m_hooks(PlatformHooks{[this, answer](const CString& text, const CString&, UINT type) {
                                const std::lock_guard guard(m_lock);
                                m_texts.push_back(text);
                                return answer ? answer : FirstButton(type);
                            },
                            {}, {}}) {}

std::vector<CString> MessageBoxRecorder::Texts() const {
    const std::lock_guard guard(m_lock);
    return m_texts;
}

DebugOutputRecorder::DebugOutputRecorder()
    : m_hooks(PlatformHooks{{},
                            [this](const CString& text) {
                                const std::lock_guard guard(m_lock);
                                // Pieces are joined without separators, just as they were sent.
                                m_text += text.View();
                            },
                            {}}) {}

std::u16string DebugOutputRecorder::Text() const {
    const std::lock_guard guard(m_lock);
    return m_text;
}

// True means that the process was started, not that it succeeded.
bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument list must end in a null pointer. The others point into argv, which outlives the
    // spawn call.
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Waiting on a detached thread reaps the child without blocking the caller; otherwise it would
    // stay a zombie after it exits.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace lumora

// The temporary pointer from Hooks() lives until the call returns, so the table survives even if
// it is replaced meanwhile.
int AfxMessageBox(const CString& text, UINT type) { return lumora::Hooks()->messageBox(text, CString(), type); }

int MessageBoxW(void*, const WCHAR* text, const WCHAR* caption, UINT type) {
    return lumora::Hooks()->messageBox(CString(text), CString(caption), type);
}

void OutputDebugStringW(const WCHAR* text) { lumora::Hooks()->debugOutput(CString(text)); }

namespace {
// One value per thread, starting at 0, so threads don't overwrite each other's error.
thread_local DWORD t_lastError = 0;
}

void SetLastError(DWORD error) { t_lastError = error; }
DWORD GetLastError() { return t_lastError; }
