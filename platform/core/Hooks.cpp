#include "platform/core/Hooks.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace lumora {
namespace {

int FirstButton(UINT type) {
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
        static const bool enabled = std::getenv("LUMORA_DEBUG") != nullptr;
        if (enabled) std::fprintf(stderr, "%s", ToUtf8(text.View()).c_str());
    };
    hooks.shellOpen = [](const CString& target) { return SpawnDetached({"xdg-open", ToUtf8(target.View())}); };
    return hooks;
}

}  // namespace

PlatformHooks& Hooks() {
    static PlatformHooks hooks = DefaultHooks();
    return hooks;
}

ScopedHooks::ScopedHooks(PlatformHooks replacement) : m_saved(Hooks()) {
    PlatformHooks& hooks = Hooks();
    if (replacement.messageBox) hooks.messageBox = std::move(replacement.messageBox);
    if (replacement.debugOutput) hooks.debugOutput = std::move(replacement.debugOutput);
    if (replacement.shellOpen) hooks.shellOpen = std::move(replacement.shellOpen);
}

ScopedHooks::~ScopedHooks() { Hooks() = std::move(m_saved); }

MessageBoxRecorder::MessageBoxRecorder(int answer)
    : m_hooks(PlatformHooks{[this, answer](const CString& text, const CString&, UINT type) {
                                m_texts.push_back(text);
                                return answer ? answer : FirstButton(type);
                            },
                            {}, {}}) {}

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace lumora

int AfxMessageBox(const CString& text, UINT type) { return lumora::Hooks().messageBox(text, CString(), type); }

int MessageBoxW(void*, const WCHAR* text, const WCHAR* caption, UINT type) {
    return lumora::Hooks().messageBox(CString(text), CString(caption), type);
}

void OutputDebugStringW(const WCHAR* text) { lumora::Hooks().debugOutput(CString(text)); }

namespace {
thread_local DWORD t_lastError = 0;
}

void SetLastError(DWORD error) { t_lastError = error; }
DWORD GetLastError() { return t_lastError; }
