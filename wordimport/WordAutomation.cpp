/*
 * Wraps Word's objects in small typed classes over one counted IDispatch pointer. A wrapper method
 * packs its values into CWordArg objects and hands them to InvokeObject, InvokeInt, InvokeText,
 * InvokeMethod or PutProperty, which all end in CAutomationRef::Invoke. That method does the COM
 * call and turns a failure into a CWordCallError, while the helper above it converts the returned
 * VARIANT and clears it. Work starts with CWordApplication::CreateDispatch, which reports failure
 * by its return code instead; documents, ranges and paragraphs are then reached from the
 * application object.
 */
#include "wordimport/WordAutomation.h"

#include "platform/oleaut/Bstr.h"
#include "platform/oleaut/ClassRegistry.h"
#include "platform/oleaut/DispatchObject.h"
#include "platform/oleaut/TypeLib.h"
#include "platform/word/WordEngine.h"

#include <vector>

namespace dispid = lumora::word::dispid;

namespace {

constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kMethod = DISPATCH_METHOD;

// WdGoToItem wdGoToPage, WdGoToDirection wdGoToAbsolute, WdStatistic wdStatisticPages, WdSaveFormat wdFormatFilteredHTML.
constexpr LONG kGoToPage = 1;
constexpr LONG kGoToAbsolute = 1;
constexpr LONG kStatisticPages = 2;
constexpr LONG kFormatFilteredHtml = 10;

// What went wrong in a call, in Word's words when it gave any.
CString Describe(HRESULT hr, EXCEPINFO& exception) {
    // All three strings belong to the caller once Invoke returns, so source and help file are
    // taken as well, although their text is dropped.
    CString description = lumora::TakeBstr(exception.bstrDescription);
    lumora::TakeBstr(exception.bstrSource);
    lumora::TakeBstr(exception.bstrHelpFile);
    // With DISP_E_EXCEPTION the result code says only that the server raised an error; the scode,
    // when set, names the actual one and is described in its place.
    if (description.IsEmpty()) description = DescribeFailure(hr == DISP_E_EXCEPTION && exception.scode ? exception.scode : hr);
    return description;
}

std::string Utf8(const CString& text) { return lumora::ToUtf8(text.View()); }

}  // namespace

// The base class gets the text as UTF-8 for what(), while the UTF-16 original stays available for
// display.
CWordCallError::CWordCallError(HRESULT hr, const CString& description)
    : std::runtime_error(Utf8(description)), m_hr(hr), m_strDescription(description) {}

CString DescribeFailure(HRESULT hr) { return lumora::HResultMessage(hr); }

// ---- Arguments ----

CWordArg::CWordArg() = default;

// Arguments are matched by position, so a skipped one still needs an entry, or the values after it
// would land in the wrong parameters.
CWordArg CWordArg::Omitted() {
    CWordArg arg;
    arg.m_value.get().vt = VT_ERROR;
    arg.m_value.get().scode = DISP_E_PARAMNOTFOUND;
    return arg;
}

// True goes out as the integer 1, unlike VARIANT_TRUE, which is -1 and belongs to VT_BOOL.
CWordArg CWordArg::Bool(bool value) {
    CWordArg arg;
    arg.m_value.get().vt = VT_I2;
    arg.m_value.get().iVal = value ? 1 : 0;
    return arg;
}

CWordArg CWordArg::Int(LONG value) {
    CWordArg arg;
    arg.m_value.get().vt = VT_I4;
    arg.m_value.get().lVal = value;
    return arg;
}

CWordArg CWordArg::IntType(int value) {
    CWordArg arg;
    arg.m_value.get().vt = VT_INT;
    arg.m_value.get().intVal = value;
    return arg;
}

CWordArg CWordArg::Text(const CString& value) {
    CWordArg arg;
    arg.m_value.get().vt = VT_BSTR;
    // Passing the length copies the whole text, even past an embedded null character.
    arg.m_value.get().bstrVal = SysAllocStringLen(value.GetString(), static_cast<UINT>(value.GetLength()));
    return arg;
}

// ---- References ----

