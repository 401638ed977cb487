// Drives the engine only through IDispatch, with the dispatch IDs and argument
// conventions Word's callers use.
#include "platform/oleaut/ClassRegistry.h"
#include "platform/oleaut/TypeLib.h"
#include "platform/word/WordEngine.h"
#include "platform/word/tests/Fixtures.h"

#include "platform/core/CString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <limits>

namespace lumora::word {
namespace {

using test::Fixture;
using ::testing::HasSubstr;

// Exercises the Word engine as an automation client would, checking returned values, HRESULTs and
// error texts. A call packs Args into VARIANTs, goes through Invoke and comes back as a Result
// that owns what the engine returned; tests chain further calls off the object inside it. The
// WordAutomation fixture creates the application and fetches its Documents collection before a
// test, then quits and releases it afterwards. The switched-off engine is tested outside that
// fixture, whose setup needs creation to succeed.
struct Arg {
    // Copied bit by bit and not freed by Arg, which has no destructor. Invoke clears the value
    // after the call, so an Arg holding a string must go into exactly one Invoke: a second would
    // use and free the same BSTR again.
    VARIANT value;
    static Arg Int(LONG v) { Arg a; a.value.vt = VT_I4; a.value.lVal = v; return a; }
    static Arg IntType(int v) { Arg a; a.value.vt = VT_INT; a.value.intVal = v; return a; }
    // Travels as a 16-bit integer 1 or 0, not as VT_BOOL, whose true is -1, so the engine has to
    // accept integers where it expects a flag.
    static Arg Bool(bool v) { Arg a; a.value.vt = VT_I2; a.value.iVal = v ? 1 : 0; return a; }
    static Arg Real(double v) { Arg a; a.value.vt = VT_R8; a.value.dblVal = v; return a; }
    // COM's marker for an optional argument left out. It keeps its place in the list, so the
    // arguments after it stay in their positions.
    static Arg Omitted() { Arg a; a.value.vt = VT_ERROR; a.value.scode = DISP_E_PARAMNOTFOUND; return a; }
    static Arg Text(const std::string& s) {
        Arg a;
        a.value.vt = VT_BSTR;
        a.value.bstrVal = SysAllocString(FromUtf8(s).c_str());
        return a;
    }
    Arg() { VariantInit(&value); }
};

// Outcome of one call, owning the returned VARIANT. It can be moved but not copied, since two
// owners would release the same object or string twice.
struct Result {
    HRESULT hr = S_OK;
    VARIANT value;
    std::string error;
    Result() { VariantInit(&value); }
    Result(const Result&) = delete;
    // Resets the source to empty after the bitwise copy, so its destructor has nothing left to
    // release.
    Result(Result&& other) noexcept : hr(other.hr), value(other.value), error(std::move(other.error)) { VariantInit(&other.value); }
    Result& operator=(Result&& other) noexcept {
        if (this != &other) {
            // Drops the value held so far before it is overwritten; otherwise a loop that reuses
            // one Result would leak a reference on each pass.
            VariantClear(&value);
            hr = other.hr;
            value = other.value;
            error = std::move(other.error);
            VariantInit(&other.value);
        }
        return *this;
    }
    ~Result() { VariantClear(&value); }
    // Passes ownership to the caller, who must then call VariantClear; the Result is left empty.
    VARIANT Take() {
        VARIANT taken = value;
        VariantInit(&value);
        return taken;
    }
    // The fallbacks -999 and "?" stand for a value of another type, so a wrong VARIANT type shows
    // up as a failed comparison and not as a misread union.
    LONG Int() const { return value.vt == VT_I4 ? value.lVal : -999; }
    std::string Text() const { return value.vt == VT_BSTR ? ToUtf8(std::u16string(value.bstrVal, SysStringLen(value.bstrVal))) : "?"; }
    // Borrowed pointer without an added reference: it is valid while this Result lives and keeps
    // its value. Null means either a null object or a value of another type.
    IDispatch* Object() const { return value.vt == VT_DISPATCH ? value.pdispVal : nullptr; }
};

// Arguments in declared order; COM wants them reversed.
Result Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<Arg> args = {}) {
    std::vector<VARIANT> reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->value);
    // A property put must name its new value DISPID_PROPERTYPUT. For that one flag the call
    // therefore passes one named argument; for other flags it passes none.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(reversed.size()),
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    Result result;
    EXCEPINFO exception{};
    UINT argError = 0;
    result.hr = object->Invoke(id, IID_NULL, 0, flags, &params, &result.value, &exception, &argError);
    // The engine's message is copied out before its BSTRs are freed, as the caller of Invoke owns
    // the strings in EXCEPINFO. SysFreeString accepts null, so a call without an exception needs
    // no branch.
    if (exception.bstrDescription) result.error = ToUtf8(exception.bstrDescription);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    // Frees the strings made by Arg::Text; these entries are bitwise copies of the args, so this
    // is their one release.
    for (VARIANT& v : reversed) VariantClear(&v);
    return result;
}

