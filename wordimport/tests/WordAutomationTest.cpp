// The typed wrappers pass exactly the dispatch IDs, call kinds and arguments
// that Word's callers pass; an object that records every Invoke shows them.
#include "wordimport/WordAutomation.h"

#include "platform/oleaut/DispatchObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// What a Recorder gives back. The setting stays in force for all later calls until the test
// changes it, so it must be set before the call that needs it.
enum class Answer { Nothing, Object, Number, Text, Failure };

// Shared by a Recorder and the objects it hands out, so calls on nested objects land in one list
// in the order they were made.
struct CallLog {
    std::vector<std::string> calls;
    Answer next = Answer::Nothing;
};

// Writes the type in front of the value, so a 16-bit 0 ("i2:0") and a 32-bit 0 ("i4:0") don't
// compare equal. A null pointer reads "omitted", and a type without a case shows its number, as
// "vt11" for VT_BOOL.
std::string ArgText(const VARIANT* v) {
    if (!v) return "omitted";
    switch (v->vt) {
    case VT_I2: return "i2:" + std::to_string(v->iVal);
    case VT_I4: return "i4:" + std::to_string(v->lVal);
    case VT_INT: return "int:" + std::to_string(v->intVal);
    case VT_BSTR: return "text:" + lumora::ToUtf8(lumora::DispatchArgs::ToString(v).value_or(u""));
    default: return "vt" + std::to_string(v->vt);
    }
}

// Stands in for Word's objects: it lists no members and takes whatever ID arrives, logs the call
// as text and answers as the log says.
class Recorder final : public lumora::DispatchObject {
public:
    explicit Recorder(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}

protected:
    const char* ClassName() const override { return "Recorder"; }
    std::span<const Member> Members() const override { return {}; }
    HRESULT Call(DISPID member, WORD flags, const lumora::DispatchArgs& args, VARIANT* result) override {
        // Enough for the longest head: "0x", eight hex digits, a space, "call" and the terminator
        // make 16 characters.
        char head[32];
        // The put flag is tested first, then the method flag; a call flagged as both method and
        // property get therefore reads "call".
        std::snprintf(head, sizeof head, "0x%x %s", static_cast<unsigned>(member),
                      flags & DISPATCH_PROPERTYPUT ? "put" : flags & DISPATCH_METHOD ? "call" : "get");
        std::string call = head;
        if (flags & DISPATCH_PROPERTYPUT) call += " " + ArgText(args.PutValue());
        for (UINT i = 0; i < args.Count(); ++i) call += " " + ArgText(args.At(i));
        // Logged before the answer is chosen, so a call that fails is recorded too.
        m_log->calls.push_back(call);
        switch (m_log->next) {
        // The new object gets the same log, which lets a test follow a chain such as a range's
        // list format.
        case Answer::Object: SetDispatch(result, lumora::NewDispatch<Recorder>(m_log)); break;
        case Answer::Number: SetInt(result, 7); break;
        case Answer::Text: SetString(result, u"1.2"); break;
        case Answer::Nothing: break;
        case Answer::Failure: throw lumora::AutomationError(E_FAIL, "The document is locked.");
        }
        return S_OK;
    }

private:
    std::shared_ptr<CallLog> m_log;
};

// The wrapper type can't be deduced from the log, so callers name it: `Recorded<CWordRange>(log)`.
template <typename Wrapper>
Wrapper Recorded(const std::shared_ptr<CallLog>& log) {
    return Wrapper(CAutomationRef(lumora::NewDispatch<Recorder>(log)));
}

TEST(WordAutomation, DocumentCallsAsWordsCallersMakeThem) {
    auto log = std::make_shared<CallLog>();
    // Open, Add, GetContent and the like return wrappers, so they are answered with an object.
    log->next = Answer::Object;
    const CWordDocuments documents = Recorded<CWordDocuments>(log);
    const CWordDocument document = documents.Open(u"/d/guide.docx");
    documents.Add();
    document.GetContent();
    document.GetParagraphs();
    document.Range();
    document.Range(3, 9);
    log->next = Answer::Nothing;
    document.Select();
    document.SaveAsHtml(u"/d/guide/page1.htm");
    document.Close();
    // Compares the whole list, so an extra, missing or reordered call fails as well. Range() and
    // Range(3, 9) share the ID 0x7d0 and differ only in their arguments, omitted against i4:3
    // i4:9.
    EXPECT_THAT(log->calls,
                ElementsAre("0x12 call text:/d/guide.docx i2:0 i2:0 i2:0 omitted omitted i2:0 omitted omitted omitted omitted "
                            "i2:0 omitted omitted omitted",
                            "0xe call omitted omitted omitted i2:1", "0x29 get", "0x10 get", "0x7d0 call omitted omitted",
                            "0x7d0 call i4:3 i4:9", "0xffff call",
                            "0x178 call text:/d/guide/page1.htm i4:10 omitted omitted i2:0 omitted omitted omitted omitted "
                            "omitted omitted omitted omitted omitted omitted omitted",
                            "0x451 call omitted omitted omitted"));
}

