// The full-text search data (searchdata.js): every topic page read, its body
// text cut into keywords, and per keyword the numbers of the files holding it.

#include "webhelp/CWebHelpHelper.h"

#include "host/CHHPFile.h"
#include "host/CHTMLHelper.h"
#include "host/CProject.h"
#include "host/HelpElementsReport.h"
#include "host/CProjectManager.h"
#include "host/TopicTextSink.h"
#include "host/CVelBase.h"
#include "host/CXML.h"
#include "host/MergeFolder.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/OrderedIndexMap.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/WorkerPool.h"
#include "text/CFileHelper.h"
#include "text/CPath.h"
#include "text/CStringHelper.h"
#include "text/CTextFileWriter.h"
#include "text/CVelString.h"
#include "webhelp/DataFileText.h"
#include "webhelp/JavaScriptString.h"
#include "webhelp/KeywordNumbers.h"
#include "webhelp/SearchPagePipeline.h"
#include "webhelp/SearchPageText.h"
#include "webhelp/WebHelpTexts.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kStorageFolder = 0;
constexpr int kStoragePage = 3;

using lumora::webhelp::WriteWhenFull;

// One quoted string a line, each behind `prefix`, separated by commas.
void WriteStringList(CTextFileWriter& writer, const WCHAR* head, const CStringArray& list, const CString& prefix) {
    std::u16string text = head;
    const int count = list.GetSize();
    for (int i = 0; i < count; ++i) {
        text += u'"';
        lumora::webhelp::AppendJavaScriptStringText(text, prefix.View());
        lumora::webhelp::AppendJavaScriptStringText(text, list[i].View());
        text += u'"';
        if (i + 1 < count) text += u",\r\n";
        WriteWhenFull(text, writer);
    }
    text += u"];\r\n\r\n";
    WriteWhenFull(text, writer, true);
}

void AppendNumber(std::u16string& out, DWORD number) {
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + number % 10);
        number /= 10;
    } while (number);
    while (n) out += digits[--n];
}

}  // namespace

// ---- Stages ----

int CWebHelpHelper::CreateSearchDataFileFromFiles(CStringArray& arrFiles, CProject* pProject) {
    LogStageLine(lumora::webhelp::kReadSearchEntry);
    ReadSearchDataFromFiles(arrFiles, pProject);
    LogStageLine(lumora::webhelp::kWriteSearchEntry);
    WriteSearchDataToFile(m_strWHFilesFolder + u"/searchdata.js");
    LogMessageForWebHelp(u"\r\n");
    return 0;
}

// ---- Reading ----

