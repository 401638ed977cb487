/*
 * Runs a Word import on two threads. The caller's thread goes through RunImport: load prompt,
 * wizard, progress window. The worker goes through LoadAndSplit: open the document, wait for the
 * wizard's answer, split, quit Word. They meet in flags and finish messages; m_bWizardClosed
 * releases the worker and m_bThreadDone releases the caller. The windows come from registered
 * dialogs or, in ImportDocument, from CPresetImportWindows, so both ways follow one sequence.
 * SplitIntoPages and SplitOutline work on the caller's thread alone.
 */
#include "wordimport/CVelWordHelper.h"

#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/LoadedLibrary.h"
#include "platform/core/OutputRoute.h"
#include "text/CPath.h"
#include "wordimport/CWordDocInfo.h"
#include "wordimport/TopicFileNames.h"
#include "wordimport/WordImportDialogsEntry.h"

#include <exception>
#include <stdexcept>
#include <utility>

// Shared by all helpers. The wizard stage writes them before m_bWizardClosed is set, and the
// worker reads them after it has seen that flag.
int g_nSplitMode = SPLIT_BY_OUTLINE;
int g_nOutlineLevel = 1;

namespace {

// The wizard page has its own copy of this limit and the error text in ImportDocument spells it
// out, so a change has to reach all three.
constexpr int kDeepestOutlineLevel = 9;

// Built on first use, so that dialogs can register however early their code runs.
CVelWordHelper::tagImportDialogs& ImportDialogs() {
    static CVelWordHelper::tagImportDialogs dialogs;
    return dialogs;
}

// Without registered windows, loads the library of the import's dialogs,
// which registers its own. Empty, or why it could not.
CString LoadImportDialogs() {
    const CVelWordHelper::tagImportDialogs& dialogs = ImportDialogs();
    if (dialogs.askDocFile || dialogs.createWindows) return CString();
#ifdef LUMORA_WORDIMPORT_DIALOGS_LIBRARY
    const auto registerDialogs = lumora::FindLibraryFunction<decltype(VelWordImportDialogs_Register)>(
        LUMORA_WORDIMPORT_DIALOGS_LIBRARY, lumora::wordimport::kRegisterDialogsEntry);
    if (registerDialogs) {
        (*registerDialogs)();
        return CString();
    }
    CString reason;
    reason.Format(u"The Word import dialogs could not be loaded (%s).", lumora::FromUtf8(registerDialogs.GetError().message));
    return reason;
#else
    // With no library named in the build there is nothing to load; DialogsWith then reports its
    // general reason.
    return CString();
#endif
}

// The registered dialogs when they supply `part`; else null, with the reason reported.
template <typename Part>
const CVelWordHelper::tagImportDialogs* DialogsWith(Part CVelWordHelper::tagImportDialogs::*part, CVelWordHelper& helper) {
    CString reason = LoadImportDialogs();
    const CVelWordHelper::tagImportDialogs& dialogs = ImportDialogs();
    // Checked whatever the loading returned, because a registration may supply one part and not
    // the other.
    if (dialogs.*part) return &dialogs;
    if (reason.IsEmpty()) reason = u"The Word import dialogs are not available in this build.";
    helper.ReportError(reason);
    return nullptr;
}

// Polls a flag that another thread sets, carrying out `dispatch` meanwhile.
void WaitForFlag(const std::atomic<std::int32_t>& flag, const std::function<void()>& dispatch = {}) {
    // Only the value 1 ends the wait. The caller's thread passes `dispatch` so that its windows
    // keep answering messages meanwhile.
    while (flag.load() != 1) {
        if (dispatch) dispatch();
        Sleep(1);
    }
}

// `format` needs two text places: the document first, then the reason.
CString ImportErrorText(const WCHAR* format, const CString& docFile, const CString& reason) {
    CString text;
    text.Format(format, docFile, reason);
    return text;
}

void ShowImportError(const WCHAR* format, const CString& docFile, const CString& reason) {
    AfxMessageBox(ImportErrorText(format, docFile, reason), MB_OK | MB_ICONERROR);
}

// The windows of an import without dialogs: the load prompt starts the
// worker, the wizard answers with the given mode and level, and the progress
// dialog releases the worker at once; each waits for its end message.
class CPresetImportWindows final : public CWordImportWindows {
public:
    CPresetImportWindows(int nSplitMode, int nOutlineLevel) : m_nSplitMode(nSplitMode), m_nOutlineLevel(nOutlineLevel) {}

