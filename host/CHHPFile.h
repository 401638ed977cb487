#pragma once
// A help project file (.hhp) of HTML Help Workshop: its options, files,
// context-ID maps and aliases, merged files and windows. Comments and
// sections it does not know are kept, so that saving an unchanged project
// gives back its bytes and a map change touches only [MAP] and [ALIAS].
//
// Notifies its observers with a tagSubjectHint: HINT_MAPDATA_READ (37) when
// the map data has been read, HINT_MAPDATA_CLEARED (38) when it is cleared.

#include "host/CSubject.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"

#include <memory>

class CXML;

class CHHPFile : public CSubject {
public:
    CHHPFile();
    ~CHHPFile() override;

    // Reads the project file and its map headers. 0 on success, 259 when the
    // file cannot be read; `error` then says why.
    int Open(const CString& path, CString* error = nullptr);
    // A new project that is to be saved at `path` (nothing is written yet):
    // an empty [OPTIONS] section, written in UTF-8. 0 on success.
    int Create(const CString& path);
    // Empties the project (notifying 38 when it had map data).
    void Close();
    // Writes the project back to its file: unchanged sections byte for byte,
    // [MAP] and [ALIAS] from the map data when it has changed. 0 on success, 259 on failure.
    int Save(CString* error = nullptr);

    CString GetFilePath() const;
    // The folder of the project file, ending with '/'.
    CString GetFolder() const;
    // An [OPTIONS] value by key, ignoring case ("Contents file", "Title", ...); empty when absent.
    CString GetOption(const CString& key) const;
    // The code page of the project's "Language" (the ANSI code page when it has none).
    unsigned GetCodePage() const;
    // The non-comment lines of [FILES] and [MERGE FILES], as written.
    const CStringArray& GetFiles() const;
    const CStringArray& GetMergeFiles() const;
    // The window definitions of [WINDOWS] ("name=\"Title\",\"toc.hhc\",...").
    const CStringArray& GetWindows() const;

    // Sets an [OPTIONS] value ("Title", "Default topic", ...), replacing the one of that key.
    void SetOption(const CString& key, const CString& value);
    // Adds the files to [FILES] that it does not list yet (compared ignoring
    // case and separators), in order; how many were added.
    int AddFiles(const CStringArray& files);

    // The map data node: one "MAP_FILE" child per map file (value: the
    // header's full path; children: one per identifier, tag = its name,
    // "ID" = its number in decimal, "FILE" = its topic from [ALIAS]). The
    // inline #define lines of [MAP] form a "MAP_FILE" whose value is the
    // project file's own path.
    CXML* GetMapData() const;
    BOOL IsMapDataModified() const;
    void SetMapDataModified(BOOL modified);

    // Non-zero when the project has a map file with that path.
    int MapFileExistInProject(CString path);
    // Fills `node` with one child per "#define NAME number" of the header
    // (decimal or hexadecimal, with u/l suffixes and parentheses; other lines
    // are ignored), "FILE" from [ALIAS]. 0 on success, 259 when it cannot be read.
    int ReadMapFileToXML(CString path, CXML* node);
    // Reads that map file again into the map data (keeping topics already
    // assigned to identifiers that remain), adding it when the project has
    // none of that path; then notifies 37.
    void UpdateMapFileData(CString path);
    // Takes a "MAP_FILE" node into the map data; removes and frees one.
    void AddMapFileNode(CXML* node);
    void DeleteMapFileNode(CXML* node);

private:
    void WriteMapSections();

    struct Data;
    std::unique_ptr<Data> m_data;
};