namespace {

using lumora::webhelp::SearchPageResult;

CString CleanTitle(CString title) {
    title.Replace(u'"', u'\'');
    title.Replace(u"\r\n", u" ");
    return title;
}

// The page's keywords by number, in place of their text.
void NumberKeywords(SearchPageResult& page, lumora::webhelp::KeywordNumbers* numbers) {
    if (!numbers) return;
    page.keywordNumbers = numbers->NumbersOf(page.keywords);
    page.keywords = std::u16string();
}

// A page of a compiled help file, from its bytes.
SearchPageResult ReadStoredPage(std::string_view bytes, const CString& storedPath, const CString& ownerFile,
                                lumora::webhelp::KeywordNumbers* numbers) {
    SearchPageResult page;
    CString title;
    CString body;
    lumora::webhelp::ReadStoredPageText(bytes, title, body);
    page.listed = true;
    page.entry = lumora::webhelp::StoredPageEntry(storedPath, ownerFile);
    page.title = CleanTitle(title);
    page.keywords = lumora::webhelp::PageKeywords(std::move(body));
    NumberKeywords(page, numbers);
    return page;
}

// A topic file of the project from its title and body text.
SearchPageResult ProjectPageResult(const CString& file, CProject* project, CString title, CString body,
                                   lumora::webhelp::KeywordNumbers* numbers) {
    SearchPageResult page;
    page.listed = true;
    page.entry = file;
    if (project) project->AbsolutePathToRelativePath(page.entry);
    page.entry.Replace(u'\\', u'/');
    // The address of the copy: a name in the project's legacy code page is copied decoded.
    if (project) page.entry = lumora::DecodeLegacyNames(page.entry.View(), project->GetHHPFile()->GetCodePage());
    page.entry = CString(lumora::AddressOfFileName(page.entry.View()));
    if (title.IsEmpty()) title = CPath(file).GetFileTitle();
    page.title = CleanTitle(title);
    page.keywords = lumora::webhelp::PageKeywords(std::move(body));
    NumberKeywords(page, numbers);
    return page;
}

// A topic file of the project, decoded as CVelHTMLFile decodes it and read
// in one pass; not listed when it cannot be read.
SearchPageResult ReadProjectPage(const CString& file, CProject* project, lumora::webhelp::KeywordNumbers* numbers) {
    const lumora::Expected<std::string> bytes = lumora::ReadWholeFile(lumora::ToStdPath(file.View()));
    if (!bytes) return SearchPageResult();
    CString title;
    CString body;
    CHTMLHelper::Instance()->ParseTitleAndBodyOfPage(*bytes, lumora::codepage::kAnsi, title, body);
    return ProjectPageResult(file, project, std::move(title), std::move(body), numbers);
}

// The topic pages of a project build as the copy of its topics reads them:
// each page is read once, for the copy and the search together, and taken
// here in the order of the list. A page the copy does not read (it cannot be
// read, or is not the project's) is not listed.
class PagesReadByTheCopy final : public TopicTextSink {
public:
    PagesReadByTheCopy(const std::vector<CString>& files, CProject* project, lumora::webhelp::KeywordNumbers& numbers)
        : m_files(files), m_project(project), m_numbers(numbers), m_results(files.size()), m_ready(files.size(), false) {
        for (std::size_t i = 0; i < files.size(); ++i) m_index.emplace(lumora::ToStdPath(files[i].View()).native(), i);
    }

    bool WantsText(const std::filesystem::path& onDisk) override { return m_index.count(onDisk.native()) != 0; }

    void TakeText(const std::filesystem::path& onDisk, std::u16string title, std::u16string body) override {
        const auto found = m_index.find(onDisk.native());
        if (found == m_index.end()) return;
        const std::size_t i = found->second;
        SearchPageResult page = ProjectPageResult(m_files[i], m_project, CString(std::move(title)), CString(std::move(body)), &m_numbers);
        const std::lock_guard lock(m_mutex);
        if (m_ready[i]) return;  // the same file under another spelling
        m_results[i] = std::move(page);
        m_ready[i] = true;
        if (i == m_awaited) m_changed.notify_one();
    }

    // The copy has read everything it will.
    void Finish() {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_one();
    }

    // Page i, waiting until the copy has read it or is done.
    SearchPageResult Take(std::size_t i) {
        std::unique_lock lock(m_mutex);
        m_awaited = i;
        m_changed.wait(lock, [&] { return m_ready[i] || m_finished; });
        return m_ready[i] ? std::move(m_results[i]) : SearchPageResult();
    }

private:
    const std::vector<CString>& m_files;
    CProject* const m_project;
    lumora::webhelp::KeywordNumbers& m_numbers;
    std::unordered_map<std::string, std::size_t> m_index;  // by the file's path on disk; unchanged while the copy runs
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SearchPageResult> m_results;
    std::vector<bool> m_ready;
    std::size_t m_awaited = static_cast<std::size_t>(-1);
    bool m_finished = false;
};

// Queues the reading of a stored page from its bytes; an unreadable or empty page is skipped and takes no number.
template <typename StoredPage>
void SubmitStoredPage(lumora::webhelp::SearchPagePipeline& pipeline, lumora::webhelp::KeywordNumbers& numbers,
                      std::size_t index, const StoredPage& page, const char* data, long long size) {
    if (size <= 0 || !data) {
        pipeline.Submit(index, [] { return SearchPageResult(); });
        return;
    }
    pipeline.Submit(index, [bytes = std::string(data, static_cast<std::size_t>(size)), &page, &numbers] {
        return ReadStoredPage(bytes, page.strPath, page.strOwnerFile, &numbers);
    });
}

}  // namespace