    void RunLoadPrompt(CVelWordHelper& helper) override {
        helper.StartLoadDocThread();
        // Returns even if no thread could be created, since StartLoadDocThread posts the finish
        // message in that case too.
        WaitForFlag(m_bLoadFinished);
    }
    bool RunWizard(CVelWordHelper& helper) override {
        // A document that could not be opened is not split; the worker closes at once.
        if (helper.m_bDocumentOpened.load() != 1) return false;
        g_nSplitMode = m_nSplitMode;
        // In the other modes the level is left as it was, as the wizard page does.
        if (m_nSplitMode == SPLIT_BY_OUTLINE) g_nOutlineLevel = m_nOutlineLevel;
        return true;
    }
    void RunSplitProgress(CVelWordHelper& helper) override {
        helper.m_bWizardClosed = 1;
        WaitForFlag(m_bSplitFinished);
    }
    void PostFinished(UINT message) override {
        // Runs on the thread that reports the end and only sets a flag, so these windows need no
        // message queue.
        if (message == WM_LOAD_DOC_FINISHED) m_bLoadFinished = 1;
        else if (message == WM_SPLIT_DOC_FINISHED) m_bSplitFinished = 1;
    }
    void ShowPromptText(const CString&) override {}

private:
    int m_nSplitMode;
    int m_nOutlineLevel;
    std::atomic<std::int32_t> m_bLoadFinished{0};
    std::atomic<std::int32_t> m_bSplitFinished{0};
};

}  // namespace

// Replaces the whole set: a part left empty in `dialogs` is gone, even if it was registered
// before.
void CVelWordHelper::SetImportDialogs(tagImportDialogs dialogs) { ImportDialogs() = std::move(dialogs); }

// A new helper starts from the defaults, not from the choice of an earlier import.
CVelWordHelper::CVelWordHelper() {
    g_nSplitMode = SPLIT_BY_OUTLINE;
    g_nOutlineLevel = 1;
}

CVelWordHelper::~CVelWordHelper() {
    DeleteLoadObjects();
    ClearOutlineInfoArray();
}

void CVelWordHelper::DeleteLoadObjects() {
    if (m_pLoadThread) {
        // The worker has set m_bThreadDone; let it return before its object goes.
        WaitForSingleObject(m_pLoadThread->m_hThread, INFINITE);
        m_pLoadThread.reset();
    }
    // The windows go after the thread, because the worker calls them until it ends.
    m_pImportWindows.reset();
}

// ---- Entry operations ----

void CVelWordHelper::ReportError(const CString& strText, UINT nType) {
    {
        // The lock covers the recording only. A message box stays open until it is answered, and
        // the other thread must be able to report in that time.
        const std::lock_guard lock(m_reportMutex);
        m_report.Fail(strText);
    }
    if (m_bShowErrors) AfxMessageBox(strText, nType);
}

lumora::JobReport CVelWordHelper::TakeReport() {
    const std::lock_guard lock(m_reportMutex);
    // Leaves an empty report behind, so a call that ignores the result serves to clear it.
    return std::exchange(m_report, {});
}

void CVelWordHelper::ImportDocFileByDialog(CXML* pFileListXML) {
    m_bShowErrors = true;
    TakeReport();
    const tagImportDialogs* dialogs = DialogsWith(&tagImportDialogs::askDocFile, *this);
    if (!dialogs) return;
    const CString docFile = dialogs->askDocFile();
    // No file was chosen, which is not an error.
    if (docFile.IsEmpty()) return;
    ImportDocFile(pFileListXML, docFile);
}

void CVelWordHelper::ImportDocFile(CXML* pFileListXML, CString strDocFile) {
    m_bShowErrors = true;
    TakeReport();
    const tagImportDialogs* dialogs = DialogsWith(&tagImportDialogs::createWindows, *this);
    if (!dialogs) return;
    std::unique_ptr<CWordImportWindows> windows = dialogs->createWindows();
    if (!windows) return;  // the dialogs cannot be shown; they have said why
    // An empty folder makes OutputFolder derive one from the document's path.
    m_strOutputFolder.Empty();
    RunImport(pFileListXML, strDocFile, std::move(windows));
}

