#pragma once
// The open help project: its project file, contents and index.

#include "host/CSubject.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CXML;
class CHHPFile;
class CTOC;
class CIndex;

class CProject : public CSubject {
public:
    CProject();
    ~CProject() override;

    // Reads the project file, its map headers, contents and index. 0 on
    // success, 259 when the project file cannot be read (`error` says why). A
    // missing contents or index file leaves that part empty, and says so in
    // GetOpenWarnings.
    int Open(const CString& hhpPath, CString* error = nullptr);
    // What the last Open found wrong without failing, a line each: a contents
    // or index file that the project names and that is not found or cannot be read.
    const std::vector<CString>& GetOpenWarnings() const;
    // A new, empty project that Save writes at `hhpPath`. 0 on success.
    int Create(const CString& hhpPath, CString* error = nullptr);
    // Writes the project file back (see CHHPFile::Save), and the contents and
    // index files when they changed (to the files the project names; a project
    // that names none gets NAME.hhc and NAME.hhk beside it), and clears the
    // modified mark. 0 on success, 259 when a file could not be written.
    int Save(CString* error = nullptr);

    // "TOC": "Topics" with one item per contents entry ("XPosition",
    // "ImageNumber", "Name", "Local" relative to the project), and
    // "MergedFiles" ("FileName": full paths) when the project merges files.
    // Topics inside merged files ("other.chm::/x.htm") come as
    // "merge/other/x.htm", where a WebHelp build extracts them. The node's
    // "DefaultTopic" is the project's Default topic as a "Local", when it
    // names a file of the project.
    void GetTocData(CXML* toc);
    // "Index": "Topics" with one item per index topic, the same way.
    void GetIndexData(CXML* index);
    // For a build that edits nothing: the next GetTocData and GetIndexData
    // take the lists from the project rather than copy them, so that they are
    // not held twice; what asks for them afterwards gets them read anew.
    void HandOverListsToBuild();

    // Rewrites a full path below the project's folder as a path relative to
    // it ('/'-separated), in place; non-zero when it did, 0 (path unchanged) otherwise.
    int AbsolutePathToRelativePath(CString& path);
    // The file on disk that a topic path of the project names: relative to
    // the project's folder, '\' or '/', a #fragment, ?query or %-escapes
    // allowed, looked up ignoring case when the exact name is missing.
    // Empty when there is no such file or it lies outside the project's folder
    // (an absolute path is taken as it is).
    CString ResolveTopicPath(const CString& local) const;
    // ResolveTopicPath of each, in order; the folders they name are each read once for all.
    std::vector<CString> ResolveTopicPaths(const CStringArray& locals) const;

    // Non-zero for a topic path into a merged compiled help file ("merge/<title>/...").
    int IsMergedTopic(const CString& local) const;
    // The same against `mergedFolders` from MergedFolderNames, for asking of many topics at once.
    int IsMergedTopic(const CString& local, const std::unordered_set<std::u16string>& mergedFolders) const;
    // The folders below merge/ of the merged compiled help files, in lower case.
    std::unordered_set<std::u16string> MergedFolderNames() const;

    // The files the project is made of, as full paths, those found: the
    // project file, its contents and index files, the compiled help files it merges.
    std::vector<CString> GetSourceFiles() const;

    CHHPFile* GetHHPFile();
    CTOC* GetTocObject();
    CIndex* GetIndexObject();
    CString GetProjectFile() const;
    // The project's folder, ending with '/'.
    CString GetProjectFolder() const;

    // The project takes a "MAP_FILE" node into its map data; removes and frees one.
    void HHP_AddIDMap(CXML* node);
    void HHP_DelAMapFileNode(CXML* node);
    void SetModified(int modified);
    int IsModified() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};
