/*
 * Drives Word through its automation wrappers to cut one open document into HTML files, and
 * mirrors the result as FileItem nodes. Word is started first, then the document is opened, which
 * also fills the page count that the page split relies on. The outline split analyzes the
 * headings, names their files, then copies each range into a temporary document that is saved and
 * closed; without headings it falls back to the single-file save. Starting and opening report
 * failures and return 0, closing and quitting swallow them, and the splits let CWordCallError
 * reach the caller.
 */
#include "wordimport/CWordDocInfo.h"

#include "host/CXML.h"
#include "platform/core/Hooks.h"
#include "text/CPath.h"
#include "wordimport/CVelWordHelper.h"
#include "wordimport/TopicFileNames.h"

namespace {

// WdListType wdListOutlineNumbering.
constexpr LONG kOutlineNumbering = 4;
// Word gives body text outline level 10, so this limit keeps body text from becoming a heading
// even when a larger level is asked for.
constexpr int kDeepestOutlineLevel = 9;
// The system's descriptions are read into a buffer of this many characters.
constexpr int kDescriptionBuffer = 255;

// File-list kinds of the application.
constexpr int kItemDocument = 1;
constexpr int kItemTopic = 19;
// Replaces kItemTopic in the outline split as soon as a topic receives its first child.
constexpr int kItemTopicWithChildren = 20;

// The parent owns the new node; the returned pointer is only for filling in attributes.
CXML* AddFileItem(CXML* parent) {
    auto item = std::make_unique<CXML>();
    item->SetTagName(u"FileItem");
    return parent->AddChild(std::move(item));
}

// Walks up the parents from the node. The top node counts as within itself, and a null node gives
// false.
bool IsWithin(const CXML* node, const CXML* top) {
    for (; node; node = node->GetParent())
        if (node == top) return true;
    return false;
}

// A heading's or the document's name as an item's name.
CString NameOf(const CString& text) { return CString(lumora::ItemName(text.View())); }

// The end covers just the heading paragraph at first; the callers push it forward as they meet the
// paragraphs that follow. bOutlineNumbered keeps its default of true unless the caller changes it.
std::unique_ptr<OutlineInfo> MakeHeading(const CString& text, const CWordRange& range, LONG level, const CWordListFormat& list) {
    auto heading = std::make_unique<OutlineInfo>();
    heading->strText = text;
    heading->nStart = range.GetStart();
    heading->nEnd = range.GetEnd();
    heading->nOutlineLevel = level;
    heading->strListNumber = list.GetListString();
    return heading;
}

}  // namespace

CWordDocInfo::CWordDocInfo(CVelWordHelper* helper) : m_pWordHelper(helper) {}

// Calls neither CloseDocument nor QuitWordApplication, so the owner has to do both before the
// object goes.
CWordDocInfo::~CWordDocInfo() = default;

void CWordDocInfo::ShowPromptText(const CString& text) const {
    if (m_pWordHelper) m_pWordHelper->ShowPromptText(text);
}

void CWordDocInfo::ShowError(const CString& text, UINT type) const {
    if (m_pWordHelper) m_pWordHelper->ReportError(text, type);
    else AfxMessageBox(text, type);
}

CString CWordDocInfo::DocFileTitle() const { return CPath(m_strDocFile).GetFileTitle(); }

CXML* CWordDocInfo::AddDocumentItem(CXML* pFileList) const {
    if (!pFileList) return nullptr;
    CXML* document = AddFileItem(pFileList);
    document->SetAttr(u"Name", NameOf(DocFileTitle()));
    document->SetAttr(u"Type", kItemDocument);
    return document;
}

// ---- Word and the document ----

int CWordDocInfo::CreateWordApplication(const WCHAR* failureFormat) {
    HRESULT hr = m_dispApplication.CreateDispatch();
    CString description;
    if (SUCCEEDED(hr)) {
        // Word may start and still refuse these calls. The description is taken first, then Word
        // is quit, so that no invisible instance is left running.
        try {
            m_dispApplication.SetVisible(false);
            m_dispDocuments = m_dispApplication.GetDocuments();
            return 1;
        } catch (const CWordCallError& e) {
            description = e.GetDescription();
            QuitWordApplication();
        }
    } else {
        description = DescribeFailure(hr);
    }
    // Leaves at most 254 characters, as a buffer of 255 with its terminator would: a description
    // of 300 is cut to 254, one of 254 stays whole.
    if (description.GetLength() >= kDescriptionBuffer) description.Truncate(kDescriptionBuffer - 1);
    CString text;
    text.Format(failureFormat, description);
    ShowError(text, MB_OK);
    return 0;
}

