#pragma once
// Copies the files a help uses into a folder: the topics, and every local
// file that their pages and style sheets refer to, following linked pages
// and style sheets in turn, each at its path relative to the project.
//
// Pages often share style sheets and images with sibling projects ("../site.css").
// Such files are copied too, when they are web resources (pages, style
// sheets, scripts, images, fonts) at most two folder levels above the
// project: into "_parent/" folders of the target, one per level, with the
// links of the copied pages that lead to them rewritten. Nothing is ever
// written outside the target, and no other file outside the project is read:
// where a file lies is decided on its path with links resolved, and links
// already in the target are never followed.

#include "host/HelpElementsReport.h"
#include "platform/core/FileIO.h"

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumora::project {

class HelpElementsCopier {
public:
    // codePage: the project's, for pages that name no encoding.
    HelpElementsCopier(std::filesystem::path projectFolder, unsigned codePage);

    // A file to copy; `relative` is its path below the project, as the help
    // spells it. False when the file is outside the project and no web
    // resource, spelt so or reached through a link (such a link is reported).
    bool Add(std::u16string relative, std::filesystem::path onDisk);
    // Copies everything into `target`, never outside it; every file left out is in the report.
    HelpElementsReport CopyTo(OutputFolder& target);

private:
    struct Item {
        std::u16string relative;  // normalized; may start with up to two "../"
        std::filesystem::path onDisk;
    };
    // The page or style sheet with the links to files outside the project
    // rewritten; queues every local file it refers to.
    std::string FollowReferences(const Item& item, const std::string& bytes, bool page);

    // Where a file really lies allows it: in the project, or a web resource at most two levels above.
    bool LiesWhereAllowed(const std::filesystem::path& onDisk, std::u16string_view relative) const;

    std::filesystem::path m_projectFolder;
    std::filesystem::path m_realProjectFolder;  // with links resolved
    unsigned m_codePage;
    std::vector<CString> m_refused;  // files reached through links that lead where they may not
    std::vector<Item> m_queue;
    std::unordered_set<std::u16string> m_seen;  // relative paths queued, to queue each once
};

// Where a project-relative path goes in the target: each leading "../" becomes "_parent/".
std::u16string TargetRelativePath(std::u16string_view relative);

}  // namespace lumora::project
