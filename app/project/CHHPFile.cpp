/*
 * Opens a help project into a document of sections and derives from it the file, merge and window
 * lists, the aliases and a CXML tree of map identifiers that callers edit in place. Aliases are
 * gathered before the tree, because each identifier takes its topic from them as it is read.
 * Changes to options and files go into the document at once, while those to the tree are turned
 * back into [MAP] and [ALIAS] lines only by a save that finds the modified flag set. Observers get
 * a hint before a tree is dropped or reread, and another once it has been filled from the project.
 */
#include "host/CHHPFile.h"

#include "app/html/PageEncoding.h"
#include "app/project/HhpDocument.h"
#include "app/project/MapHeader.h"
#include "app/project/TextView.h"
#include "app/project/TopicPaths.h"
#include "host/CXML.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;
using namespace lumora::project;

namespace {

// Failed saves and map file reads return this too; 0 stands for success.
constexpr int kOpenFailed = 259;
constexpr const WCHAR* kMapFileTag = u"MAP_FILE";

// Paths are held with '/' in memory and turned only when written into the project.
std::u16string WithBackslashes(std::u16string text) {
    for (char16_t& c : text)
        if (c == u'/') c = u'\\';
    return text;
}

CString ErrorText(const lumora::Error& error) { return lumora::FromFileSystemPath(error.message); }

lumora::Expected<std::string> ReadProjectFile(const CString& path) { return lumora::ReadWholeFile(lumora::ToStdPath(path.View())); }

}  // namespace

struct CHHPFile::Data {
    // Empty while no project is open, which is what Save and GetFolder test.
    CString path;    // full, '/'-separated
    fs::path folder;
    HhpDocument document;
    CStringArray files;
    CStringArray mergeFiles;
    CStringArray windows;
    std::vector<MapAlias> inlineAliases;    // the NAME=topic lines of [ALIAS]
    std::vector<MapAlias> includedAliases;  // those of the alias files [ALIAS] includes
    std::vector<std::u16string> aliasIncludes;  // the #include lines of [ALIAS], as written
    std::unordered_map<std::u16string, std::u16string> includeSpelling;  // map file path -> its #include text
    std::unordered_map<std::u16string, std::u16string> aliasTopics;      // upper-case name -> topic
    // Null until Open or Create succeeds, so the methods that edit the map check it first.
    std::unique_ptr<CXML> mapData;
    // Concerns the map tree only; options and added files do not set it.
    bool modified = false;

    // A path of the project, as written in it, made full and '/'-separated.
    CString FullPath(std::u16string_view written) const {
        // A file found on disk gives the path as it was found. Otherwise the path is built from
        // the text alone, so that a missing file still has a full path to compare by: with the
        // folder /p, "inc\..\ids.h" becomes /p/ids.h.
        if (std::optional<fs::path> found = FindProjectFile(folder, written)) return CString(lumora::FromStdPath(found->lexically_normal()).Str());
        std::u16string path(written);
        for (char16_t& c : path)
            if (c == u'\\') c = u'/';
        const fs::path full = lumora::ToStdPath(path);
        return CString(lumora::FromStdPath((full.is_relative() ? folder / full : full).lexically_normal()).Str());
    }

    // Ignores the case of the name, as the keys are upper-cased on both sides; an unknown name
    // gives an empty topic.
    std::u16string AliasTopic(const std::u16string& name) const {
        const auto it = aliasTopics.find(UpperCased(name));
        return it == aliasTopics.end() ? std::u16string() : it->second;
    }
};

CHHPFile::CHHPFile() : m_data(std::make_unique<Data>()) {}
CHHPFile::~CHHPFile() = default;

