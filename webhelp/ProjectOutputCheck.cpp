#include "webhelp/ProjectOutputCheck.h"

#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CProjectManager.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"

#include <unordered_map>
#include <system_error>

namespace fs = std::filesystem;

namespace lumora::webhelp {

fs::path ResolvedFolder(const CString& folder) {
    std::error_code error;
    const fs::path absolute = fs::absolute(ToStdPath(folder.View()), error).lexically_normal();
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error) resolved = absolute;
    // "/a/b/" and "/a/b" are one folder
    if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
    return resolved;
}

namespace {

// Whether files lie at or below a folder, their own folders resolved, each once.
class FolderHolding {
public:
    explicit FolderHolding(fs::path folder) : m_folder(std::move(folder)) {}

    bool Holds(const CString& file) {
        const fs::path path = ToStdPath(file.View());
        auto [known, added] = m_folders.try_emplace(path.parent_path().native());
        if (added) {
            known->second.resolved = ResolvedFolder(FromStdPath(path.parent_path()));
            known->second.holds = IsAtOrBelow(known->second.resolved, m_folder);
        }
        // Below the folder with its own folder, or the folder's very path.
        return known->second.holds || (path.filename() == m_folder.filename() && known->second.resolved / path.filename() == m_folder);
    }

private:
    struct Resolved {
        fs::path resolved;
        bool holds = false;
    };
    fs::path m_folder;
    std::unordered_map<std::string, Resolved> m_folders;
};

// Every file of the project that a build must leave as it is.
std::vector<CString> ProjectFiles(CProject& project, const CStringArray& pagesInUse) {
    std::vector<CString> files = project.GetSourceFiles();
    files.insert(files.end(), pagesInUse.begin(), pagesInUse.end());
    for (const CString& found : project.ResolveTopicPaths(project.GetHHPFile()->GetFiles()))
        if (!found.IsEmpty()) files.push_back(found);
    return files;
}

}  // namespace

CString RefuseOutputOverProject(const CString& output, CProject& project, const CStringArray& pagesInUse) {
    const fs::path folder = ResolvedFolder(output);
    const CString shown = FromStdPath(folder);
    if (IsAtOrBelow(ResolvedFolder(project.GetProjectFolder()), folder))
        return u"the output folder " + shown + u" holds the project itself; choose a folder of its own";
    FolderHolding target(folder);
    for (const CString& file : ProjectFiles(project, pagesInUse)) {
        if (target.Holds(file))
            return u"the output folder " + shown + u" holds " + file + u", a file of the project; choose a folder of its own";
    }
    return CString();
}

CString RefuseOutputOverProject(const CString& output, CProjectManager& manager) {
    CProject* project = manager.GetActiveProject();
    if (!project) return CString();
    CXML toc, index, topics;
    project->GetTocData(&toc);
    project->GetIndexData(&index);
    for (const CXML* list : {toc.GetChildByTagName(u"Topics"), index.GetChildByTagName(u"Topics")})
        for (int i = 0; list && i < list->GetChildCount(); ++i)
            if (const CXML* item = list->GetChildAt(i)) topics.AddChild(item->Clone());
    manager.ResetManager();
    manager.ParseTopicsList(&topics);
    CStringArray pages;
    manager.GetAllUsedHTMLTopicsFileName(pages);
    return RefuseOutputOverProject(output, *project, pages);
}

}  // namespace lumora::webhelp