lumora::JobReport CVelWordHelper::ImportDocument(CXML* pFileListXML, CString strDocFile, int nSplitMode,
                                                 int nOutlineLevel, CString strOutputFolder) {
    TakeReport();
    // ReportError shows no message box during this call; problems go into the returned report
    // instead. The setting is turned on again before the return.
    m_bShowErrors = false;
    // Both limits are included: mode 2 with level 9 passes, while mode 3 or level 0 is refused
    // before anything starts. The level is checked in every mode, even where the split does not
    // use it.
    if (nSplitMode < SPLIT_BY_OUTLINE || nSplitMode > SPLIT_CONTINUOUS || nOutlineLevel < 1 ||
        nOutlineLevel > kDeepestOutlineLevel) {
        CString text;
        text.Format(u"Cannot import %s: the split mode must be 0 to 2 and the outline level 1 to 9 (given: %d and %d).",
                    strDocFile, nSplitMode, nOutlineLevel);
        ReportError(text);
    } else {
        m_strOutputFolder = strOutputFolder;
        RunImport(pFileListXML, strDocFile, std::make_unique<CPresetImportWindows>(nSplitMode, nOutlineLevel));
        m_strOutputFolder.Empty();
        // Each flag rules out a different failure: a document that opened and was to be split, but
        // whose split threw, has 1, 1 and 1 here and does not count as imported.
        const bool imported = m_bDocumentOpened.load() == 1 && m_bSplit.load() == 1 && m_bSplitFailed.load() == 0;
        bool explained = false;
        {
            // The lock ends with this block, since ReportError below takes the same mutex.
            const std::lock_guard lock(m_reportMutex);
            explained = m_report.error.has_value();
        }
        // The general text is only for a failure that left no reason; a recorded one is kept.
        if (!imported && !explained) ReportError(strDocFile + u" was not imported");
    }
    m_bShowErrors = true;
    return TakeReport();
}

void CVelWordHelper::RunImport(CXML* pFileListXML, const CString& strDocFile, std::unique_ptr<CWordImportWindows> windows) {
    if (m_bThreadDone.load() != 1) return;  // one import at a time
    m_pFileListXML = pFileListXML;
    m_strDocFile = strDocFile;
    // The previous import's thread object and windows are held until now. They must go first:
    // StartLoadDocThread does nothing while m_pLoadThread is set.
    DeleteLoadObjects();
    m_pImportWindows = std::move(windows);
    // Has to exist before the load prompt runs, because StartLoadDocThread refuses to start
    // without it.
    m_pWordDocInfo = std::make_unique<CWordDocInfo>(this);
    // Cleared before the worker starts, which waits for the wizard only through
    // them: a second import must not run on the first one's answers.
    m_bWizardClosed = 0;
    m_bSplit = 0;
    m_bDocumentOpened = 0;
    m_bSplitFailed = 0;

    m_pImportWindows->RunLoadPrompt(*this);
    if (!m_pLoadThread) {  // the worker could not be started; that has been shown
        DeleteWordDocInfoObject();
        return;
    }
    if (m_pImportWindows->RunWizard(*this)) {
        // Set before the progress window releases the worker, which reads m_bSplit right after its
        // wait. In the other order it could read 0 and quit without splitting. The refusal below
        // keeps the same order.
        m_bSplit = 1;
        m_pImportWindows->RunSplitProgress(*this);
    } else {
        m_bSplit = 0;
        m_bWizardClosed = 1;
    }
    CWordImportWindows* importWindows = m_pImportWindows.get();
    // The worker still has to close Word and may use the caller's file list until then, so this
    // method does not return earlier. Messages are handled meanwhile for a worker that needs this
    // thread's windows.
    WaitForFlag(m_bThreadDone, [importWindows] { importWindows->DispatchMessages(); });
}

