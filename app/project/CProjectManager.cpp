#include "host/CProjectManager.h"

#include "app/project/HelpElements.h"
#include "app/project/TopicPaths.h"
#include "host/CDataBackboard.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/Thread.h"
#include "text/CFileHelper.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <deque>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;
using namespace lumora::project;

namespace {

// The locals taken, in parts by the hash of their text, so that threads look
// them up and add to them side by side, each in its own part.
class ListedLocals {
public:
    // Appends to `locals` the Local of each item not listed yet, in the items'
    // order, each once and none empty, and lists them.
    void TakeNew(const CXML& topics, std::deque<std::u16string>& locals);
    void Add(std::u16string_view local) { m_parts[PartOf(std::hash<std::u16string_view>{}(local))].insert(local); }
    void Clear() { m_parts = {}; }

private:
    static constexpr std::size_t kParts = 64;
    static std::size_t PartOf(std::size_t hash) { return hash % kParts; }
    std::array<std::unordered_set<std::u16string_view>, kParts> m_parts;
};

void ListedLocals::TakeNew(const CXML& topics, std::deque<std::u16string>& locals) {
    const auto count = static_cast<std::size_t>(topics.GetChildCount());
    const auto localAt = [&](std::size_t i) {
        const CXML* item = topics.GetChildAt(static_cast<int>(i));
        return item ? std::move(item->GetAttr(u"Local").Str()) : std::u16string();
    };
    constexpr std::size_t kItemsPerTask = 4096;
    const unsigned threads = lumora::WorkerThreadCount();
    std::vector<std::size_t> parts(count);
    lumora::ForEachIndexOnThreads((count + kItemsPerTask - 1) / kItemsPerTask, threads, [&](std::size_t task) {
        for (std::size_t i = task * kItemsPerTask; i < std::min(count, (task + 1) * kItemsPerTask); ++i)
            parts[i] = PartOf(std::hash<std::u16string_view>{}(localAt(i)));
    });
    // Each part keeps the first item of each text it has not listed.
    std::vector<std::u16string> firsts(count);  // empty but for those
    lumora::ForEachIndexOnThreads(kParts, threads, [&](std::size_t part) {
        const std::unordered_set<std::u16string_view>& listed = m_parts[part];
        std::unordered_set<std::u16string_view> seen;
        for (std::size_t i = 0; i < count; ++i) {
            if (parts[i] != part) continue;
            std::u16string local = localAt(i);
            if (local.empty() || listed.contains(local) || seen.contains(local)) continue;
            firsts[i] = std::move(local);
            seen.insert(firsts[i]);
        }
    });
    std::vector<const std::u16string*> taken(count, nullptr);
    for (std::size_t i = 0; i < count; ++i)
        if (!firsts[i].empty()) taken[i] = &locals.emplace_back(std::move(firsts[i]));
    lumora::ForEachIndexOnThreads(kParts, threads, [&](std::size_t part) {
        for (std::size_t i = 0; i < count; ++i)
            if (taken[i] && parts[i] == part) m_parts[part].insert(*taken[i]);
    });
}

// The topics of the lists that a build uses, each once, and what is found for them.
struct UsedTopics {
    std::deque<std::u16string> locals;  // "Local" of the topics list, each once; they stay where they are
    // The locals and the paths of those looked up, to take and look up each once;
    // let go while the topics are used (the build's largest stage) and made again when more are taken.
    ListedLocals listed;
    bool indexed = true;
    // What the file system said since the topics were reset: the build looks
    // up the same folders for every topic, its links and the copy.
    FolderListings listings;

    // locals[0, resolved) are looked up: for each path the file of the first
    // topic naming it (items name the same pages with many #fragments, and a
    // second look would change nothing for the callers), and the topics not found.
    std::size_t resolved = 0;
    std::unordered_set<std::u16string> paths;

    void Index() {
        if (indexed) return;
        for (const std::u16string& local : locals) listed.Add(local);
        for (std::size_t i = 0; i < resolved; ++i)
            if (!IsExternalReference(locals[i])) paths.insert(ReferencePath(locals[i]));
        indexed = true;
    }
    void LetIndexGo() {
        listed.Clear();
        paths = {};
        indexed = false;
    }
    std::vector<ResolvedReference> found;
    std::vector<std::u16string> missing;
    std::optional<std::vector<ResolvedReference>> filesFound;  // of [FILES], looked up once
};

}  // namespace

struct CProjectManager::Data {
    std::unique_ptr<CProject> project;
    std::unique_ptr<UsedTopics> used = std::make_unique<UsedTopics>();