// One pass over the file: every stored file is written into the topic
// folder, and the pages' bytes go to the readers on the way.
struct CWebHelpHelper::PagesAhead {
    PagesAhead(CCHMFileRW& chm, const CString& folder, std::vector<tagStoredPage> stored, unsigned threads)
        : pages(std::move(stored)), pipeline(threads) {
        wanted.reserve(pages.size());
        for (const tagStoredPage& page : pages) wanted.push_back(page.strLocal);
        extraction.emplace([this, &chm, folder] {
            complete = chm.CHM2Web_DecompileReading(folder, wanted, [this](std::size_t index, const char* data, long long size) {
                SubmitStoredPage(pipeline, keywords, index, pages[index], data, size);
            });
        });
    }
    ~PagesAhead() { Finish(); }
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

    // Waits for the extraction; true when it wrote every file.
    bool Finish() {
        if (extraction) extraction->Wait();
        return complete != FALSE;
    }

    // The pages, in order; the extraction runs here if no worker has taken it yet.
    lumora::webhelp::SearchPageResult Take(std::size_t index) {
        if (index == 0 && extraction) extraction->RunHereUnlessStarted();
        return pipeline.Take(index);
    }

    CString file;
    std::unique_ptr<CXML> info;  // the storage of the file
    const std::vector<tagStoredPage> pages;
    std::vector<CString> wanted;
    lumora::webhelp::KeywordNumbers keywords;  // before the pipeline, whose readers use it
    lumora::webhelp::SearchPagePipeline pipeline;
    int complete = FALSE;
    // On a worker of the pool; with none, at once, and the pages wait for the merge.
    std::optional<lumora::PooledTask> extraction;  // last: it uses the members above
};

void CWebHelpHelper::PagesAheadDelete::operator()(PagesAhead* pAhead) const { delete pAhead; }

void CWebHelpHelper::StartReadingPagesAhead(const CString& strCHMFile) {
    m_pPagesAhead.reset();
    // The topic folder must hold none of the data files written meanwhile.
    const std::filesystem::path topics = lumora::ToStdPath(m_strSourceFolder.View()).lexically_normal();
    const std::filesystem::path data = lumora::ToStdPath(m_strWHFilesFolder.View()).lexically_normal();
    if (m_strSourceFolder.IsEmpty() || lumora::IsAtOrBelow(data, topics) || lumora::IsAtOrBelow(topics, data)) return;
    // A file that does not open, or whose storage cannot be read, is left to the search stage to report.
    if (!m_CHMFileRW.OpenCHMFile(strCHMFile)) return;
    auto info = std::make_unique<CXML>();
    info->SetTagName(u"CHMInfo");
    if (!m_CHMFileRW.ReadAllStorageInfoToXML(info.get())) {
        m_CHMFileRW.CloseCHMFile();
        return;
    }
    m_arrStoredPages.clear();
    // Without the search view the file is only extracted, ahead all the same.
    if (m_WebHelpSettings.bSearch)
        for (int i = 0; i < info->GetChildCount(); ++i) ReadSearchDataFromCHMNode(info->GetChildAt(i), CString());
    m_pPagesAhead.reset(new PagesAhead(m_CHMFileRW, m_strSourceFolder, std::move(m_arrStoredPages), m_nSearchThreads));
    m_arrStoredPages.clear();
    m_pPagesAhead->file = strCHMFile;
    m_pPagesAhead->info = std::move(info);
}