// Sends both the method and the property-get flag, as late-bound callers do when their syntax
// cannot tell the two apart. That lets it serve properties and methods such as Copy or GoTo alike.
Result Get(IDispatch* object, DISPID id, std::vector<Arg> args = {}) {
    return Invoke(object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args));
}

class WordAutomation : public ::testing::Test {
protected:
    void SetUp() override {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(u"Word.Application", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&m_app)), S_OK);
        ASSERT_EQ(Invoke(m_app, dispid::ApplicationVisible, DISPATCH_PROPERTYPUT, {Arg::Bool(false)}).hr, S_OK);
        m_documents = Get(m_app, dispid::ApplicationDocuments).Take();
    }
    // Runs even when an ASSERT in SetUp failed, hence the null check. m_documents starts zeroed,
    // which is VT_EMPTY, so clearing it is valid then too.
    void TearDown() override {
        if (m_app) {
            Invoke(m_app, dispid::ApplicationQuit, DISPATCH_METHOD, {Arg::Omitted(), Arg::Omitted(), Arg::Omitted()});
            m_app->Release();
        }
        VariantClear(&m_documents);
    }

    // Documents.Open with the arguments Word's callers pass.
    Result Open(const std::string& path) {
        return Invoke(m_documents.pdispVal, dispid::DocumentsOpen, DISPATCH_METHOD,
                      {Arg::Text(path), Arg::Bool(false), Arg::Bool(false), Arg::Bool(false), Arg::Omitted(), Arg::Omitted(),
                       Arg::Bool(false), Arg::Omitted(), Arg::Omitted(), Arg::Omitted(), Arg::Omitted(), Arg::Bool(false),
                       Arg::Omitted(), Arg::Omitted(), Arg::Omitted()});
    }
    // Passes 16 arguments, five here and eleven omitted ones. The default format 10 yields the
    // HTML that the piece test reads back.
    Result SaveAs(IDispatch* document, const std::string& path, LONG format = 10) {
        std::vector<Arg> args{Arg::Text(path), Arg::Int(format), Arg::Omitted(), Arg::Omitted(), Arg::Bool(false)};
        for (int i = 0; i < 11; ++i) args.push_back(Arg::Omitted());
        return Invoke(document, dispid::DocumentSaveAs, DISPATCH_METHOD, std::move(args));
    }

    IDispatch* m_app = nullptr;
    VARIANT m_documents{};
};

TEST_F(WordAutomation, ReadsParagraphsAsTheOutlineSplitDoes) {
    Result doc = Open(Fixture("numbering.docx"));
    ASSERT_EQ(doc.hr, S_OK) << doc.error;
    Result content = Get(doc.Object(), dispid::DocumentContent);
    EXPECT_EQ(Get(content.Object(), dispid::RangeComputeStatistics, {Arg::Int(2)}).Int(), 1);
    Result paragraphs = Get(doc.Object(), dispid::DocumentParagraphs);
    const LONG count = Get(paragraphs.Object(), dispid::ParagraphsCount).Int();
    ASSERT_EQ(count, 32);

    std::vector<std::string> headings;
    Result paragraph = Get(paragraphs.Object(), dispid::ParagraphsFirst);
    // Bounded by the count as well as by a null object, so a Next that failed to end could not
    // loop forever. After 32 steps paragraph holds the Next of the last one.
    for (LONG i = 1; i <= count && paragraph.Object(); ++i) {
        Result range = Get(paragraph.Object(), dispid::ParagraphRange);
        const LONG level = Get(paragraph.Object(), dispid::ParagraphOutlineLevel).Int();
        // Body text has outline level 10 in Word, so levels 1 to 9 pick out the headings.
        if (level <= 9) {
            Result list = Get(range.Object(), dispid::RangeListFormat);
            EXPECT_EQ(Get(list.Object(), dispid::ListFormatListType).Int(), 4);
            headings.push_back(std::to_string(level) + " " + Get(list.Object(), dispid::ListFormatListString).Text() + " " +
                               Get(range.Object(), dispid::RangeText).Text() + "@" +
                               std::to_string(Get(range.Object(), dispid::RangeStart).Int()));
        }
        // The right-hand call finishes before the assignment releases the old paragraph, so the
        // object stays alive while it is asked for its neighbour. The count goes as VT_INT here,
        // whereas other tests send VT_I4.
        paragraph = Get(paragraph.Object(), dispid::ParagraphNext, {Arg::IntType(1)});
    }
    EXPECT_EQ(paragraph.Object(), nullptr);  // Next after the last one is Nothing
    // Each entry is level, list string, text and start. Positions count the text and its closing
    // \r but not the number: "Details\r" is 8 long, so 93 leads to 101. "3.0.a)" is a level 3
    // heading directly under "3. Skipped", with 0 for the level 2 that never occurred.
    EXPECT_EQ(headings, (std::vector<std::string>{"1 1. Scope\r@0", "2 1.1 Terms\r@87", "3 1.1.a) Details\r@93",
                                                  "3 1.1.b) More\r@101", "1 2. Usage\r@106", "2 2.1 Setup\r@112",
                                                  "1 3. Skipped\r@118", "3 3.0.a) Deeper\r@126"}));
    // Late-bound callers find the members by name.
    std::u16string name = u"computestatistics";
    // GetIDsOfNames takes non-const strings, hence the writable buffer; the all-lowercase spelling
    // checks that case is ignored.
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(content.Object()->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, dispid::RangeComputeStatistics);
    // Items count from 1, so 33 is one past the end. Unlike Next, which returns a null object
    // there, Item raises an exception.
    Result item = Get(paragraphs.Object(), dispid::ParagraphsItem, {Arg::Int(count + 1)});
    EXPECT_EQ(item.hr, DISP_E_EXCEPTION);
}