    // The file a topic path of the list names, when it is a file of the
    // project: not in a merged file, no URL. "/x.htm", as decompiled help
    // names its topics, is taken relative to the project unless such an
    // absolute file exists.
    // `mergedFolders` is the project's MergedFolderNames, asked once for all topics.
    std::optional<ResolvedReference> FindTopic(std::u16string_view local, const fs::path& folder, unsigned codePage,
                                               const std::unordered_set<std::u16string>& mergedFolders, bool& checkable) const {
        checkable = false;
        if (IsExternalReference(local) || project->IsMergedTopic(CString(local), mergedFolders)) return std::nullopt;
        const std::u16string path = ReferencePath(local);
        if (path.empty()) return std::nullopt;
        if (path.front() == u'/') {
            const std::size_t start = local.find_first_not_of(u"/\\ ");
            if (used->listings.KindOf(lumora::ToStdPath(path)) != FolderListings::Kind::missing || start == std::u16string_view::npos)
                return std::nullopt;
            local.remove_prefix(start);
        }
        checkable = true;
        return ResolveReference(folder, u"", local, kMaxLevelsAboveProject, codePage, &used->listings);
    }

    // Looks up the topics taken since the last time, on every core.
    void ResolveNewTopics() {
        UsedTopics& u = *used;
        if (!project || u.resolved == u.locals.size()) return;
        u.Index();
        const auto begin = u.locals.begin() + static_cast<std::ptrdiff_t>(u.resolved);
        const std::vector<std::u16string_view> added(begin, u.locals.end());
        constexpr std::size_t kNotFirst = SIZE_MAX;
        std::vector<std::size_t> slot(added.size(), kNotFirst);  // where the first topic of a path puts its file
        std::vector<std::optional<std::u16string>> paths(added.size());  // made on every core
        lumora::ForEachIndexOnThreads(added.size(), lumora::WorkerThreadCount(), [&](std::size_t i) {
            if (!IsExternalReference(added[i])) paths[i] = ReferencePath(added[i]);
        });
        std::size_t firsts = 0;
        u.paths.reserve(u.paths.size() + added.size());
        for (std::size_t i = 0; i < added.size(); ++i)
            if (paths[i] && u.paths.insert(std::move(*paths[i])).second) slot[i] = firsts++;
        std::vector<std::optional<ResolvedReference>> found(firsts);
        std::vector<char> missing(added.size(), 0);
        const fs::path folder = lumora::ToStdPath(project->GetProjectFolder().View());
        const unsigned codePage = project->GetHHPFile()->GetCodePage();
        const std::unordered_set<std::u16string> mergedFolders = project->MergedFolderNames();
        lumora::ForEachIndexOnThreads(added.size(), lumora::WorkerThreadCount(), [&](std::size_t i) {
            bool checkable = false;
            std::optional<ResolvedReference> topic = FindTopic(added[i], folder, codePage, mergedFolders, checkable);
            missing[i] = !topic && checkable;
            if (slot[i] != kNotFirst) found[slot[i]] = std::move(topic);
        });
        for (std::optional<ResolvedReference>& topic : found)
            if (topic) u.found.push_back(std::move(*topic));
        for (std::size_t i = 0; i < added.size(); ++i)
            if (missing[i]) u.missing.emplace_back(added[i]);
        u.resolved = u.locals.size();
    }

    std::vector<ResolvedReference> FindFilesTopics() {
        const fs::path folder = lumora::ToStdPath(project->GetProjectFolder().View());
        const CStringArray& files = project->GetHHPFile()->GetFiles();
        const unsigned codePage = project->GetHHPFile()->GetCodePage();
        // Each line looked up on its own core; the files found keep the lines' order.
        std::vector<std::vector<ResolvedReference>> found(static_cast<std::size_t>(files.GetSize()));
        lumora::ForEachIndexOnThreads(found.size(), lumora::WorkerThreadCount(), [&](std::size_t i) {
            for (const std::u16string& match : ExpandWildcards(folder, files[static_cast<int>(i)].View()))
                if (auto topic = ResolveReference(folder, u"", match, kMaxLevelsAboveProject, codePage, &used->listings))
                    found[i].push_back(std::move(*topic));
        });
        std::vector<ResolvedReference> all;
        for (std::vector<ResolvedReference>& line : found) std::move(line.begin(), line.end(), std::back_inserter(all));
        return all;
    }

    // Calls `use` with the project-relative spelling and the file on disk of
    // every topic in use that is found: the list's topics, then [FILES].
    template <typename Use>
    void ForEachTopicFound(Use use) {
        if (!project) return;
        ResolveNewTopics();
        used->LetIndexGo();
        if (!used->filesFound) used->filesFound = FindFilesTopics();
        for (const ResolvedReference& topic : used->found) use(topic);
        for (const ResolvedReference& topic : *used->filesFound) use(topic);
    }
};

CProjectManager::CProjectManager() : m_data(std::make_unique<Data>()) {}
CProjectManager::~CProjectManager() = default;