int CHHPFile::Open(const CString& path, CString* error) {
    // The old project goes first, so a failed open leaves none open rather than the previous one.
    Close();
    const lumora::Expected<std::string> read = ReadProjectFile(path);
    if (!read) {
        if (error) *error = ErrorText(read.GetError());
        return kOpenFailed;
    }
    const std::string& bytes = *read;
    // HTML Help Workshop writes project files in ANSI; a UTF-16 one would read as an empty project.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        if (error) error->Format(u"cannot read %s: a UTF-16 project file; save it as ANSI or UTF-8", path.GetString());
        return kOpenFailed;
    }
    // Text that holds NUL bytes, or no section at all, is no project: opened, it would be an empty one.
    HhpDocument document(bytes);
    const bool binary = bytes.find('\0') != std::string::npos;
    // An empty or all-blank file passes and opens as an empty project; text without any section
    // does not.
    if (binary || (!document.HasNamedSection() && bytes.find_first_not_of(" \t\r\n") != std::string::npos)) {
        if (error)
            error->Format(u"cannot read %s: not a help project file (%s)", path.GetString(),
                          binary ? u"it holds binary data" : u"it has no [OPTIONS], [FILES] or other section");
        return kOpenFailed;
    }
    Data& d = *m_data;
    const fs::path fullPath = fs::absolute(lumora::ToStdPath(path.View())).lexically_normal();
    d.path = CString(lumora::FromStdPath(fullPath).Str());
    d.folder = fullPath.parent_path();
    // Nothing is stored before this point, so the early returns above leave the object as Close
    // left it.
    d.document = std::move(document);
    for (const std::u16string& file : d.document.Entries(u"FILES")) d.files.Add(CString(file));
    for (const std::u16string& file : d.document.Entries(u"MERGE FILES")) d.mergeFiles.Add(CString(file));
    for (const std::u16string& window : d.document.Entries(u"WINDOWS")) d.windows.Add(CString(window));

    // Must run before the [MAP] loop: ReadMapFileToXML looks up each identifier's topic in
    // aliasTopics.
    for (const std::u16string& entry : d.document.Entries(u"ALIAS")) {
        if (std::optional<std::u16string> include = ParseIncludeLine(entry)) {
            // Kept before the file is read, so that a save writes the line back even when the
            // alias file cannot be read.
            d.aliasIncludes.push_back(entry);
            const lumora::Expected<std::string> aliasBytes = ReadProjectFile(d.FullPath(*include));
            if (!aliasBytes) continue;
            const std::u16string text = lumora::html::DecodePage(*aliasBytes, d.document.CodePage()).text;
            std::size_t pos = 0;
            // For "A=1\r\nB=2" the lines start at 0, 4 and 5, the middle one being the empty piece
            // between \r and \n. After the last line pos is size + 1, which ends the loop; pos
            // equal to the size is still valid for substr.
            while (pos <= text.size()) {
                std::size_t end = text.find_first_of(u"\r\n", pos);
                if (end == std::u16string::npos) end = text.size();
                if (auto alias = ParseAliasLine(std::u16string_view(text).substr(pos, end - pos)))
                    d.includedAliases.push_back(std::move(*alias));
                pos = end + 1;
            }
        } else if (std::optional<MapAlias> alias = ParseAliasLine(entry)) {
            d.inlineAliases.push_back(std::move(*alias));
        }
    }
    // The project's own lines take precedence over alias files; the first line of a name wins.
    for (const auto* list : {&d.inlineAliases, &d.includedAliases})
        for (const MapAlias& alias : *list) d.aliasTopics.emplace(UpperCased(alias.name), alias.topic);

    d.mapData = std::make_unique<CXML>();
    d.mapData->SetTagName(u"MAP_DATA");
    // All #define lines of the project share one node, placed where the first of them stands.
    // ReadMapFileToXML collects them in one go, so a second node would hold every one of them
    // again.
    bool inlineAdded = false;
    for (const std::u16string& entry : d.document.Entries(u"MAP")) {
        CString mapPath;
        if (std::optional<std::u16string> include = ParseIncludeLine(entry)) {
            mapPath = d.FullPath(*include);
            // The first spelling is kept when two lines lead to the same file.
            d.includeSpelling.emplace(mapPath.Str(), entry);
        } else if (ParseDefineLine(entry) && !inlineAdded) {
            mapPath = d.path;
            inlineAdded = true;
        } else {
            continue;
        }
        // The node stays, without children, when the map file cannot be read, so its #include is
        // not lost on saving.
        CXML* node = d.mapData->AddChild(kMapFileTag, mapPath);
        ReadMapFileToXML(mapPath, node);
    }
    tagSubjectHint hint{HINT_MAPDATA_READ, d.mapData.get()};
    Notify(&hint);
    return 0;
}