TEST_F(WordAutomation, CutsAPieceIntoANewDocumentAndSavesIt) {
    Result doc = Open(Fixture("numbering.docx"));
    ASSERT_EQ(doc.hr, S_OK) << doc.error;
    // The end is exclusive: 87 to 106 takes in Terms (87), Details (93) and More (101), and stops
    // just before Usage, which starts at 106.
    Result range = Get(doc.Object(), dispid::DocumentRange, {Arg::Int(87), Arg::Int(106)});
    ASSERT_EQ(Get(range.Object(), dispid::RangeCopy).hr, S_OK);
    Result piece = Get(m_documents.pdispVal, dispid::DocumentsAdd, {Arg::Omitted(), Arg::Omitted(), Arg::Omitted(), Arg::Bool(true)});
    Result target = Get(piece.Object(), dispid::DocumentContent);
    ASSERT_EQ(Get(target.Object(), dispid::RangePaste).hr, S_OK);
    Result paragraphs = Get(piece.Object(), dispid::DocumentParagraphs);
    Result first = Get(paragraphs.Object(), dispid::ParagraphsFirst);
    Result firstRange = Get(first.Object(), dispid::ParagraphRange);
    Result list = Get(firstRange.Object(), dispid::RangeListFormat);
    // Removes the number of the first paragraph alone. The saved page must show Terms without
    // "1.1" while Details below it keeps "1.1.a)", so the removal must not restart or shorten the
    // numbers that follow.
    ASSERT_EQ(Get(list.Object(), dispid::ListFormatRemoveNumbers, {Arg::Omitted()}).hr, S_OK);
    EXPECT_EQ(Get(list.Object(), dispid::ListFormatListString).Text(), "");

    const auto folder = test::OutputFolder("automation");
    // Paths may come with backslashes, as Windows callers format them.
    Result saved = SaveAs(piece.Object(), folder.string() + "\\outline_1.1.htm");
    ASSERT_EQ(saved.hr, S_OK) << saved.error;
    const std::string html = test::ReadAll(folder / "outline_1.1.htm");
    EXPECT_THAT(html, HasSubstr("<h2>Terms</h2>"));
    EXPECT_THAT(html, HasSubstr("<h3><span class=\"list-number\">1.1.a)</span> Details</h3>"));
    EXPECT_THAT(html, ::testing::Not(HasSubstr("Usage")));
    EXPECT_EQ(Get(piece.Object(), dispid::DocumentClose, {Arg::Omitted(), Arg::Omitted(), Arg::Omitted()}).hr, S_OK);
    EXPECT_EQ(Get(target.Object(), dispid::RangeText).hr, DISP_E_EXCEPTION);  // its document is closed
    // The source document is still open; closing the piece must not take it along.
    EXPECT_EQ(Get(m_documents.pdispVal, dispid::DocumentsCount).Int(), 1);
}