int CWordDocInfo::OpenDocument(const CString& strDocFile) {
    m_strDocFile = strDocFile;
    try {
        m_dispDocument = m_dispDocuments.Open(strDocFile);
        // Turns an empty result into the same failure path as an error raised by Word.
        if (m_dispDocument.IsEmpty()) throw CWordCallError(E_FAIL, u"Word opened no document.");
        // The counts are read inside the try block, so a document that opens but cannot be counted
        // is closed again and reported as not opened.
        m_nPageCount = m_dispDocument.GetContent().ComputePageCount();
        m_nParagraphCount = m_dispDocument.GetParagraphs().GetCount();
        return 1;
    } catch (const CWordCallError& e) {
        CloseDocument();
        CString text;
        text.Format(u"Could not open the Word document %s:\r\n%s", strDocFile, e.GetDescription());
        ShowError(text, MB_OK | MB_ICONERROR);
        return 0;
    }
}

void CWordDocInfo::CloseDocument() {
    if (m_dispDocument.IsEmpty()) return;
    try {
        m_dispDocument.Close();
    } catch (const CWordCallError&) {
        // Quitting Word closes it all the same.
    }
    // Released even when Close failed, so that a second call finds nothing to close.
    m_dispDocument.ReleaseDispatch();
}

void CWordDocInfo::QuitWordApplication() {
    // The collection is let go before Word is asked to quit, and also when no application is held.
    // The open document is not released here; that is left to CloseDocument.
    m_dispDocuments.ReleaseDispatch();
    if (m_dispApplication.IsEmpty()) return;
    try {
        m_dispApplication.Quit();
    } catch (const CWordCallError&) {
        // Word is gone already.
    }
    m_dispApplication.ReleaseDispatch();
}

// ---- Heading analysis ----

int CWordDocInfo::AnalyzeHeadings(int nOutlineLevel) {
    // Headings are appended below, so results of an earlier analysis must go first. With a heading
    // at 0 to 10, body text at 10 to 50 and the next heading at 50, the first topic becomes 0 to
    // 50. Text before the first heading belongs to no topic.
    ClearHeadings();
    const CWordParagraphs paragraphs = m_dispDocument.GetParagraphs();
    m_nParagraphCount = paragraphs.GetCount();
    ShowPromptText(u"Reading paragraphs information of the word document...");
    const CString prefix(u"Analyzing paragraph information of the word document:");
    OutlineInfo* current = nullptr;
    if (m_nParagraphCount <= 0) return 0;
    CWordParagraph paragraph = paragraphs.GetFirst();
    // Stops at the count or at an empty paragraph from Next, whichever comes first.
    for (int i = 1; !paragraph.IsEmpty() && i <= m_nParagraphCount; ++i) {
        CString progress;
        progress.Format(u"%s %d", prefix, i);
        ShowPromptText(progress);
        const CWordRange range = paragraph.GetRange();
        const LONG level = paragraph.GetOutlineLevel();
        bool taken = false;
        // Every heading within the level starts a topic, numbered or not.
        if (level <= kDeepestOutlineLevel && level <= nOutlineLevel) {
            const CString text = NameOf(range.GetText());
            // A heading paragraph without usable text starts no topic; it is added to the current
            // one instead.
            if (!text.IsEmpty()) {
                const CWordListFormat list = range.GetListFormat();
                std::unique_ptr<OutlineInfo> heading = MakeHeading(text, range, level, list);
                heading->bOutlineNumbered = list.GetListType() == kOutlineNumbering;
                // Other lists, such as bullets, also have a list string, but it is no outline
                // number; these headings get their file name from their text.
                if (!heading->bOutlineNumbered) heading->strListNumber.Empty();
                // Stays valid while the array grows, because the vector moves the owning pointers
                // and not the headings themselves.
                current = heading.get();
                m_arrHeadings.push_back(std::move(heading));
                taken = true;
            }
        }
        // Every paragraph that does not start a topic belongs to the current one,
        // so no text after the first heading is left out of the pieces.
        if (!taken && current) current->nEnd = range.GetEnd();
        paragraph = paragraph.Next();
    }
    return static_cast<int>(m_arrHeadings.size());
}

