#include "app/project/HelpElements.h"

#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "app/project/TopicPaths.h"
#include "host/TopicTextSink.h"
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/SeenTexts.h"
#include "platform/core/Thread.h"
#include "platform/core/WorkerPool.h"
#include "text/CFileHelper.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <optional>
#include <unordered_map>

namespace lumora::project {
namespace fs = std::filesystem;

namespace {

bool IsStyleSheetName(std::u16string_view name) { return LowerExtension(name) == u"css"; }

bool IsOutsideProject(std::u16string_view relative) { return relative.substr(0, 3) == u"../"; }

// POSIX limits: a name of at most NAME_MAX bytes, a path of less than PATH_MAX.
bool FitsFileSystem(const fs::path& target, const fs::path& relative) {
    for (const fs::path& part : relative)
        if (part.native().size() > NAME_MAX) return false;
    return target.native().size() + 1 + relative.native().size() < PATH_MAX;
}

std::u16string FolderOf(std::u16string_view relative) {
    const std::size_t slash = relative.rfind(u'/');
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(relative.substr(0, slash + 1));
}

// A link from a page in `fromFolder` to `to`, both target-relative, escaped for a URL.
std::u16string LinkBetween(std::u16string_view fromFolder, std::u16string_view to) {
    std::size_t depth = std::count(fromFolder.begin(), fromFolder.end(), u'/');
    std::u16string link;
    for (std::size_t i = 0; i < depth; ++i) link += u"../";
    // Kept: '/' and the path characters that cannot end the quotes or url(...) the link goes into.
    link += lumora::FromUtf8(lumora::PercentEncode(lumora::ToUtf8(to), "/!$*+,;=:@"));
    return link;
}

// Replaces the quoted or parenthesised occurrences of `from` in the bytes.
void ReplaceReference(std::string& bytes, const std::string& from, const std::string& to) {
    for (const auto& [open, close] : {std::pair{'"', '"'}, std::pair{'\'', '\''}, std::pair{'(', ')'}, std::pair{'=', ' '}}) {
        const std::string needle = open + from + close;
        const std::string replacement = open + to + close;
        for (std::size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + replacement.size()))
            bytes.replace(at, needle.size(), replacement);
    }
}

// Items the workers may be ahead of the one recording them: enough that a
// page many times the size of the others (read in a quarter of a second while
// the rest go on) holds up no worker, and few enough that what they hold stays little.
constexpr std::size_t kItemsAhead = 4096;
constexpr std::size_t kItemsAheadPerWorker = 64;

// A file queued under two spellings fails the same way twice: said once.
void AddOnce(std::vector<CString>& lines, CString line) {
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
}

}  // namespace

std::u16string TargetRelativePath(std::u16string_view relative) {
    std::u16string mapped;
    while (IsOutsideProject(relative)) {
        mapped += u"_parent/";
        relative.remove_prefix(3);
    }
    return mapped + std::u16string(relative);
}

HelpElementsCopier::HelpElementsCopier(fs::path projectFolder, unsigned codePage, FolderListings* listings)
    : m_projectFolder(std::move(projectFolder)),
      m_ownListings(listings ? nullptr : std::make_unique<FolderListings>()),
      m_listings(listings ? listings : m_ownListings.get()),
      m_bounds(m_projectFolder, m_listings),
      m_found(m_listings),
      m_codePage(codePage) {}

namespace {
// Files outside the project are copied only when they are web resources.
bool IsCopyable(std::u16string_view relative) { return !IsOutsideProject(relative) || IsWebResourceName(relative); }
}  // namespace

bool HelpElementsCopier::Add(std::u16string relative, fs::path onDisk) { return Admit(std::move(relative), std::move(onDisk), m_queue); }

bool HelpElementsCopier::IsQueued(const std::u16string& relative) const {
    const std::shared_lock lock(m_seenMutex);
    return m_seen.count(relative) != 0;
}

void HelpElementsCopier::AddAll(std::vector<std::pair<std::u16string, fs::path>> files, unsigned threads) {
    std::vector<char> inBounds(files.size(), 0);
    ForEachIndexOnThreads(files.size(), threads == 0 ? WorkerThreadCount() : threads, [&](std::size_t i) {
        inBounds[i] = IsCopyable(files[i].first) && m_bounds.Admits(files[i].second, files[i].first);
    });
    for (std::size_t i = 0; i < files.size(); ++i)
        Admit(std::move(files[i].first), std::move(files[i].second), m_queue, inBounds[i] != 0);
}

bool HelpElementsCopier::Admit(std::u16string relative, fs::path onDisk, std::vector<Item>& queue, std::optional<bool> inBounds) {
    if (!IsCopyable(relative)) return false;
    if (m_seen.count(relative)) return true;  // only this thread adds to it
    {
        const std::unique_lock lock(m_seenMutex);
        m_seen.insert(relative);
    }
    if (!(inBounds ? *inBounds : m_bounds.Admits(onDisk, relative))) {
        m_refused.push_back(CString(u"not copied " + FromStdPath(onDisk).Str() + u": a symbolic link leads it outside the project, to " +
                                 FromStdPath(m_bounds.RealPath(onDisk).value_or(fs::path())).Str()));
        return false;
    }
    queue.push_back(Item{std::move(relative), std::move(onDisk)});
    return true;
}