CAutomationRef::CAutomationRef(const CAutomationRef& other) : m_pDispatch(other.m_pDispatch) {
    if (m_pDispatch) m_pDispatch->AddRef();
}

// The parameter is already a copy or a moved-in reference. After the swap it holds the old object
// and releases it when it is destroyed, which makes self-assignment harmless too.
CAutomationRef& CAutomationRef::operator=(CAutomationRef other) noexcept {
    std::swap(m_pDispatch, other.m_pDispatch);
    return *this;
}

void CAutomationRef::ReleaseDispatch() {
    if (m_pDispatch) m_pDispatch->Release();
    // Clearing the pointer lets the destructor or a second call run without releasing the object
    // twice.
    m_pDispatch = nullptr;
}

// The single point through which property reads, property writes and method calls reach COM.
// `putValue` is set for a write and null otherwise; a write hands back an empty VARIANT. The
// vector holds plain copies of the VARIANT structures, so its entries must not be cleared here:
// their strings are freed by the CWordArg objects that own them.
VARIANT CAutomationRef::Invoke(DISPID id, WORD flags, std::initializer_list<CWordArg> args, const CWordArg* putValue) const {
    if (!m_pDispatch) throw CWordCallError(E_POINTER, u"The Word object is not available.");
    // COM takes the arguments last first; the values stay owned by `args`.
    std::vector<VARIANT> reversed;
    reversed.reserve(args.size() + 1);
    if (putValue) reversed.push_back(putValue->Value());
    // Range(10, 20) is sent as {20, 10}. A value being written has already gone in at the front,
    // where COM expects named arguments.
    for (auto it = args.end(); it != args.begin();) reversed.push_back((--it)->Value());
    // COM wants the new value of a property passed as an argument named DISPID_PROPERTYPUT; reads
    // and method calls have no named argument.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), putValue ? &named : nullptr, static_cast<UINT>(reversed.size()), putValue ? 1u : 0u};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr = m_pDispatch->Invoke(id, IID_NULL, 0, flags, &params, putValue ? nullptr : &result, &exception, &argError);
    if (FAILED(hr)) {
        VariantClear(&result);
        throw CWordCallError(hr, Describe(hr, exception));
    }
    Describe(hr, exception);  // frees what a successful call may have filled in
    return result;
}

// Turns an object result into a reference of its own. An empty or null result gives an empty
// reference, which is how Next can report that no paragraph follows; a result of another kind
// throws.
CAutomationRef CAutomationRef::InvokeObject(DISPID id, WORD flags, std::initializer_list<CWordArg> args) const {
    VARIANT result = Invoke(id, flags, args, nullptr);
    if (result.vt == VT_DISPATCH || result.vt == VT_UNKNOWN) {
        IDispatch* object = nullptr;
        // QueryInterface adds the reference that the returned CAutomationRef takes over. It must
        // come before VariantClear, which gives up the VARIANT's own reference and could destroy
        // the object.
        if (result.punkVal) result.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
        VariantClear(&result);
        return CAutomationRef(object);
    }
    const bool nothing = result.vt == VT_EMPTY || result.vt == VT_NULL;
    VariantClear(&result);
    if (!nothing) throw CWordCallError(DISP_E_TYPEMISMATCH, u"Word answered with something other than an object.");
    return CAutomationRef();
}

LONG CAutomationRef::InvokeInt(DISPID id, WORD flags, std::initializer_list<CWordArg> args) const {
    VARIANT result = Invoke(id, flags, args, nullptr);
    // The conversion reads the VARIANT, so it comes before the clear. The check for a missing
    // value comes after it, so that the throw leaves nothing behind.
    const std::optional<LONG> value = lumora::DispatchArgs::ToInt(&result);
    VariantClear(&result);
    if (!value) throw CWordCallError(DISP_E_TYPEMISMATCH, u"Word answered with something other than a number.");
    return *value;
}

CString CAutomationRef::InvokeText(DISPID id) const {
    VARIANT result = Invoke(id, kGet, {}, nullptr);
    // The text is held in a string of its own before VariantClear frees the BSTR it came from.
    const std::optional<std::u16string> value = lumora::DispatchArgs::ToString(&result);
    VariantClear(&result);
    if (!value) throw CWordCallError(DISP_E_TYPEMISMATCH, u"Word answered with something other than a text.");
    return CString(*value);
}