// Sets up the state in memory only; the file appears on disk with the first Save.
int CHHPFile::Create(const CString& path) {
    Close();
    Data& d = *m_data;
    const fs::path fullPath = fs::absolute(lumora::ToStdPath(path.View())).lexically_normal();
    d.path = CString(lumora::FromStdPath(fullPath).Str());
    d.folder = fullPath.parent_path();
    d.document = HhpDocument::NewProject();
    d.mapData = std::make_unique<CXML>();
    d.mapData->SetTagName(u"MAP_DATA");
    return 0;
}

void CHHPFile::Close() {
    // Observers are told while the tree still exists, since the assignment below destroys its
    // nodes.
    const bool hadMapData = m_data->mapData != nullptr;
    if (hadMapData) {
        tagSubjectHint hint{HINT_MAPDATA_CLEARED, nullptr};
        Notify(&hint);
    }
    *m_data = Data{};
}

// [MAP]: an #include per map file (as it was written when it was read), the
// project's own defines in place of its MAP_FILE. [ALIAS]: its #include lines,
// NAME=topic for every identifier with a topic that no alias file gives it,
// then the aliases of names that no map defined.
void CHHPFile::WriteMapSections() {
    // Save calls this only when there is a tree, so mapData is not null here.
    Data& d = *m_data;
    std::vector<std::u16string> mapEntries;
    std::vector<std::u16string> aliasEntries(d.aliasIncludes);
    std::unordered_set<std::u16string> mapNames;
    for (int i = 0; i < d.mapData->GetChildCount(); ++i) {
        const CXML* mapFile = d.mapData->GetChildAt(i);
        const CString mapPath = mapFile->GetValueString();
        // The node with the project's own path stands for its inline defines; an #include for it
        // would make the project include itself.
        const bool isInline = mapPath == d.path;
        if (!isInline) {
            const auto spelling = d.includeSpelling.find(mapPath.Str());
            // A file without a remembered spelling is written relative to the project's folder,
            // /p/inc/ids.h in /p as "#include inc\ids.h", or in full when no relative path can be
            // given.
            const std::optional<std::u16string> relative = RelativeToFolder(d.folder, lumora::ToStdPath(mapPath.View()));
            if (spelling != d.includeSpelling.end()) mapEntries.push_back(spelling->second);
            else mapEntries.push_back(u"#include " + (relative ? WithBackslashes(*relative) : mapPath.Str()));
        }
        for (int k = 0; k < mapFile->GetChildCount(); ++k) {
            const CXML* id = mapFile->GetChildAt(k);
            const std::u16string name = id->GetTagName();
            // Recorded even when the topic is empty. If the user clears the topic of IDH_A, the
            // loop over inlineAliases below then finds the name here and does not bring the old
            // alias back.
            mapNames.insert(UpperCased(name));
            if (isInline) mapEntries.push_back(u"#define " + name + u" " + id->GetAttr(u"ID").Str());
            std::u16string topic = id->GetAttr(u"FILE").Str();
            if (topic.empty()) continue;
            if (lumora::ToStdPath(topic).is_absolute())
                if (std::optional<std::u16string> relative = RelativeToFolder(d.folder, lumora::ToStdPath(topic)))
                    topic = WithBackslashes(*relative);
            // A topic that differs from the alias file's is written as the project's own line,
            // which wins over the file at the next Open.
            const bool inAliasFile = std::any_of(d.includedAliases.begin(), d.includedAliases.end(), [&](const MapAlias& a) {
                return lumora::CompareNoCase(a.name, name) == 0 && a.topic == topic;
            });
            if (!inAliasFile) aliasEntries.push_back(name + u"=" + topic);
        }
    }
    for (const MapAlias& alias : d.inlineAliases)
        if (!mapNames.count(UpperCased(alias.name))) aliasEntries.push_back(alias.name + u"=" + alias.topic);
    // An absent section is not created just to stay empty, but an existing one is emptied when its
    // last entry goes.
    if (d.document.HasSection(u"MAP") || !mapEntries.empty()) d.document.ReplaceEntries(u"MAP", mapEntries);
    if (d.document.HasSection(u"ALIAS") || !aliasEntries.empty()) d.document.ReplaceEntries(u"ALIAS", aliasEntries);
}

