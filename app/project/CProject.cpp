#include "host/CProject.h"

#include "app/project/Sitemap.h"
#include "app/project/TopicPaths.h"
#include "host/CHHPFile.h"
#include "host/CIndex.h"
#include "host/CTOC.h"
#include "host/CXML.h"
#include "host/MergeFolder.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/ShardedMemo.h"
#include "platform/core/Thread.h"
#include "text/CPath.h"

#include <filesystem>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;
using namespace lumora;
using namespace lumora::project;

namespace {

constexpr int kSaveFailed = 259;

// The fields of a [WINDOWS] definition: name="Title","toc.hhc","index.hhk",...
std::vector<std::u16string> WindowFields(std::u16string_view definition) {
    std::vector<std::u16string> fields;
    const std::size_t eq = definition.find(u'=');
    if (eq == std::u16string_view::npos) return fields;
    std::u16string field;
    bool quoted = false;
    for (char16_t c : definition.substr(eq + 1)) {
        if (c == u'"') quoted = !quoted;
        else if (c == u',' && !quoted) fields.push_back(std::exchange(field, {}));
        else field += c;
    }
    fields.push_back(field);
    return fields;
}

}  // namespace

struct CProject::Data {
    CHHPFile hhp;
    CTOC toc;
    CIndex index;
    fs::path folder;
    bool modified = false;
    std::vector<CString> warnings;

    // Loads the contents or index file that the project names into `sitemap`; what went wrong, else empty.
    template <typename Sitemap>
    CString LoadSitemap(Sitemap& sitemap, const CString& written, const char16_t* what) const {
        if (written.IsEmpty()) return CString();
        CString path, prefix;
        if (!SitemapFile(written, path, prefix))
            return CString(std::u16string(what) + u" " + written.Str() + u" named by the project is not found");
        if (!sitemap.LoadFromFile(path, hhp.GetCodePage(), prefix))
            return CString(u"cannot read the " + std::u16string(what) + u" " + path.Str());
        return CString();
    }

    std::vector<CString> mergedPaths;  // see CollectMergedFiles

    void CollectMergedFiles();
    const std::vector<CString>& MergedFilePaths() const { return mergedPaths; }
    CString SitemapFileToSave(const WCHAR* option, std::size_t windowField, const WCHAR* extension);
    CString CheckedSitemapFile(const WCHAR* option, std::size_t windowField, const WCHAR* extension, CString* error);
    class TopicAddresses;
    CString ResolveTopicPath(const CString& local, FolderListings* listings) const;

    // A sitemap named by the project: its full path and the prefix of its folder for topic paths.
    bool SitemapFile(const CString& written, CString& path, CString& prefix) const {
        std::optional<fs::path> found = FindProjectFile(folder, written.View());
        if (!found) return false;
        found = found->lexically_normal();
        path = CString(lumora::FromStdPath(*found).Str());
        const std::optional<std::u16string> inside = RelativeToFolder(folder, found->parent_path());
        prefix = inside && *inside != u"." ? CString(*inside + u"/") : CString();
        return true;
    }

    // The Contents file or Index file option, else that of the first window that names one.
    CString SitemapOption(const WCHAR* option, std::size_t windowField) const {
        CString value = hhp.GetOption(option);
        if (!value.IsEmpty()) return value;
        for (const CString& window : hhp.GetWindows()) {
            const std::vector<std::u16string> fields = WindowFields(window.View());
            if (fields.size() > windowField && !CString(fields[windowField]).Trim().IsEmpty())
                return CString(fields[windowField]).Trim();
        }
        return CString();
    }
};

CProject::CProject() : m_data(std::make_unique<Data>()) {}
CProject::~CProject() = default;

int CProject::Open(const CString& hhpPath, CString* error) {
    Data& d = *m_data;
    d.toc.Clear();
    d.index.Clear();
    d.mergedPaths.clear();
    d.modified = false;
    d.warnings.clear();
    if (const int result = d.hhp.Open(hhpPath, error)) return result;
    d.folder = lumora::ToStdPath(d.hhp.GetFolder().View());
    // Side by side, each read on every core.
    CString warnings[2];
    lumora::ForEachIndexOnThreads(2, std::min(2u, lumora::WorkerThreadCount()), [&](std::size_t i) {
        warnings[i] = i == 0 ? d.LoadSitemap(d.toc, d.SitemapOption(u"Contents file", 1), u"contents file")
                             : d.LoadSitemap(d.index, d.SitemapOption(u"Index file", 2), u"index file");
    });
    for (CString& warning : warnings)
        if (!warning.IsEmpty()) d.warnings.push_back(std::move(warning));
    d.CollectMergedFiles();
    return 0;
}

