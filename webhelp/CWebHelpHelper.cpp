// The build driver: construction, the two builds in their fixed stage order,
// the worker threads that run them, the output folder and the progress log.

#include "webhelp/CWebHelpHelper.h"

#include "host/CDataBackboard.h"
#include "host/CProject.h"
#include "host/CProjectManager.h"
#include "host/HelpElementsReport.h"
#include "host/CXML.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"
#include "platform/core/WindowMessageRoute.h"
#include "platform/core/WorkerPool.h"
#include "text/CPath.h"
#include "text/CStringHelper.h"
#include "host/MergeFolder.h"
#include "webhelp/ProjectOutputCheck.h"
#include "webhelp/WebHelpTexts.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <unordered_set>

namespace {

// The callback and window fields are read by a worker and cleared from the
// window's thread, so every access goes through an atomic view.
CWebHelpHelper::LogFunction LoadLog(CWebHelpHelper::tagCompileThreadPar& par) {
    return std::atomic_ref(par.pfnLog).load();
}

CWnd* LoadWindow(CWebHelpHelper::tagCompileThreadPar& par) { return std::atomic_ref(par.pDlgCompile).load(); }

void DeleteThread(CWinThread*& thread) {
    if (!thread) return;
    // The worker uses this object until it returns; it must not outlive it.
    WaitForSingleObject(thread->m_hThread, INFINITE);
    delete thread;
    thread = nullptr;
}

}  // namespace

CWebHelpHelper::CWebHelpHelper() {
    m_strAppRunPath = GetAppRunPath();
    m_strSourceFolderName = u"source";
    InitWebHelpSettings();
}

CWebHelpHelper::~CWebHelpHelper() {
    DeleteThread(m_pCHM2WebHelpThread);
    DeleteThread(m_pCreateWebHelpThread);
    ClearSearchFilesArray();
    ClearSearchTitlesArray();
    ClearSearchKeywordsMap();
    ClearMergeCHMFilesMap();
}

CString CWebHelpHelper::GetAppRunPath() {
    // The application publishes its folder (the one holding whtemplates/) in
    // its string table; without it, the executable's folder serves.
    const CString published = CStringHelper::GetAppRunPathString();
    if (!published.IsEmpty()) return CPath::AddBackSlash(published, 1);
    return CPath::GetRunPath();
}

void CWebHelpHelper::SetAppRunPath(const CString& folder) { m_strAppRunPath = CPath::AddBackSlash(folder, 1); }

HINSTANCE CWebHelpHelper::GetDLLModuleHandle() { return GetModuleHandleW(u"VelWebHelp"); }

CString CWebHelpHelper::GetLastBuildError() const { return m_strLastBuildError; }

CStringArray CWebHelpHelper::GetUnwrittenFiles() const { return m_arrUnwrittenFiles; }

CStringArray CWebHelpHelper::GetMissingFiles() const { return m_arrMissingFiles; }
CStringArray CWebHelpHelper::GetBuildWarnings() const { return m_arrBuildWarnings; }

void CWebHelpHelper::NoteBuildWarning(const CString& strLine) {
    m_arrBuildWarnings.Add(strLine);
    LogMessageForWebHelp(u"\r\n");
    LogMessageForWebHelp(strLine);
}

CWinThread* CWebHelpHelper::GetCompileThread() const {
    return m_pCHM2WebHelpThread ? m_pCHM2WebHelpThread : m_pCreateWebHelpThread;
}

// ---- Progress ----

void CWebHelpHelper::LogMessageForWebHelp(CString strMessage) {
    if (const LogFunction log = LoadLog(m_CompileThreadPar)) log(strMessage);
    else OutputDebugStringW(strMessage);
}

void CWebHelpHelper::LogStageLine(unsigned nEntry) {
    LogMessageForWebHelp(u"\r\n");
    LogMessageForWebHelp(CStringHelper::ML_GetStringEx(nEntry));
}

void CWebHelpHelper::DetachCompileWindow() {
    std::atomic_ref(m_CompileThreadPar.pfnLog).store(nullptr);
    std::atomic_ref(m_CompileThreadPar.pDlgCompile).store(nullptr);
}