int CWebHelpHelper::CreateSearchDataFileFromCHMFile(CString strCHMFile) {
    // Read ahead, the file is open and its storage read already.
    const bool ahead = m_pPagesAhead && m_pPagesAhead->file == strCHMFile;
    if (!ahead) {
        m_pPagesAhead.reset();
        if (!m_CHMFileRW.OpenCHMFile(strCHMFile)) return WEBHELP_ERR_CANNOT_OPEN;
    }
    const bool search = m_WebHelpSettings.bSearch != 0;
    if (search) LogStageLine(lumora::webhelp::kReadSearchEntry);
    CXML storage;
    storage.SetTagName(u"CHMInfo");
    CXML& info = ahead ? *m_pPagesAhead->info : storage;
    if (!ahead && !m_CHMFileRW.ReadAllStorageInfoToXML(&info)) {
        LogMessageForWebHelp(CStringHelper::ML_GetStringEx(lumora::webhelp::kStorageUnreadableEntry));
        LogMessageForWebHelp(u"\r\n");
        m_CHMFileRW.CloseCHMFile();
        return WEBHELP_ERR_STORAGE_UNREADABLE;
    }
    if (!search) {
        // No page is read and no search data written; the extraction ahead, if any, is the build's.
        if (ahead) m_strExtractedCHMFolder = m_pPagesAhead->Finish() ? m_strSourceFolder : CString();
        m_pPagesAhead.reset();
        m_CHMFileRW.CloseCHMFile();
        return 0;
    }
    LogStageLine(lumora::webhelp::kWriteSearchEntry);
    // The build extracts this file into the topic folder at its end; the
    // pages are decompressed once, for both, while they are read here.
    m_bReadWhileExtracting = m_strCHMFile == strCHMFile && !m_strSourceFolder.IsEmpty();
    ReadSearchDataFromCHMInfo(&info, 1);
    m_bReadWhileExtracting = false;
    m_pPagesAhead.reset();
    LogMessageForWebHelp(u"\r\n");
    m_CHMFileRW.CloseCHMFile();
    WriteSearchDataToFile(m_strWHFilesFolder + u"/searchdata.js");
    return 0;
}

void CWebHelpHelper::SetSearchThreadCount(unsigned nThreads) { m_nSearchThreads = nThreads; }

HelpElementsReport CWebHelpHelper::CopyTopicsReadingSearchData(CStringArray& arrFiles, CProject* pProject,
                                                                 CProjectManager* pProjectManager) {
    ClearSearchFilesArray();
    ClearSearchTitlesArray();
    ClearSearchKeywordsMap();
    m_nSearchFileCount = 0;
    std::vector<CString> pages;
    std::vector<CString> compiled;
    for (const CString& file : arrFiles) {
        if (file.IsEmpty()) continue;
        (CFileHelper::IsCHMFile(file) ? compiled : pages).push_back(file);
    }
    HelpElementsReport copied;
    {
        lumora::webhelp::KeywordNumbers numbers;
        PagesReadByTheCopy read(pages, pProject, numbers);
        std::thread copying([&] {
            copied = pProjectManager->CopyHelpElements(m_strSourceFolder, m_nSearchThreads, &read);
            read.Finish();
        });
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SearchPageResult page = read.Take(i);
            if (page.listed) LogMessageForWebHelp(u"\r\n  * " + pages[i]);
            MergeSearchPage(std::move(page), &numbers);
        }
        copying.join();
        AddNumberedKeywordsToMap(numbers);
    }
    for (const CString& file : compiled) ReadSearchDataFromCHMFile(file, 0);
    return copied;
}