void CAutomationRef::InvokeMethod(DISPID id, std::initializer_list<CWordArg> args) const {
    VARIANT result = Invoke(id, kMethod, args, nullptr);
    // A method may return something nobody asked for; clearing it frees any string or object
    // inside.
    VariantClear(&result);
}

// The returned VARIANT can be dropped: Invoke passes no result pointer for a write, so it is still
// empty.
void CAutomationRef::PutProperty(DISPID id, const CWordArg& value) const { Invoke(id, DISPATCH_PROPERTYPUT, {}, &value); }

// ---- ListFormat ----

LONG CWordListFormat::GetListType() const { return InvokeInt(dispid::ListFormatListType, kGet); }
CString CWordListFormat::GetListString() const { return InvokeText(dispid::ListFormatListString); }
void CWordListFormat::RemoveNumbers() const { InvokeMethod(dispid::ListFormatRemoveNumbers, {CWordArg::Omitted()}); }

// ---- Range ----

LONG CWordRange::GetStart() const { return InvokeInt(dispid::RangeStart, kGet); }
// Const here covers only the reference held; the call does change the range inside Word.
void CWordRange::SetStart(LONG position) const { PutProperty(dispid::RangeStart, CWordArg::Int(position)); }
LONG CWordRange::GetEnd() const { return InvokeInt(dispid::RangeEnd, kGet); }
void CWordRange::SetEnd(LONG position) const { PutProperty(dispid::RangeEnd, CWordArg::Int(position)); }
CString CWordRange::GetText() const { return InvokeText(dispid::RangeText); }
CWordListFormat CWordRange::GetListFormat() const { return CWordListFormat(InvokeObject(dispid::RangeListFormat, kGet)); }
LONG CWordRange::ComputePageCount() const {
    return InvokeInt(dispid::RangeComputeStatistics, kMethod, {CWordArg::Int(kStatisticPages)});
}
void CWordRange::Copy() const { InvokeMethod(dispid::RangeCopy); }
void CWordRange::Paste() const { InvokeMethod(dispid::RangePaste); }

// ---- Paragraph(s) ----

CWordRange CWordParagraph::GetRange() const { return CWordRange(InvokeObject(dispid::ParagraphRange, kGet)); }
LONG CWordParagraph::GetOutlineLevel() const { return InvokeInt(dispid::ParagraphOutlineLevel, kGet); }
CWordParagraph CWordParagraph::Next() const {
    // The count of 1 steps to the directly following paragraph.
    return CWordParagraph(InvokeObject(dispid::ParagraphNext, kMethod, {CWordArg::IntType(1)}));
}

LONG CWordParagraphs::GetCount() const { return InvokeInt(dispid::ParagraphsCount, kGet); }
CWordParagraph CWordParagraphs::GetFirst() const { return CWordParagraph(InvokeObject(dispid::ParagraphsFirst, kGet)); }
CWordParagraph CWordParagraphs::Item(LONG index) const {
    return CWordParagraph(InvokeObject(dispid::ParagraphsItem, kMethod, {CWordArg::Int(index)}));
}

// ---- Selection ----

void CWordSelection::GoToPage(LONG page) const {
    // GoTo answers with an object that is not needed; the temporary reference releases it at the
    // end of the statement.
    InvokeObject(dispid::SelectionGoTo, kMethod,
              {CWordArg::Int(kGoToPage), CWordArg::Int(kGoToAbsolute), CWordArg::Int(page), CWordArg::Omitted()});
}
LONG CWordSelection::GetStart() const { return InvokeInt(dispid::SelectionStart, kGet); }
LONG CWordSelection::GetEnd() const { return InvokeInt(dispid::SelectionEnd, kGet); }

// ---- Document(s) ----