const std::vector<CString>& CProject::GetOpenWarnings() const { return m_data->warnings; }

int CProject::Create(const CString& hhpPath, CString* error) {
    Data& d = *m_data;
    d.toc.Clear();
    d.index.Clear();
    d.warnings.clear();
    if (const int result = d.hhp.Create(hhpPath)) {
        if (error) error->Format(u"cannot create the project %s", hhpPath.GetString());
        return result;
    }
    d.folder = lumora::ToStdPath(d.hhp.GetFolder().View());
    d.modified = true;
    return 0;
}

// The file a changed contents or index is saved to: the one the project names,
// else NAME.hhc or NAME.hhk beside the project, which the project then names.
CString CProject::Data::SitemapFileToSave(const WCHAR* option, std::size_t windowField, const WCHAR* extension) {
    const CString written = SitemapOption(option, windowField);
    CString path, prefix;
    if (!written.IsEmpty() && SitemapFile(written, path, prefix)) return path;
    CString name = written;
    if (name.IsEmpty()) {
        name = CPath(hhp.GetFilePath()).GetFileTitle() + extension;
        hhp.SetOption(option, name);
    }
    return CString(lumora::FromStdPath((folder / lumora::ToStdPath(ReferencePath(name.View()))).lexically_normal()).Str());
}

// The file to save a contents or index to; empty, with the reason in error,
// when it lies outside the project's folder or is a link, which are not written.
CString CProject::Data::CheckedSitemapFile(const WCHAR* option, std::size_t windowField, const WCHAR* extension,
                                           CString* error) {
    const CString path = SitemapFileToSave(option, windowField, extension);
    std::error_code ec;
    const fs::path onDisk = lumora::ToStdPath(path.View());
    const bool link = fs::is_symlink(fs::symlink_status(onDisk, ec));
    const fs::path resolved = fs::weakly_canonical(onDisk, ec);
    const fs::path inside = fs::weakly_canonical(folder, ec);
    if (!link && !ec && lumora::IsAtOrBelow(resolved, inside)) return path;
    if (error)
        error->Format(u"the %s %s is %s; it is not written", option, path.GetString(),
                      link ? u"a symbolic link" : u"outside the project's folder");
    return CString();
}

int CProject::Save(CString* error) {
    Data& d = *m_data;
    if (d.toc.IsModified()) {
        const CString contents = d.CheckedSitemapFile(u"Contents file", 1, u".hhc", error);
        if (contents.IsEmpty() || !d.toc.SaveToFile(contents, error)) return kSaveFailed;
    }
    if (d.index.IsModified()) {
        const CString index = d.CheckedSitemapFile(u"Index file", 2, u".hhk", error);
        if (index.IsEmpty() || !d.index.SaveToFile(index, error)) return kSaveFailed;
    }
    if (d.modified) d.hhp.SetMapDataModified(TRUE);
    const int result = d.hhp.Save(error);
    if (result == 0) d.modified = false;
    return result;
}

// The merged files of the project and of its contents, as full paths, each
// once. Like the files its pages share, a merged file must lie in the
// project's folder or at most two levels above it, where links lead it:
// the others are left out, and said.
void CProject::Data::CollectMergedFiles() {
    CStringArray merged, fromContents;
    merged.Copy(hhp.GetMergeFiles());
    toc.GetMergedFiles(fromContents);
    merged.Append(fromContents);
    std::error_code error;
    fs::path allowed = fs::weakly_canonical(folder, error);
    if (error) allowed = folder.lexically_normal();
    for (int level = 0; level < kMaxLevelsAboveProject && allowed.has_relative_path(); ++level) allowed = allowed.parent_path();
    mergedPaths.clear();
    std::unordered_set<std::u16string> seen;  // in lower case
    for (const CString& file : merged) {
        const std::optional<fs::path> found = FindProjectFile(folder, file.View());
        const fs::path full = (found ? *found : folder / lumora::ToStdPath(ReferencePath(file.View()))).lexically_normal();
        const CString path(lumora::FromStdPath(full).Str());
        if (!seen.insert(CString(path).MakeLower().Str()).second) continue;
        const fs::path real = fs::weakly_canonical(full, error);
        if (error || !RelativeToFolder(allowed, real)) {
            warnings.push_back(u"merged file " + file + u" left out: it lies outside the project, at " +
                               lumora::FromStdPath(error ? full : real));
            continue;
        }
        mergedPaths.push_back(path);
    }
}

