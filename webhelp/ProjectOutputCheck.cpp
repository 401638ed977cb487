/*
 * Decides whether a build may write into a folder, answering with the reason against it or an
 * empty string. The project folder is tested first, then the project's files, both by resolved
 * folders, so that links and differing spellings of a path don't hide a match. The overload for a
 * manager works out the pages in use from the contents and the index, then hands over to the other
 * one.
 */
#include "webhelp/ProjectOutputCheck.h"

#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CProjectManager.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/ShardedMemo.h"
#include "platform/core/Thread.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace lumora::webhelp {

fs::path ResolvedFolder(const CString& folder) {
    std::error_code error;
    const fs::path absolute = fs::absolute(ToStdPath(folder.View()), error).lexically_normal();
    // Resolves as much of the path as exists, so an output folder yet to be created works too; on
    // an error the plain absolute path is used.
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error) resolved = absolute;
    // "/a/b/" and "/a/b" are one folder
    if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
    return resolved;
}

namespace {

// Whether files lie at or below a folder, their own folders resolved, each once.
// Safe to ask from several threads at once.
class FolderHolding {
public:
    explicit FolderHolding(fs::path folder) : m_folder(std::move(folder)) {}

    bool Holds(const CString& file) {
        const fs::path path = ToStdPath(file.View());
        const fs::path parent = path.parent_path();
        const Resolved& known = m_folders.Get(parent.native(), [&] {
            Resolved resolved;
            resolved.resolved = ResolvedFolder(FromStdPath(parent));
            resolved.holds = IsAtOrBelow(resolved.resolved, m_folder);
            return resolved;
        });
        // Below the folder with its own folder, or the folder's very path.
        return known.holds || (path.filename() == m_folder.filename() && known.resolved / path.filename() == m_folder);
    }

private:
    struct Resolved {
        fs::path resolved;
        bool holds = false;
    };
    const fs::path m_folder;
    ShardedMemo<std::string, Resolved> m_folders;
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
    // For a project in /p this refuses /p and the folders above it; /p/out passes and is left to
    // the test of the files.
    if (IsAtOrBelow(ResolvedFolder(project.GetProjectFolder()), folder))
        return u"the output folder " + shown + u" holds the project itself; choose a folder of its own";
    FolderHolding target(folder);
    // Asked on every core; the first file held, in order, is named.
    const std::vector<CString> files = ProjectFiles(project, pagesInUse);
    // Bytes rather than vector<bool>, whose packed bits could not be written side by side from
    // several threads.
    std::vector<char> held(files.size(), 0);
    ForEachIndexOnThreads(files.size(), WorkerThreadCount(), [&](std::size_t i) { held[i] = target.Holds(files[i]) ? 1 : 0; });
    for (std::size_t i = 0; i < files.size(); ++i)
        if (held[i]) return u"the output folder " + shown + u" holds " + files[i] + u", a file of the project; choose a folder of its own";
    return CString();
}

CString RefuseOutputOverProject(const CString& output, CProjectManager& manager) {
    CProject* project = manager.GetActiveProject();
    // With no project open there is nothing to write over, so the answer is the empty string that
    // allows the output.
    if (!project) return CString();
    CXML toc, index, topics;
    project->GetTocData(&toc);
    project->GetIndexData(&index);
    // Either list may be absent. Clones are merged, so toc and index keep their own items.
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
