#pragma once
// The index of a help: of the open project (its .hhk file), or of a compiled help file.

#include "host/CSubject.h"
#include "host/CTOC.h"
#include "platform/core/CString.h"

#include <memory>

class CXML;

class CIndex : public CSubject {
public:
    using LocalAddress = CTOC::LocalAddress;

    CIndex();
    ~CIndex() override;

    // Reads an index file (.hhk); as CTOC::LoadFromFile.
    BOOL LoadFromFile(const CString& path, unsigned fallbackCodePage, const CString& localPrefix = CString());
    void Clear();
    BOOL IsLoaded() const;

    // Fills `index` (an "Index" node): a child "Topics" with one item per
    // index topic ("XPosition", "Name", "Local").
    void GetIndexData(CXML* index) const;
    // The same, each "Local" written as `address` gives it (as it is where it gives nothing).
    void GetIndexData(CXML* index, const LocalAddress& address) const;
    // With TRUE, the next GetIndexData of an unedited list gives its items to the
    // tree rather than copying them; asked for later, they are read from the
    // file again. For a build that edits nothing.
    void HandOverItems(BOOL handOver);

    // Adds the items of `topics` ("XPosition", "Name", "Local", as GetIndexData gives them) at the end.
    void InsertTopics(const CXML& topics);
    int GetItemCount() const;
    // Writes the index as a .hhk file, as CTOC::SaveToFile does.
    BOOL SaveToFile(const CString& path, CString* error = nullptr);
    BOOL IsModified() const;

    // As CTOC::GetTocDataFromCHMFile, for the index. Defined with the compiled help reader (app/chm).
    int GetIndexDataFromCHMFile(CString file, CXML* node, int mode);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};