void CWebHelpHelper::BeginBuild() {
    m_pPagesAhead.reset();
    m_strLastBuildError.Empty();
    m_arrUnwrittenFiles.RemoveAll();
    m_arrMissingFiles.RemoveAll();
    m_arrBuildWarnings.RemoveAll();
    m_strExtractedCHMFolder.Empty();
    m_nBuildOutcome.store(kBuildRunning);
}

void CWebHelpHelper::CloseOutput() {
    if (!m_pOutput) return;
    // What the sink could not write joins the files the stages noted, each once.
    const lumora::OutputReport report = m_pOutput->Sink().Report();
    std::lock_guard lock(m_unwrittenMutex);
    for (const lumora::OutputReport::Failure& failure : report.notWritten) {
        const CString path = lumora::FromStdPath(m_pOutput->Sink().Root() / failure.file);
        bool noted = false;
        for (const CString& file : m_arrUnwrittenFiles) noted = noted || file == path;
        if (!noted) m_arrUnwrittenFiles.Add(path);
    }
    m_pOutput.reset();
}

void CWebHelpHelper::EndBuildEarly(const CString& strReason) {
    m_pPagesAhead.reset();  // nothing is written once the build has ended
    CloseOutput();
    m_strLastBuildError = strReason;
    m_nBuildOutcome.store(kBuildEndedEarly);
}

void CWebHelpHelper::EndBuildCompleted() {
    CloseOutput();
    m_nBuildOutcome.store(kBuildCompleted);
}

// ---- Template files and output folder ----

bool CWebHelpHelper::WebHelp_CheckTemplateFiles() {
    const CStringArray missing = FindMissingTemplateFiles();
    if (missing.IsEmpty()) return true;
    CString list;
    for (const CString& path : missing) list += (list.IsEmpty() ? CString() : CString(u", ")) + path;
    EndBuildEarly(CString(missing.GetSize() == 1 ? u"the template file " : u"the template files ") + list +
                  (missing.GetSize() == 1 ? u" is missing" : u" are missing") +
                  u"; the build needs every page template of the chosen template folder");
    return false;
}

bool CWebHelpHelper::WebHelp_CreateOutputFolder(CString strOutputFolder, CString strSourceFolderName) {
    m_strOutputFolder = strOutputFolder.GetLength() > 1 ? CPath::RemoveBackSlash(strOutputFolder) : strOutputFolder;
    m_strSourceFolderName = strSourceFolderName;
    m_strSourceFolder = CPath::AddBackSlash(m_strOutputFolder, 1) + strSourceFolderName;
    m_strWHFilesFolder = CPath::AddBackSlash(m_strOutputFolder, 1) + u"whfiles";
    // Every file of the build goes through the folder's sink: a link in the folder is refused, never followed.
    lumora::Expected<std::unique_ptr<lumora::JobOutput>> output = lumora::JobOutput::Open(lumora::ToStdPath(m_strOutputFolder.View()));
    if (!output) {
        EndBuildEarly(lumora::FromFileSystemPath(output.GetError().message));
        return false;
    }
    m_pOutput = std::move(*output);
    CPath::CreateDir(m_strSourceFolder);
    CPath::CreateDir(m_strWHFilesFolder);
    return true;
}

// ---- Builds ----

void CWebHelpHelper::WebHelp_OutputPagesAndImages() {
    const tagWebHelpSettings& s = m_WebHelpSettings;
    WebHelp_OutputWebHelpBaseFiles(m_strWHFilesFolder);
    WebHelp_Output_Template_Images(m_strWHFilesFolder);
    WebHelp_OutputIndexPage(m_strOutputFolder);
    WebHelp_Output_TopicNode_Images(m_strWHFilesFolder);
    WebHelp_Output_Toc_HeaderPage(m_strOutputFolder);
    WebHelp_Output_Toc_NavPage(m_strOutputFolder);
    WebHelp_Output_Toc_NavBarPage(m_strOutputFolder);
    WebHelp_Output_Toc_MainPage(m_strOutputFolder);
    if (s.bIndex) {
        WebHelp_Output_Index_HeaderPage(m_strOutputFolder);
        WebHelp_Output_Index_NavPage(m_strOutputFolder);
        WebHelp_Output_Index_NavBarPage(m_strOutputFolder);
        WebHelp_Output_Index_MainPage(m_strOutputFolder);
    }
    if (s.bSearch) {
        WebHelp_Output_Search_HeaderPage(m_strOutputFolder);
        WebHelp_Output_Search_NavPage(m_strOutputFolder);
        WebHelp_Output_Search_NavBarPage(m_strOutputFolder);
        WebHelp_Output_Search_MainPage(m_strOutputFolder);
    }
}

