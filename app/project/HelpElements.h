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
// written outside the target, and no other file outside the project is read.

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumora::project {

struct CopyReport {
    int copied = 0;
    int longNames = 0;  // names the target file system cannot hold
    std::vector<std::u16string> failed;  // relative paths that could not be written
};

class HelpElementsCopier {
public:
    // codePage: the project's, for pages that name no encoding.
    HelpElementsCopier(std::filesystem::path projectFolder, unsigned codePage);

    // A file to copy; `relative` is its path below the project, as the help
    // spells it. False when the file is outside the project and no web resource.
    bool Add(std::u16string relative, std::filesystem::path onDisk);
    // Copies everything into `target` (which must exist), never outside it.
    CopyReport CopyTo(const std::filesystem::path& target);

private:
    struct Item {
        std::u16string relative;  // normalized; may start with up to two "../"
        std::filesystem::path onDisk;
    };
    // A file read and its links followed, before it is written.
    struct Prepared {
        bool followed = false;  // a page or style sheet that was read: `bytes` is written
        std::string bytes;
        std::vector<Item> references;  // the local files it refers to, in order
    };
    // Reads a page or style sheet and follows its links (on any thread: it changes nothing).
    Prepared Prepare(const Item& item) const;
    // The page or style sheet with the links to files outside the project
    // rewritten; `references` receives every local file it refers to.
    std::string FollowReferences(const Item& item, const std::string& bytes, bool page, std::vector<Item>& references) const;
    // Writes one prepared item and queues what it refers to.
    void Finish(const Item& item, Prepared prepared, const std::filesystem::path& target, CopyReport& report);

    std::filesystem::path m_projectFolder;
    unsigned m_codePage;
    std::vector<Item> m_queue;
    std::unordered_set<std::u16string> m_seen;  // relative paths queued, to queue each once
};

// Where a project-relative path goes in the target: each leading "../" becomes "_parent/".
std::u16string TargetRelativePath(std::u16string_view relative);

}  // namespace lumora::project