void CWordDocInfo::CollectHeadingsByItem(int nOutlineLevel, COutlineInfoArray& headings) {
    const CWordParagraphs paragraphs = m_dispDocument.GetParagraphs();
    const LONG count = paragraphs.GetCount();
    OutlineInfo* current = nullptr;
    // Word's collections count from 1, so the last index is the count itself.
    for (LONG i = 1; i <= count; ++i) {
        const CWordParagraph paragraph = paragraphs.Item(i);
        const CWordRange range = paragraph.GetRange();
        const LONG level = paragraph.GetOutlineLevel();
        if (level <= kDeepestOutlineLevel && level <= nOutlineLevel) {
            const CString text = NameOf(range.GetText());
            if (text.IsEmpty()) continue;
            std::unique_ptr<OutlineInfo> heading = MakeHeading(text, range, level, range.GetListFormat());
            current = heading.get();
            headings.push_back(std::move(heading));
        } else if (current) {
            // Extends the topic to the end of this body paragraph; before the first heading there
            // is nothing to extend.
            current->nEnd = range.GetEnd();
        }
    }
}

// ---- Pieces ----

CWordDocument CWordDocInfo::CutPiece(LONG start, LONG end) {
    // The piece travels through the clipboard, so nothing may copy between this line and the
    // paste. What the clipboard held before is replaced.
    m_dispDocument.Range(start, end).Copy();
    CWordDocument piece = m_dispDocuments.Add();
    piece.GetContent().Paste();
    return piece;
}

void CWordDocInfo::SavePiece(const CWordDocument& piece, const CString& file) {
    piece.SaveAsHtml(file);
    // Closed at once, so that a long document does not leave one open Word document per topic.
    piece.Close();
}

void CWordDocInfo::NameOutlineFiles(COutlineInfoArray& headings, CTopicFileNames& names) {
    // Numbered headings first, so that they keep the names they have without the others.
    for (const bool numbered : {true, false}) {
        for (const std::unique_ptr<OutlineInfo>& heading : headings) {
            // Each pass handles one kind and skips the other; only the order of naming changes,
            // the array stays in document order.
            if (heading->bOutlineNumbered != numbered) continue;
            heading->strHtmlFile = numbered ? names.OutlineFile(heading->strListNumber, heading->nStart)
                                            : names.HeadingFile(heading->strText, heading->nStart);
        }
    }
}

void CWordDocInfo::SaveOutlinePiece(const OutlineInfo& heading) {
    // The heading must have its file name by now, see NameOutlineFiles. The number is removed from
    // the pasted copy, so the source document keeps its numbering.
    const CWordDocument piece = CutPiece(heading.nStart, heading.nEnd);
    // The heading is saved without its number.
    piece.GetParagraphs().GetFirst().GetRange().GetListFormat().RemoveNumbers();
    CString progress;
    progress.Format(u"Creating the html file:\r\n%s", heading.strHtmlFile);
    ShowPromptText(progress);
    SavePiece(piece, heading.strHtmlFile);
}

// ---- The three splits ----

CXML* CWordDocInfo::FindParentOfLevel(CXML* pNode, int nLevel) {
    while (pNode && pNode->GetAttrInt(u"OutlineLevel") != nLevel) pNode = pNode->GetParent();
    // Returning the match's parent lets the caller add the new topic as a sibling of the match. A
    // match without a parent gives null, just like no match.
    return pNode ? pNode->GetParent() : nullptr;
}