void CWebHelpHelper::CreateWebHelpFromProject(CProjectManager* pProjectManager, CString strOutputFolder) {
    BeginBuild();
    CProject* project = pProjectManager ? pProjectManager->GetActiveProject() : nullptr;
    if (!project) {
        EndBuildEarly(u"no help project is open");
        return;
    }
    if (!WebHelp_CheckTemplateFiles()) return;
    // The contents, the index and the topics they use are read before anything
    // is written: the output folder must hold none of the project's files. The
    // contents and the index are read side by side.
    LogStageLine(lumora::webhelp::kReadTocEntry);
    CXML toc;
    toc.SetTagName(u"TOC");
    CXML index;
    index.SetTagName(u"Index");
    lumora::PooledTask indexRead([&] { WebHelp_GetIndexFromProject(project, &index); });
    WebHelp_GetTocFromProject(project, &toc);
    LogStageLine(lumora::webhelp::kReadIndexEntry);
    // The topics in use, those of the contents first: taken from the trees, not
    // from a copy of their lists; the contents' are looked up while the index is read.
    pProjectManager->ResetManager();
    pProjectManager->ParseTopicsList(toc.GetChildByTagName(u"Topics"));
    indexRead.Wait();
    lumora::WorkerPool::ReturnFreedMemoryAside();
    pProjectManager->ParseTopicsList(index.GetChildByTagName(u"Topics"));
    // The start page goes with the topics even when neither the contents nor the index name it.
    if (const CString start = toc.GetAttr(u"DefaultTopic"); !start.IsEmpty()) {
        CXML startTopic;
        startTopic.AddChild(u"Item", u"")->SetAttr(u"Local", start.GetString());
        pProjectManager->ParseTopicsList(&startTopic);
    }
    CStringArray searchFiles;
    pProjectManager->GetAllUsedHTMLTopicsFileName(searchFiles);
    if (const CString refused = lumora::webhelp::RefuseOutputOverProject(strOutputFolder, *project, searchFiles); !refused.IsEmpty())
        return EndBuildEarly(refused);

    if (!WebHelp_CreateOutputFolder(strOutputFolder, u"source")) return;
    // A contents or index file that the project names but that cannot be read is left out, and said.
    for (const CString& warning : project->GetOpenWarnings()) NoteBuildWarning(warning);
    NoteMissingTopics(*pProjectManager);
    // What an earlier compiled-help build of this object merged is not this project's.
    ClearMergeCHMFilesMap();

    CStringArray mergedFiles;
    if (const CXML* merged = toc.GetChildByTagName(u"MergedFiles"))
        for (int i = 0; i < merged->GetChildCount(); ++i)
            if (const CXML* item = merged->GetChildAt(i)) mergedFiles.Add(item->GetAttr(u"FileName"));

    // The data files are written while the build goes on (each only reads its
    // tree); both are done before anything ends the build. Without the index
    // view the index was read only for the topics it names. Each tree goes as
    // soon as its file is written, beside the pages.
    LogStageLine(lumora::webhelp::kWriteTocEntry);
    lumora::PooledTask tocWritten([&] {
        WebHelp_Create_Toc_DataFile(&toc);
        toc.DeleteAllChildren();
    });
    const bool writeIndex = m_WebHelpSettings.bIndex != 0;
    if (writeIndex) LogStageLine(lumora::webhelp::kWriteIndexEntry);
    lumora::PooledTask indexWritten([&] {
        if (writeIndex) WebHelp_Create_Index_DataFile(&index);
        index.DeleteAllChildren();
    });
    const auto waitForDataFiles = [&] {
        tocWritten.Wait();
        indexWritten.Wait();
    };

    for (const CString& file : mergedFiles) {
        const CString target = m_strSourceFolder + u"/merge/" + lumora::MergeFolderName(file);
        if (!m_CHMFileRW.OpenCHMFile(file)) {
            const CString why = m_CHMFileRW.GetLastErrorText();
            waitForDataFiles();
            return EndBuildEarly(u"the merged compiled help file " + file + u" cannot be opened" +
                                 (why.IsEmpty() ? CString() : u": " + why));
        }
        CPath::CreateDir(target);
        m_CHMFileRW.CHM2Web_Decompile(target);
        DecompileMergeCHMFiles(target);
        m_CHMFileRW.CloseCHMFile();
    }

    // The topics are read once, for the copy into the topic folder and for the
    // search together; without the search view they are only copied.
    HelpElementsReport copied;
    if (m_WebHelpSettings.bSearch) {
        searchFiles.Append(mergedFiles);
        LogStageLine(lumora::webhelp::kReadSearchEntry);
        copied = CopyTopicsReadingSearchData(searchFiles, project, pProjectManager);
        LogStageLine(lumora::webhelp::kWriteSearchEntry);
        WriteSearchDataToFile(m_strWHFilesFolder + u"/searchdata.js");
        LogMessageForWebHelp(u"\r\n");
    } else {
        copied = pProjectManager->CopyHelpElements(m_strSourceFolder, m_nSearchThreads);
    }

    waitForDataFiles();
    LogStageLine(lumora::webhelp::kPagesEntry);
    NoteCopyReport(copied);
    WebHelp_OutputPagesAndImages();
    LogMessageForWebHelp(u"\r\n");
    LogMessageForWebHelp(CStringHelper::ML_GetStringEx(lumora::webhelp::kAllPagesEntry));
    LogMessageForWebHelp(u"\r\n");
    EndBuildCompleted();
}

