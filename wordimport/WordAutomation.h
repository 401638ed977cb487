#pragma once
// Typed calls into Word's automation objects, or into any engine registered as
// "Word.Application". Each member goes through IDispatch::Invoke with the
// dispatch ID of Word's type library and the arguments that the import passes;
// an optional argument left out is VT_ERROR with DISP_E_PARAMNOTFOUND, false and
// true are 16-bit integers 0 and 1, numbers 32-bit integers. A failed call
// throws CWordCallError with Word's description of the failure.

#include "platform/core/CString.h"
#include "platform/oleaut/Automation.h"
#include "platform/oleaut/OwnedVariant.h"

#include <initializer_list>
#include <stdexcept>

// A failed automation call: its HRESULT and the description to show the user.
class CWordCallError : public std::runtime_error {
public:
    CWordCallError(HRESULT hr, const CString& description);
    HRESULT GetCode() const { return m_hr; }
    const CString& GetDescription() const { return m_strDescription; }

private:
    HRESULT m_hr;
    CString m_strDescription;
};

// One argument of a call, in declared order; owns its string.
class CWordArg {
public:
    static CWordArg Omitted();
    static CWordArg Bool(bool value);
    static CWordArg Int(LONG value);
    // An integer of the machine's own size (VT_INT), as Paragraph.Next takes its count.
    static CWordArg IntType(int value);
    static CWordArg Text(const CString& value);

    CWordArg(const CWordArg& other) = default;
    CWordArg& operator=(const CWordArg&) = delete;
    const VARIANT& Value() const { return m_value.get(); }

private:
    CWordArg();
    lumora::OwnedVariant m_value;
};

// An automation reference: holds one counted reference to an automation object;
// assigning another object releases the old one, and so does destruction.
class CAutomationRef {
public:
    CAutomationRef() = default;
    // Takes over the caller's reference.
    explicit CAutomationRef(IDispatch* object) : m_pDispatch(object) {}
    CAutomationRef(const CAutomationRef& other);
    CAutomationRef(CAutomationRef&& other) noexcept : m_pDispatch(other.m_pDispatch) { other.m_pDispatch = nullptr; }
    CAutomationRef& operator=(CAutomationRef other) noexcept;
    ~CAutomationRef() { ReleaseDispatch(); }

    void ReleaseDispatch();
    IDispatch* GetDispatch() const { return m_pDispatch; }
    bool IsEmpty() const { return m_pDispatch == nullptr; }

protected:
    // The result of a property get or a method; throws CWordCallError on failure
    // and when the reference holds no object.
    CAutomationRef InvokeObject(DISPID id, WORD flags, std::initializer_list<CWordArg> args = {}) const;
    LONG InvokeInt(DISPID id, WORD flags, std::initializer_list<CWordArg> args = {}) const;
    CString InvokeText(DISPID id) const;
    void InvokeMethod(DISPID id, std::initializer_list<CWordArg> args = {}) const;
    void PutProperty(DISPID id, const CWordArg& value) const;

private:
    // Runs the call and hands back its result, which the caller clears.
    VARIANT Invoke(DISPID id, WORD flags, std::initializer_list<CWordArg> args, const CWordArg* putValue) const;

    IDispatch* m_pDispatch = nullptr;
};

class CWordListFormat : public CAutomationRef {
public:
    using CAutomationRef::CAutomationRef;
    explicit CWordListFormat(CAutomationRef ref) : CAutomationRef(std::move(ref)) {}
    // 4: outline numbering.
    LONG GetListType() const;
    CString GetListString() const;
    void RemoveNumbers() const;
};

class CWordRange : public CAutomationRef {
public:
    using CAutomationRef::CAutomationRef;
    explicit CWordRange(CAutomationRef ref) : CAutomationRef(std::move(ref)) {}
    LONG GetStart() const;
    void SetStart(LONG position) const;
    LONG GetEnd() const;
    void SetEnd(LONG position) const;
    CString GetText() const;
    CWordListFormat GetListFormat() const;
    // ComputeStatistics(2): the number of pages.
    LONG ComputePageCount() const;
    void Copy() const;
    void Paste() const;
};

class CWordParagraph : public CAutomationRef {
public:
    using CAutomationRef::CAutomationRef;
    explicit CWordParagraph(CAutomationRef ref) : CAutomationRef(std::move(ref)) {}
    CWordRange GetRange() const;
    // 1 to 9 for outline levels; greater for body text.
    LONG GetOutlineLevel() const;
    // The following paragraph; empty after the last one.
    CWordParagraph Next() const;
};

class CWordParagraphs : public CAutomationRef {
public:
    using CAutomationRef::CAutomationRef;
    explicit CWordParagraphs(CAutomationRef ref) : CAutomationRef(std::move(ref)) {}
    LONG GetCount() const;
    CWordParagraph GetFirst() const;
    // index counts from 1.
    CWordParagraph Item(LONG index) const;
};

class CWordSelection : public CAutomationRef {
public:
    using CAutomationRef::CAutomationRef;
    explicit CWordSelection(CAutomationRef ref) : CAutomationRef(std::move(ref)) {}
    // GoTo What = page, Which = absolute, Count = page: the selection moves to the page's start.
    void GoToPage(LONG page) const;
    LONG GetStart() const;
    LONG GetEnd() const;
};

class CWordDocument : public CAutomationRef {
public:
    using CAutomationRef::CAutomationRef;
    explicit CWordDocument(CAutomationRef ref) : CAutomationRef(std::move(ref)) {}
    CWordRange GetContent() const;
    CWordParagraphs GetParagraphs() const;
    // The whole main text.
    CWordRange Range() const;
    CWordRange Range(LONG start, LONG end) const;
    void Select() const;
    // Saves as filtered HTML (file format 10), not added to the recent files.
    void SaveAsHtml(const CString& path) const;
    void Close() const;
};

class CWordDocuments : public CAutomationRef {
public:
    using CAutomationRef::CAutomationRef;
    explicit CWordDocuments(CAutomationRef ref) : CAutomationRef(std::move(ref)) {}
    // No conversion prompt, not read-only, not added to the recent files, not reverted, invisible.
    CWordDocument Open(const CString& path) const;
    // A new empty document, visible.
    CWordDocument Add() const;
};

class CWordApplication : public CAutomationRef {
public:
    using CAutomationRef::CAutomationRef;
    explicit CWordApplication(CAutomationRef ref) : CAutomationRef(std::move(ref)) {}
    // Creates "Word.Application" as a local server; the failure code when it cannot be created.
    HRESULT CreateDispatch();
    void SetVisible(bool visible) const;
    CWordDocuments GetDocuments() const;
    CWordSelection GetSelection() const;
    void Quit() const;
};

// The system's description of a failure code, as Windows' FormatMessage gives it.
CString DescribeFailure(HRESULT hr);