void CWebHelpHelper::ReadSearchDataFromFiles(CStringArray& arrFiles, CProject* pProject) {
    ClearSearchFilesArray();
    ClearSearchTitlesArray();
    ClearSearchKeywordsMap();
    m_nSearchFileCount = 0;
    // Topic files are read on all cores, a compiled help file in between on its own.
    std::vector<CString> pages;
    const auto readPages = [&] {
        lumora::webhelp::KeywordNumbers numbers;
        lumora::webhelp::SearchPagePipeline pipeline(m_nSearchThreads);
        std::size_t taken = 0;
        const auto takeReady = [&](bool wait) {
            for (SearchPageResult page; taken < pages.size(); ++taken) {
                if (wait) page = pipeline.Take(taken);
                else if (!pipeline.TryTake(taken, page)) break;
                if (page.listed) LogMessageForWebHelp(u"\r\n  * " + pages[taken]);
                MergeSearchPage(std::move(page), &numbers);
            }
        };
        for (std::size_t i = 0; i < pages.size(); ++i) {
            pipeline.Submit(i, [file = pages[i], pProject, &numbers] { return ReadProjectPage(file, pProject, &numbers); });
            takeReady(false);
        }
        takeReady(true);
        AddNumberedKeywordsToMap(numbers);
        pages.clear();
    };
    for (const CString& file : arrFiles) {
        if (file.IsEmpty()) continue;
        if (!CFileHelper::IsCHMFile(file)) {
            pages.push_back(file);
            continue;
        }
        readPages();
        ReadSearchDataFromCHMFile(file, 0);
    }
    readPages();
}

int CWebHelpHelper::ReadSearchDataFromCHMFile(CString strCHMFile, int bRestart) {
    if (!m_CHMFileRW.OpenCHMFile(strCHMFile)) return WEBHELP_ERR_CANNOT_OPEN;
    CXML info;
    info.SetTagName(u"CHMInfo");
    info.AddChild(u"CHMFile", u"")->SetAttr(u"FileName", strCHMFile);
    if (!m_CHMFileRW.ReadAllStorageInfoToXML(&info)) {
        m_CHMFileRW.CloseCHMFile();
        return WEBHELP_ERR_STORAGE_UNREADABLE;
    }
    ReadSearchDataFromCHMInfo(&info, bRestart);
    m_CHMFileRW.CloseCHMFile();
    return 0;
}

void CWebHelpHelper::ReadSearchDataFromCHMInfo(CXML* pCHMInfo, int bRestart) {
    if (!pCHMInfo) return;
    const CXML* owner = pCHMInfo->GetChildByTagName(u"CHMFile");
    const CString ownerFile = owner ? CString(owner->GetAttr(u"FileName")) : CString();
    if (bRestart == 1) {
        ClearSearchFilesArray();
        ClearSearchTitlesArray();
        ClearSearchKeywordsMap();
        m_nSearchFileCount = 0;
    }
    m_arrStoredPages.clear();
    for (int i = 0; i < pCHMInfo->GetChildCount(); ++i) ReadSearchDataFromCHMNode(pCHMInfo->GetChildAt(i), ownerFile);
    ReadStoredPages();
}

// Gathers the pages below the node; ReadStoredPages reads them.
void CWebHelpHelper::ReadSearchDataFromCHMNode(CXML* pNode, CString strOwnerFile) {
    if (!pNode) return;
    switch (pNode->GetAttrInt(u"Type")) {
    case kStorageFolder:
        for (int i = 0; i < pNode->GetChildCount(); ++i) ReadSearchDataFromCHMNode(pNode->GetChildAt(i), strOwnerFile);
        break;
    case kStoragePage: {
        const CString local = pNode->GetAttr(u"Local");
        CString path = local;
        if (!path.IsEmpty()) path.Delete(0);
        path.Replace(u'/', u'\\');
        m_arrStoredPages.push_back({local, path, strOwnerFile});
        break;
    }
    default: break;
    }
}