TEST(WordAutomation, RangesParagraphsSelectionAndApplication) {
    auto log = std::make_shared<CallLog>();
    const CWordRange range = Recorded<CWordRange>(log);
    log->next = Answer::Number;
    EXPECT_EQ(range.GetStart(), 7);
    range.GetEnd();
    range.ComputePageCount();
    log->next = Answer::Nothing;
    range.SetStart(5);
    range.SetEnd(8);
    range.Copy();
    range.Paste();
    log->next = Answer::Text;
    EXPECT_EQ(range.GetText(), u"1.2");
    log->next = Answer::Object;
    const CWordListFormat list = range.GetListFormat();
    const CWordParagraph paragraph = Recorded<CWordParagraph>(log);
    paragraph.GetRange();
    // The step of 1 is expected as VT_INT ("int:1"), unlike Item's index, which goes as VT_I4
    // ("i4:4").
    paragraph.Next();
    Recorded<CWordParagraphs>(log).GetFirst();
    Recorded<CWordParagraphs>(log).Item(4);
    log->next = Answer::Number;
    paragraph.GetOutlineLevel();
    list.GetListType();
    Recorded<CWordParagraphs>(log).GetCount();
    const CWordSelection selection = Recorded<CWordSelection>(log);
    selection.GetStart();
    selection.GetEnd();
    log->next = Answer::Text;
    list.GetListString();
    log->next = Answer::Nothing;
    list.RemoveNumbers();
    // The page number travels as the third argument, after two constant ones: i4:1 i4:1 i4:3.
    selection.GoToPage(3);
    const CWordApplication application = Recorded<CWordApplication>(log);
    // False is expected as a 16-bit 0 ("i2:0"), not as a VT_BOOL, which would read "vt11".
    application.SetVisible(false);
    application.Quit();
    // IDs are unique only within one kind of object: "0x3 get" is the range's start, the first
    // paragraph and the selection's start in turn, so the position in the list tells them apart.
    EXPECT_THAT(log->calls,
                ElementsAre("0x3 get", "0x4 get", "0xb2 call i4:2", "0x3 put i4:5", "0x4 put i4:8", "0x78 call", "0x79 call",
                            "0x0 get", "0x44 get", "0x0 get", "0x144 call int:1", "0x3 get", "0x0 call i4:4", "0xca get",
                            "0x4a get", "0x2 get", "0x3 get", "0x4 get", "0x4b get", "0xb9 call omitted",
                            "0xad call i4:1 i4:1 i4:3 omitted", "0x17 put i2:0", "0x451 call omitted omitted omitted"));
}

TEST(WordAutomation, FailuresCarryWordsDescription) {
    auto log = std::make_shared<CallLog>();
    const CWordRange range = Recorded<CWordRange>(log);
    // The answer "1.2" must be refused as a type mismatch, not converted to a number.
    log->next = Answer::Text;
    try {
        range.GetStart();  // a text where a number belongs
        FAIL() << "no error";
    } catch (const CWordCallError& e) {
        EXPECT_EQ(e.GetCode(), DISP_E_TYPEMISMATCH);
    }
    log->next = Answer::Failure;
    try {
        range.Copy();
        FAIL() << "no error";
    } catch (const CWordCallError& e) {
        EXPECT_EQ(e.GetDescription(), u"The document is locked.");
    }
    // A wrapper made without an object reports the same exception type as a failed call.
    EXPECT_THROW(CWordRange().GetText(), CWordCallError);  // no object
    log->next = Answer::Nothing;
    // An empty answer is no error here: Next() returns an empty wrapper, which is how a loop over
    // paragraphs can tell that it has reached the end.
    EXPECT_TRUE(Recorded<CWordParagraph>(log).Next().IsEmpty());  // Nothing after the last paragraph
}

}  // namespace