TEST_F(WordAutomation, GoesToPagesThroughTheSelection) {
    Result doc = Open(Fixture("pages.docx"));
    ASSERT_EQ(doc.hr, S_OK) << doc.error;
    // The selection belongs to the application, so the document has to be selected before GoTo can
    // move within it.
    ASSERT_EQ(Get(doc.Object(), dispid::DocumentSelect).hr, S_OK);
    Result selection = Get(m_app, dispid::ApplicationSelection);
    std::vector<LONG> starts;
    for (LONG page = 1; page <= 7; ++page) {
        ASSERT_EQ(Get(selection.Object(), dispid::SelectionGoTo, {Arg::Int(1), Arg::Int(1), Arg::Int(page), Arg::Omitted()}).hr, S_OK);
        starts.push_back(Get(selection.Object(), dispid::SelectionStart).Int());
        // GoTo leaves an insertion point, with start and end equal, not a selected page.
        EXPECT_EQ(Get(selection.Object(), dispid::SelectionEnd).Int(), starts.back());
    }
    EXPECT_EQ(starts, (std::vector<LONG>{0, 10, 16, 41, 76, 88, 88}));  // past the last page stays on it

    Result whole = Get(doc.Object(), dispid::DocumentRange, {Arg::Omitted(), Arg::Omitted()});
    EXPECT_EQ(Get(whole.Object(), dispid::RangeEnd).Int(), 93);
    // Start moves to 41 while the end is still 93, so the range is not inverted between the two
    // puts. 41 and 76 are the starts of pages 4 and 5 found above, and the text between them is 5
    // + 19 + 11 = 35 characters.
    ASSERT_EQ(Invoke(whole.Object(), dispid::RangeStart, DISPATCH_PROPERTYPUT, {Arg::Int(41)}).hr, S_OK);
    ASSERT_EQ(Invoke(whole.Object(), dispid::RangeEnd, DISPATCH_PROPERTYPUT, {Arg::Int(76)}).hr, S_OK);
    EXPECT_EQ(Get(whole.Object(), dispid::RangeText).Text(), "four\rend of section two\rstill four\r");
    EXPECT_EQ(Get(whole.Object(), dispid::RangeComputeStatistics, {Arg::Int(2)}).Int(), 1);
}

TEST_F(WordAutomation, NumbersOutsideALongAreRefusedNotConverted) {
    Result doc = Open(Fixture("pages.docx"));
    ASSERT_EQ(doc.hr, S_OK) << doc.error;
    Result whole = Get(doc.Object(), dispid::DocumentRange, {Arg::Omitted(), Arg::Omitted()});
    // Fractions are cut, not rounded: 41.7 gives 41, where rounding would give 42.
    ASSERT_EQ(Invoke(whole.Object(), dispid::RangeStart, DISPATCH_PROPERTYPUT, {Arg::Real(41.7)}).hr, S_OK);
    EXPECT_EQ(Get(whole.Object(), dispid::RangeStart).Int(), 41);
    for (double outside : {1e300, -3e9, std::numeric_limits<double>::quiet_NaN()}) {
        Result put = Invoke(whole.Object(), dispid::RangeStart, DISPATCH_PROPERTYPUT, {Arg::Real(outside)});
        EXPECT_EQ(put.hr, DISP_E_EXCEPTION) << outside;
        EXPECT_THAT(put.error, HasSubstr("must be a number"));
    }
    // The refused puts must leave the earlier start in place.
    EXPECT_EQ(Get(whole.Object(), dispid::RangeStart).Int(), 41);

    Result paragraphs = Get(doc.Object(), dispid::DocumentParagraphs);
    Result last = Get(paragraphs.Object(), dispid::ParagraphsLast);
    for (DISPID step : {dispid::ParagraphNext, dispid::ParagraphPrevious}) {
        // The lowest LONG, -2147483648, has no positive counterpart, so negating it in 32 bits
        // would overflow. Asking both Next and Previous covers a huge step in either direction.
        Result far = Get(last.Object(), step, {Arg::Int(std::numeric_limits<LONG>::min())});
        EXPECT_EQ(far.hr, S_OK);
        // Checked separately because Object() also returns null for other types; Nothing has to
        // arrive as a typed but null object.
        EXPECT_EQ(far.value.vt, VT_DISPATCH);
        EXPECT_EQ(far.Object(), nullptr);  // Nothing past either end
    }
}

