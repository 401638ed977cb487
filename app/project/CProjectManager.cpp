#include "host/CProjectManager.h"

#include "app/project/HelpElements.h"
#include "app/project/TopicPaths.h"
#include "host/CDataBackboard.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "text/CFileHelper.h"

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;
using namespace lumora::project;

struct CProjectManager::Data {
    std::unique_ptr<CProject> project;
    std::vector<std::u16string> topics;  // "Local" of the topics list, each once

    // The file a topic path of the list names, when it is a file of the
    // project: not in a merged file, no URL. "/x.htm", as decompiled help
    // names its topics, is taken relative to the project unless such an
    // absolute file exists.
    // `mergedFolders` is the project's MergedFolderNames, asked once for all topics.
    std::optional<ResolvedReference> FindTopic(std::u16string_view local, const std::unordered_set<std::u16string>& mergedFolders,
                                               bool& checkable) const {
        checkable = false;
        if (IsExternalReference(local) || project->IsMergedTopic(CString(local), mergedFolders)) return std::nullopt;
        const std::u16string path = ReferencePath(local);
        if (path.empty()) return std::nullopt;
        if (path.front() == u'/') {
            std::error_code ec;
            const std::size_t start = local.find_first_not_of(u"/\\ ");
            if (fs::exists(lumora::ToStdPath(path), ec) || start == std::u16string_view::npos) return std::nullopt;
            local.remove_prefix(start);
        }
        checkable = true;
        return ResolveReference(lumora::ToStdPath(project->GetProjectFolder().View()), u"", local, kMaxLevelsAboveProject,
                                project->GetHHPFile()->GetCodePage());
    }

    // The topics in use that are found, as ForEachTopicFound gives them; looked
    // up once for a topics list (a build asks for them twice).
    mutable std::optional<std::vector<ResolvedReference>> found;

    // Calls `use` with the project-relative spelling and the file on disk of
    // every topic in use that is found: the list's topics, then [FILES].
    template <typename Use>
    void ForEachTopicFound(Use use) const {
        if (!project) return;
        if (!found) found = FindTopics();
        for (const ResolvedReference& topic : *found) use(topic);
    }

    std::vector<ResolvedReference> FindTopics() const {
        std::vector<ResolvedReference> all;
        bool checkable = false;
        const std::unordered_set<std::u16string> mergedFolders = project->MergedFolderNames();
        // Items name the same pages with many #fragments: each path is looked up,
        // and given to the callers, once; a second time would change nothing for them.
        std::unordered_set<std::u16string> paths;
        for (const std::u16string& local : topics) {
            if (IsExternalReference(local) || !paths.insert(ReferencePath(local)).second) continue;
            if (auto topic = FindTopic(local, mergedFolders, checkable)) all.push_back(std::move(*topic));
        }
        const fs::path folder = lumora::ToStdPath(project->GetProjectFolder().View());
        for (const CString& file : project->GetHHPFile()->GetFiles())
            for (const std::u16string& match : ExpandWildcards(folder, file.View()))
                if (auto topic = ResolveReference(folder, u"", match, kMaxLevelsAboveProject, project->GetHHPFile()->GetCodePage()))
                    all.push_back(std::move(*topic));
        return all;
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

void CProjectManager::ResetManager() {
    m_data->topics.clear();
    m_data->found.reset();
}

void CProjectManager::ParseTopicsList(CXML* topics) {
    if (!topics) return;
    m_data->found.reset();
    std::unordered_set<std::u16string> seen(m_data->topics.begin(), m_data->topics.end());
    for (int i = 0; i < topics->GetChildCount(); ++i) {
        const CXML* item = topics->GetChildAt(i);
        if (!item) continue;
        std::u16string local = item->GetAttr(u"Local").Str();
        if (!local.empty() && seen.insert(local).second) m_data->topics.push_back(std::move(local));
    }
}

void CProjectManager::GetAllUsedHTMLTopicsFileName(CStringArray& files) {
    files.RemoveAll();
    if (!m_data->project) return;
    std::unordered_set<std::u16string> seen;
    const ProjectBounds bounds(lumora::ToStdPath(m_data->project->GetProjectFolder().View()));
    m_data->ForEachTopicFound([&](const ResolvedReference& topic) {
        std::u16string path = lumora::FromStdPath(topic.onDisk).Str();
        if (CFileHelper::IsHTMLFile(path) && bounds.Admits(topic.onDisk, topic.relative) && seen.insert(path).second)
            files.Add(CString(std::move(path)));
    });
}

void CProjectManager::GetMissingTopics(CStringArray& locals) {
    locals.RemoveAll();
    if (!m_data->project) return;
    const std::unordered_set<std::u16string> mergedFolders = m_data->project->MergedFolderNames();
    for (const std::u16string& local : m_data->topics) {
        bool checkable = false;
        if (!m_data->FindTopic(local, mergedFolders, checkable) && checkable) locals.Add(CString(local));
    }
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
    HelpElementsCopier copier(projectFolder, m_data->project->GetHHPFile()->GetCodePage());
    m_data->ForEachTopicFound([&](const ResolvedReference& topic) {
        copier.Add(topic.relative, topic.onDisk);
        // A name that differs in case from the file is copied under both, so both spellings work.
        const std::optional<std::u16string> actual = RelativeToFolder(projectFolder, topic.onDisk);
        if (actual && *actual != topic.relative) copier.Add(*actual, topic.onDisk);
    });
    return copier.CopyTo(*target, threads, texts);
}

int CProjectManager::CopyHelpElementsTo(CString folder, unsigned threads, TopicTextSink* texts) {
    const HelpElementsReport report = CopyHelpElements(folder, threads, texts);
    if (!report.error.IsEmpty()) return -1;
    if (report.longNames > 0) CDataBackboard::Instance()->SetFoundLongFilename(1);
    for (const CString& line : report.leftOut) OutputDebugStringW((line + u"\n").GetString());
    return report.copied;
}
