#include "wordimport/TopicFileNames.h"

#include "text/CPath.h"

namespace {

constexpr WCHAR kIdeographicComma = 0x3001;

std::u16string Folded(const CString& path) {
    CString folded(path);
    folded.Replace(u'\\', u'/');
    folded.MakeLower();
    return folded.Str();
}

}  // namespace

CTopicFileNames::CTopicFileNames(const CString& folder, const CString& docFile) : m_strFolder(folder) {
    CString document(docFile);
    if (!document.IsEmpty()) m_setTaken.insert(Folded(document));
}

CString CTopicFileNames::OutputFolderOf(const CString& docFile) {
    const CPath path(docFile);
    return CPath::RemoveBackSlash(path.GetLocation() + path.GetFileTitle());
}

CString CTopicFileNames::ListNumberForFileName(const CString& listNumber) {
    CString cut(listNumber);
    cut.Trim(u'.');
    if (!cut.IsEmpty() && cut[cut.GetLength() - 1] == kIdeographicComma) cut.Truncate(cut.GetLength() - 1);
    // A list number names a file, never a folder.
    cut.Replace(u'/', u'_');
    cut.Replace(u'\\', u'_');
    return cut;
}

CString CTopicFileNames::PageFile(int page) {
    CString stem;
    stem.Format(u"page%d", page);
    return Claim(stem, u".htm");
}

CString CTopicFileNames::OutlineFile(const CString& listNumber, int start) {
    const CString number = ListNumberForFileName(listNumber);
    CString stem;
    if (!number.IsEmpty()) stem.Format(u"outline_%s", number);
    else stem.Format(u"outline_c%d", start);
    return Claim(stem, u".htm");
}

CString CTopicFileNames::ContinuousFile(const CString& fileTitle) { return Claim(fileTitle, u".htm"); }

bool CTopicFileNames::IsTaken(const CString& path) const { return m_setTaken.contains(Folded(path)); }

CString CTopicFileNames::Claim(const CString& stem, const WCHAR* extension) {
    const CString folder = CPath::AddBackSlash(m_strFolder);
    CString path = folder + stem + extension;
    for (int n = 2; IsTaken(path); ++n) {
        CString numbered;
        numbered.Format(u"%s_%d%s", stem, n, extension);
        path = folder + numbered;
    }
    m_setTaken.insert(Folded(path));
    return path;
}