TEST_F(WordAutomation, ASaveThatDoesNotReachTheDiskFails) {
    Result doc = Open(Fixture("pages.docx"));
    ASSERT_EQ(doc.hr, S_OK) << doc.error;
    for (LONG format : {2, 8, 10}) {
        // On Linux /dev/full opens for writing but fails writes with "no space left", so the error
        // appears when data is written or flushed, not at opening.
        Result saved = SaveAs(doc.Object(), "/dev/full", format);
        EXPECT_EQ(saved.hr, DISP_E_EXCEPTION) << format;
        EXPECT_THAT(saved.error, HasSubstr("cannot write /dev/full")) << format;
    }
    // A failed save must not rename the document to the path it could not write.
    EXPECT_EQ(Get(doc.Object(), dispid::DocumentFullName).Text(), Fixture("pages.docx"));
}

TEST_F(WordAutomation, ASaveNeverWritesOverTheFileItWasOpenedFrom) {
    const auto folder = test::OutputFolder("automation-self");
    // copy_file throws when the target exists, so the folder must not still hold a copy from an
    // earlier run. Working on a copy keeps the shared fixture out of reach of the saves.
    std::filesystem::copy_file(Fixture("pages.docx"), folder / "pages.docx");
    const std::string before = test::ReadAll(folder / "pages.docx");
    Result doc = Open((folder / "pages.docx").string());
    ASSERT_EQ(doc.hr, S_OK) << doc.error;
    Result saved;
    for (LONG format : {2, 10}) {
        saved = SaveAs(doc.Object(), (folder / "pages.docx").string(), format);
        EXPECT_EQ(saved.hr, DISP_E_EXCEPTION) << format;
        EXPECT_THAT(saved.error, HasSubstr("it is an input")) << format;
    }
    EXPECT_EQ(test::ReadAll(folder / "pages.docx"), before);
    for (int i = 0; i < 2; ++i) {  // a page saved before may be saved again
        saved = SaveAs(doc.Object(), (folder / "pages.htm").string());
        EXPECT_EQ(saved.hr, S_OK) << saved.error;
    }
}

TEST_F(WordAutomation, OpenFailuresCarryTheReason) {
    Result damaged = Open(Fixture("damaged.docx"));
    EXPECT_EQ(damaged.hr, DISP_E_EXCEPTION);
    EXPECT_THAT(damaged.error, HasSubstr("damaged"));
    Result encrypted = Open(Fixture("encrypted.docx"));
    EXPECT_THAT(encrypted.error, HasSubstr("password"));
    // Neither failed open may leave a half-loaded document in the collection.
    EXPECT_EQ(Get(m_documents.pdispVal, dispid::DocumentsCount).Int(), 0);
    EXPECT_EQ(Get(m_app, dispid::ApplicationSelection).hr, DISP_E_EXCEPTION);  // no document open
    // An unknown dispatch ID gives its own HRESULT, distinct from a known member that fails, which
    // reports DISP_E_EXCEPTION with a text.
    EXPECT_EQ(Get(m_app, 0x7777).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(WordAutomation, OtherFormatsNeedLibreOffice) {
    // Copied into a string at once, because the pointer from getenv may stop being valid when
    // setenv changes the variable.
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Hides soffice even on machines that have it. PATH is process-wide, so it is put back right
    // after Open, before the checks.
    setenv("PATH", "/nonexistent", 1);
    const auto folder = test::OutputFolder("rtf");
    const std::string rtf = (folder / "old.rtf").string();
    FILE* f = std::fopen(rtf.c_str(), "wb");
    std::fputs("{\\rtf1 hello}", f);
    // Closing flushes the text to disk, so Open meets an existing, complete file and fails for
    // want of the converter, not of the input.
    std::fclose(f);
    Result doc = Open(rtf);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(doc.hr, DISP_E_EXCEPTION);
    EXPECT_THAT(doc.error, HasSubstr("needs LibreOffice (soffice), which is not installed"));
}

TEST(WordEngineCreation, FailsWhenTheEngineIsSwitchedOff) {
    CLSID clsid{};
    // The lowercase name checks that the lookup ignores case. It runs before the switch is set, so
    // the failure tested below comes from creation and not from the lookup.
    ASSERT_EQ(CLSIDFromProgID(u"word.application", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_WordApplication);
    setenv("LUMORA_WORD_ENGINE", "none", 1);
    IDispatch* app = nullptr;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app));
    // Cleared straight after the one call that needs it; left set, it would make SetUp fail in
    // fixture tests run later in this process.
    unsetenv("LUMORA_WORD_ENGINE");
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(app, nullptr);
    EXPECT_EQ(lumora::HResultMessage(hr), u"Class not registered");
    EXPECT_EQ(CLSIDFromProgID(u"Excel.Application", &clsid), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace lumora::word