void CWordDocInfo::SplitByOutline(CXML* pFileList, const CString& strFolder, int nOutlineLevel) {
    if (AnalyzeHeadings(nOutlineLevel) == 0 || m_nParagraphCount < 1) {
        SaveContinuous(pFileList, strFolder);
        return;
    }
    CTopicFileNames names(strFolder, m_strDocFile);
    // Has to come before the loop, since SaveOutlinePiece writes to the name stored here.
    NameOutlineFiles(m_arrHeadings, names);
    CXML* document = AddDocumentItem(pFileList);
    // Level 0 lies above the heading levels, which start at 1, so the first heading is always
    // placed under the document item.
    if (document) document->SetAttr(u"OutlineLevel", 0);
    int previousLevel = 0;
    CXML* previous = document;
    for (const std::unique_ptr<OutlineInfo>& heading : m_arrHeadings) {
        SaveOutlinePiece(*heading);
        // Without a file list the pieces are still written; only the nodes are skipped.
        if (!document) continue;
        auto topic = std::make_unique<CXML>();
        topic->SetTagName(u"FileItem");
        topic->SetAttr(u"Type", kItemTopic);
        topic->SetAttr(u"Name", heading->strText);
        topic->SetAttr(u"Local", heading->strHtmlFile);
        topic->SetAttr(u"OutlineLevel", heading->nOutlineLevel);
        CXML* placed = nullptr;
        // A deeper heading goes under the previous one, an equal one beside it, and a shallower
        // one beside the nearest ancestor of its level. For levels 1, 2, 2, 1 the two middle
        // topics become children of the first, and the last lands under the document item again.
        if (heading->nOutlineLevel > previousLevel) {
            placed = previous->AddChild(std::move(topic));
            // The document item keeps its own type; only topics change theirs.
            if (previous != document) previous->SetAttr(u"Type", kItemTopicWithChildren);
        } else {
            CXML* parent = previous->GetParent();
            if (heading->nOutlineLevel != previousLevel) parent = FindParentOfLevel(parent, heading->nOutlineLevel);
            // A level found above the document item (in the caller's tree) places nothing there.
            if (!parent || !IsWithin(parent, document)) parent = document;
            placed = parent->AddChild(std::move(topic));
        }
        previousLevel = heading->nOutlineLevel;
        previous = placed;
    }
    if (pFileList) pFileList->SetAttr(u"PublicPath", strFolder);
}

void CWordDocInfo::SplitByPage(CXML* pFileList, const CString& strFolder) {
    // The selection fetched next belongs to the application, so the document must be selected
    // first for the page jumps to move within it.
    m_dispDocument.Select();
    const CWordSelection selection = m_dispApplication.GetSelection();
    const CWordRange whole = m_dispDocument.Range();
    // Read before the loop narrows this same range to single pages; afterwards it would give the
    // end of a page.
    const LONG documentEnd = whole.GetEnd();
    CTopicFileNames names(strFolder, m_strDocFile);
    CXML* document = AddDocumentItem(pFileList);
    LONG start = 0;
    for (int page = 1; page <= m_nPageCount; ++page) {
        LONG end = documentEnd;
        // Each page but the last runs from its own start to the start of the next. The last needs
        // no jump and runs to the document's end, so a one-page document is copied from 0 to its
        // end.
        if (page != m_nPageCount) {
            selection.GoToPage(page);
            start = selection.GetEnd();
            selection.GoToPage(page + 1);
            end = selection.GetStart();
        }
        whole.SetStart(start);
        whole.SetEnd(end);
        whole.Copy();
        const CWordDocument piece = m_dispDocuments.Add();
        piece.Range().Paste();
        const CString file = names.PageFile(page);
        CString progress;
        progress.Format(u"Creating the html file:\r\n%s", file);
        ShowPromptText(progress);
        SavePiece(piece, file);
        if (document) {
            CXML* item = AddFileItem(document);
            item->SetAttr(u"Type", kItemTopic);
            CString name;
            name.Format(u"Page %d", page);
            item->SetAttr(u"Name", name);
            item->SetAttr(u"Local", file);
        }
        // The last page takes its start from here: with three pages, page 3 begins where page 2
        // ended.
        start = end;
    }
    if (pFileList) pFileList->SetAttr(u"PublicPath", strFolder);
}

void CWordDocInfo::SaveContinuous(CXML* pFileList, const CString& strFolder) {
    CTopicFileNames names(strFolder, m_strDocFile);
    const CString file = names.ContinuousFile(DocFileTitle());
    // Saved before the list is touched, so when Word fails here the caller's node is unchanged.
    m_dispDocument.SaveAsHtml(file);
    if (!pFileList) return;
    pFileList->SetAttr(u"PublicPath", strFolder);
    // The topic goes directly under the caller's node, without the document item that the other
    // two splits put in between.
    CXML* item = AddFileItem(pFileList);
    item->SetAttr(u"Type", kItemTopic);
    item->SetAttr(u"Name", NameOf(DocFileTitle()));
    item->SetAttr(u"Local", file);
}