void CWebHelpHelper::ReadStoredPages() {
    const std::vector<tagStoredPage>& pages = m_arrStoredPages;
    const auto mergeAll = [&](auto& source, lumora::webhelp::KeywordNumbers& numbers) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            LogMessageForWebHelp(u"\r\n  * " + pages[i].strPath);
            MergeSearchPage(source.Take(i), &numbers);
        }
    };
    if (m_bReadWhileExtracting) {
        // Gathered from the same storage, the pages read ahead are these.
        if (!m_pPagesAhead || m_pPagesAhead->pages.size() != pages.size()) {
            m_pPagesAhead.reset();  // its extraction ends before another starts on the same file
            m_pPagesAhead.reset(new PagesAhead(m_CHMFileRW, m_strSourceFolder, pages, m_nSearchThreads));
        }
        mergeAll(*m_pPagesAhead, m_pPagesAhead->keywords);
        m_strExtractedCHMFolder = m_pPagesAhead->Finish() ? m_strSourceFolder : CString();
        AddNumberedKeywordsToMap(m_pPagesAhead->keywords);
        return;
    }
    lumora::webhelp::KeywordNumbers numbers;
    lumora::webhelp::SearchPagePipeline pipeline(m_nSearchThreads);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        char* buffer = nullptr;
        const LONGLONG size = m_CHMFileRW.GetStream(pages[i].strPath, &buffer, 1);
        const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
        SubmitStoredPage(pipeline, numbers, i, pages[i], buffer, size);
    }
    mergeAll(pipeline, numbers);
    AddNumberedKeywordsToMap(numbers);
}

void CWebHelpHelper::ReadSearchDataFromHTMLFile(CString strFile, CProject* pProject) {
    SearchPageResult page = ReadProjectPage(strFile, pProject, nullptr);
    if (page.listed) LogMessageForWebHelp(u"\r\n  * " + strFile);
    MergeSearchPage(std::move(page));
}

void CWebHelpHelper::ReadSearchDataFromHTMLFileInCHM(CString strPath, CString strOwnerFile) {
    char* buffer = nullptr;
    const LONGLONG size = m_CHMFileRW.GetStream(strPath, &buffer, 1);
    const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
    if (size <= 0 || !buffer) return;
    MergeSearchPage(ReadStoredPage(std::string_view(buffer, static_cast<std::size_t>(size)), strPath, strOwnerFile, nullptr));
}

void CWebHelpHelper::MergeSearchPage(lumora::webhelp::SearchPageResult&& page, lumora::webhelp::KeywordNumbers* pNumbers) {
    if (!page.listed) return;
    m_arrSearchFiles.Add(page.entry);
    m_arrSearchTitles.Add(page.title);
    const UINT number = static_cast<UINT>(m_nSearchFileCount);
    if (pNumbers) pNumbers->AddPage(page.keywordNumbers, number);
    lumora::webhelp::ForEachKeyword(page, [&](std::u16string_view keyword) { AddLowerSearchKeywordToMap(CString(keyword), number); });
    ++m_nSearchFileCount;
}

// ---- Keywords ----

void CWebHelpHelper::ParseTextForSearchKeywords(CString& strText) {
    lumora::webhelp::SearchPageResult page;
    page.keywords = lumora::webhelp::PageKeywords(strText);
    const UINT number = static_cast<UINT>(m_nSearchFileCount);
    lumora::webhelp::ForEachKeyword(page, [&](std::u16string_view keyword) { AddLowerSearchKeywordToMap(CString(keyword), number); });
}

void CWebHelpHelper::AddSpaceInTextForSearchKeywords(CString& strText) {
    lumora::webhelp::SeparateCJKWords(strText);
}

void CWebHelpHelper::SplitTextToSearchKeywords(CString& strText, UINT nFileNumber) {
    lumora::webhelp::ForEachSearchWord(strText, [&](const CString& word) { AddSearchKeywordToMap(word, nFileNumber); });
}

void CWebHelpHelper::AddSearchKeywordToMap(CString strKeyword, UINT nFileNumber) {
    strKeyword.MakeLower();
    AddLowerSearchKeywordToMap(strKeyword, nFileNumber);
}

