#include "app/project/HelpElements.h"

#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "app/project/TopicPaths.h"
#include "platform/core/CString.h"

#include <algorithm>
#include <climits>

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

}  // namespace

bool IsHtmlFileName(std::u16string_view name) {
    const std::u16string ext = Extension(name);
    return ext == u"htm" || ext == u"html" || ext == u"xhtml" || ext == u"shtml" || ext == u"xht";
}

HelpElementsCopier::HelpElementsCopier(fs::path projectFolder, unsigned codePage)
    : m_projectFolder(std::move(projectFolder)), m_codePage(codePage) {}

void HelpElementsCopier::Add(std::u16string relative, fs::path onDisk) {
    if (!m_seen.insert(relative).second) return;
    m_queue.push_back(Item{std::move(relative), std::move(onDisk)});
}

void HelpElementsCopier::FollowReferences(const Item& item) {
    const bool page = IsHtmlFileName(item.relative) || IsHtmlFileName(Utf16Path(item.onDisk));
    const bool sheet = IsStyleSheetName(item.relative);
    if (!page && !sheet) return;
    std::string bytes;
    if (!html::ReadFileBytes(CString(Utf16Path(item.onDisk)), bytes)) return;
    const std::u16string text = html::DecodePage(bytes, m_codePage).text;
    const std::vector<std::u16string> references = page ? html::HtmlDocument(text).References() : html::CssReferences(text);
    const std::u16string folder = FolderOf(item.relative);
    for (const std::u16string& reference : references)
        if (std::optional<ResolvedReference> found = ResolveReference(m_projectFolder, folder, reference))
            Add(std::move(found->relative), std::move(found->onDisk));
}

CopyReport HelpElementsCopier::CopyTo(const fs::path& target) {
    CopyReport report;
    // The queue grows while it is walked: each page adds what it refers to.
    for (std::size_t i = 0; i < m_queue.size(); ++i) {
        const Item item = m_queue[i];
        const std::optional<std::u16string> relative = NormalizeRelative(item.relative);
        if (!relative) continue;  // never outside the target
        const fs::path relativePath = FsPath(*relative);
        if (!FitsFileSystem(target, relativePath)) {
            ++report.longNames;
            continue;
        }
        const fs::path destination = target / relativePath;
        std::error_code ec;
        fs::create_directories(destination.parent_path(), ec);
        if (!ec && fs::equivalent(item.onDisk, destination, ec)) {
            ++report.copied;  // copying a project onto itself
        } else {
            ec.clear();
            fs::copy_file(item.onDisk, destination, fs::copy_options::overwrite_existing, ec);
            if (ec == std::errc::filename_too_long) ++report.longNames;
            else if (ec) report.failed.push_back(*relative);
            else ++report.copied;
        }
        FollowReferences(item);
    }
    return report;
}

}  // namespace lumora::project
