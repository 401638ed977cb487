/*
 * Answers the automation calls of Word.Application with objects that work on WordDocument instead
 * of a running Word. A script goes from the application to its documents and on to ranges,
 * paragraphs and the selection; each object lists its names in Members and carries them out in
 * Call. Objects made from one application share a Session, which holds the open documents, the
 * active one and the clipboard. They refer to text by position or paragraph index, not by pointer,
 * because a paste rebuilds the document's layout. Calls on a document pass through Live first,
 * which refuses one that has been closed.
 */
#include "platform/word/WordEngine.h"

#include "platform/core/CString.h"
#include "platform/core/FileSystemPath.h"
#include "platform/oleaut/ClassRegistry.h"
#include "platform/oleaut/DispatchObject.h"
#include "platform/word/DocumentOpener.h"
#include "platform/word/HtmlWriter.h"
#include "platform/word/WordDocument.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::word {
namespace {

using lumora::AutomationError;
using lumora::DispatchArgs;
using lumora::DispatchObject;
using lumora::NewDispatch;

// Covers assignment by value and by reference, so testing `flags & kPut` catches either form.
constexpr WORD kPut = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;

// WdSaveFormat values the engine writes.
constexpr LONG kFormatText = 2;
constexpr LONG kFormatHtml = 8;
constexpr LONG kFormatFilteredHtml = 10;

// One open document, shared by the objects that refer to it. The session dropping it does not free
// it: a script may still hold a Range or Paragraph, and these keep the memory alive and find
// `closed` set.
struct OpenDocument {
    std::unique_ptr<WordDocument> document;
    std::u16string fullName;
    std::filesystem::path source;  // the file it was opened from, never saved over; empty for a new document
    bool closed = false;
    // The selection belongs to the document, not to the Selection object, so it is still there
    // when another document becomes active and this one is selected from again.
    int selectionStart = 0;
    int selectionEnd = 0;
};
using DocumentPtr = std::shared_ptr<OpenDocument>;

// State common to the objects of one application. A second application gets a session of its own,
// so documents and copied content are not shared between the two.
struct Session {
    std::vector<DocumentPtr> documents;
    DocumentPtr active;
    // No value means that nothing has been copied yet, which Paste reports as an error; a copied
    // piece that happens to be empty is still a value.
    std::optional<DocContent> clipboard;  // the engine's own; the system clipboard is never touched
    bool visible = false;