std::vector<std::u16string> HelpElementsCopier::ReadPage(const Item& item, const std::string& bytes, TopicTextSink* texts,
                                                         unsigned& codePage) const {
    const bool wantsText = texts && texts->WantsText(item.onDisk);
    std::string buffer;
    html::PageReading page;
    html::ReadPage(html::PageAsUtf8(bytes, m_codePage, buffer, codePage), page, wantsText);
    if (!wantsText) return std::move(page.references);
    // The text as a page read on its own gives it: in the ANSI code page when the page does not say.
    unsigned textCodePage = codePage;
    const std::string_view text = codepage::Resolve(m_codePage) == codepage::Resolve(codepage::kAnsi)
                                      ? std::string_view()
                                      : html::PageAsUtf8(bytes, codepage::kAnsi, buffer, textCodePage);
    if (textCodePage != codePage) {
        html::PageReading own;
        html::ReadPage(text, own, true);
        page.title = std::move(own.title);
        page.body = std::move(own.body);
    }
    texts->TakeText(item.onDisk, std::move(page.title), std::move(page.body));
    return std::move(page.references);
}

HelpElementsCopier::FollowedReference HelpElementsCopier::Follow(const std::u16string& folder, const std::u16string& targetFolder,
                                                                 const std::u16string& reference) {
    FollowedReference result;
    std::optional<FoundReference> found =
        ResolveReferenceIn(m_found, m_projectFolder, folder, reference, kMaxLevelsAboveProject, m_codePage);
    if (!found || !IsCopyable(found->relative)) return result;
    result.copied = true;
    result.onDisk = found->onDisk;
    const std::u16string target = TargetRelativePath(found->relative);
    // A link keeps working unless its file moved into a "_parent/" folder.
    const std::optional<std::u16string> followed =
        NormalizeRelative(targetFolder + PercentDecoded(ReferencePath(reference)), kMaxLevelsAboveProject);
    if (!followed || *followed != target) result.link = LinkBetween(targetFolder, target) + found->suffix;
    result.relative = std::move(found->relative);
    return result;
}

void HelpElementsCopier::FollowReferences(const Item& item, std::string& bytes, unsigned codePage,
                                          const std::vector<std::u16string>& references, std::vector<Item>& queued) {
    const std::u16string folder = FolderOf(item.relative);
    const std::u16string targetFolder = FolderOf(TargetRelativePath(item.relative));
    const bool rewritable = codePage != codepage::kUtf16LE && codePage != codepage::kUtf16BE;
    // A page names the same style sheets, images and pages again and again: each is followed once.
    thread_local SeenTexts met;
    met.Clear();
    // Paths hold no NUL, so the key tells the folders and the reference apart.
    thread_local std::u16string key;
    key.assign(folder).append(1, u'\0').append(targetFolder).append(1, u'\0');
    const std::size_t referenceAt = key.size();
    for (const std::u16string& reference : references) {
        if (!met.Insert(reference)) continue;
        key.resize(referenceAt);
        key += reference;
        const FollowedReference& followed = m_followed.Get(key, [&] { return Follow(folder, targetFolder, reference); });
        if (!followed.copied) continue;
        // A file queued already would be refused as such.
        if (!IsQueued(followed.relative)) queued.push_back(Item{followed.relative, *followed.onDisk});
        if (!rewritable || !followed.link) continue;
        std::string from, to;
        codepage::Encode(codePage, reference, from);
        codepage::Encode(codePage, *followed.link, to);
        ReplaceReference(bytes, from, to);
    }
}

HelpElementsCopier::Copied HelpElementsCopier::Copy(const Item& item, OutputFolder& target, OutputFolder::OpenFolders& folders,
                                                    TopicTextSink* texts) {
    Copied result;
    const std::optional<std::u16string> relative = NormalizeRelative(TargetRelativePath(item.relative));
    if (!relative) return result;  // never outside the target
    const fs::path relativePath = ToStdPath(*relative);
    if (!FitsFileSystem(target.Root(), relativePath)) {
        ++result.longNames;
        return result;
    }
    Expected<std::string> bytes = ReadWholeFile(item.onDisk);
    if (!bytes) {
        result.leftOut = FromFileSystemPath(bytes.GetError().message);
        return result;
    }
    const bool page = CFileHelper::IsHTMLFile(item.relative) || CFileHelper::IsHTMLFile(FromStdPath(item.onDisk).Str());
    if (page) {
        unsigned codePage = 0;
        const std::vector<std::u16string> links = ReadPage(item, *bytes, texts, codePage);
        FollowReferences(item, *bytes, codePage, links, result.references);
    } else if (IsStyleSheetName(item.relative)) {
        const html::DecodedPage decoded = html::DecodePage(*bytes, m_codePage);
        FollowReferences(item, *bytes, decoded.codePage, html::CssReferences(decoded.text), result.references);
    }
    result.follow = true;
    // A project copied onto itself stays as it is; only a name already taken can be the file itself.
    const auto isItself = [&] {
        std::error_code ec;
        return fs::equivalent(item.onDisk, target.Root() / relativePath, ec);
    };
    const Expected<void> written = target.WriteFile(relativePath, *bytes, isItself, folders);
    if (written) ++result.copied;
    else if (written.GetError().code == ENAMETOOLONG) ++result.longNames;
    else {
        result.leftOut = FromFileSystemPath(written.GetError().message);
        result.unwritten = FromStdPath(target.Root() / relativePath);
    }
    return result;
}