void CWebHelpHelper::CreateWebHelpFromCHMFile(CString strCHMFile, CString strOutputFolder, CString strSourceFolderName) {
    BeginBuild();
    m_strCHMFile = strCHMFile;
    if (!WebHelp_CheckTemplateFiles()) return;
    if (!WebHelp_CreateOutputFolder(strOutputFolder, strSourceFolderName)) return;
    ClearMergeCHMFilesMap();
    StartReadingPagesAhead(strCHMFile);

    CreateTocDataFileFromCHMFile(strCHMFile);
    CreateIndexDataFileFromCHMFile(strCHMFile);
    switch (CreateSearchDataFileFromCHMFile(strCHMFile)) {
    case 0: break;
    case WEBHELP_ERR_CANNOT_OPEN: {
        const CString why = m_CHMFileRW.GetLastErrorText();
        return EndBuildEarly(u"the compiled help file " + strCHMFile + u" cannot be opened" +
                             (why.IsEmpty() ? CString() : u": " + why));
    }
    case WEBHELP_ERR_STORAGE_UNREADABLE:
        return EndBuildEarly(u"the storage of the compiled help file " + strCHMFile + u" cannot be read");
    default: return EndBuildEarly(u"the full-text search stage failed");
    }

    LogStageLine(lumora::webhelp::kPagesEntry);
    WebHelp_OutputPagesAndImages();
    LogMessageForWebHelp(u"\r\n");
    LogMessageForWebHelp(CStringHelper::ML_GetStringEx(lumora::webhelp::kAllPagesEntry));

    if (m_CHMFileRW.OpenCHMFile(strCHMFile)) {
        ExtractOpenCHMFileTo(m_strSourceFolder);
        KeepMergedFilesBeside(strCHMFile, m_strSourceFolder);
        DecompileMergeCHMFiles(m_strSourceFolder);
        m_CHMFileRW.CloseCHMFile();
        LogMessageForWebHelp(u"\r\n");
    }
    EndBuildCompleted();
}

