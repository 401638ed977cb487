// Merged compiled help files: collected from the contents and the index,
// extracted below the topic folder; and the topics list of a project build.

#include "webhelp/CWebHelpHelper.h"

#include "host/CXML.h"
#include "host/MergeFolder.h"
#include "platform/core/FileSystemPath.h"
#include "text/CPath.h"

void CWebHelpHelper::FeatchMergedFilesFromTocIndexData(CXML* pNode) {
    const CXML* merged = pNode ? pNode->GetChildByTagName(u"MergedFiles") : nullptr;
    if (!merged) return;
    for (int i = 0; i < merged->GetChildCount(); ++i) {
        const CXML* item = merged->GetChildAt(i);
        if (!item) continue;
        const CString file = item->GetAttr(u"FileName");
        void* existing = nullptr;
        if (!m_mapMergeCHMFiles.Lookup(file, existing)) m_mapMergeCHMFiles.SetAt(file, nullptr);
    }
}

// Collecting only adds names, so those of an earlier build stay until this is called.
void CWebHelpHelper::ClearMergeCHMFilesMap() { m_mapMergeCHMFiles.RemoveAll(); }

namespace {

// Compares the parent folders by their text alone, without touching the disk: help/./a.chm and
// help/x/../main.chm both give help.
bool LiesBeside(const CString& file, const CString& mainFile) {
    return lumora::ToStdPath(file.View()).lexically_normal().parent_path() ==
           lumora::ToStdPath(mainFile.View()).lexically_normal().parent_path();
}

}  // namespace

void CWebHelpHelper::KeepMergedFilesBeside(const CString& strCHMFile, const CString& strFolder) {
    // Names are collected first and removed afterwards, so the map does not change under the
    // running position.
    CStringArray elsewhere;
    POSITION pos = m_mapMergeCHMFiles.GetStartPosition();
    while (pos) {
        CString file;
        void* unused = nullptr;
        m_mapMergeCHMFiles.GetNextAssoc(pos, file, unused);
        if (!file.IsEmpty() && !LiesBeside(file, strCHMFile)) elsewhere.Add(file);
    }
    for (const CString& file : elsewhere) {
        m_mapMergeCHMFiles.RemoveKey(file);
        NoteBuildWarning(u"the merged compiled help file " + file + u" is not found beside " + strCHMFile);
        NoteUnwrittenFile(CPath::AddBackSlash(strFolder, 1) + u"merge/" + lumora::MergeFolderName(file));
    }
}

void CWebHelpHelper::DecompileMergeCHMFiles(CString strFolder) {
    POSITION pos = m_mapMergeCHMFiles.GetStartPosition();
    while (pos) {
        CString file;
        void* unused = nullptr;
        m_mapMergeCHMFiles.GetNextAssoc(pos, file, unused);
        if (file.IsEmpty()) continue;
        const CString target = CPath::AddBackSlash(strFolder, 1) + u"merge/" + lumora::MergeFolderName(file);
        // A reader of its own leaves m_CHMFileRW and the file it may hold open undisturbed.
        CCHMFileRW reader;
        // Its contents and index entries lead nowhere: the build fails, naming it.
        if (!reader.OpenCHMFile(file)) {
            const CString why = reader.GetLastErrorText();
            NoteBuildWarning(u"the merged compiled help file " + file + u" cannot be opened" + (why.IsEmpty() ? CString() : u": " + why));
            NoteUnwrittenFile(target);
            continue;
        }
        // Created only after the file has opened, so a failed one leaves no empty folder.
        CPath::CreateDir(target);
        reader.CHM2Web_Decompile(target);
        reader.CloseCHMFile();
    }
}

// The destination gets clones, so the source keeps its own children. With bDeleteSource 1 the
// caller must not use pSource again.
void CWebHelpHelper::AddTopicsListToTopicsList(CXML* pSource, CXML* pDestination, int bDeleteSource) {
    if (!pSource || !pDestination) return;
    for (int i = 0; i < pSource->GetChildCount(); ++i)
        if (const CXML* child = pSource->GetChildAt(i)) pDestination->AddChild(child->Clone());
    if (bDeleteSource != 1) return;
    // A node inside a tree is removed through its parent; a root must have come from new.
    if (CXML* parent = pSource->GetParent()) parent->DeleteChild(pSource);
    else delete pSource;
}

void CWebHelpHelper::ExtractOpenCHMFileTo(const CString& strFolder) {
    const bool done = !m_strExtractedCHMFolder.IsEmpty() && m_strExtractedCHMFolder == strFolder;
    // Cleared before the decision, so an extraction done by the search stage counts once and a
    // second call extracts again.
    m_strExtractedCHMFolder.Empty();
    if (!done) m_CHMFileRW.CHM2Web_Decompile(strFolder);
}
