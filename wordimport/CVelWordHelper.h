#pragma once
// The exported class of the Word import: reads a Word document through
// Word's automation objects on a worker thread and cuts it into HTML topic
// files by outline, by page or as one file, describing them as FileItem nodes
// under the caller's node. The standalone splits write the files only.

#include "platform/core/CString.h"
#include "platform/core/Hooks.h"
#include "platform/core/JobReport.h"
#include "platform/core/Thread.h"
#include "platform/core/WindowMessages.h"
#include "wordimport/CWordImportWindows.h"
#include "wordimport/OutlineInfo.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CWordDocInfo;
class CXML;

inline constexpr UINT WM_LOAD_DOC_FINISHED = WM_USER + 101;
inline constexpr UINT WM_SPLIT_DOC_FINISHED = WM_USER + 102;

inline constexpr int SPLIT_BY_OUTLINE = 0;
inline constexpr int SPLIT_BY_PAGE = 1;
inline constexpr int SPLIT_CONTINUOUS = 2;

// The mode and the deepest outline level (1 to 9) of the next import, as the
// mode wizard shows and stores them; reset by every new CVelWordHelper.
extern int g_nSplitMode;
extern int g_nOutlineLevel;

class CVelWordHelper {
public:
    // What the import's dialogs supply for the interactive imports.
    struct tagImportDialogs {
        // Asks for a Word document; empty when the user cancels.
        std::function<CString()> askDocFile;
        // The load prompt, mode wizard and progress dialog of one import;
        // null when they cannot be shown (the user has been told why).
        std::function<std::unique_ptr<CWordImportWindows>()> createWindows;
    };
    // Registered by the library of the import's dialogs, which an interactive
    // import loads when none are registered; when it cannot be loaded (or the
    // build has no dialogs) the import says why and changes nothing.
    static void SetImportDialogs(tagImportDialogs dialogs);

    CVelWordHelper();
    ~CVelWordHelper();
    CVelWordHelper(const CVelWordHelper&) = delete;
    CVelWordHelper& operator=(const CVelWordHelper&) = delete;

    // Asks for the document, then imports it; does nothing when the user cancels.
    void ImportDocFileByDialog(CXML* pFileListXML);
    // The whole import with its load prompt, mode wizard and progress dialog;
    // returns after the worker has ended.
    void ImportDocFile(CXML* pFileListXML, CString strDocFile);
    // The same import without dialogs: the mode and level are given instead of
    // asked (and stored as the wizard would store them); the files go to
    // strOutputFolder, or when it is empty to the folder beside the document.
    // The report's error says why the document was not opened or not split
    // (the node then keeps no item of the split); its output names the files,
    // written through the folder's sink. Shows nothing.
    lumora::JobReport ImportDocument(CXML* pFileListXML, CString strDocFile, int nSplitMode, int nOutlineLevel,
                                     CString strOutputFolder = CString());
    // The report of the last import through the dialogs, whose failures were
    // shown as they happened.
    lumora::JobReport TakeReport();

    // Starts the worker; the load prompt calls it once its window is up.
    void StartLoadDocThread();
    static UINT LoadDocumentThread(LPVOID pParam);
    // For a caller that routes the two messages here: the prompt or dialog ends.
    LRESULT OnLoadDocFinished(WPARAM wParam, LPARAM lParam);
    LRESULT OnSplitDocFinished(WPARAM wParam, LPARAM lParam);
    // The progress dialog's text; called on the worker thread.
    void ShowPromptText(CString strText);
    void DeleteWordDocInfoObject();
    void ClearOutlineInfoArray() { m_arrOutlineInfo.clear(); }

    // Standalone splits on the caller's thread, without a file list or progress texts.
    void SplitIntoPages(CString strDocFile);
    // Keeps the headings, each with its file, in m_arrOutlineInfo.
    void SplitOutline(CString strDocFile, int nOutlineLevel);

    COutlineInfoArray m_arrOutlineInfo;
    CString m_strDocFile;
    std::unique_ptr<CWordDocInfo> m_pWordDocInfo;
    std::unique_ptr<CWinThread> m_pLoadThread;
    // The load prompt, wizard and progress dialog of the last import; they stay
    // until the next import or the destructor.
    std::unique_ptr<CWordImportWindows> m_pImportWindows;
    // 1 once the wizard was cancelled or the progress dialog is up; the worker waits for it.
    std::atomic<std::int32_t> m_bWizardClosed{0};
    // 1 when the wizard ended with Finish.
    std::atomic<std::int32_t> m_bSplit{0};
    // 1 when no worker runs.
    std::atomic<std::int32_t> m_bThreadDone{1};
    // 1 once the worker has opened the document (set before WM_LOAD_DOC_FINISHED).
    std::atomic<std::int32_t> m_bDocumentOpened{0};
    // 1 when the split that was asked for did not complete.
    std::atomic<std::int32_t> m_bSplitFailed{0};
    CXML* m_pFileListXML = nullptr;

    // A failure of the current import: into its report, and into a message
    // box when the import shows them.
    void ReportError(const CString& strText, UINT nType = MB_OK | MB_ICONERROR);

private:
    void RunImport(CXML* pFileListXML, const CString& strDocFile, std::unique_ptr<CWordImportWindows> windows);
    void DeleteLoadObjects();
    // The worker's steps.
    void LoadAndSplit();
    bool SplitOpenedDocument(CWordDocInfo& info);
    CString OutputFolder() const;

    // Where the current import writes; empty: beside the document.
    CString m_strOutputFolder;
    // The current import's report; the worker adds to it.
    std::mutex m_reportMutex;
    lumora::JobReport m_report;
    bool m_bShowErrors = true;
};