void CVelWordHelper::StartLoadDocThread() {
    // Only once per import, and only inside one.
    if (m_bThreadDone.load() != 1 || m_pLoadThread || !m_pWordDocInfo || !m_pImportWindows) return;
    // Created suspended, so that the three settings below are in place before the worker runs. A
    // worker that finished early could otherwise set m_bThreadDone to 1 before it is cleared here,
    // and RunImport would wait for ever.
    CWinThread* thread = AfxBeginThread(LoadDocumentThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) {
        ReportError(u"Could not start the import of the Word document: no thread could be created.");
        // The load prompt ends only on this message, so it is sent although no worker exists.
        if (m_pImportWindows) m_pImportWindows->PostFinished(WM_LOAD_DOC_FINISHED);
        return;
    }
    // Otherwise the thread object would delete itself when the thread ends, while m_pLoadThread
    // still owns it.
    thread->m_bAutoDelete = FALSE;
    m_pLoadThread.reset(thread);
    m_bThreadDone = 0;
    thread->ResumeThread();
}

UINT CVelWordHelper::LoadDocumentThread(LPVOID pParam) {
    static_cast<CVelWordHelper*>(pParam)->LoadAndSplit();
    return 0;
}

LRESULT CVelWordHelper::OnLoadDocFinished(WPARAM, LPARAM) {
    if (m_pImportWindows) m_pImportWindows->PostFinished(WM_LOAD_DOC_FINISHED);
    return 0;
}

LRESULT CVelWordHelper::OnSplitDocFinished(WPARAM, LPARAM) {
    if (m_pImportWindows) m_pImportWindows->PostFinished(WM_SPLIT_DOC_FINISHED);
    return 0;
}

void CVelWordHelper::ShowPromptText(CString strText) {
    if (m_pImportWindows) m_pImportWindows->ShowPromptText(strText);
}

void CVelWordHelper::DeleteWordDocInfoObject() { m_pWordDocInfo.reset(); }

// ---- The worker ----

CString CVelWordHelper::OutputFolder() const {
    // A folder given to ImportDocument wins over the one derived from the document.
    if (!m_strOutputFolder.IsEmpty()) return CPath::RemoveBackSlash(m_strOutputFolder);
    return CTopicFileNames::OutputFolderOf(m_strDocFile);
}

// The worker's whole run. A document that fails to open does not end it early: the load prompt
// still needs its message, and the wizard's answer is still awaited before Word is closed.
void CVelWordHelper::LoadAndSplit() {
    // Automation needs no apartment of its own on this platform.
    CWordDocInfo& info = *m_pWordDocInfo;
    bool opened = false;
    try {
        opened = info.CreateWordApplication() && info.OpenDocument(m_strDocFile);
    } catch (const std::exception& e) {
        ReportError(ImportErrorText(u"Could not open the Word document %s:\r\n%s", m_strDocFile, lumora::FromFileSystemPath(e.what())));
    }
    // Stored before the message is posted, because the wizard stage may read it as soon as the
    // prompt closes.
    m_bDocumentOpened = opened ? 1 : 0;
    m_pImportWindows->PostFinished(WM_LOAD_DOC_FINISHED);

    WaitForFlag(m_bWizardClosed);
    const bool split = m_bSplit.load() == 1;
    // A split that was asked for on a document that did not open counts as failed without being
    // tried.
    if (split) m_bSplitFailed = opened && SplitOpenedDocument(info) ? 0 : 1;
    info.CloseDocument();
    info.QuitWordApplication();
    // Only a wanted split has a progress window waiting. The message follows the closing of Word,
    // so that window stays up until Word is done.
    if (split) m_pImportWindows->PostFinished(WM_SPLIT_DOC_FINISHED);
    DeleteWordDocInfoObject();
    // Comes last, because RunImport returns on this flag and its caller may then start another
    // import.
    m_bThreadDone = 1;
}

