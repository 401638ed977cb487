#pragma once
// The contents of a help: of the open project (its .hhc file), or of a
// compiled help file. A subject that observers of the project attach to.

#include "host/CSubject.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CXML;

class CTOC : public CSubject {
public:
    // Called on several threads at once; see lumora::sitemap::LocalAddress.
    using LocalAddress = std::function<std::optional<std::u16string>(std::u16string_view local)>;

    CTOC();
    ~CTOC() override;

    // Reads a contents file (.hhc); fallbackCodePage serves when the file
    // names no encoding, localPrefix goes in front of every relative "Local"
    // (the file's folder relative to the project, "" or ending with '/').
    // TRUE when it was read; an empty contents otherwise.
    BOOL LoadFromFile(const CString& path, unsigned fallbackCodePage, const CString& localPrefix = CString());
    void Clear();
    BOOL IsLoaded() const;

    // Fills `toc` (a "TOC" node): a child "Topics" with one item per contents
    // entry in tree order ("XPosition", "ImageNumber", "Name", "Local"), and a
    // child "MergedFiles" whose children carry "FileName" when the contents
    // merge compiled help files.
    void GetTocData(CXML* toc) const;
    // The same, each "Local" written as `address` gives it (as it is where it gives nothing).
    void GetTocData(CXML* toc, const LocalAddress& address) const;
    // With TRUE, the next GetTocData of an unedited list gives its items to the
    // tree rather than copying them; asked for later, they are read from the
    // file again. For a build that edits nothing.
    void HandOverItems(BOOL handOver);
    // The compiled help files that the contents merge, as written.
    void GetMergedFiles(CStringArray& files) const;

    // Adds the items of `topics` (children with "XPosition", "ImageNumber",
    // "Name", "Local" as GetTocData gives them, levels from 0) below item
    // nParent after its last descendant, or at the end of the top level when
    // nParent is -1 or no item. A page that gets children becomes a book.
    void InsertTopics(const CXML& topics, int nParent = -1);
    int GetItemCount() const;
    // Writes the contents as a .hhc file; "Local" paths are written relative
    // to the folder the contents were read from (see LoadFromFile). TRUE when written.
    BOOL SaveToFile(const CString& path, CString* error = nullptr);
    BOOL IsModified() const;

    // Fills `node` as GetTocData does, from a compiled help file; with mode 1
    // the "Local" paths are relative to the folder the file is extracted into.
    // The node's "DefaultTopic" is the file's default topic as a "Local",
    // when the file stores that page.
    // Defined with the compiled help reader (app/chm). The result is ignored.
    int GetTocDataFromCHMFile(CString file, CXML* node, int mode);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};