int CHHPFile::Save(CString* error) {
    Data& d = *m_data;
    if (d.path.IsEmpty()) {
        if (error) *error = u"no project is open";
        return kOpenFailed;
    }
    // Without map changes both sections keep the text they were read with.
    if (d.modified && d.mapData) WriteMapSections();
    // Written beside the file and renamed over it, so that a failed write loses nothing.
    const lumora::Expected<void> written = lumora::WriteFileAtomically(lumora::ToStdPath(d.path.View()), d.document.Bytes());
    if (!written) {
        if (error) *error = ErrorText(written.GetError());
        return kOpenFailed;
    }
    // Reached only after a successful write, so a failed save leaves the flag set and the next one
    // builds the sections again.
    d.modified = false;
    return 0;
}

CString CHHPFile::GetFilePath() const { return m_data->path; }

CString CHHPFile::GetFolder() const {
    if (m_data->path.IsEmpty()) return CString();
    // Ends in exactly one '/', also for a root folder, whose path already has it.
    std::u16string folder = lumora::FromStdPath(m_data->folder).Str();
    if (folder.empty() || folder.back() != u'/') folder += u'/';
    return CString(std::move(folder));
}

CString CHHPFile::GetOption(const CString& key) const { return CString(m_data->document.Option(key.View())); }

unsigned CHHPFile::GetCodePage() const { return m_data->document.CodePage(); }

const CStringArray& CHHPFile::GetFiles() const { return m_data->files; }
const CStringArray& CHHPFile::GetMergeFiles() const { return m_data->mergeFiles; }
const CStringArray& CHHPFile::GetWindows() const { return m_data->windows; }

void CHHPFile::SetOption(const CString& key, const CString& value) { m_data->document.SetOption(key.View(), value.View()); }

// Returns how many files were new. Case and slash direction do not count: "html\A.htm" is skipped
// when "html/a.htm" is listed.
int CHHPFile::AddFiles(const CStringArray& files) {
    Data& d = *m_data;
    const auto folded = [](const CString& file) {
        CString key(file);
        key.Replace(u'\\', u'/');
        return key.MakeLower().Str();
    };
    std::unordered_set<std::u16string> listed;
    for (const CString& file : d.files) listed.insert(folded(file));
    int added = 0;
    for (const CString& file : files) {
        // Inserting while testing also catches duplicates within the argument itself.
        if (file.IsEmpty() || !listed.insert(folded(file)).second) continue;
        d.files.Add(file);
        ++added;
    }
    if (added == 0) return 0;
    std::vector<std::u16string> entries;
    for (const CString& file : d.files) entries.push_back(file.Str());
    // The section is replaced as a whole, so the list must hold the old entries as well as the
    // new.
    d.document.ReplaceEntries(u"FILES", entries);
    return added;
}

// The tree stays owned by this object and is destroyed by the next Open, Create or Close; do not
// keep the pointer past them.
CXML* CHHPFile::GetMapData() const { return m_data->mapData.get(); }
BOOL CHHPFile::IsMapDataModified() const { return m_data->modified ? TRUE : FALSE; }
void CHHPFile::SetMapDataModified(BOOL modified) { m_data->modified = modified != FALSE; }