void HelpElementsCopier::Record(Copied& copied, HelpElementsReport& report, std::vector<Item>& queue) {
    report.copied += copied.copied;
    report.longNames += copied.longNames;
    if (!copied.leftOut.IsEmpty()) AddOnce(report.leftOut, std::move(copied.leftOut));
    if (!copied.unwritten.IsEmpty()) report.unwritten.push_back(std::move(copied.unwritten));
    // Only what a copied file refers to is copied in turn.
    if (!copied.follow) return;
    for (Item& reference : copied.references) Admit(std::move(reference.relative), std::move(reference.onDisk), queue);
}

HelpElementsReport HelpElementsCopier::CopyTo(OutputFolder& target, unsigned threads, TopicTextSink* texts) {
    HelpElementsReport report;
    if (threads == 0) threads = WorkerThreadCount();
    // The queue grows while it is walked: each page adds what it refers to.
    // Items are read, their links followed and written on `threads` threads
    // (this one and the shared pool's), at most a window ahead; they are recorded, and what they refer
    // to queued, in queue order on this thread, so the result is that of a
    // walk one item after another.
    // The folders written into stay open for the files that follow.
    OutputFolder::OpenFolders folders;
    if (threads <= 1) {
        for (std::size_t done = 0; done < m_queue.size(); ++done) {
            const Item item = m_queue[done];  // Record may grow the queue
            Copied copied = Copy(item, target, folders, texts);
            Record(copied, report, m_queue);
        }
    } else {
        std::mutex mutex;
        std::condition_variable workToDo;
        std::condition_variable itemReady;
        std::unordered_map<std::size_t, Copied> ready;
        std::size_t next = 0;  // the next item to copy
        std::size_t done = 0;  // items recorded
        bool stopping = false;
        std::size_t idle = 0;  // workers waiting for an item
        const std::size_t window = std::max(kItemsAhead, static_cast<std::size_t>(threads) * kItemsAheadPerWorker);
        // Under the lock: copies the next item, letting the lock go meanwhile, and says which it was.
        const auto copyNext = [&](std::unique_lock<std::mutex>& lock) {
            const std::size_t index = next++;
            const Item item = m_queue[index];
            lock.unlock();
            Copied copied = Copy(item, target, folders, texts);
            lock.lock();
            ready.emplace(index, std::move(copied));
            return index;
        };
        const auto work = [&] {
            std::unique_lock lock(mutex);
            for (;;) {
                if (!stopping && !(next < m_queue.size() && next < done + window)) {
                    ++idle;
                    workToDo.wait(lock, [&] { return stopping || (next < m_queue.size() && next < done + window); });
                    --idle;
                }
                if (stopping) return;
                if (copyNext(lock) == done) itemReady.notify_one();
            }
        };
        WorkerPool::Offer workers = WorkerPool::Shared().Lend(threads - 1, work);
        // Recorded outside the lock, every item ready in a row at once; only
        // the queue grows under it. One wake-up an item held the workers to
        // the pace of this thread's wake-ups.
        std::vector<Copied> batch;
        std::vector<Item> added;
        std::unique_lock lock(mutex);
        while (done < m_queue.size()) {
            // While the next to record is not ready, this thread copies too, as one of the workers.
            while (ready.count(done) == 0 && next < m_queue.size() && next < done + window) copyNext(lock);
            itemReady.wait(lock, [&] { return ready.count(done) != 0; });

            batch.clear();
            for (auto found = ready.find(done); found != ready.end(); found = ready.find(done + batch.size())) {
                batch.push_back(std::move(found->second));
                ready.erase(found);
            }
            lock.unlock();
            added.clear();
            for (Copied& copied : batch) Record(copied, report, added);
            lock.lock();
            m_queue.insert(m_queue.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
            done += batch.size();
            // As many idle workers woken as there are items for them, not all of them for every item.
            const std::size_t startable = std::min(m_queue.size(), done + window) - std::min(next, m_queue.size());
            for (std::size_t woken = 0; woken < std::min(startable, idle); ++woken) workToDo.notify_one();
        }
        stopping = true;
        lock.unlock();
        workToDo.notify_all();
        workers.Withdraw();
    }
    report.leftOut.insert(report.leftOut.begin(), m_refused.begin(), m_refused.end());
    return report;
}

}  // namespace lumora::project
