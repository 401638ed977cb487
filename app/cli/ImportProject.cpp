/*
 * Writes a help project for the files of an import, or adds them to a project that exists. Both
 * entry points gather the file paths from their XML tree and share SaveProject, which opens or
 * creates the project, lets a callback add the tree, fills in empty options and saves.
 * ProjectFilePath and RefuseProjectFile belong before that: the Word import uses them to settle
 * and check the path before it writes anything.
 */
#include "app/cli/ImportProject.h"

#include "app/project/ProjectImport.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"

#include <functional>
#include <ostream>
#include <system_error>

namespace lumora::cli {
namespace {

namespace fs = std::filesystem;

constexpr const WCHAR* kDefaultLanguage = u"0x409 English (United States)";

// Walks the tree depth first, a parent before its children. The attribute is a parameter because
// Word file lists keep the path in "Local" and type library trees in "link".
void CollectLocals(const CXML& node, const WCHAR* attribute, CStringArray& files) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& child = *node.GetChildAt(i);
        CString local = child.GetAttr(attribute);
        const int hash = local.Find(u'#');
        // Drops the anchor: "Guide.htm#part2" gives "Guide.htm", and "#part2" alone gives nothing
        // and is skipped. Two anchors in one file add it twice, which does no harm in ListsAll,
        // since it only looks for presence.
        if (hash >= 0) local.Truncate(hash);
        if (!local.IsEmpty()) files.Add(local);
        CollectLocals(child, attribute, files);
    }
}

// True when the project lists every one of the files already: the same import again.
bool ListsAll(CProject& project, CStringArray files) {
    // The array is passed by value, so this rewriting leaves the caller's paths alone. The project
    // must be open already, as the paths are made relative to it.
    for (CString& file : files) project.AbsolutePathToRelativePath(file);
    const CStringArray& listed = project.GetHHPFile()->GetFiles();
    for (const CString& file : files) {
        bool found = false;
        for (const CString& entry : listed) {
            // Works on copies with one kind of slash and ignores case, so "html\A.htm" matches
            // "html/a.htm".
            CString a(entry), b(file);
            a.Replace(u'\\', u'/');
            b.Replace(u'\\', u'/');
            if (a.CompareNoCase(b) == 0) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    // An empty array also gives true, so an import without files leaves an existing project as it
    // is.
    return true;
}

// Fills only options that are missing or blank, so settings already in the project survive a later
// import. An empty value is not written.
void SetIfEmpty(CHHPFile& hhp, const WCHAR* key, const CString& value) {
    if (hhp.GetOption(key).Trim().IsEmpty() && !value.IsEmpty()) hhp.SetOption(key, value);
}

// Opens or creates the project, lets `add` put the import in, sets the
// options that are still empty and saves it.
int SaveProject(const fs::path& hhp, const CStringArray& files, const CString& title, Streams& s, const char* command,
                const std::function<CString(CProject&)>& add) {
    CProject project;
    CString error;
    std::error_code ec;
    const bool exists = fs::exists(hhp, ec);
    // Open and Create both return 0 for success, so one test covers the two.
    if ((exists ? project.Open(FromStdPath(hhp), &error) : project.Create(FromStdPath(hhp), &error)) != 0) {
        s.err << command << ToFileSystemPath(error.View()) << "\n";
        return kExitJobFailed;
    }
    // Returns before anything is added or saved: repeating an import neither doubles its entries
    // nor rewrites the project.
    if (exists && ListsAll(project, files)) {
        s.out << "Project " << hhp.string() << " lists every file already\n";
        return kExitSuccess;
    }
    // Must run before the options are set, because the path it returns becomes the default topic.
    const CString first = add(project);
    CHHPFile& options = *project.GetHHPFile();
    SetIfEmpty(options, u"Compatibility", u"1.1 or later");
    // Guide.hhp gives Guide.chm.
    SetIfEmpty(options, u"Compiled file", FromStdPath(hhp.stem()) + u".chm");
    SetIfEmpty(options, u"Default topic", first);
    SetIfEmpty(options, u"Display compile progress", u"No");
    SetIfEmpty(options, u"Language", kDefaultLanguage);
    SetIfEmpty(options, u"Title", CString(ItemName(title.View())));
    if (project.Save(&error) != 0) {
        s.err << command << "cannot write the project " << hhp.string() << ": " << ToFileSystemPath(error.View()) << "\n";
        return kExitJobFailed;
    }
    s.out << "Project written to " << hhp.string() << "\n";
    return kExitSuccess;
}

}  // namespace

fs::path ProjectFilePath(const std::string& project, const fs::path& defaultFolder) {
    const fs::path given(project);
    std::error_code ec;
    // With the default folder /work/Guide, a bare "Guide.hhp" becomes /work/Guide/Guide.hhp.
    // "out/Guide.hhp" names a folder, so it is resolved against the current directory instead.
    const fs::path path = given.has_parent_path() ? fs::absolute(given, ec) : defaultFolder / given;
    return path.lexically_normal();
}

// Returns the reason for refusing the path, or an empty string when it can be used. It only looks
// at the file system and creates nothing.
std::string RefuseProjectFile(const fs::path& hhp, const fs::path& importFolder) {
    if (FromStdPath(hhp.extension()).CompareNoCase(u".hhp") != 0) return hhp.string() + " is no help project name (NAME.hhp)";
    std::error_code ec;
    // symlink_status looks at the link itself; status would follow it and the link test below
    // could not succeed. A project that does not exist yet passes both tests.
    const fs::file_status status = fs::symlink_status(hhp, ec);
    if (fs::is_symlink(status)) return "the project " + hhp.string() + " is a symbolic link; it is not followed";
    if (fs::exists(status) && !fs::is_regular_file(status)) return "the project " + hhp.string() + " is not a regular file";
    // Resolves links and ".." so that the comparison sees real locations. The weak form also works
    // for folders that are not there yet, as before a first import.
    const fs::path folder = fs::weakly_canonical(hhp.parent_path(), ec);
    const fs::path imported = fs::weakly_canonical(importFolder, ec);
    // A project in /work may take files from /work/Guide; one in /work/a may not.
    if (!IsAtOrBelow(imported, folder))
        return "the imported files in " + importFolder.string() + " would lie outside the project's folder " +
               hhp.parent_path().string() + "; put the project in that folder or above it";
    return {};
}

int SaveWordImportProject(const CXML& fileList, const fs::path& hhp, const CString& title, Streams& s, const char* command) {
    CStringArray files;
    CollectLocals(fileList, u"Local", files);
    // The callback runs inside SaveProject, so capturing the tree by reference is enough.
    return SaveProject(hhp, files, title, s, command,
                       [&](CProject& project) { return project::AddFileListToProject(project, fileList); });
}

int SaveTypeLibProject(const CXML& typeTree, const fs::path& hhp, Streams& s, const char* command) {
    CStringArray files;
    CollectLocals(typeTree, u"link", files);
    const CXML* library = typeTree.GetChildByTagName(u"TypeLibInfo");
    // Without a TypeLibInfo child the title stays empty instead of failing the job.
    const CString title = library ? library->GetAttr(u"name") : CString();
    return SaveProject(hhp, files, title, s, command,
                       [&](CProject& project) { return project::AddTypeTreeToProject(project, typeTree); });
}

}  // namespace lumora::cli
