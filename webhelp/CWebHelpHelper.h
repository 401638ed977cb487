#pragma once
// CWebHelpHelper turns a compiled help file (.chm) or the open help project
// into WebHelp: a folder of frame pages, scripts, style sheets, images and
// script data files (contents, index, full-text search) that any browser
// shows without a server.
//
//     output/index.html and the header, navigation and main pages
//     output/whfiles/   scripts, style sheets, data files, images
//     output/source/    the topic files; merged compiled help below source/merge/<title>/
//
// A build runs synchronously (CreateWebHelpFromProject,
// CreateWebHelpFromCHMFile) or on a worker thread (the two Start...
// operations), reporting every progress line through pfnLog, or to the
// debug output when there is none. Stages that write a data file return 0
// to go on; any other value ends the build at that point.

#include "host/CCHMFileRW.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/Resources.h"
#include "platform/core/Thread.h"
#include "platform/core/WinTypes.h"
#include "webhelp/SearchKeywordFiles.h"
#include "webhelp/WebHelpSettings.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CWnd;
namespace lumora {
class JobOutput;
}
namespace lumora::webhelp {
struct SearchPageResult;
class KeywordNumbers;
}
class CXML;
class CProject;
class CProjectManager;
class CTextFileWriter;
struct HelpElementsReport;

// Sent (synchronously) to pDlgCompile just before a worker starts; posted by
// the worker as its last action.
inline constexpr UINT WM_WEBHELP_COMPILE_START = 3031;
inline constexpr UINT WM_WEBHELP_COMPILE_END = 3114;
// Sent to the application's main window: wParam points to a NUL-terminated text for its output log.
inline constexpr UINT WM_OUTPUT_LOG_TEXT = 3036;

// Results of the data stages besides 0.
inline constexpr int WEBHELP_ERR_CANNOT_OPEN = 259;      // the compiled help file cannot be opened
inline constexpr int WEBHELP_ERR_STORAGE_UNREADABLE = 1360;  // its storage cannot be read

class CWebHelpHelper {
public:
    using LogFunction = void (*)(const WCHAR* text);

    // The argument block of a worker thread.
    struct tagCompileThreadPar {
        void* pProjectManager = nullptr;  // CProjectManager*; project builds only
        CWebHelpHelper* pHelper = nullptr;
        LogFunction pfnLog = nullptr;  // every progress line; may be null
        CWnd* pDlgCompile = nullptr;   // receives WM_WEBHELP_COMPILE_START and _END; may be null
    };

    // How the last build of this object ended.
    enum BuildOutcome {
        kBuildNotRun = 0,
        kBuildRunning = 1,
        kBuildCompleted = 2,   // every stage ran (some files may still be unwritten)
        kBuildEndedEarly = 3,  // a stage ended it; GetLastBuildError says why
    };

    CWebHelpHelper();
    virtual ~CWebHelpHelper();
    CWebHelpHelper(const CWebHelpHelper&) = delete;
    CWebHelpHelper& operator=(const CWebHelpHelper&) = delete;

    // Runs the wizard and the progress dialog (mode non-zero: the open
    // project; 0: a compiled help file). Defined with the dialogs.
    void CreateWebHelpWizard(int nMode);

    // Synchronous builds on the calling thread.
    void CreateWebHelpFromProject(CProjectManager* pProjectManager, CString strOutputFolder);
    void CreateWebHelpFromCHMFile(CString strCHMFile, CString strOutputFolder, CString strSourceFolderName);

    // Start a build of the shared settings on a worker thread and return at
    // once; the worker of the previous build of the same kind is waited for first.
    void StartCreateWebHelpCompilingThread(tagCompileThreadPar* pPar);
    void StartCHM2WebHelpCompilingThread(tagCompileThreadPar* pPar);

    // Forgets pfnLog and pDlgCompile, so that nothing calls them any more; the
    // progress window calls this before it goes away. Workers clear them too
    // as they end.
    void DetachCompileWindow();
    // The worker of the last threaded build, null when none was started.
    CWinThread* GetCompileThread() const;

    // Resets the shared settings to their defaults (keeps the compiled help
    // file, the project path and the output folder).
    void InitWebHelpSettings();

    // Full-text search data.
    void ReadSearchDataFromFiles(CStringArray& arrFiles, CProject* pProject);
    void ReadSearchDataFromCHMInfo(CXML* pCHMInfo, int bRestart);
    void WriteSearchDataToFile(CString strFile);

