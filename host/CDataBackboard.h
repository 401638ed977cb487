#pragma once
// The application's shared state object: one per process.

#include "platform/core/WinTypes.h"

#include <atomic>

class CDataBackboard {
public:
    static CDataBackboard* Instance();

    // The application's CProjectManager, untyped; null until the application sets it.
    void* GetProjectManagerObject() const { return m_pProjectManager.load(); }
    void SetProjectManagerObject(void* projectManager) { m_pProjectManager.store(projectManager); }

    // Raised by the components that copy topic files when a name is too long;
    // cleared before a WebHelp build and read after it (from any thread).
    void SetFoundLongFilename(int found) { m_nFoundLongFilename.store(found); }
    int GetFoundLongFilename() const { return m_nFoundLongFilename.load(); }

private:
    CDataBackboard() = default;
    std::atomic<void*> m_pProjectManager{nullptr};
    std::atomic<int> m_nFoundLongFilename{0};
};
