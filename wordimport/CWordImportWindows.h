#pragma once
// The windows of one Word import as the import sequence and its worker meet
// them: the load prompt, the mode wizard and the progress dialog. The import's
// dialogs put real windows behind it; an import without dialogs uses one that
// answers at once with a mode and level given in advance.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CVelWordHelper;

class CWordImportWindows {
public:
    virtual ~CWordImportWindows() = default;

    // Caller's thread: runs the load prompt modally. Once the prompt is up it
    // calls helper.StartLoadDocThread(); it ends when the worker posts
    // WM_LOAD_DOC_FINISHED (and at once when StartLoadDocThread failed).
    virtual void RunLoadPrompt(CVelWordHelper& helper) = 0;
    // Caller's thread: runs the mode wizard, which opens with g_nSplitMode and
    // g_nOutlineLevel and stores the choice there on Finish. True for Finish.
    virtual bool RunWizard(CVelWordHelper& helper) = 0;
    // Caller's thread: runs the progress dialog modally. Once it is up it sets
    // helper.m_bWizardClosed to 1, which starts the split; it shows the texts
    // of ShowPromptText and ends when the worker posts WM_SPLIT_DOC_FINISHED.
    virtual void RunSplitProgress(CVelWordHelper& helper) = 0;

    // Worker thread: posts WM_LOAD_DOC_FINISHED to the load prompt or
    // WM_SPLIT_DOC_FINISHED to the progress dialog (both parameters 0).
    virtual void PostFinished(UINT message) = 0;
    // Worker thread: the text of the progress dialog's control 1002.
    virtual void ShowPromptText(const CString& text) = 0;
    // Caller's thread, while the import waits for its worker to end: carries
    // out the thread's pending window messages. A request to quit is kept for
    // after the import (posted again); the wait goes on.
    virtual void DispatchMessages() {}
};
