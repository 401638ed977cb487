#pragma once
// Copies the files a help uses into a folder: the topics, and every local
// file that their pages and style sheets refer to, following linked pages
// and style sheets in turn, each at its path relative to the project.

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

    // A file to copy; `relative` is its path below the project, as the help spells it.
    void Add(std::u16string relative, std::filesystem::path onDisk);
    // Copies everything into `target` (which must exist), never outside it.
    CopyReport CopyTo(const std::filesystem::path& target);

private:
    struct Item {
        std::u16string relative;
        std::filesystem::path onDisk;
    };
    void FollowReferences(const Item& item);

    std::filesystem::path m_projectFolder;
    unsigned m_codePage;
    std::vector<Item> m_queue;
    std::unordered_set<std::u16string> m_seen;  // relative paths queued, to queue each once
};

// True for page and style-sheet names whose contents refer to further files.
bool IsHtmlFileName(std::u16string_view name);

}  // namespace lumora::project