void CWebHelpHelper::NoteMissingTopics(CProjectManager& manager) {
    CStringArray missing;
    manager.GetMissingTopics(missing);
    std::unordered_set<std::u16string> said;  // a file is named once, however many of its anchors are used
    for (const CString& local : missing) {
        const std::u16string_view view = local.View();
        const std::u16string file(view.substr(0, view.find_first_of(u"#?")));
        if (said.insert(file).second) NoteBuildWarning(u"topic " + CString(file) + u" left out: it is not found in the project");
    }
}

void CWebHelpHelper::NoteCopyReport(const HelpElementsReport& report) {
    if (!report.error.IsEmpty()) NoteUnwrittenFile(m_strSourceFolder);
    if (report.longNames > 0) CDataBackboard::Instance()->SetFoundLongFilename(1);
    for (const CString& line : report.leftOut) NoteBuildWarning(line);
    for (const CString& file : report.unwritten) NoteUnwrittenFile(file);
}

// ---- Worker threads ----

UINT CWebHelpHelper::CreateWebHelpCompileThreadFun(LPVOID pParam) {
    auto* par = static_cast<tagCompileThreadPar*>(pParam);
    if (const LogFunction log = LoadLog(*par)) log(CStringHelper::ML_GetStringEx(lumora::webhelp::kFirstLineEntry));
    par->pHelper->CreateWebHelpFromProject(static_cast<CProjectManager*>(par->pProjectManager),
                                           m_WebHelpSettings.strOutputFolder);
    par->pHelper->FinishWorker();
    return 0;
}

UINT CWebHelpHelper::CHM2WebHelpCompileThreadFun(LPVOID pParam) {
    auto* par = static_cast<tagCompileThreadPar*>(pParam);
    if (const LogFunction log = LoadLog(*par)) log(CStringHelper::ML_GetStringEx(lumora::webhelp::kFirstLineEntry));
    par->pHelper->CreateWebHelpFromCHMFile(m_WebHelpSettings.strCHMFile, m_WebHelpSettings.strOutputFolder,
                                           m_WebHelpSettings.strSourceFolderName);
    par->pHelper->FinishWorker();
    return 0;
}

void CWebHelpHelper::FinishWorker() {
    if (const LogFunction log = LoadLog(m_CompileThreadPar)) log(CStringHelper::ML_GetStringEx(lumora::webhelp::kLastLineEntry));
    // The window may go away as soon as it has the end message: forget it
    // first, so that no later build calls into it.
    CWnd* const window = LoadWindow(m_CompileThreadPar);
    DetachCompileWindow();
    if (window) lumora::PostWindowMessage(window, WM_WEBHELP_COMPILE_END);
}

void CWebHelpHelper::StartWorker(tagCompileThreadPar* pPar, CWinThread*& thread, AFX_THREADPROC proc,
                                 bool takeProjectManager) {
    DeleteThread(thread);
    // One build at a time: a worker of the other kind shares the argument block and the lists.
    for (CWinThread* other : {m_pCHM2WebHelpThread, m_pCreateWebHelpThread})
        if (other) WaitForSingleObject(other->m_hThread, INFINITE);
    m_CompileThreadPar.pHelper = this;
    std::atomic_ref(m_CompileThreadPar.pfnLog).store(pPar ? pPar->pfnLog : nullptr);
    std::atomic_ref(m_CompileThreadPar.pDlgCompile).store(pPar ? pPar->pDlgCompile : nullptr);
    if (takeProjectManager) m_CompileThreadPar.pProjectManager = pPar ? pPar->pProjectManager : nullptr;
    thread = AfxBeginThread(proc, &m_CompileThreadPar, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) return;
    if (CWnd* window = LoadWindow(m_CompileThreadPar)) lumora::SendWindowMessage(window, WM_WEBHELP_COMPILE_START);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
}

void CWebHelpHelper::StartCreateWebHelpCompilingThread(tagCompileThreadPar* pPar) {
    StartWorker(pPar, m_pCreateWebHelpThread, &CreateWebHelpCompileThreadFun, true);
}

void CWebHelpHelper::StartCHM2WebHelpCompilingThread(tagCompileThreadPar* pPar) {
    StartWorker(pPar, m_pCHM2WebHelpThread, &CHM2WebHelpCompileThreadFun, false);
}