// Where a build writes an item's Local. Topics inside a merged compiled help
// file ("other.chm::/x.htm") point where a WebHelp build extracts that file:
// merge/<its file title>/x.htm. A topic whose file name holds '#', '?' or '%'
// ("a#b.htm") is named by an address that reaches that file, not a fragment,
// query or escape of another. Asked on several threads at once.
class CProject::Data::TopicAddresses {
public:
    explicit TopicAddresses(const Data& project) : m_project(project) {
        for (const CString& path : project.MergedFilePaths())
            m_mergeFolders.try_emplace(CPath(path).GetFileTitle().MakeLower().Str(), lumora::MergeFolderName(path));
    }

    std::optional<std::u16string> operator()(std::u16string_view local) const {
        std::optional<std::u16string> address = IntoMergedFile(local);
        if (std::optional<std::u16string> marked = AtMarkedName(address ? std::u16string_view(*address) : local)) return marked;
        return address;
    }

private:
    std::optional<std::u16string> IntoMergedFile(std::u16string_view local) const {
        const std::optional<sitemap::CompiledHelpReference> reference = sitemap::ParseCompiledHelpReference(local);
        if (!reference) return std::nullopt;
        // Spelt as the folder the merged file goes into.
        const auto merged = m_mergeFolders.find(CPath(CString(reference->file)).GetFileTitle().MakeLower().Str());
        if (merged == m_mergeFolders.end()) return std::nullopt;
        std::u16string address = u"merge/" + merged->second.Str() + u"/" + reference->path;
        std::replace(address.begin(), address.end(), u'\\', u'/');
        return address;
    }

    std::optional<std::u16string> AtMarkedName(std::u16string_view local) const {
        if (local.find_first_of(u"#?%") == std::u16string_view::npos) return std::nullopt;
        if (const std::u16string path = ReferencePath(local); path.find(u'%') == std::u16string::npos && NamesFile(path))
            return std::nullopt;  // a fragment or query of an ordinary file
        const std::optional<ResolvedReference> found = Resolve(local);
        if (!found || found->relative.find_first_of(u"#?%") == std::u16string::npos) return std::nullopt;
        return lumora::AddressOfFileName(found->relative) + found->suffix;
    }

    // Whether the path before a fragment or query names a file: asked once per file, however many anchors.
    // The answers lie in shards by the path's hash, so that threads asking about different files seldom meet.
    bool NamesFile(const std::u16string& path) const {
        return m_namesFile.Get(path, [&] { return Resolve(path).has_value(); });
    }

    std::optional<ResolvedReference> Resolve(std::u16string_view reference) const {
        return ResolveReference(m_project.folder, u"", reference, kMaxLevelsAboveProject, m_project.hhp.GetCodePage(),
                                &m_listings);
    }

    const Data& m_project;
    mutable FolderListings m_listings;  // the folders of many anchors' files, each listed once
    std::unordered_map<std::u16string, CString> m_mergeFolders;  // file title in lower case -> the first such file's folder
    mutable ShardedMemo<std::u16string, bool> m_namesFile;  // by path, in shards: threads asking about different files seldom meet
};

void CProject::GetTocData(CXML* toc) {
    if (!toc) return;
    const Data::TopicAddresses addresses(*m_data);
    m_data->toc.GetTocData(toc, [&addresses](std::u16string_view local) { return addresses(local); });
    // The project's own start page, when it names a file of the project (one that no link leads outside).
    const CString defaultTopic = m_data->hhp.GetOption(u"Default topic").Trim();
    const std::optional<ResolvedReference> topic =
        ResolveReference(m_data->folder, u"", defaultTopic.View(), 0, m_data->hhp.GetCodePage());
    if (topic && ProjectBounds(m_data->folder).Admits(topic->onDisk, topic->relative)) {
        const bool marked = topic->relative.find_first_of(u"#?%") != std::u16string::npos;
        const std::u16string address = (marked ? lumora::AddressOfFileName(topic->relative) : topic->relative) + topic->suffix;
        toc->SetAttr(u"DefaultTopic", address.c_str());
    }
    if (CXML* fromContents = toc->GetChildByTagName(u"MergedFiles")) toc->DeleteChild(fromContents);
    const std::vector<CString>& paths = m_data->MergedFilePaths();
    if (paths.empty()) return;
    CXML* node = toc->AddChild(u"MergedFiles", u"");
    for (const CString& path : paths) node->AddChild(u"MergedFile", u"")->SetAttr(u"FileName", path);
}

