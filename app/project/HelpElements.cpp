#include "app/project/HelpElements.h"

#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "app/project/TopicPaths.h"
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Thread.h"
#include "text/CFileHelper.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <thread>

namespace lumora::project {
namespace fs = std::filesystem;

namespace {

std::u16string Extension(std::u16string_view name) {
    const std::size_t slash = name.find_last_of(u"/\\");
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
    std::u16string ext(name.substr(dot + 1));
    for (char16_t& c : ext) c = lumora::ToLower(c);
    return ext;
}

bool IsStyleSheetName(std::u16string_view name) { return Extension(name) == u"css"; }

// What may be taken from outside the project: files a browser loads for a page.
bool IsWebResourceName(std::u16string_view name) {
    static const char16_t* const kTypes[] = {u"htm", u"html", u"xhtml", u"css", u"js",  u"png",  u"gif",   u"jpg",
                                             u"jpeg", u"bmp", u"svg",   u"ico", u"webp", u"woff", u"woff2", u"ttf",
                                             u"otf",  u"eot"};
    const std::u16string ext = Extension(name);
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char16_t* t) { return ext == t; });
}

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

// How many levels above `folder` the path lies (0: inside it); nothing when farther than `maxLevels`.
std::optional<int> LevelsAbove(const fs::path& folder, const fs::path& path, int maxLevels) {
    fs::path base = folder;
    for (int level = 0; level <= maxLevels; ++level) {
        if (RelativeToFolder(base, path)) return level;
        if (!base.has_relative_path()) break;
        base = base.parent_path();
    }
    return std::nullopt;
}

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

HelpElementsCopier::HelpElementsCopier(fs::path projectFolder, unsigned codePage)
    : m_projectFolder(std::move(projectFolder)), m_codePage(codePage) {
    std::error_code error;
    m_realProjectFolder = fs::weakly_canonical(m_projectFolder, error);
    if (error) m_realProjectFolder = m_projectFolder.lexically_normal();
}

bool HelpElementsCopier::LiesWhereAllowed(const fs::path& onDisk, std::u16string_view relative) const {
    std::error_code error;
    const fs::path real = fs::canonical(onDisk, error);
    if (error) return true;  // nothing there to read; copying it reports that
    const std::optional<int> levels = LevelsAbove(m_realProjectFolder, real, kMaxLevelsAboveProject);
    return levels && (*levels == 0 || (IsWebResourceName(relative) && IsWebResourceName(FromStdPath(real).Str())));
}

namespace {
// Files outside the project are copied only when they are web resources.
bool IsCopyable(std::u16string_view relative) { return !IsOutsideProject(relative) || IsWebResourceName(relative); }
}  // namespace

bool HelpElementsCopier::Add(std::u16string relative, fs::path onDisk) {
    if (!IsCopyable(relative)) return false;
    if (!m_seen.insert(relative).second) return true;
    if (!LiesWhereAllowed(onDisk, relative)) {
        std::error_code error;
        m_refused.push_back(CString(u"not copied " + FromStdPath(onDisk).Str() + u": a symbolic link leads it outside the project, to " +
                                 FromStdPath(fs::canonical(onDisk, error)).Str()));
        return false;
    }
    m_queue.push_back(Item{std::move(relative), std::move(onDisk)});
    return true;
}

std::string HelpElementsCopier::FollowReferences(const Item& item, const std::string& bytes, bool page,
                                                 std::vector<Item>& queued) const {
    const html::DecodedPage decoded = html::DecodePage(bytes, m_codePage);
    const std::vector<std::u16string> references =
        page ? html::HtmlDocument(decoded.text).References() : html::CssReferences(decoded.text);
    const std::u16string folder = FolderOf(item.relative);
    const std::u16string targetFolder = FolderOf(TargetRelativePath(item.relative));
    const bool rewritable = decoded.codePage != codepage::kUtf16LE && decoded.codePage != codepage::kUtf16BE;
    std::string rewritten = bytes;
    for (const std::u16string& reference : references) {
        std::optional<ResolvedReference> found =
            ResolveReference(m_projectFolder, folder, reference, kMaxLevelsAboveProject, m_codePage);
        if (!found) continue;
        const std::u16string target = TargetRelativePath(found->relative);
        if (!IsCopyable(found->relative)) continue;
        queued.push_back(Item{std::move(found->relative), std::move(found->onDisk)});
        // A link keeps working unless its file moved into a "_parent/" folder.
        const std::optional<std::u16string> followed =
            NormalizeRelative(targetFolder + PercentDecoded(ReferencePath(reference)), kMaxLevelsAboveProject);
        if (!rewritable || (followed && *followed == target)) continue;
        const std::u16string link = LinkBetween(targetFolder, target) + found->suffix;
        std::string from, to;
        codepage::Encode(decoded.codePage, reference, from);
        codepage::Encode(decoded.codePage, link, to);
        ReplaceReference(rewritten, from, to);
    }
    return rewritten;
}