    // Threads that read the topic pages (0: one per core, 1: the build's own thread).
    void SetSearchThreadCount(unsigned nThreads);

    // ---- How the last build went ----
    int GetLastBuildOutcome() const { return m_nBuildOutcome.load(); }
    // Why the last build ended early; empty when it did not.
    CString GetLastBuildError() const;
    // Files that the last build could not create or write completely, in the order met.
    CStringArray GetUnwrittenFiles() const;
    // Template files and resources that the last build needed but could not
    // read, each named with where it was looked for; the pages that need them
    // are not written.
    CStringArray GetMissingFiles() const;
    // What the last build left out without failing (a file refused or not found), a line each.
    CStringArray GetBuildWarnings() const;

    // ---- Shared settings and tables ----
    static tagWebHelpSettings m_WebHelpSettings;

    static constexpr int kTemplateCount = 5;
    static constexpr const WCHAR* m_strWHTemplates[kTemplateCount] = {u"General", u"Default", u"XP Blue", u"XP Green",
                                                                      u"XP Silver"};
    static constexpr const WCHAR* m_strWHTemplateDir[kTemplateCount] = {u"general", u"default", u"xpblue", u"xpgreen",
                                                                        u"xpsilver"};
    static constexpr int kTemplateImageCount = 17;
    static constexpr const WCHAR* m_strCopyTemplatesImages[kTemplateImageCount] = {
        u"wh_bg.gif",  u"wh_home.gif", u"wh_prev.gif", u"wh_next.gif", u"wh_print.gif", u"wht_hide.gif",
        u"wht_prev.gif", u"wht_next.gif", u"wht_sync.gif", u"1.gif", u"2.gif", u"3.gif",
        u"4.gif",      u"5.gif",     u"6.gif",      u"7.gif",      u"8.gif"};
    static constexpr int kCharsetCount = 39;
    // Display name and charset name.
    static const WCHAR* const m_strCharset[kCharsetCount][2];

    // The folder that holds whtemplates/, ending with a separator.
    // Where a build looks for its templates instead (tests, a relocated installation).
    void SetAppRunPath(const CString& folder);

private:
    friend struct CWebHelpHelperTestAccess;

    // ---- Driver ----
    static UINT CreateWebHelpCompileThreadFun(LPVOID pParam);
    static UINT CHM2WebHelpCompileThreadFun(LPVOID pParam);
    // False, with the build ended early and nothing written, when the chosen
    // template lacks a page template that the settings ask for.
    bool WebHelp_CheckTemplateFiles();
    // Creates the output folder and routes every file of the build through its
    // sink; false, with the build ended early, when the folder cannot be made.
    bool WebHelp_CreateOutputFolder(CString strOutputFolder, CString strSourceFolderName);
    void LogMessageForWebHelp(CString strMessage);
    // "\r\n", then the entry's text.
    void LogStageLine(unsigned nEntry);
    CString GetAppRunPath();
    HINSTANCE GetDLLModuleHandle();
    // The pages, base files and images, in the order of a build.
    void WebHelp_OutputPagesAndImages();
    void StartWorker(tagCompileThreadPar* pPar, CWinThread*& thread, AFX_THREADPROC proc, bool takeProjectManager);
    // A worker's last steps: the last line, then the end message to the window, which is forgotten.
    void FinishWorker();
    // Writes every file of the open compiled help file below the folder, unless
    // the search stage wrote them there already.
    void ExtractOpenCHMFileTo(const CString& strFolder);
    void BeginBuild();
    void EndBuildEarly(const CString& strReason);
    void EndBuildCompleted();
    // Ends the build's writing: what its sink could not write is noted as unwritten.
    void CloseOutput();
    // Notes each topic file of the contents and index that the project lacks.
    void NoteMissingTopics(CProjectManager& manager);
    // Notes what copying the project's files left out or could not write.
    void NoteCopyReport(const HelpElementsReport& report);

