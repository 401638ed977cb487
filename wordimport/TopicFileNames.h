#pragma once
// The names of the topic files that one import writes into its output folder.
// No two topics get the same file: a name already given (compared ignoring
// case, as the help project's file systems may) gets a numbered suffix, and
// the document itself is never a target. A name longer than the folder's file
// system takes is shortened to fit, suffix and extension included.

#include "platform/core/CString.h"

#include <map>
#include <set>
#include <string>

class CTopicFileNames {
public:
    // `folder` without a trailing separator; `docFile` the document being split.
    CTopicFileNames(const CString& folder, const CString& docFile);

    // The folder a document's topics go to: its location followed by its file
    // title (C:\Docs\Guide.doc gives C:\Docs\Guide), without a trailing separator.
    static CString OutputFolderOf(const CString& docFile);
    // The list number as it goes into a file name: dots cut from both ends, one
    // ideographic comma from the end, and path separators replaced by '_'.
    static CString ListNumberForFileName(const CString& listNumber);

    // page<p>.htm
    CString PageFile(int page);
    // outline_<list number>.htm, or outline_c<start>.htm when the list number is empty after cutting.
    CString OutlineFile(const CString& listNumber, int start);
    // A heading without a number: its text in ASCII letters and digits, every
    // run of other characters as one '_', at most kHeadingStemLength long;
    // outline_c<start>.htm when nothing is left.
    CString HeadingFile(const CString& text, int start);
    static CString HeadingStem(const CString& text);
    static constexpr int kHeadingStemLength = 64;
    // <file title>.htm
    CString ContinuousFile(const CString& fileTitle);

private:
    // The folder joined with the first free name of `stem` + `extension`.
    CString Claim(const CString& stem, const WCHAR* extension);
    bool IsTaken(const CString& path) const;
    // stem + tail + extension, the stem cut until the name fits the file system.
    CString Fitted(CString stem, const CString& tail, const WCHAR* extension);
    std::size_t NameMax();

    CString m_strFolder;
    std::size_t m_nNameMax = 0;  // bytes of a file name in the folder; 0 until asked
    std::set<std::u16string> m_setTaken;
    std::map<std::u16string, int> m_mapNextSuffix;  // the first name tried (folded) -> its next suffix
};