int CProjectManager::OpenProject(const CString& hhpPath, CString* error) {
    CloseProject();
    auto project = std::make_unique<CProject>();
    if (const int result = project->Open(hhpPath, error)) return result;
    m_data->project = std::move(project);
    return 0;
}

void CProjectManager::CloseProject() {
    ResetManager();
    m_data->project.reset();
}

CProject* CProjectManager::GetActiveProject() { return m_data->project.get(); }

CString CProjectManager::GetActiveProjectPath() {
    return m_data->project ? m_data->project->GetProjectFolder() : CString();
}

void CProjectManager::ResetManager() { m_data->used = std::make_unique<UsedTopics>(); }

void CProjectManager::ParseTopicsList(CXML* topics) {
    if (!topics) return;
    UsedTopics& used = *m_data->used;
    used.Index();
    used.listed.TakeNew(*topics, used.locals);
    // Looked up at once, while the caller may still be reading other lists.
    m_data->ResolveNewTopics();
}

void CProjectManager::GetAllUsedHTMLTopicsFileName(CStringArray& files) {
    files.RemoveAll();
    if (!m_data->project) return;
    std::vector<const ResolvedReference*> topics;
    m_data->ForEachTopicFound([&](const ResolvedReference& topic) { topics.push_back(&topic); });
    // Which are HTML files of the project, asked on every core.
    const ProjectBounds bounds(lumora::ToStdPath(m_data->project->GetProjectFolder().View()), &m_data->used->listings);
    std::vector<std::optional<std::u16string>> pages(topics.size());
    lumora::ForEachIndexOnThreads(topics.size(), lumora::WorkerThreadCount(), [&](std::size_t i) {
        std::u16string path = lumora::FromStdPath(topics[i]->onDisk).Str();
        if (CFileHelper::IsHTMLFile(path) && bounds.Admits(topics[i]->onDisk, topics[i]->relative)) pages[i] = std::move(path);
    });
    std::unordered_set<std::u16string> seen;
    for (std::optional<std::u16string>& page : pages)
        if (page && seen.insert(*page).second) files.Add(CString(std::move(*page)));
}

void CProjectManager::GetMissingTopics(CStringArray& locals) {
    locals.RemoveAll();
    if (!m_data->project) return;
    m_data->ResolveNewTopics();
    for (const std::u16string& local : m_data->used->missing) locals.Add(CString(local));
}

HelpElementsReport CProjectManager::CopyHelpElements(const CString& folder, unsigned threads, TopicTextSink* texts) {
    HelpElementsReport report;
    if (!m_data->project) {
        report.error = u"no project is open";
        return report;
    }
    lumora::Expected<lumora::OutputFolder> target = lumora::OutputFolder::Open(lumora::ToStdPath(folder.View()));
    if (!target) {
        report.error = lumora::FromFileSystemPath(target.GetError().message);
        return report;
    }
    const fs::path projectFolder = lumora::ToStdPath(m_data->project->GetProjectFolder().View());
    auto copier = std::make_unique<HelpElementsCopier>(projectFolder, m_data->project->GetHHPFile()->GetCodePage(), &m_data->used->listings);
    std::vector<const ResolvedReference*> topics;
    m_data->ForEachTopicFound([&](const ResolvedReference& topic) { topics.push_back(&topic); });
    // A name that differs in case from the file is copied under both, so both spellings work.
    std::vector<std::optional<std::u16string>> actual(topics.size());
    lumora::ForEachIndexOnThreads(topics.size(), threads == 0 ? lumora::WorkerThreadCount() : threads, [&](std::size_t i) {
        actual[i] = RelativeToFolder(projectFolder, topics[i]->onDisk);
    });
    std::vector<std::pair<std::u16string, fs::path>> files;
    files.reserve(topics.size());
    for (std::size_t i = 0; i < topics.size(); ++i) {
        files.emplace_back(topics[i]->relative, topics[i]->onDisk);
        if (actual[i] && *actual[i] != topics[i]->relative) files.emplace_back(std::move(*actual[i]), topics[i]->onDisk);
    }
    copier->AddAll(std::move(files), threads);
    report = copier->CopyTo(*target, threads, texts);
    // What it kept of a large help's references takes a while to free: the build goes on meanwhile.
    lumora::FreeInTheBackground(std::move(copier));
    return report;
}

int CProjectManager::CopyHelpElementsTo(CString folder, unsigned threads, TopicTextSink* texts) {
    const HelpElementsReport report = CopyHelpElements(folder, threads, texts);
    if (!report.error.IsEmpty()) return -1;
    if (report.longNames > 0) CDataBackboard::Instance()->SetFoundLongFilename(1);
    for (const CString& line : report.leftOut) OutputDebugStringW((line + u"\n").GetString());
    return report.copied;
}