int CHHPFile::MapFileExistInProject(CString path) {
    if (!m_data->mapData) return FALSE;
    // Both sides go through FullPath, so a path as written in the project matches the full one in
    // the node.
    const CString full = m_data->FullPath(path.View());
    for (int i = 0; i < m_data->mapData->GetChildCount(); ++i)
        if (m_data->FullPath(m_data->mapData->GetChildAt(i)->GetValueString()) == full) return TRUE;
    return FALSE;
}

// Appends to the node without clearing it, so a caller that rereads must delete the children
// first. On failure the node is left as it was.
int CHHPFile::ReadMapFileToXML(CString path, CXML* node) {
    if (!node) return kOpenFailed;
    Data& d = *m_data;
    const CString full = d.FullPath(path.View());
    std::vector<MapDefine> defines;
    // The project's own defines come from the document in memory, not from the disk.
    if (full == d.path) {
        for (const std::u16string& entry : d.document.Entries(u"MAP"))
            if (std::optional<MapDefine> define = ParseDefineLine(entry)) defines.push_back(std::move(*define));
    } else {
        const lumora::Expected<std::string> bytes = ReadProjectFile(full);
        if (!bytes) return kOpenFailed;
        defines = ParseMapHeader(lumora::html::DecodePage(*bytes, d.document.CodePage()).text);
    }
    for (const MapDefine& define : defines) {
        CXML* id = node->AddChild(CString(define.name), CString());
        id->SetAttr(u"ID", CString(lumora::FromUtf8(std::to_string(define.value))));
        // Empty when no alias names the identifier.
        id->SetAttr(u"FILE", d.AliasTopic(define.name).c_str());
    }
    return 0;
}

void CHHPFile::UpdateMapFileData(CString path) {
    Data& d = *m_data;
    if (!d.mapData) return;
    // Sent before any node is deleted, for observers that still point into the tree.
    tagSubjectHint cleared{HINT_MAPDATA_CLEARED, nullptr};
    Notify(&cleared);
    const CString full = d.FullPath(path.View());
    bool found = false;
    for (int i = 0; i < d.mapData->GetChildCount(); ++i) {
        CXML* mapFile = d.mapData->GetChildAt(i);
        if (d.FullPath(mapFile->GetValueString()) != full) continue;
        found = true;
        // Topics assigned since the last save exist only in the nodes, so they are set aside
        // before the children go. If IDH_A had a.htm and the file now gives it another number, it
        // takes the new number and keeps a.htm; a name new to the file keeps the topic its alias
        // gave it.
        std::unordered_map<std::u16string, CString> assigned;
        for (int k = 0; k < mapFile->GetChildCount(); ++k) {
            const CXML* id = mapFile->GetChildAt(k);
            assigned.emplace(id->GetTagName(), id->GetAttr(u"FILE"));
        }
        mapFile->DeleteAllChildren();
        ReadMapFileToXML(full, mapFile);
        for (int k = 0; k < mapFile->GetChildCount(); ++k) {
            CXML* id = mapFile->GetChildAt(k);
            const auto before = assigned.find(id->GetTagName());
            if (before != assigned.end()) id->SetAttr(u"FILE", before->second);
        }
    }
    // A file that is not in the map yet is added to it.
    if (!found) ReadMapFileToXML(full, d.mapData->AddChild(kMapFileTag, full));
    d.modified = true;
    tagSubjectHint read{HINT_MAPDATA_READ, d.mapData.get()};
    Notify(&read);
}

void CHHPFile::AddMapFileNode(CXML* node) {
    if (!node || !m_data->mapData) return;
    m_data->mapData->AddChild(node);
    m_data->modified = true;
}

void CHHPFile::DeleteMapFileNode(CXML* node) {
    if (!node || !m_data->mapData) return;
    // A node that was not removed leaves the project unmodified.
    if (m_data->mapData->DeleteChild(node)) m_data->modified = true;
}
