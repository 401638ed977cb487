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

#include "app/project/TopicPaths.h"
#include "host/HelpElementsReport.h"
#include "platform/core/FileIO.h"
#include "platform/core/ShardedMemo.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class TopicTextSink;

namespace lumora::project {

class HelpElementsCopier {
public:
    // codePage: the project's, for pages that name no encoding. `listings`,
    // when given, answer for the project's files and outlive this; else it keeps its own.
    HelpElementsCopier(std::filesystem::path projectFolder, unsigned codePage, FolderListings* listings = nullptr);

    // A file to copy; `relative` is its path below the project, as the help
    // spells it. False when the file is outside the project and no web
    // resource, spelt so or reached through a link (such a link is reported).
    bool Add(std::u16string relative, std::filesystem::path onDisk);
    // Add of each file in turn, whether each is the project's asked first on `threads` threads (0: WorkerThreadCount()).
    void AddAll(std::vector<std::pair<std::u16string, std::filesystem::path>> files, unsigned threads = 0);
    // Copies everything into `target`, never outside it, reading on `threads`
    // threads (0: WorkerThreadCount()); every file left out is in the report.
    // `texts`, when given, receives the text of the pages it wants as they are read.
    HelpElementsReport CopyTo(OutputFolder& target, unsigned threads = 0, TopicTextSink* texts = nullptr);

private:
    struct Item {
        std::u16string relative;  // normalized; may start with up to two "../"
        std::filesystem::path onDisk;
    };
    // What copying one file gave; recorded in the report, and what it refers to
    // queued, in queue order.
    struct Copied {
        bool follow = false;  // what it refers to is copied in turn
        int copied = 0;
        int longNames = 0;
        CString leftOut;               // why it was not copied
        CString unwritten;             // the target's file that could not be written
        std::vector<Item> references;  // the local files it refers to, in order
    };
    // Reads a file, for a page or style sheet follows its links, in one pass
    // that also gives `texts` a page's text when it wants it, and writes it
    // (on any thread: it changes nothing but the caches).
    Copied Copy(const Item& item, OutputFolder& target, OutputFolder::OpenFolders& folders, TopicTextSink* texts);
    // Rewrites, in place, the links of a page or style sheet to files outside
    // the project, from its links; `references` receives every local file it refers to.
    void FollowReferences(const Item& item, std::string& bytes, unsigned codePage,
                          const std::vector<std::u16string>& links, std::vector<Item>& references);
    // The links of a page, and its text for `texts` when it wants it; `codePage` is the one it was read in.
    std::vector<std::u16string> ReadPage(const Item& item, const std::string& bytes, TopicTextSink* texts, unsigned& codePage) const;
    // Adds a copied file to the report and queues what it refers to in `queue`.
    void Record(Copied& copied, HelpElementsReport& report, std::vector<Item>& queue);
    // Whether a relative path is queued already (from any thread).
    bool IsQueued(const std::u16string& relative) const;
    // Add, into `queue`; `inBounds`, when given, is what m_bounds says of the file.
    bool Admit(std::u16string relative, std::filesystem::path onDisk, std::vector<Item>& queue,
               std::optional<bool> inBounds = std::nullopt);
    // What a reference made in a folder leads to: the same for every page of that folder.
    struct FollowedReference {
        bool copied = false;  // a file of the project found, and copyable
        std::u16string relative;
        const std::filesystem::path* onDisk = nullptr;  // kept by m_found
        std::optional<std::u16string> link;             // the link rewritten, when the reference stops working in the target
    };
    FollowedReference Follow(const std::u16string& folder, const std::u16string& targetFolder, const std::u16string& reference);

    std::filesystem::path m_projectFolder;
    std::unique_ptr<FolderListings> m_ownListings;  // when none are given
    FolderListings* m_listings;
    ProjectBounds m_bounds;
    FoundFiles m_found;
    ShardedMemo<std::u16string, FollowedReference> m_followed;  // by folder, target folder and reference
    unsigned m_codePage;
    std::vector<CString> m_refused;  // files reached through links that lead where they may not
    std::vector<Item> m_queue;
    std::unordered_set<std::u16string> m_seen;  // relative paths queued, to queue each once; added by the walk alone
    mutable std::shared_mutex m_seenMutex;      // for the workers that look into it
};

// Where a project-relative path goes in the target: each leading "../" becomes "_parent/".
std::u16string TargetRelativePath(std::u16string_view relative);

}  // namespace lumora::project