CWordRange CWordDocument::GetContent() const { return CWordRange(InvokeObject(dispid::DocumentContent, kGet)); }
CWordParagraphs CWordDocument::GetParagraphs() const { return CWordParagraphs(InvokeObject(dispid::DocumentParagraphs, kGet)); }
CWordRange CWordDocument::Range() const {
    // Leaving out both start and end asks for the range without limits, where the overload below
    // passes two character positions.
    return CWordRange(InvokeObject(dispid::DocumentRange, kMethod, {CWordArg::Omitted(), CWordArg::Omitted()}));
}
CWordRange CWordDocument::Range(LONG start, LONG end) const {
    return CWordRange(InvokeObject(dispid::DocumentRange, kMethod, {CWordArg::Int(start), CWordArg::Int(end)}));
}
void CWordDocument::Select() const { InvokeMethod(dispid::DocumentSelect); }

void CWordDocument::SaveAsHtml(const CString& path) const {
    // One omitted argument is copied into all the unused places. The list below must keep its
    // sixteen entries in the declared order, because a value's position alone tells Word what it
    // means.
    const CWordArg o = CWordArg::Omitted();
    // FileName, FileFormat, LockComments, Password, AddToRecentFiles, then WritePassword,
    // ReadOnlyRecommended, EmbedTrueTypeFonts, SaveNativePictureFormat, SaveFormsData,
    // SaveAsAOCELetter, Encoding, InsertLineBreaks, AllowSubstitutions, LineEnding, AddBiDiMarks.
    InvokeMethod(dispid::DocumentSaveAs,
         {CWordArg::Text(path), CWordArg::Int(kFormatFilteredHtml), o, o, CWordArg::Bool(false), o, o, o, o, o, o, o, o, o, o, o});
}

void CWordDocument::Close() const {
    const CWordArg o = CWordArg::Omitted();
    // With SaveChanges left out, the decision about unsaved changes is Word's. The reference stays
    // held until it is released or destroyed.
    InvokeMethod(dispid::DocumentClose, {o, o, o});  // SaveChanges, OriginalFormat, RouteDocument
}

CWordDocument CWordDocuments::Open(const CString& path) const {
    const CWordArg o = CWordArg::Omitted();
    // This one value fills several parameters, among them ReadOnly and Visible, so changing it
    // would alter all of them at once.
    const CWordArg no = CWordArg::Bool(false);
    // FileName, ConfirmConversions, ReadOnly, AddToRecentFiles, PasswordDocument, PasswordTemplate,
    // Revert, WritePasswordDocument, WritePasswordTemplate, Format, Encoding, Visible,
    // OpenAndRepair, DocumentDirection, NoEncodingDialog.
    return CWordDocument(InvokeObject(dispid::DocumentsOpen, kMethod,
                                   {CWordArg::Text(path), no, no, no, o, o, no, o, o, o, o, no, o, o, o}));
}

CWordDocument CWordDocuments::Add() const {
    const CWordArg o = CWordArg::Omitted();
    // Template, NewTemplate, DocumentType, Visible.
    return CWordDocument(InvokeObject(dispid::DocumentsAdd, kMethod, {o, o, o, CWordArg::Bool(true)}));
}

// ---- Application ----

HRESULT CWordApplication::CreateDispatch() {
    // The old object is let go first, so a failure below leaves this reference empty instead of
    // pointing to an earlier application.
    ReleaseDispatch();
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"Word.Application", &clsid);
    if (FAILED(hr)) return hr;
    IDispatch* application = nullptr;
    // On success the pointer comes with one reference, which the temporary below takes over and
    // the assignment moves into this object.
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&application));
    if (FAILED(hr)) return hr;
    *this = CWordApplication(application);
    return S_OK;
}

void CWordApplication::SetVisible(bool visible) const { PutProperty(dispid::ApplicationVisible, CWordArg::Bool(visible)); }
CWordDocuments CWordApplication::GetDocuments() const { return CWordDocuments(InvokeObject(dispid::ApplicationDocuments, kGet)); }
CWordSelection CWordApplication::GetSelection() const { return CWordSelection(InvokeObject(dispid::ApplicationSelection, kGet)); }
void CWordApplication::Quit() const {
    const CWordArg o = CWordArg::Omitted();
    // Quit ends the application but does not empty this reference; that takes ReleaseDispatch or
    // the destructor.
    InvokeMethod(dispid::ApplicationQuit, {o, o, o});  // SaveChanges, OriginalFormat, RouteDocument
}