// Carries out the chosen split and returns whether it completed. A failure is recorded here, after
// the file list is put back, so the worker only has to note the result.
bool CVelWordHelper::SplitOpenedDocument(CWordDocInfo& info) {
    const CString folder = OutputFolder();
    // A failed split removes children from the end until this count is back: with 3 before and 5
    // added, the ones at 7 down to 3 go.
    const long itemsBefore = m_pFileListXML ? m_pFileListXML->GetChildCount() : 0;
    CString reason;
    // Every file of the split goes through the folder's sink (the caller's when
    // it has one): a link there is refused, never followed, and each file is
    // whole or not there.
    const lumora::Expected<std::unique_ptr<lumora::JobOutput>> output = lumora::JobOutput::Open(lumora::ToStdPath(folder.View()));
    // Called after success and after failure, so that the report describes the output in both
    // cases. A sink that did not open has nothing to report.
    const auto noteOutput = [&] {
        if (!output) return;
        const std::lock_guard lock(m_reportMutex);
        m_report.output = (*output)->Report();
    };
    try {
        // Thrown so that an unusable folder takes the same way out as a failed split, with one
        // report and a false result.
        if (!output) throw std::runtime_error(output.GetError().message);
        CPath::CreateDir(folder);
        switch (g_nSplitMode) {
        case SPLIT_BY_OUTLINE: info.SplitByOutline(m_pFileListXML, folder, g_nOutlineLevel); break;
        case SPLIT_BY_PAGE: info.SplitByPage(m_pFileListXML, folder); break;
        case SPLIT_CONTINUOUS: info.SaveContinuous(m_pFileListXML, folder); break;
        default: break;
        }
        ShowPromptText(u"Split finished.");
        noteOutput();
        return true;
    } catch (const CWordCallError& e) {
        // The Word error is caught ahead of the general handler because it brings its own
        // description.
        reason = e.GetDescription();
    } catch (const std::exception& e) {
        reason = lumora::FromFileSystemPath(e.what());
    }
    // The caller's node keeps nothing of a split that did not complete.
    if (m_pFileListXML)
        while (m_pFileListXML->GetChildCount() > itemsBefore)
            m_pFileListXML->DeleteChild(m_pFileListXML->GetChildAt(static_cast<int>(m_pFileListXML->GetChildCount() - 1)));
    noteOutput();
    ReportError(ImportErrorText(u"Could not split the Word document %s:\r\n%s", m_strDocFile, reason));
    return false;
}

// ---- Standalone splits ----

void CVelWordHelper::SplitIntoPages(CString strDocFile) {
    const CString folder = CTopicFileNames::OutputFolderOf(strDocFile);
    CPath::CreateDir(folder);
    CWordDocInfo info(nullptr);
    if (!info.CreateWordApplication(u"Could not create the application object:\r\n%s")) return;
    try {
        if (info.OpenDocument(strDocFile)) info.SplitByPage(nullptr, folder);
    } catch (const CWordCallError& e) {
        ShowImportError(u"Could not split the Word document %s:\r\n%s", strDocFile, e.GetDescription());
    }
    // Also reached when the document did not open or a Word error was caught, so Word is closed in
    // those cases too.
    info.CloseDocument();
    info.QuitWordApplication();
}

// Splits in three passes: collect the headings, name their files, save the pieces. The headings
// stay in m_arrOutlineInfo until the next call or the end of the helper.
void CVelWordHelper::SplitOutline(CString strDocFile, int nOutlineLevel) {
    // The list is a member, and headings left from an earlier document would be saved again with
    // this one.
    ClearOutlineInfoArray();
    const CString folder = CTopicFileNames::OutputFolderOf(strDocFile);
    CPath::CreateDir(folder);
    CWordDocInfo info(nullptr);
    if (!info.CreateWordApplication(u"Could not create the application object:\r\n%s")) return;
    try {
        if (info.OpenDocument(strDocFile)) {
            info.CollectHeadingsByItem(nOutlineLevel, m_arrOutlineInfo);
            CTopicFileNames names(folder, strDocFile);
            // The whole list is named before the first piece is saved.
            CWordDocInfo::NameOutlineFiles(m_arrOutlineInfo, names);
            for (const std::unique_ptr<OutlineInfo>& heading : m_arrOutlineInfo) info.SaveOutlinePiece(*heading);
        }
    } catch (const CWordCallError& e) {
        ShowImportError(u"Could not split the Word document %s:\r\n%s", strDocFile, e.GetDescription());
    }
    info.CloseDocument();
    info.QuitWordApplication();
}