void CWebHelpHelper::AddLowerSearchKeywordToMap(const CString& strKeyword, UINT nFileNumber) {
    m_searchKeywords.Add(strKeyword.View(), nFileNumber);
}

void CWebHelpHelper::AddNumberedKeywordsToMap(lumora::webhelp::KeywordNumbers& numbers) {
    m_searchKeywords.TakeNumbered(numbers);
}

void CWebHelpHelper::ClearSearchFilesArray() { m_arrSearchFiles.RemoveAll(); }

void CWebHelpHelper::ClearSearchTitlesArray() { m_arrSearchTitles.RemoveAll(); }

void CWebHelpHelper::ClearSearchKeywordsMap() { m_searchKeywords.Clear(); }

// ---- Writing ----

void CWebHelpHelper::WriteSearchDataToFile(CString strFile) {
    CTextFileWriter writer;
    if (writer.OpenTextFile(strFile, ENC_UTF8, 0, 1) != 0) {
        NoteUnwrittenFile(strFile);
        return;
    }
    WriteSearchFilesToFile(&writer);
    WriteSearchTitlesToFile(&writer);
    WriteSearchKeywordsToFile(&writer);
    CloseDataFile(writer, strFile);
}

void CWebHelpHelper::WriteSearchFilesToFile(CTextFileWriter* pWriter) {
    WriteStringList(*pWriter, u"var SearchFiles = [\r\n", m_arrSearchFiles, m_strSourceFolderName + u"/");
}

void CWebHelpHelper::WriteSearchTitlesToFile(CTextFileWriter* pWriter) {
    WriteStringList(*pWriter, u"var SearchTitles = [\r\n", m_arrSearchTitles, CString());
}

namespace {

// Keywords a piece of SearchIndexes holds: pieces are written out on several threads, taken in order.
constexpr std::size_t kKeywordsPerPiece = 4096;

// The entries of keywords [first, last): ["keyword",[1,2]] each, the one that is `lastListed` without the comma.
std::u16string KeywordEntries(const lumora::webhelp::SearchKeywordFiles& keywords, std::size_t first, std::size_t last,
                              std::size_t lastListed) {
    std::u16string text;
    for (std::size_t i = first; i < last; ++i) {
        const lumora::webhelp::SearchKeywordFiles::Entry& entry = keywords[i];
        if (entry.files.empty()) continue;
        text += u"[\"";
        lumora::webhelp::AppendJavaScriptStringText(text, entry.keyword);
        text += u"\",[";
        bool first = true;
        for (const DWORD number : entry.files) {
            if (!first) text += u',';
            first = false;
            AppendNumber(text, number);
        }
        text += i == lastListed ? u"]]\r\n" : u"]],\r\n";
    }
    return text;
}

}  // namespace

void CWebHelpHelper::WriteSearchKeywordsToFile(CTextFileWriter* pWriter) {
    pWriter->WriteUTF16LETextToFile(u"var SearchIndexes = [\r\n");
    const lumora::webhelp::SearchKeywordFiles& keywords = m_searchKeywords;
    std::size_t lastListed = keywords.Size();
    while (lastListed > 0 && keywords[lastListed - 1].files.empty()) --lastListed;
    --lastListed;  // wraps when none is listed: then no entry is written
    const std::size_t pieces = (keywords.Size() + kKeywordsPerPiece - 1) / kKeywordsPerPiece;
    lumora::OrderedIndexMap<std::u16string> texts(pieces, m_nSearchThreads, 2 * lumora::WorkerThreadCount(), [&](std::size_t piece) {
        const std::size_t first = piece * kKeywordsPerPiece;
        return KeywordEntries(keywords, first, std::min(first + kKeywordsPerPiece, keywords.Size()), lastListed);
    });
    while (texts.HasNext()) pWriter->WriteUTF16LETextToFile(texts.TakeNext().c_str());
    pWriter->WriteUTF16LETextToFile(u"];\r\n");
}