HelpElementsCopier::Prepared HelpElementsCopier::Prepare(const Item& item) const {
    Prepared prepared;
    Expected<std::string> bytes = ReadWholeFile(item.onDisk);
    if (!bytes) {
        prepared.readError = FromFileSystemPath(bytes.GetError().message);
        return prepared;
    }
    prepared.bytes = std::move(*bytes);
    const bool page = CFileHelper::IsHTMLFile(item.relative) || CFileHelper::IsHTMLFile(FromStdPath(item.onDisk).Str());
    if (page || IsStyleSheetName(item.relative))
        prepared.bytes = FollowReferences(item, prepared.bytes, page, prepared.references);
    return prepared;
}

void HelpElementsCopier::Finish(const Item& item, Prepared prepared, OutputFolder& target, HelpElementsReport& report) {
    const std::optional<std::u16string> relative = NormalizeRelative(TargetRelativePath(item.relative));
    if (!relative) return;  // never outside the target
    const fs::path relativePath = ToStdPath(*relative);
    if (!FitsFileSystem(target.Root(), relativePath)) {
        ++report.longNames;
        return;
    }
    if (!prepared.readError.IsEmpty()) {
        AddOnce(report.leftOut, std::move(prepared.readError));
        return;
    }
    // Only what a copied file refers to is copied in turn.
    for (Item& reference : prepared.references) Add(std::move(reference.relative), std::move(reference.onDisk));
    std::error_code ec;
    if (fs::equivalent(item.onDisk, target.Root() / relativePath, ec)) {
        ++report.copied;  // a project copied onto itself stays as it is
        return;
    }
    const Expected<void> written = target.WriteFile(relativePath, prepared.bytes);
    if (written) ++report.copied;
    else if (written.GetError().code == ENAMETOOLONG) ++report.longNames;
    else {
        AddOnce(report.leftOut, FromFileSystemPath(written.GetError().message));
        report.unwritten.push_back(FromStdPath(target.Root() / relativePath));
    }
}

HelpElementsReport HelpElementsCopier::CopyTo(OutputFolder& target) {
    HelpElementsReport report;
    // The queue grows while it is walked: each page adds what it refers to.
    // Items are read and their links followed on all cores, a block at a time;
    // they are written, and what they refer to queued, in queue order, so the
    // result is that of a walk one item after another.
    constexpr std::size_t kBlock = 256;
    const unsigned threads = WorkerThreadCount();
    std::vector<Prepared> prepared;
    for (std::size_t done = 0; done < m_queue.size();) {
        const std::size_t count = std::min(kBlock, m_queue.size() - done);
        prepared.assign(count, Prepared());
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i; (i = next++) < count;) prepared[i] = Prepare(m_queue[done + i]);
        };
        std::vector<std::thread> workers;
        for (unsigned t = 1; t < std::min<std::size_t>(threads, count); ++t) workers.emplace_back(work);
        work();
        for (std::thread& worker : workers) worker.join();
        for (std::size_t i = 0; i < count; ++i) {
            const Item item = m_queue[done + i];  // Finish may grow the queue
            Finish(item, std::move(prepared[i]), target, report);
        }
        done += count;
    }
    report.leftOut.insert(report.leftOut.begin(), m_refused.begin(), m_refused.end());
    return report;
}

}  // namespace lumora::project