    void Activate(const DocumentPtr& document) { active = document; }
    // When the active document goes, the last one in the list takes over. With A, B and C open and
    // C active, closing C activates B, while closing A leaves C active. After the last document
    // `active` is null.
    void Remove(const DocumentPtr& document) {
        document->closed = true;
        std::erase(documents, document);
        if (active == document) active = documents.empty() ? nullptr : documents.back();
    }
};
using SessionPtr = std::shared_ptr<Session>;

// Gate for calls on a document: throws for a null or closed one. The reference it returns is good
// only while the caller's pointer keeps the OpenDocument alive.
WordDocument& Live(const DocumentPtr& document) {
    if (!document || document->closed) throw AutomationError(E_FAIL, "The object is not available: its document has been closed.");
    return *document->document;
}

// For arguments without a default. A missing argument and one that is not a number end in the same
// error, with `what` naming it in the message.
LONG RequireInt(const DispatchArgs& args, UINT index, const char* what) {
    auto value = args.Int(index);
    if (!value) throw AutomationError(DISP_E_PARAMNOTOPTIONAL, std::string("The argument ") + what + " is missing or not a number.");
    return *value;
}

IDispatch* MakeRange(const SessionPtr& session, const DocumentPtr& document, int start, int end);
// Declared ahead because ParagraphObject makes its neighbours through it, and the definition has
// to follow that class.
IDispatch* MakeParagraph(const SessionPtr& session, const DocumentPtr& document, int index);

// List label of one paragraph, found again by index at each call. After a paste the index stands
// for whatever paragraph is now at that place.
class ListFormatObject final : public DispatchObject {
public:
    ListFormatObject(DocumentPtr document, int paragraph) : m_document(std::move(document)), m_paragraph(paragraph) {}

protected:
    const char* ClassName() const override { return "ListFormat"; }
    std::span<const Member> Members() const override {
        // Static, since the returned span only points at the table and must stay valid after the
        // call.
        static constexpr Member kMembers[] = {{u"ListType", dispid::ListFormatListType},
                                              {u"ListString", dispid::ListFormatListString},
                                              {u"RemoveNumbers", dispid::ListFormatRemoveNumbers}};
        return kMembers;
    }
    HRESULT Call(DISPID member, WORD, const DispatchArgs&, VARIANT* result) override {
        WordDocument& document = Live(m_document);
        // A paste may have left fewer paragraphs than when this object was made.
        if (m_paragraph >= document.ParagraphCount()) throw AutomationError(E_FAIL, "The paragraph no longer exists.");
        const ListLabel& list = document.ParagraphAt(m_paragraph).list;
        switch (member) {
        case dispid::ListFormatListType: SetInt(result, list.type); return S_OK;
        case dispid::ListFormatListString: SetString(result, list.text); return S_OK;
        case dispid::ListFormatRemoveNumbers: document.RemoveNumbers(m_paragraph); return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    DocumentPtr m_document;
    int m_paragraph;
};

// A pair of positions over a document. Edits made through other objects do not move them; they are
// only clamped to the current length at the next call.
class RangeObject final : public DispatchObject {
public:
    RangeObject(SessionPtr session, DocumentPtr document, int start, int end)
        : m_session(std::move(session)), m_document(std::move(document)), m_start(start), m_end(end) {}

protected:
    const char* ClassName() const override { return "Range"; }
    std::span<const Member> Members() const override {
        static constexpr Member kMembers[] = {
            {u"Text", dispid::RangeText},         {u"Start", dispid::RangeStart},
            {u"End", dispid::RangeEnd},           {u"ListFormat", dispid::RangeListFormat},
            {u"ComputeStatistics", dispid::RangeComputeStatistics}, {u"Copy", dispid::RangeCopy},
            {u"Paste", dispid::RangePaste}};
        return kMembers;
    }
    HRESULT Call(DISPID member, WORD flags, const DispatchArgs& args, VARIANT* result) override {
        WordDocument& document = Live(m_document);
        // Must come before any use of the positions, because another range may have shortened the
        // document since the last call.
        Clamp(document);
        if (flags & kPut) return Put(member, args, document);
        switch (member) {
        case dispid::RangeText: SetString(result, document.Text(m_start, m_end)); return S_OK;
        case dispid::RangeStart: SetInt(result, m_start); return S_OK;
        case dispid::RangeEnd: SetInt(result, m_end); return S_OK;
        case dispid::RangeListFormat:
            // A range over several paragraphs answers for the one that holds its start.
            SetDispatch(result, NewDispatch<ListFormatObject>(m_document, document.ParagraphIndexAt(m_start)));
            return S_OK;
        case dispid::RangeComputeStatistics: SetInt(result, Statistic(document, RequireInt(args, 0, "Statistic"))); return S_OK;
        // The clipboard gets a copy of the content, so later edits to the document do not change
        // what Paste inserts.
        case dispid::RangeCopy: m_session->clipboard = document.Extract(m_start, m_end); return S_OK;
        case dispid::RangePaste: Paste(document); return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // The end is clamped first, as the start is then limited by it; this keeps 0 <= start <= end
    // <= length. For 10..40 in a document cut to 25 the result is 10..25, and in one cut to 5 it
    // is 5..5.
    void Clamp(const WordDocument& document) {
        m_end = std::clamp(m_end, 0, document.Length());
        m_start = std::clamp(m_start, 0, m_end);
    }

    // Start and End are the only members that can be set. The value is checked before the member,
    // so something that is not a number gives a type mismatch whichever member was named.
    HRESULT Put(DISPID member, const DispatchArgs& args, const WordDocument& document) {
        const auto value = DispatchArgs::ToInt(args.PutValue());
        if (!value) throw AutomationError(DISP_E_TYPEMISMATCH, "A character position must be a number.");
        const int position = std::clamp(static_cast<int>(*value), 0, document.Length());
        if (member == dispid::RangeStart) {
            m_start = position;
            // Moving one edge past the other takes the other along, so the range never turns
            // round: from 10..20, setting Start to 30 gives 30..30 and setting End to 5 gives
            // 5..5.
            m_end = std::max(m_end, m_start);
        } else if (member == dispid::RangeEnd) {
            m_end = position;
            m_start = std::min(m_start, m_end);
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        return S_OK;
    }

    int Statistic(const WordDocument& document, LONG which) const {
        switch (which) {
        case 2: return document.PageCount(m_start, m_end);  // wdStatisticPages
        // Paragraphs touched by the range. The end is exclusive, hence end - 1: with paragraphs
        // 0..4 and 4..9, the range 0..4 looks up position 3 and gives 1, where looking up 4 would
        // give 2. For an empty range the max keeps the start itself, which also gives 1.
        case 4: return document.ParagraphIndexAt(std::max(m_start, m_end - 1)) - document.ParagraphIndexAt(m_start) + 1;
        case 3: {  // wdStatisticCharacters: without spaces and marks
            int count = 0;
            for (char16_t c : document.Text(m_start, m_end)) count += c > u' ' && c != 0xA0;
            return count;
        }
        case 0: {  // wdStatisticWords
            int words = 0;
            bool inWord = false;
            for (char16_t c : document.Text(m_start, m_end)) {
                const bool letter = c > u' ' && c != 0xA0;
                // Counts the places where a word begins, that is, a visible character after a
                // blank or at the start. "Hi, all" gives 2, as the comma belongs to the first
                // word; tabs and paragraph marks separate words like spaces.
                words += letter && !inWord;
                inWord = letter;
            }
            return words;
        }
        default: throw AutomationError(E_INVALIDARG, "This statistic is not available.");
        }
    }

    // Replace takes the clipboard by const reference and copies from it, so the same content can
    // be pasted again.
    void Paste(WordDocument& document) {
        if (!m_session->clipboard) throw AutomationError(E_FAIL, "The clipboard is empty: nothing has been copied.");
        const int before = document.Length();
        document.Replace(m_start, m_end, *m_session->clipboard);
        // Moves the end by the change in length so that the range covers what was pasted. With
        // 10..20 in a document that grows from 100 to 115, the end goes to 35.
        m_end = std::clamp(m_end + document.Length() - before, m_start, document.Length());
    }

    SessionPtr m_session;
    DocumentPtr m_document;
    int m_start;
    int m_end;
};

IDispatch* MakeRange(const SessionPtr& session, const DocumentPtr& document, int start, int end) {
    return NewDispatch<RangeObject>(session, document, start, end);
}

// One paragraph, held by its index in story order. Like ListFormatObject it checks the index at
// each call, since a paste can remove the paragraph.
class ParagraphObject final : public DispatchObject {
public:
    ParagraphObject(SessionPtr session, DocumentPtr document, int index)
        : m_session(std::move(session)), m_document(std::move(document)), m_index(index) {}

protected:
    const char* ClassName() const override { return "Paragraph"; }
    std::span<const Member> Members() const override {
        static constexpr Member kMembers[] = {{u"Range", dispid::ParagraphRange},
                                              {u"OutlineLevel", dispid::ParagraphOutlineLevel},
                                              {u"Next", dispid::ParagraphNext},
                                              {u"Previous", dispid::ParagraphPrevious}};
        return kMembers;
    }
    HRESULT Call(DISPID member, WORD, const DispatchArgs& args, VARIANT* result) override {
        WordDocument& document = Live(m_document);
        if (m_index >= document.ParagraphCount()) throw AutomationError(E_FAIL, "The paragraph no longer exists.");
        const Paragraph& paragraph = document.ParagraphAt(m_index);
        switch (member) {
        // The range includes the paragraph mark, because `end` lies just past it.
        case dispid::ParagraphRange: SetDispatch(result, MakeRange(m_session, m_document, paragraph.start, paragraph.end)); return S_OK;
        case dispid::ParagraphOutlineLevel: SetInt(result, paragraph.outlineLevel); return S_OK;
        case dispid::ParagraphNext:
        case dispid::ParagraphPrevious: {
            // The count defaults to 1 and may be negative, which turns the direction round. In
            // long long neither the negation nor the sum can overflow, even for the smallest LONG.
            // From index 4, Next(2) gives 6 and Previous(5) gives -1, past the start.
            const long long count = args.Int(0).value_or(1);
            const long long target = m_index + (member == dispid::ParagraphNext ? count : -count);
            // Word answers Nothing past either end.
            if (target < 0 || target >= document.ParagraphCount()) SetDispatch(result, nullptr);
            else SetDispatch(result, MakeParagraph(m_session, m_document, static_cast<int>(target)));
            return S_OK;
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    SessionPtr m_session;
    DocumentPtr m_document;
    int m_index;
};

IDispatch* MakeParagraph(const SessionPtr& session, const DocumentPtr& document, int index) {
    return NewDispatch<ParagraphObject>(session, document, index);
}

// Keeps no list of its own: count and items are read from the document at each call, so they
// follow a paste.
class ParagraphsObject final : public DispatchObject {
public:
    ParagraphsObject(SessionPtr session, DocumentPtr document) : m_session(std::move(session)), m_document(std::move(document)) {}

protected:
    const char* ClassName() const override { return "Paragraphs"; }
    std::span<const Member> Members() const override {
        static constexpr Member kMembers[] = {{u"Item", dispid::ParagraphsItem},
                                              {u"Count", dispid::ParagraphsCount},
                                              {u"First", dispid::ParagraphsFirst},
                                              {u"Last", dispid::ParagraphsLast}};
        return kMembers;
    }
    HRESULT Call(DISPID member, WORD, const DispatchArgs& args, VARIANT* result) override {
        const WordDocument& document = Live(m_document);
        switch (member) {
        case dispid::ParagraphsCount: SetInt(result, document.ParagraphCount()); return S_OK;
        case dispid::ParagraphsFirst: SetDispatch(result, MakeParagraph(m_session, m_document, 0)); return S_OK;
        case dispid::ParagraphsLast:
            SetDispatch(result, MakeParagraph(m_session, m_document, document.ParagraphCount() - 1));
            return S_OK;
        case dispid::ParagraphsItem: {
            const LONG index = RequireInt(args, 0, "Index");
            // Collections count from 1, the document from 0, so Item(1) is paragraph 0. Unlike
            // Next and Previous, an index outside the collection is an error.
            if (index < 1 || index > document.ParagraphCount())
                throw AutomationError(DISP_E_BADINDEX, "The requested member of the collection does not exist.");
            SetDispatch(result, MakeParagraph(m_session, m_document, static_cast<int>(index - 1)));
            return S_OK;
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    SessionPtr m_session;
    DocumentPtr m_document;
};

// Bound to the session, not to one document: it speaks for whichever document is active at the
// time of the call. A Selection fetched earlier therefore moves to another document after Open,
// Add or Select.
class SelectionObject final : public DispatchObject {
public:
    explicit SelectionObject(SessionPtr session) : m_session(std::move(session)) {}

protected:
    const char* ClassName() const override { return "Selection"; }
    std::span<const Member> Members() const override {
        static constexpr Member kMembers[] = {
            {u"Start", dispid::SelectionStart}, {u"End", dispid::SelectionEnd}, {u"GoTo", dispid::SelectionGoTo}};
        return kMembers;
    }
    HRESULT Call(DISPID member, WORD, const DispatchArgs& args, VARIANT* result) override {
        // With no active document this is null, and Live turns that into an error.
        const DocumentPtr document = m_session->active;
        const WordDocument& doc = Live(document);
        switch (member) {
        case dispid::SelectionStart: SetInt(result, document->selectionStart); return S_OK;
        case dispid::SelectionEnd: SetInt(result, document->selectionEnd); return S_OK;
        case dispid::SelectionGoTo: {
            const int at = PageTarget(doc, *document, args);
            // Both ends go to the start of the page, so GoTo leaves an empty selection there and
            // returns an empty range at the same place.
            document->selectionStart = document->selectionEnd = at;
            SetDispatch(result, MakeRange(m_session, document, at, at));
            return S_OK;
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // GoTo What:=wdGoToPage, Which:=first/last/next/previous/absolute, Count:=n.
    static int PageTarget(const WordDocument& doc, const OpenDocument& document, const DispatchArgs& args) {
        constexpr LONG kGoToPage = 1, kFirst = 1, kLast = -1, kNext = 2, kPrevious = 3;
        if (args.Int(0).value_or(kGoToPage) != kGoToPage) throw AutomationError(E_NOTIMPL, "Only GoTo by page is available.");
        const std::vector<int>& pages = doc.PageStarts();
        const int pageCount = static_cast<int>(pages.size());
        // The number of page starts at or before the selection is its page, counted from 1. With
        // starts 0, 50 and 90 and the selection at 60 this is 2; next leads to page 3 at 90,
        // previous to page 1 at 0.
        const auto current = std::upper_bound(pages.begin(), pages.end(), document.selectionStart) - pages.begin();
        const LONG which = args.Int(1).value_or(kFirst);
        const LONG count = args.Int(2).value_or(1);
        // Stays as it is when Which is first or absolute, which share the value 1: Count 3 goes to
        // page 3, and leaving Count out goes to page 1.
        long long page = count;  // 1-based
        if (which == kLast) page = pageCount;
        else if (which == kNext) page = current + count;
        else if (which == kPrevious) page = current - count;
        // Going past either end stops at the first or last page. The lower bound also keeps page -
        // 1 a valid index, as Layout always leaves at least the start 0 in the list.
        page = std::clamp<long long>(page, 1, pageCount);
        return pages[static_cast<std::size_t>(page - 1)];
    }

    SessionPtr m_session;
};

// A handle on one document. Several may exist for the same one, from Open, Item or ActiveDocument,
// and they share its state, so closing through one closes it for all.
class DocumentObject final : public DispatchObject {
public:
    DocumentObject(SessionPtr session, DocumentPtr document) : m_session(std::move(session)), m_document(std::move(document)) {}

protected:
    const char* ClassName() const override { return "Document"; }
    std::span<const Member> Members() const override {
        static constexpr Member kMembers[] = {
            {u"Content", dispid::DocumentContent}, {u"Paragraphs", dispid::DocumentParagraphs},
            {u"Range", dispid::DocumentRange},     {u"Select", dispid::DocumentSelect},
            {u"SaveAs", dispid::DocumentSaveAs},   {u"Close", dispid::DocumentClose},
            {u"FullName", dispid::DocumentFullName}};
        return kMembers;
    }
    HRESULT Call(DISPID member, WORD, const DispatchArgs& args, VARIANT* result) override {
        WordDocument& document = Live(m_document);
        switch (member) {
        case dispid::DocumentContent: SetDispatch(result, MakeRange(m_session, m_document, 0, document.Length())); return S_OK;
        case dispid::DocumentParagraphs: SetDispatch(result, NewDispatch<ParagraphsObject>(m_session, m_document)); return S_OK;
        // Without arguments this is the whole document. An end before the start is raised to it,
        // so Range(30, 10) becomes 30..30; positions past the length are left for RangeObject to
        // clamp at its first call.
        case dispid::DocumentRange: {
            const int start = args.Int(0).value_or(0);
            const int end = args.Int(1).value_or(document.Length());
            SetDispatch(result, MakeRange(m_session, m_document, start, std::max(start, end)));
            return S_OK;
        }
        // Also makes the document active, which is what lets the Selection object see the new
        // selection.
        case dispid::DocumentSelect:
            m_session->Activate(m_document);
            m_document->selectionStart = 0;
            m_document->selectionEnd = document.Length();
            return S_OK;
        case dispid::DocumentSaveAs: SaveAs(document, args); return S_OK;
        // Only takes the document out of the session: nothing is written and the arguments are not
        // read. Later calls through handles to it fail in Live.
        case dispid::DocumentClose: m_session->Remove(m_document); return S_OK;
        case dispid::DocumentFullName: SetString(result, m_document->fullName); return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    void SaveAs(const WordDocument& document, const DispatchArgs& args) {
        const auto name = args.String(0);
        if (!name || name->empty()) throw AutomationError(DISP_E_PARAMNOTOPTIONAL, "SaveAs needs a file name.");
        const std::string path = lumora::ToFileSystemPath(*name);
        // Leaving the format out gives 0, which no branch below writes, so a caller has to name
        // one of the supported formats.
        const LONG format = args.Int(1).value_or(0);
        try {
            if (format == kFormatFilteredHtml || format == kFormatHtml) {
                // Both HTML formats are written the same way. The one-element span names the
                // source file as a path that must not be written over.
                SaveHtml(document.Content(), path, {&m_document->source, 1});
            } else if (format == kFormatText) {  // plain text, in UTF-8
                // Text ends paragraphs with "\r", which becomes a line feed in the file.
                std::u16string text = document.Text(0, document.Length());
                for (char16_t& c : text)
                    if (c == u'\r') c = u'\n';
                WriteWholeFile(path, ToUtf8(text), {&m_document->source, 1});
            } else {
                throw AutomationError(E_NOTIMPL, "Saving in file format " + std::to_string(format) +
                                                     " is not available; use 10 (filtered HTML).");
            }
        } catch (const DocxError& e) {
            throw AutomationError(E_FAIL, e.what());
        }
        // Reached only after a successful write, so a failed save keeps the old name. `source` is
        // left alone: the file first opened stays protected after a save under another name.
        m_document->fullName = *name;
    }

    SessionPtr m_session;
    DocumentPtr m_document;
};

// The session's open documents in the order they were added. Item takes a position from 1, and
// closing a document moves the later ones down by one.
class DocumentsObject final : public DispatchObject {
public:
    explicit DocumentsObject(SessionPtr session) : m_session(std::move(session)) {}

protected:
    const char* ClassName() const override { return "Documents"; }
    std::span<const Member> Members() const override {
        static constexpr Member kMembers[] = {{u"Item", dispid::DocumentsItem},
                                              {u"Count", dispid::DocumentsCount},
                                              {u"Open", dispid::DocumentsOpen},
                                              {u"Add", dispid::DocumentsAdd}};
        return kMembers;
    }
    HRESULT Call(DISPID member, WORD, const DispatchArgs& args, VARIANT* result) override {
        switch (member) {
        case dispid::DocumentsCount: SetInt(result, static_cast<LONG>(m_session->documents.size())); return S_OK;
        case dispid::DocumentsItem: {
            const LONG index = RequireInt(args, 0, "Index");
            if (index < 1 || index > static_cast<LONG>(m_session->documents.size()))
                throw AutomationError(DISP_E_BADINDEX, "The requested member of the collection does not exist.");
            SetDispatch(result, NewDispatch<DocumentObject>(m_session, m_session->documents[static_cast<std::size_t>(index - 1)]));
            return S_OK;
        }
        case dispid::DocumentsOpen: {
            const auto name = args.String(0);
            if (!name || name->empty()) throw AutomationError(DISP_E_PARAMNOTOPTIONAL, "Open needs a file name.");
            auto document = std::make_shared<OpenDocument>();
            try {
                // The file is read before anything is added to the session, so a failed Open
                // leaves the list and the active document as they were. There is no search for a
                // file already open: opening it twice gives two separate documents.
                document->document = std::make_unique<WordDocument>(OpenDocumentFile(lumora::ToFileSystemPath(*name)));
            } catch (const DocxError& e) {
                throw AutomationError(E_FAIL, e.what());
            }
            document->fullName = *name;
            document->source = lumora::ToFileSystemPath(*name);
            Add(std::move(document), result);
            return S_OK;
        }
        case dispid::DocumentsAdd: {
            auto document = std::make_shared<OpenDocument>();
            document->document = std::make_unique<WordDocument>();
            document->fullName = u"Document" + FromUtf8(std::to_string(++m_added));
            Add(std::move(document), result);
            return S_OK;
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // Shared end of Open and Add: the new document goes to the back of the list and becomes
    // active. The pointer is moved only in the last step, after the list and the session have
    // taken their copies.
    void Add(DocumentPtr document, VARIANT* result) {
        m_session->documents.push_back(document);
        m_session->Activate(document);
        SetDispatch(result, NewDispatch<DocumentObject>(m_session, std::move(document)));
    }

    SessionPtr m_session;
    int m_added = 0;
};

// Root of the objects and maker of the session. The others hold the session by shared pointer, so
// they go on working when the script lets go of the application first.
class ApplicationObject final : public DispatchObject {
public:
    ApplicationObject() : m_session(std::make_shared<Session>()) {}

protected:
    const char* ClassName() const override { return "Application"; }
    std::span<const Member> Members() const override {
        static constexpr Member kMembers[] = {
            {u"Visible", dispid::ApplicationVisible},     {u"Documents", dispid::ApplicationDocuments},
            {u"Selection", dispid::ApplicationSelection}, {u"ActiveDocument", dispid::ApplicationActiveDocument},
            {u"Quit", dispid::ApplicationQuit}};
        return kMembers;
    }
    HRESULT Call(DISPID member, WORD flags, const DispatchArgs& args, VARIANT* result) override {
        if (flags & kPut) {
            if (member != dispid::ApplicationVisible) return DISP_E_MEMBERNOTFOUND;
            // The flag is only stored and read back. Any number but 0 means visible, which
            // includes the -1 of an automation True; a value that is not a number counts as False.
            m_session->visible = DispatchArgs::ToInt(args.PutValue()).value_or(0) != 0;
            return S_OK;
        }
        switch (member) {
        case dispid::ApplicationVisible: SetBool(result, m_session->visible); return S_OK;
        case dispid::ApplicationDocuments: SetDispatch(result, NewDispatch<DocumentsObject>(m_session)); return S_OK;
        case dispid::ApplicationSelection:
            // Checked here so that the error comes from the property itself and not from the first
            // use of an object without a document.
            NeedDocument();
            SetDispatch(result, NewDispatch<SelectionObject>(m_session));
            return S_OK;
        case dispid::ApplicationActiveDocument:
            NeedDocument();
            SetDispatch(result, NewDispatch<DocumentObject>(m_session, m_session->active));
            return S_OK;
        case dispid::ApplicationQuit:
            while (!m_session->documents.empty()) m_session->Remove(m_session->documents.back());
            m_session->clipboard.reset();
            return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    void NeedDocument() const {
        if (!m_session->active) throw AutomationError(E_FAIL, "This command is not available because no document is open.");
    }

    SessionPtr m_session;
};

// Makes a new application, with a session of its own, for each request. Setting LUMORA_WORD_ENGINE
// to "none" makes the class look as if it were not registered; unset or with another value it has
// no effect.
HRESULT CreateApplication(REFIID iid, void** object) {
    if (const char* engine = std::getenv("LUMORA_WORD_ENGINE"); engine && std::string_view(engine) == "none")
        return REGDB_E_CLASSNOTREG;
    IDispatch* application = NewDispatch<ApplicationObject>();
    const HRESULT hr = application->QueryInterface(iid, object);
    // QueryInterface has taken the caller's reference, so the local one is given up. If the
    // interface was refused, this was the last reference and the object goes away here.
    application->Release();
    return hr;
}

// The constructor of the global object below registers the class during static initialisation,
// before any script can ask for it by name.
struct Registrar {
    Registrar() { RegisterWordEngine(); }
} registrar;

}  // namespace

// Ties the name and the class id to CreateApplication, so a request by either one leads to the
// engine above.
void RegisterWordEngine() { lumora::RegisterAutomationClass(u"Word.Application", CLSID_WordApplication, CreateApplication); }

}  // namespace lumora::word