    // ---- Files written by the stages ----
    // The path of a file of the chosen template.
    CString GetTemplateFilePath(const CString& strFileName) const;
    // A template's text with "\r\n" line ends; FALSE, with the file noted
    // as missing, when it cannot be opened.
    BOOL ReadTemplateText(const CString& strFileName, CString& strText);
    // The template files that the pages of the current settings read and the
    // chosen template lacks, by path.
    CStringArray FindMissingTemplateFiles() const;
    // Notes a template file or resource that a page needs and that cannot be read.
    void NoteMissingFile(const CString& strWhat);
    // Writes text as UTF-8 with a byte-order mark; a file that cannot be
    // created or completely written is noted (FALSE).
    BOOL WriteWebHelpTextFile(const CString& strPath, const CString& strText);
    // Notes a file the build could not create or write completely (from any thread).
    void NoteUnwrittenFile(const CString& strPath);
    // Logs a line about what the build leaves out, and keeps it for GetBuildWarnings.
    void NoteBuildWarning(const CString& strLine);
    // Closes a data file's writer and notes the file when not all of it was written.
    BOOL CloseDataFile(CTextFileWriter& writer, const CString& strPath);

    // ---- Contents and index data ----
    // These stages cannot end a build: a data file that cannot be written is
    // noted with the build's other unwritten files.
    void WebHelp_GetTocFromProject(CProject* pProject, CXML* pToc);
    void WebHelp_GetIndexFromProject(CProject* pProject, CXML* pIndex);
    void WebHelp_Create_Toc_DataFile(CXML* pToc);
    void WebHelp_Create_Index_DataFile(CXML* pIndex);
    void CreateTocDataFileFromCHMFile(CString strCHMFile);
    void CreateIndexDataFileFromCHMFile(CString strCHMFile);
    void WebHelp_Output_Toc_DataFile(CXML* pToc, CString strFile);
    void WebHelp_Output_Index_DataFile(CXML* pIndex, CString strFile);
    void AddSpace_Tab(int nCount, CString& str);
    void AddSpace_Space(int nCount, CString& str);

    // ---- Full-text search data ----
    int CreateSearchDataFileFromFiles(CStringArray& arrFiles, CProject* pProject);
    // A project build's search data read while its topics are copied: the copy
    // reads each topic page once, for both. What the copy reports.
    HelpElementsReport CopyTopicsReadingSearchData(CStringArray& arrFiles, CProject* pProject, CProjectManager* pProjectManager);
    int CreateSearchDataFileFromCHMFile(CString strCHMFile);
    int ReadSearchDataFromCHMFile(CString strCHMFile, int bRestart);
    void ReadSearchDataFromCHMNode(CXML* pNode, CString strOwnerFile);
    void ReadSearchDataFromHTMLFile(CString strFile, CProject* pProject);
    void ReadSearchDataFromHTMLFileInCHM(CString strPath, CString strOwnerFile);
    void ParseTextForSearchKeywords(CString& strText);
    void AddSpaceInTextForSearchKeywords(CString& strText);
    void SplitTextToSearchKeywords(CString& strText, UINT nFileNumber);
    void AddSearchKeywordToMap(CString strKeyword, UINT nFileNumber);
    void AddLowerSearchKeywordToMap(const CString& strKeyword, UINT nFileNumber);
    // Lists a page that was read as the next file number, with its title and
    // keywords; keywords by number go to `pNumbers`, for AddNumberedKeywordsToMap.
    void MergeSearchPage(lumora::webhelp::SearchPageResult&& page, lumora::webhelp::KeywordNumbers* pNumbers = nullptr);
    // Adds the keywords that pages merged by number hold, as merging each page in turn would.
    void AddNumberedKeywordsToMap(lumora::webhelp::KeywordNumbers& numbers);
    // Reads the pages gathered by ReadSearchDataFromCHMNode, on all cores.
    void ReadStoredPages();
    void ClearSearchFilesArray();
    void ClearSearchTitlesArray();
    void ClearSearchKeywordsMap();
    void WriteSearchFilesToFile(CTextFileWriter* pWriter);
    void WriteSearchTitlesToFile(CTextFileWriter* pWriter);
    void WriteSearchKeywordsToFile(CTextFileWriter* pWriter);

