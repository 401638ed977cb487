/*
 * Builds the node tree for contents and index items. Each entry point passes AddTopics a function
 * that makes one detached node from one item; threads run it in blocks and store each node at its
 * item's position. The calling thread then attaches the nodes in that order, so the result does
 * not depend on which block ends first.
 */
#include "app/project/SitemapXml.h"

#include "host/CXML.h"
#include "platform/core/Thread.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace lumora::sitemap {
namespace {

// Items a thread takes at a time.
constexpr std::size_t kItemsPerTask = 4096;

std::size_t DecimalLength(int value) {
    char digits[16];
    return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}

// An "Item" node with its attributes in one allocation: the numbers first, then Name and Local.
std::unique_ptr<CXML> ItemNode(std::initializer_list<std::pair<const WCHAR*, int>> numbers, const std::u16string& name,
                               const std::u16string& local, const LocalAddress& address) {
    // Written up to a NUL, as the attribute keeps it.
    const std::u16string_view asWritten(local.c_str());
    // Held in a local of its own because shownLocal and the c_str() below point into it until the
    // attribute is set.
    const std::optional<std::u16string> rewritten = address ? address(asWritten) : std::nullopt;
    const std::u16string_view shownLocal = rewritten ? std::u16string_view(*rewritten) : asWritten;
    // "Name" takes 4 units and "Local" 5. Level 2, image -1, name "Intro" and local "a.htm" make
    // 19 for the two texts, 10 for XPosition and 13 for ImageNumber: 42.
    std::size_t units = 4 + name.size() + 5 + shownLocal.size();
    for (const auto& [key, value] : numbers) units += std::char_traits<WCHAR>::length(key) + DecimalLength(value);
    auto node = std::make_unique<CXML>();
    node->SetTagName(u"Item");
    node->SetValue(u"");
    node->ReserveAttrs(static_cast<int>(numbers.size()) + 2, units);
    for (const auto& [key, value] : numbers) node->SetAttr(key, value);
    node->SetAttr(u"Name", name.c_str());
    node->SetAttr(u"Local", rewritten ? rewritten->c_str() : local.c_str());
    return node;
}

// Adds a "Topics" child to `parent` with node(item) for every item, the nodes made on the worker threads.
template <typename Item, typename MakeNode>
void AddTopics(CXML* parent, const std::vector<Item>& items, const MakeNode& node) {
    // Sized before the threads start, so each task fills slots of its own without a lock.
    std::vector<std::unique_ptr<CXML>> nodes(items.size());
    // Rounded up: 4096 items make one task, 4097 make two. A single task asks for one thread.
    const std::size_t tasks = (items.size() + kItemsPerTask - 1) / kItemsPerTask;
    ForEachIndexOnThreads(tasks, tasks > 1 ? WorkerThreadCount() : 1, [&](std::size_t task) {
        const std::size_t end = std::min(items.size(), (task + 1) * kItemsPerTask);
        for (std::size_t i = task * kItemsPerTask; i < end; ++i) nodes[i] = node(items[i]);
    });
    CXML* topics = parent->AddChild(u"Topics", u"");
    topics->ReserveChildren(nodes.size());
    for (std::unique_ptr<CXML>& item : nodes) topics->AddChild(std::move(item));
}

}  // namespace

void AddContentsData(CXML* toc, const std::vector<ContentsItem>& items, const std::vector<std::u16string>& mergedFiles,
                     const LocalAddress& address) {
    if (!toc) return;
    AddTopics(toc, items, [&](const ContentsItem& item) {
        // The image number goes in as the item holds it, without the 1 that WriteContents adds.
        return ItemNode({{u"XPosition", item.level}, {u"ImageNumber", item.imageNumber}}, item.name, item.local, address);
    });
    if (mergedFiles.empty()) return;
    CXML* merged = toc->AddChild(u"MergedFiles", u"");
    for (const std::u16string& file : mergedFiles) merged->AddChild(u"MergedFile", u"")->SetAttr(u"FileName", file.c_str());
}

void AddIndexData(CXML* index, const std::vector<IndexItem>& items, const LocalAddress& address) {
    if (!index) return;
    AddTopics(index, items,
              [&](const IndexItem& item) { return ItemNode({{u"XPosition", item.level}}, item.name, item.local, address); });
}

}  // namespace lumora::sitemap
