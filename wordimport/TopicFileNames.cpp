/*
 * Builds topic file names in two stages: a stem is made from a list number, heading, page number
 * or file title, then Claim turns it into a full path that this object has not given out before.
 * Claim has Fitted shorten the name to the folder's limit, which NameMax asks for once and keeps.
 * The set of taken paths and the map of next suffixes live as long as the object, so one object
 * has to serve a whole import. Only those records decide whether a name is free; the disk is not
 * searched.
 */
#include "wordimport/TopicFileNames.h"

#include "platform/core/FileSystemPath.h"
#include "text/CPath.h"

#include <unistd.h>

#include <climits>

namespace {

constexpr WCHAR kIdeographicComma = 0x3001;

bool IsAsciiLetterOrDigit(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }

// Gives the key under which paths are compared: C:\Docs\Page1.htm and c:/docs/page1.HTM fold to
// one string. Names handed out keep their own case and separators.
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
    // The dots go first, so "1.2." becomes "1.2" and "3" with a closing comma becomes "3". A dot
    // standing before the comma stays.
    if (!cut.IsEmpty() && cut[cut.GetLength() - 1] == kIdeographicComma) cut.Truncate(cut.GetLength() - 1);
    // A list number names a file, never a folder.
    cut.Replace(u'/', u'_');
    cut.Replace(u'\\', u'_');
    cut.Replace(u'\0', u'_');
    return cut;
}

CString CTopicFileNames::HeadingStem(const CString& text) {
    std::u16string stem;
    for (const WCHAR c : text.View()) {
        if (stem.size() >= kHeadingStemLength) break;
        if (IsAsciiLetterOrDigit(c)) stem += c;
        else if (!stem.empty() && stem.back() != u'_') stem += u'_';
    }
    while (!stem.empty() && stem.back() == u'_') stem.pop_back();
    return CString(stem);
}

CString CTopicFileNames::HeadingFile(const CString& text, int start) {
    const CString stem = HeadingStem(text);
    if (stem.IsEmpty()) return OutlineFile(CString(), start);
    return Claim(stem, u".htm");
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

std::size_t CTopicFileNames::NameMax() {
    if (m_nNameMax == 0) {
        const long limit = pathconf(lumora::ToFileSystemPath(m_strFolder.View()).c_str(), _PC_NAME_MAX);
        // pathconf gives -1 when it fails or knows no limit; NAME_MAX then stands in, which also
        // keeps 0 free to mean "not asked yet".
        m_nNameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    }
    return m_nNameMax;
}

CString CTopicFileNames::Fitted(CString stem, const CString& tail, const WCHAR* extension) {
    const CString ending = tail + extension;
    const std::size_t limit = NameMax();
    for (;;) {
        const CString name = stem + ending;
        const std::size_t bytes = lumora::ToFileSystemPath(name.View()).size();
        // An empty stem ends the loop even when the ending alone is too long. For 260 bytes
        // against 255 the first cut is (5 + 2) / 3 = 2 units; ASCII text needs further rounds, and
        // each removes at least one unit.
        if (bytes <= limit || stem.IsEmpty()) return name;
        // A unit takes at most three bytes, so this never cuts far below the limit.
        const int excess = static_cast<int>((bytes - limit + 2) / 3);
        int keep = std::max(0, stem.GetLength() - std::max(1, excess));
        // Cutting between the halves of a surrogate pair would leave a lone high surrogate, so the
        // whole character goes.
        if (keep > 0 && IsHighSurrogate(stem[keep - 1])) --keep;
        stem.Truncate(keep);
    }
}

CString CTopicFileNames::Claim(const CString& stem, const WCHAR* extension) {
    const CString folder = CPath::AddBackSlash(m_strFolder);
    CString path = folder + Fitted(stem, CString(), extension);
    // The suffixes of a name go on from the last one given, so a thousand
    // headings of one text cost a thousand tries, not half a million.
    int& next = m_mapNextSuffix[Folded(path)];
    // A new map entry starts at 0 and is raised to 2: three topics with the stem "Setup" get
    // Setup.htm, Setup_2.htm and Setup_3.htm.
    if (next < 2) next = 2;
    while (IsTaken(path)) {
        CString tail;
        tail.Format(u"_%d", next++);
        path = folder + Fitted(stem, tail, extension);
    }
    m_setTaken.insert(Folded(path));
    return path;
}