    // ---- Frame and navigation pages (each takes the output folder) ----
    void WebHelp_OutputIndexPage(CString strOutputFolder);
    void WebHelp_Output_Toc_HeaderPage(CString strOutputFolder);
    void WebHelp_Output_Index_HeaderPage(CString strOutputFolder);
    void WebHelp_Output_Search_HeaderPage(CString strOutputFolder);
    void WebHelp_Output_Toc_NavPage(CString strOutputFolder);
    void WebHelp_Output_Index_NavPage(CString strOutputFolder);
    void WebHelp_Output_Search_NavPage(CString strOutputFolder);
    void WebHelp_Output_Toc_NavBarPage(CString strOutputFolder);
    void WebHelp_Output_Index_NavBarPage(CString strOutputFolder);
    void WebHelp_Output_Search_NavBarPage(CString strOutputFolder);
    void WebHelp_Output_Toc_MainPage(CString strOutputFolder);
    void WebHelp_Output_Index_MainPage(CString strOutputFolder);
    void WebHelp_Output_Search_MainPage(CString strOutputFolder);
    // What a template page has replaced: nothing, the charset, or the charset and the title.
    enum { kReplaceNothing = 0, kReplaceCharset = 1, kReplaceCharsetAndTitle = 2 };
    void WebHelp_OutputTemplatePage(CString strOutputFolder, const WCHAR* pszTemplate, const WCHAR* pszOutput,
                                    int nReplace);
    // A header page: charset, title and the button sections of whheaderbtn.tmpl.
    void WebHelp_OutputHeaderPage(CString strOutputFolder, const WCHAR* pszTemplate, const WCHAR* pszOutput);

    // ---- Base files and images (each takes the whfiles folder) ----
    void WebHelp_OutputWebHelpBaseFiles(CString strWHFilesFolder);
    void WebHelp_Output_Template_Images(CString strWHFilesFolder);
    void WebHelp_Output_TopicNode_Images(CString strWHFilesFolder);
    // Writes a resource of the module (null: the application's) as a file; a
    // missing resource or a file that cannot be written is noted.
    void WebHelp_WriteResourceFile(HINSTANCE hModule, const WCHAR* pszType, const CString& strName,
                                   const CString& strPath);

    // ---- Merged compiled help files ----
    void FeatchMergedFilesFromTocIndexData(CXML* pNode);
    void ClearMergeCHMFilesMap();
    void DecompileMergeCHMFiles(CString strFolder);
    // Drops, as files not written below strFolder, the merged files that do not
    // lie beside the compiled help file: the reader looks for them there only,
    // and a name it did not find is not opened wherever it may lead.
    void KeepMergedFilesBeside(const CString& strCHMFile, const CString& strFolder);
    void AddTopicsListToTopicsList(CXML* pSource, CXML* pDestination, int bDeleteSource);

    CMapStringToPtr m_mapMergeCHMFiles{10};
    lumora::webhelp::SearchKeywordFiles m_searchKeywords;
    CMapWordToPtr m_mapTocImages{10};
    CStringArray m_arrSearchFiles;
    CStringArray m_arrSearchTitles;
    CCHMFileRW m_CHMFileRW;
    CString m_strAppRunPath;
    CString m_strCHMFile;
    CString m_strOutputFolder;
    CString m_strWHFilesFolder;
    CString m_strSourceFolder;
    CString m_strSourceFolderName;
    int m_nSearchFileCount = 0;
    CWinThread* m_pCHM2WebHelpThread = nullptr;     // owned
    CWinThread* m_pCreateWebHelpThread = nullptr;  // owned
    tagCompileThreadPar m_CompileThreadPar;

    // A page of a compiled help file to be read: its stored path, the path as logged, the file it belongs to.
    struct tagStoredPage {
        CString strLocal;
        CString strPath;
        CString strOwnerFile;
    };
    std::vector<tagStoredPage> m_arrStoredPages;
    unsigned m_nSearchThreads = 0;
    bool m_bReadWhileExtracting = false;
    CString m_strExtractedCHMFolder;  // where the search stage extracted the build's file completely

    // The build's compiled help file extracted, and its pages read, while the
    // contents and index are written; the search stage takes the pages in order.
    struct PagesAhead;
    struct PagesAheadDelete {
        void operator()(PagesAhead* pAhead) const;
    };
    // Starts reading ahead when the file opens and its topic folder holds no data file.
    void StartReadingPagesAhead(const CString& strCHMFile);

    std::atomic<int> m_nBuildOutcome{kBuildNotRun};
    CString m_strLastBuildError;
    CStringArray m_arrBuildWarnings;
    CStringArray m_arrUnwrittenFiles;
    CStringArray m_arrMissingFiles;
    mutable std::mutex m_unwrittenMutex;  // guards both lists
    // Where the build writes, from the output folder's creation to the build's end.
    std::unique_ptr<lumora::JobOutput> m_pOutput;
    // Last: its extraction uses m_CHMFileRW and writes through m_pOutput, and ends before either goes.
    std::unique_ptr<PagesAhead, PagesAheadDelete> m_pPagesAhead;
};
