#pragma once
// The windows of an interactive Word import: the load prompt, the mode
// wizard and the progress dialog, each modal on the caller's thread.
// CVelWordHelper loads their library and registers them when an import first
// needs them.

#include "wordimport/CWordImportWindows.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CDlgLoadDocPrompt;
class CDlgSplitDocProgress;

class CWordImportDialogWindows final : public CWordImportWindows {
public:
    CWordImportDialogWindows();
    ~CWordImportDialogWindows() override;

    void RunLoadPrompt(CVelWordHelper& helper) override;
    bool RunWizard(CVelWordHelper& helper) override;
    void RunSplitProgress(CVelWordHelper& helper) override;
    void PostFinished(UINT message) override;
    void ShowPromptText(const CString& text) override;
    void DispatchMessages() override;

    // Makes these windows the ones of every interactive import.
    static void Register();

private:
    // Kept until the next import, as its worker posts to it.
    std::unique_ptr<CDlgLoadDocPrompt> m_pDlgLoadPrompt;
    // Set while the progress dialog exists; the worker reaches it only then.
    std::atomic<CDlgSplitDocProgress*> m_pDlgSplitProgress{nullptr};
    // 1 once the worker has posted its last message to the progress dialog.
    std::atomic<std::int32_t> m_bSplitFinished{0};
};
