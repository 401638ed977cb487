#pragma once
// The connection with Word for one import: starting Word, opening the document,
// reading its page and paragraph counts, the heading analysis, the three ways
// of cutting it into HTML topic files with their file list, closing and quitting.
// Every call runs on the thread that created Word (the import's worker).

#include "platform/core/CString.h"
#include "wordimport/OutlineInfo.h"
#include "wordimport/WordAutomation.h"

class CTopicFileNames;
class CVelWordHelper;
class CXML;

class CWordDocInfo {
public:
    // `helper` receives the progress texts; null shows none.
    explicit CWordDocInfo(CVelWordHelper* helper);
    virtual ~CWordDocInfo();
    CWordDocInfo(const CWordDocInfo&) = delete;
    CWordDocInfo& operator=(const CWordDocInfo&) = delete;

    // Starts Word, invisible; 1 when it runs. When it cannot be started, the text
    // `failureFormat` formatted with the system's description of the failure goes
    // to the import (see ShowError) and 0 is returned.
    int CreateWordApplication(const WCHAR* failureFormat = kCreateFailedText);
    // Opens the document and reads its page and paragraph counts; 1 when it is open.
    // When Word cannot open it (damaged, locked, encrypted), Word's reason goes to
    // the import (see ShowError) and 0 is returned.
    int OpenDocument(const CString& strDocFile);
    // Each does nothing when there is nothing to close or quit, and never throws.
    void CloseDocument();
    void QuitWordApplication();

    // The three splits fill the file-list node `pFileList` (null: files only) and
    // write into `strFolder` (no trailing separator). Word's failures throw CWordCallError.
    void SplitByOutline(CXML* pFileList, const CString& strFolder, int nOutlineLevel);
    void SplitByPage(CXML* pFileList, const CString& strFolder);
    void SaveContinuous(CXML* pFileList, const CString& strFolder);

    // The parent of the nearest node at or above `pNode` whose "OutlineLevel" is
    // nLevel; null when there is none.
    static CXML* FindParentOfLevel(CXML* pNode, int nLevel);
    void ClearHeadings() { m_arrHeadings.clear(); }

    // Headings by Paragraphs.Item, for the standalone outline split: every
    // non-empty paragraph at a level of at most nOutlineLevel, numbered or not.
    void CollectHeadingsByItem(int nOutlineLevel, COutlineInfoArray& headings);
    // Gives every heading its file (strHtmlFile): numbered ones by their list
    // numbers, then the others by their text.
    static void NameOutlineFiles(COutlineInfoArray& headings, CTopicFileNames& names);
    // Cuts out the heading's topic, removes its number and saves it as heading.strHtmlFile.
    void SaveOutlinePiece(const OutlineInfo& heading);

    static constexpr const WCHAR* kCreateFailedText = u"Coud not create the application object:\r\n%s";

private:
    // The headings of the outline mode into m_arrHeadings; how many were found.
    int AnalyzeHeadings(int nOutlineLevel);
    // The piece [start, end) of the source document pasted into the Content of a
    // new document, which the caller saves and closes.
    CWordDocument CutPiece(LONG start, LONG end);
    void SavePiece(const CWordDocument& piece, const CString& file);
    void ShowPromptText(const CString& text) const;
    // A failure into the import's report (shown when the import shows them);
    // a message box without an import.
    void ShowError(const CString& text, UINT type) const;
    CString DocFileTitle() const;
    // The item that stands for the document in the file list; null without a list.
    CXML* AddDocumentItem(CXML* pFileList) const;

    COutlineInfoArray m_arrHeadings;
    CVelWordHelper* m_pWordHelper;
    CWordApplication m_dispApplication;
    CWordDocuments m_dispDocuments;
    CWordDocument m_dispDocument;
    int m_nPageCount = 0;
    int m_nParagraphCount = 0;
    CString m_strDocFile;
};