void CProject::GetIndexData(CXML* index) {
    if (!index) return;
    const Data::TopicAddresses addresses(*m_data);
    m_data->index.GetIndexData(index, [&addresses](std::u16string_view local) { return addresses(local); });
}

void CProject::HandOverListsToBuild() {
    m_data->toc.HandOverItems(TRUE);
    m_data->index.HandOverItems(TRUE);
}

int CProject::IsMergedTopic(const CString& local) const { return IsMergedTopic(local, MergedFolderNames()); }

int CProject::IsMergedTopic(const CString& local, const std::unordered_set<std::u16string>& mergedFolders) const {
    const std::u16string path = ReferencePath(local.View());
    if (path.size() < 6 || lumora::CompareNoCase(std::u16string_view(path).substr(0, 6), u"merge/") != 0) return 0;
    return mergedFolders.count(CString(path.substr(6, path.find(u'/', 6) - 6)).MakeLower().Str()) ? 1 : 0;
}

std::unordered_set<std::u16string> CProject::MergedFolderNames() const {
    std::unordered_set<std::u16string> folders;
    for (const CString& merged : m_data->MergedFilePaths()) folders.insert(lumora::MergeFolderName(merged).MakeLower().Str());
    return folders;
}

int CProject::AbsolutePathToRelativePath(CString& path) {
    if (m_data->folder.empty() || path.IsEmpty()) return 0;
    std::u16string slashed = path.Str();
    for (char16_t& c : slashed)
        if (c == u'\\') c = u'/';
    const fs::path full = lumora::ToStdPath(slashed);
    if (!full.is_absolute()) return 0;
    const std::optional<std::u16string> relative = RelativeToFolder(m_data->folder, full);
    if (!relative || *relative == u".") return 0;
    path = CString(*relative);
    return 1;
}

CString CProject::Data::ResolveTopicPath(const CString& local, FolderListings* listings) const {
    if (IsExternalReference(local.View())) return CString();
    const std::u16string path = ReferencePath(local.View());
    if (!path.empty() && path.front() == u'/') {
        std::error_code ec;
        const bool regular = listings ? listings->KindOf(lumora::ToStdPath(path)) == FolderListings::Kind::regular
                                      : fs::is_regular_file(lumora::ToStdPath(path), ec);
        return regular ? CString(path) : CString();
    }
    const std::optional<ResolvedReference> resolved =
        ResolveReference(folder, u"", local.View(), 0, hhp.GetCodePage(), listings);
    return resolved ? CString(lumora::FromStdPath(resolved->onDisk).Str()) : CString();
}

CString CProject::ResolveTopicPath(const CString& local) const { return m_data->ResolveTopicPath(local, nullptr); }

std::vector<CString> CProject::ResolveTopicPaths(const CStringArray& locals) const {
    FolderListings listings;
    std::vector<CString> paths(static_cast<std::size_t>(locals.GetSize()));
    lumora::ForEachIndexOnThreads(paths.size(), lumora::WorkerThreadCount(), [&](std::size_t i) {
        paths[i] = m_data->ResolveTopicPath(locals[static_cast<int>(i)], &listings);
    });
    return paths;
}

std::vector<CString> CProject::GetSourceFiles() const {
    const Data& d = *m_data;
    std::vector<CString> files{d.hhp.GetFilePath()};
    for (const auto& [option, field] : {std::pair{u"Contents file", 1}, std::pair{u"Index file", 2}}) {
        CString path, prefix;
        const CString written = d.SitemapOption(option, field);
        if (!written.IsEmpty() && d.SitemapFile(written, path, prefix)) files.push_back(path);
    }
    for (const CString& merged : d.MergedFilePaths()) files.push_back(merged);
    return files;
}

CHHPFile* CProject::GetHHPFile() { return &m_data->hhp; }
CTOC* CProject::GetTocObject() { return &m_data->toc; }
CIndex* CProject::GetIndexObject() { return &m_data->index; }
CString CProject::GetProjectFile() const { return m_data->hhp.GetFilePath(); }
CString CProject::GetProjectFolder() const { return m_data->hhp.GetFolder(); }

void CProject::HHP_AddIDMap(CXML* node) {
    m_data->hhp.AddMapFileNode(node);
    m_data->modified = true;
}

void CProject::HHP_DelAMapFileNode(CXML* node) {
    m_data->hhp.DeleteMapFileNode(node);
    m_data->modified = true;
}

void CProject::SetModified(int modified) { m_data->modified = modified != 0; }
int CProject::IsModified() const {
    const Data& d = *m_data;
    return d.modified || d.hhp.IsMapDataModified() || d.toc.IsModified() || d.index.IsModified() ? 1 : 0;
}
