// Reading, pages and tree of the documenter on the fixtures of testdata/typelib.

#include "app/xml/XmlText.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"
#include "typelibdoc/tests/ToolboxAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Access = CVelCOMTlibToolboxTestAccess;
using Toolbox = CVelCOMTlibToolbox;

// GUIDs are written as the toolbox renders them, in upper case without braces, because the tests
// compare them with stored strings and use them as map keys.
constexpr const char16_t* kDual = u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B14";
constexpr const char16_t* kEvents = u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B16";
constexpr const char16_t* kGrid = u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B03";
constexpr const char16_t* kColour = u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B02";
constexpr const char16_t* kUnknown = u"00000000-0000-0000-C000-000000000046";
constexpr const char16_t* kDispatch = u"00020400-0000-0000-C000-000000000046";
// The text of GUID_NULL, which is what a type without a GUID carries in strGUID.
constexpr const char16_t* kNil = u"00000000-0000-0000-0000-000000000000";

CString Fixture(const char* name) {
    return lumora::FromStdPath(lumora::test::TestData(fs::path("typelib") / name));
}

std::string Utf8(const CString& text) { return lumora::ToUtf8(text.View()); }

using lumora::test::ReadFileBytes;

// Fetches a collected record by key. The map holds untyped pointers, so Record must be the class
// that belongs to kind; a missing key, a null value or another kind gives null instead of a wrong
// cast.
template <typename Record>
Record* Get(Toolbox& toolbox, const CString& key, int kind) {
    void* value = nullptr;
    if (!Access::Types(toolbox).Lookup(key, value) || !value) return nullptr;
    auto* type = static_cast<Toolbox::tagType*>(value);
    return type->nTypeKind == kind ? static_cast<Record*>(type->pType) : nullptr;
}

// A dual interface has two entries with one GUID, so interfaces are stored under the GUID with
// this suffix and the plain GUID is left to the dispinterface.
Toolbox::tagInterfaceType* Interface(Toolbox& t, const CString& guid) {
    return Get<Toolbox::tagInterfaceType>(t, guid + u"_interface", TKIND_INTERFACE);
}

// A fresh folder for one test's pages, removed with it.
class OutputFolder {
public:
    // The process id keeps test programs that run at the same time out of each other's folders.
    OutputFolder() : m_path(fs::temp_directory_path() / ("typelibdoc-" + std::to_string(::getpid()) + "-" + Name())) {
        // Pages left by an aborted run would upset the checks that list the folder or expect it
        // empty.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~OutputFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }
    // The folder as the documenter takes it: with a trailing separator.
    CString Text() const { return lumora::FromStdPath(m_path) + u"/"; }
    std::string Page(const std::string& name) const { return ReadFileBytes(m_path / name); }

private:
    // There is a current test only while one runs, so an OutputFolder cannot be a global object.
    static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    fs::path m_path;
};

// ---- Reading ----

class EverythingLibrary : public ::testing::Test {
protected:
    // Each test reads the library into a toolbox of its own. Read answers 0 for success, and a
    // failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(Access::Read(m_toolbox, Fixture("everything.tlb")), 0); }
    Toolbox m_toolbox;
};

TEST_F(EverythingLibrary, DualInterfaceGivesADispinterfaceAndATopLevelInterface) {
    auto* dispatch = Get<Toolbox::tagDispatchType>(m_toolbox, kDual, TKIND_DISPATCH);
    auto* half = Interface(m_toolbox, kDual);
    ASSERT_TRUE(dispatch && half);
    EXPECT_EQ(Utf8(dispatch->strName), "IDual");
    EXPECT_EQ(dispatch->bDual, 1);
    EXPECT_EQ(half->bTopLevel, 1);
    ASSERT_EQ(dispatch->arrInherited.GetSize(), 1);
    // The dispinterface names its own GUID as its base. That leads to the interface half, whose
    // base is IDispatch in turn, so the chain reads IDual, IDual, IDispatch, IUnknown.
    EXPECT_EQ(dispatch->arrInherited[0], kDual);
    // The dispinterface view leaves out the seven IUnknown and IDispatch methods.
    ASSERT_EQ(dispatch->arrMethods.GetSize(), 8);
    // Names are shared by the library regardless of case.
    EXPECT_EQ(dispatch->arrMethods[0]->strName.CompareNoCase(u"Value"), 0);
    for (const auto* method : dispatch->arrMethods) EXPECT_NE(Utf8(method->strName), "QueryInterface");
    EXPECT_EQ(Utf8(dispatch->arrMethods[0]->strInvokeAttr), "propget");
    EXPECT_EQ(Utf8(dispatch->arrMethods[0]->strInvokeKind), "INVOKE_PROPERTYGET");
    EXPECT_EQ(Utf8(dispatch->arrMethods[0]->strFuncKind), "FUNC_DISPATCH");
    EXPECT_EQ(Utf8(dispatch->arrMethods[2]->strInvokeAttr), "propputref");
    EXPECT_EQ(Utf8(half->arrMethods[0]->strCallConv), "CC_STDCALL");
    ASSERT_EQ(half->arrInherited.GetSize(), 1);
    EXPECT_EQ(half->arrInherited[0], kDispatch);
}

TEST_F(EverythingLibrary, StandardBasesAreCollectedAsInterfacesBelowTheTopLevel) {
    auto* unknown = Interface(m_toolbox, kUnknown);
    auto* dispatch = Interface(m_toolbox, kDispatch);
    ASSERT_TRUE(unknown && dispatch);
    // Zero marks a type that was met only as the base of another; the interface group of the tree
    // leaves such types out.
    EXPECT_EQ(unknown->bTopLevel, 0);
    EXPECT_EQ(dispatch->bTopLevel, 0);
    EXPECT_EQ(Utf8(dispatch->strName), "IDispatch");
    EXPECT_EQ(dispatch->arrInherited[0], kUnknown);
    EXPECT_EQ(unknown->arrMethods.GetSize(), 3);
    // IBase, IFlags, ITypes, IDefaults, IDual, IDual2, IImported and the two standard ones.
    EXPECT_EQ(Access::InterfaceCount(m_toolbox), 9);
    EXPECT_EQ(Access::DispatchCount(m_toolbox), 5);  // DEvents, DWrap and three duals
    EXPECT_EQ(Access::CoclassCount(m_toolbox), 2);
    EXPECT_EQ(Access::RecordCount(m_toolbox), 2);  // Grid and tagCY; the union, aliases and module are left out
}

TEST_F(EverythingLibrary, EnumerationsWithoutAGuidAreBothKept) {
    EXPECT_EQ(Access::EnumCount(m_toolbox), 3);
    int withoutGuid = 0;
    // The two cannot be looked up by GUID, so the whole map is walked. GetNextAssoc moves pos on
    // before the checks below, so skipping an entry with continue does not stall the loop.
    POSITION pos = Access::Types(m_toolbox).GetStartPosition();
    while (pos) {
        CString key;
        void* value = nullptr;
        Access::Types(m_toolbox).GetNextAssoc(pos, key, value);
        const auto* type = static_cast<Toolbox::tagType*>(value);
        if (type->nTypeKind != TKIND_ENUM) continue;
        const auto* record = static_cast<Toolbox::tagEnumType*>(type->pType);
        if (record->strGUID != kNil) continue;
        ++withoutGuid;
        // Under the nil GUID as key, the second enumeration would replace the first. Each gets a
        // key of its own instead, with the 36 characters of a GUID text: 32 digits and 4 dashes.
        EXPECT_NE(key, kNil);
        EXPECT_EQ(key.GetLength(), 36);
    }
    EXPECT_EQ(withoutGuid, 2);
    const auto* colour = Get<Toolbox::tagEnumType>(m_toolbox, kColour, TKIND_ENUM);
    ASSERT_TRUE(colour);
    ASSERT_EQ(colour->arrItems.GetSize(), 5);
    EXPECT_EQ(colour->arrItems[2]->lValue, 0x7FFFFFFF);
    EXPECT_EQ(colour->arrItems[3]->lValue, -1);
    EXPECT_EQ(Utf8(colour->strDoc), "Colours with a GUID");
    EXPECT_EQ(colour->dwHelpContext, 200u);
}

TEST_F(EverythingLibrary, MembersParametersAndDefaults) {
    const auto* events = Get<Toolbox::tagDispatchType>(m_toolbox, kEvents, TKIND_DISPATCH);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->arrProperties.GetSize(), 3);
    EXPECT_EQ(Utf8(events->arrProperties[1]->strType), "BSTR");
    ASSERT_EQ(events->arrMethods.GetSize(), 4);
    // The property put's value has no name of its own.
    const auto* shadePut = events->arrMethods[3];
    EXPECT_EQ(Utf8(shadePut->strInvokeAttr), "propput");
    ASSERT_EQ(shadePut->arrParams.GetSize(), 1);
    EXPECT_EQ(Utf8(shadePut->arrParams[0]->strName), "rhs");
    // An enumeration used as a type is resolved to its name; without type information the same
    // kind of reference renders as UNKNOWN_TYPE.
    EXPECT_EQ(Utf8(shadePut->arrParams[0]->strType), "Colour");

    const auto* grid = Get<Toolbox::tagRecordType>(m_toolbox, kGrid, TKIND_RECORD);
    ASSERT_TRUE(grid);
    EXPECT_EQ(Utf8(grid->strVersion), "1.5");
    // Element type and bounds are kept apart, as TypeToString returns them: a 2 by 3 array of long
    // is long and [2][3].
    EXPECT_EQ(Utf8(grid->arrMembers[0]->strType), "long");
    EXPECT_EQ(Utf8(grid->arrMembers[0]->strArraySuffix), "[2][3]");
    EXPECT_EQ(Utf8(grid->arrMembers[4]->strType), "SAFEARRAY(BSTR)");
    // The member stores its type as text, so a record that points to itself makes no loop in the
    // records.
    EXPECT_EQ(Utf8(grid->arrMembers[6]->strType), "Grid*");

    const auto* base = Interface(m_toolbox, u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B10");
    ASSERT_TRUE(base);
    const auto* pointers = base->arrMethods[1];
    EXPECT_EQ(Utf8(pointers->arrParams[0]->strType), "IBase**");
    EXPECT_EQ(Utf8(pointers->arrParams[2]->strType), "IUnknown***");
    EXPECT_EQ(Utf8(pointers->arrParams[2]->strName), "ppp");

    const auto* defaults = Get<Toolbox::tagDispatchType>(m_toolbox, u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B13", TKIND_DISPATCH);
    ASSERT_TRUE(defaults);
    const auto* others = defaults->arrMethods[1];
    EXPECT_EQ(Utf8(others->arrParams[0]->strDefaultValue), "\"abc\"");
    EXPECT_EQ(Utf8(others->arrParams[1]->strDefaultValue), "-1");
    // The raw flags are stored, and a default value comes with both the optional and the
    // has-default bit.
    EXPECT_EQ(others->arrParams[0]->wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT);
    const auto* patched = defaults->arrMethods[3];
    EXPECT_EQ(Utf8(patched->arrParams[0]->strDefaultValue), "2.500000");
    EXPECT_EQ(Utf8(patched->arrParams[1]->strDefaultValue), "!!!VT_DATE!!!");
}

TEST_F(EverythingLibrary, CoclassMembersKeepTheirFlags) {
    const auto* thing = Get<Toolbox::tagCoclassType>(m_toolbox, u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B20", TKIND_COCLASS);
    ASSERT_TRUE(thing);
    ASSERT_EQ(thing->arrInterfaces.GetSize(), 6);
    EXPECT_EQ(thing->arrInterfaces[0]->strGUID, kDual);
    // The second default below is no conflict: one interface can be the default for calls into the
    // object and another for its events.
    EXPECT_EQ(thing->arrInterfaces[0]->nImplTypeFlags, IMPLTYPEFLAG_FDEFAULT);
    EXPECT_EQ(thing->arrInterfaces[2]->nImplTypeFlags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    const auto* member = Access::Find(m_toolbox, thing->arrInterfaces[3]->strGUID);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->nTypeKind, TKIND_INTERFACE);
}

TEST(Reading, AnInterfaceFirstMetAsABaseJoinsTheTopLevelWhenTheLibraryListsIt) {
    ITypeLib* lib = nullptr;
    // The types are fetched by hand to choose their order: the derived IFlags first, its base
    // IBase second. The library and both type infos are references owned by this test and are
    // released at its end.
    ASSERT_EQ(LoadTypeLib(Fixture("everything.tlb"), &lib), S_OK);
    ITypeInfo* flags = nullptr;
    ITypeInfo* base = nullptr;
    GUID guid;
    ASSERT_TRUE(lumora::GuidFromString(u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B11", guid));
    ASSERT_EQ(lib->GetTypeInfoOfGuid(guid, &flags), S_OK);
    ASSERT_TRUE(lumora::GuidFromString(u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B10", guid));
    ASSERT_EQ(lib->GetTypeInfoOfGuid(guid, &base), S_OK);

    Toolbox toolbox;
    Toolbox::tagParseTypeResults results;
    // The 1 marks IFlags as listed by the library; bases found on the way get 0.
    Access::ParseType(toolbox, flags, results, 1);
    // IFlags, then its bases IBase and IUnknown, each first entry before its bases.
    ASSERT_EQ(results.arrEntries.GetSize(), 3);
    EXPECT_EQ(results.arrEntries[1]->strKey, u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B10");
    Access::Collect(toolbox, results);
    EXPECT_EQ(Interface(toolbox, u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B10")->bTopLevel, 0);
    // The same results object is used again below. Entries left in it would be collected a second
    // time.
    Access::CleanupResults(toolbox, results);
    Access::ParseType(toolbox, base, results, 1);
    Access::Collect(toolbox, results);
    Access::CleanupResults(toolbox, results);
    // The second pass raises the flag on the entry already there. The count stays at 3 for IFlags,
    // IBase and IUnknown, so nothing was added twice.
    EXPECT_EQ(Interface(toolbox, u"7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B10")->bTopLevel, 1);
    EXPECT_EQ(Access::Types(toolbox).GetCount(), 3);
    flags->Release();
    base->Release();
    lib->Release();
}

TEST(Reading, RefusedFilesAnswerNoAndWriteNothing) {
    Toolbox toolbox;
    EXPECT_EQ(toolbox.IsContainTypeLib(Fixture("everything.tlb")), 1);
    EXPECT_EQ(toolbox.IsContainTypeLib(Fixture("fixtures32.dll")), 1);
    EXPECT_EQ(toolbox.IsContainTypeLib(Fixture("sltg.tlb")), 0);
    EXPECT_EQ(toolbox.IsContainTypeLib(Fixture("missing.tlb")), 0);
    EXPECT_EQ(toolbox.IsContainTypeLib(Fixture("everything.idl")), 0);

    const OutputFolder out;
    CXML parent;
    // This overload answers 0 for a refused file, whereas the one-argument overload behind Read
    // answers 0 for success and -1 for failure.
    EXPECT_EQ(toolbox.ParseTypelibInfoFromFile(Fixture("sltg.dll"), out.Text(), &parent), 0);
    EXPECT_EQ(parent.GetChildCount(), 0);
    EXPECT_EQ(parent.GetAttrCount(), 0);
    EXPECT_TRUE(fs::is_empty(out.Path()));

    // The job's report says why, where the Part's function only writes debug lines.
    const lumora::JobReport report = toolbox.DocumentTypeLib(Fixture("missing.tlb"), out.Text(), &parent);
    ASSERT_TRUE(report.error);
    // Find gives -1 when the text is absent, so this asks for the file name in the message.
    EXPECT_NE(report.error->Find(u"missing.tlb"), -1);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_TRUE(report.warnings[0].Left(2) == u"0x");
    EXPECT_TRUE(report.output.written.empty());
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

TEST(Reading, ALaterLibraryDoesNotShowTheEarliersAttributes) {
    Toolbox toolbox;
    // Both reads use the same toolbox. The second library has neither a documentation string nor a
    // help file, so values of the first would remain visible if a read did not reset them.
    ASSERT_EQ(Access::Read(toolbox, Fixture("everything.tlb")), 0);
    EXPECT_EQ(Utf8(Access::HelpFile(toolbox)), "everything.chm");
    ASSERT_EQ(Access::Read(toolbox, Fixture("pages.tlb")), 0);
    EXPECT_TRUE(Access::LibDoc(toolbox).IsEmpty());
    EXPECT_TRUE(Access::HelpFile(toolbox).IsEmpty());
    EXPECT_EQ(Utf8(Access::LibGuid(toolbox)), "7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4D01");
    // Shade and Lamp alone; the types of the first library are gone.
    EXPECT_EQ(Access::Types(toolbox).GetCount(), 2);
    // Testing a file drops what was collected.
    EXPECT_EQ(toolbox.IsContainTypeLib(Fixture("pages.tlb")), 1);
    EXPECT_EQ(Access::Types(toolbox).GetCount(), 0);
}

// The library a check loaded is read only while the file is the one checked.
TEST(Reading, TheCheckedLibraryIsReadAgainWhenTheFileChanged) {
    const OutputFolder scratch;
    // A private copy, because the test replaces the file behind a path that stays the same.
    const fs::path copy = scratch.Path() / "library.tlb";
    fs::copy_file(lumora::ToStdPath(Fixture("everything.tlb").View()), copy);
    const CString file = lumora::FromStdPath(copy);
    Toolbox toolbox;
    ASSERT_EQ(toolbox.IsContainTypeLib(file), 1);
    ASSERT_EQ(Access::Read(toolbox, file), 0);
    EXPECT_EQ(Utf8(Access::HelpFile(toolbox)), "everything.chm");

    ASSERT_EQ(toolbox.IsContainTypeLib(file), 1);
    // copy_file without options fails when the target exists, so the old file goes first. The path
    // is the same afterwards and the content is not, so comparing paths would not notice the
    // change.
    fs::remove(copy);
    fs::copy_file(lumora::ToStdPath(Fixture("pages.tlb").View()), copy);
    ASSERT_EQ(Access::Read(toolbox, file), 0);
    EXPECT_EQ(Utf8(Access::LibGuid(toolbox)), "7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4D01");

    // A check of one file hands nothing to the reading of another.
    ASSERT_EQ(toolbox.IsContainTypeLib(file), 1);
    // The toolbox has just loaded pages.tlb for the check. A reading that took it without
    // comparing files would give no help file here.
    ASSERT_EQ(Access::Read(toolbox, Fixture("everything.tlb")), 0);
    EXPECT_EQ(Utf8(Access::HelpFile(toolbox)), "everything.chm");
    fs::remove(copy);
    // With the file gone, nothing left over from the earlier check may stand in for it.
    EXPECT_EQ(Access::Read(toolbox, file), -1);
}

// ---- Pages ----

TEST(Pages, NumberedByOneCounterFromTheLibraryPage) {
    const OutputFolder out;
    Toolbox toolbox;
    CXML parent;
    toolbox.ParseTypelibInfoFromFile(Fixture("pages.tlb"), out.Text(), &parent);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.Path())) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    // One number runs through all kinds of page: the library page takes 1, the enumeration 2 and
    // the coclass 3.
    EXPECT_EQ(names, (std::vector<std::string>{"coclass_3.htm", "enum_2.htm", "other_1.htm"}));

    // The whole page is compared, so CRLF line ends and the missing line end after the last tag
    // are fixed too. The anchor of an item is written at the end of the line before it: fm0 after
    // the brace, fm1 after Light, and none after Dark.
    EXPECT_EQ(out.Page("enum_2.htm"),
              "<HTML>\r\n"
              "  <HEAD>\r\n"
              "    <meta http-equiv=\"Content-Type\" content=\"text/html\"/>\r\n"
              "    <LINK REL=\"stylesheet\"TYPE=\"text/css\" HREF=\"../css/comtlib.css\"/>\r\n"
              "    <TITLE>Enum Type - Shade</TITLE>\r\n"
              "  </HEAD>\r\n"
              "  <BODY>\r\n"
              "    <H1>Enum Type: Shade</H1>\r\n"
              "    <P>\r\n"
              "      <font class=\"keyword\">typedef enum</font><br>\r\n"
              "      {<br><a name=\"fm0\"></a>\r\n"
              "        &nbsp;&nbsp;&nbsp;&nbsp;Light = 0x1,<hr><a name=\"fm1\"></a>\r\n"
              "        &nbsp;&nbsp;&nbsp;&nbsp;Dark = 0x2,<hr>\r\n"
              "      }  <font class=\"membername\">Shade</font>;\r\n"
              "    </P>\r\n"
              "  </BODY>\r\n"
              "</HTML>");
    const std::string library = out.Page("other_1.htm");
    EXPECT_NE(library.find("<TITLE>Type library - " + Utf8(Fixture("pages.tlb")) + "</TITLE>"), std::string::npos);
    EXPECT_NE(library.find("<H1>typelib filename: " + Utf8(Fixture("pages.tlb")) + "</H1>"), std::string::npos);
    // The closing bracket comes right after the version, because a library without help data gets
    // no lines for it.
    EXPECT_NE(library.find("\r\n        &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">UUID</font>"
                           "(7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4D01)<br>\r\n"
                           "        &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">version</font>(2.0)<br>\r\n"
                           "      ]<br>"),
              std::string::npos)
        << library;
    // Texts of the library are HTML text; an empty coclass closes right after its brace.
    const std::string coclass = out.Page("coclass_3.htm");
    EXPECT_NE(coclass.find("<font class=\"string\">Less &lt;than&gt; &amp; more</font>"), std::string::npos) << coclass;
    EXPECT_NE(coclass.find("<font class=\"keyword\">coclass</font> Lamp<br>\r\n      {<br>\r\n      };"),
              std::string::npos);
}

TEST(Pages, AFolderWithoutSeparatorIsUsedAsGiven) {
    const OutputFolder out;
    Toolbox toolbox;
    CXML parent;
    // The folder is text put in front of the page name: a path ending in doc gives docother_1.htm,
    // not other_1.htm inside a folder doc. Callers have to bring the separator.
    toolbox.ParseTypelibInfoFromFile(Fixture("pages.tlb"), lumora::FromStdPath(out.Path() / "doc"), &parent);
    EXPECT_TRUE(fs::exists(out.Path() / "docother_1.htm"));
    EXPECT_TRUE(fs::exists(out.Path() / "docenum_2.htm"));
}

// Documents the big library anew for each test. The pages go to m_out and the tree to m_parent,
// whose links lead from a type's name to its page.
class EverythingPages : public ::testing::Test {
protected:
    void SetUp() override {
        m_toolbox.ParseTypelibInfoFromFile(Fixture("everything.tlb"), m_out.Text(), &m_parent);
        ASSERT_EQ(m_parent.GetChildCount(), 1);
    }
    // The page a link of the tree names, by the type's name and tag.
    std::string PageOf(const char* tag, const char* name) const {
        // Which number a type's page got is left open, so the page is found through the tree
        // instead of by a file name. An unknown type gives an empty text, which then fails the
        // search for an expected part.
        const CXML* found = FindNode(m_parent, tag, name);
        return found ? ReadFileBytes(lumora::ToStdPath(found->GetAttr(u"link").View())) : std::string();
    }
    static const CXML* FindNode(const CXML& node, const char* tag, const char* name) {
        // The first match in depth-first order wins. A coclass repeats its interfaces as child
        // nodes, but the coclass group stands last, so a dispinterface is met in its own group
        // before that.
        if (Utf8(node.GetTagName()) == tag && Utf8(node.GetAttr(u"name")) == name) return &node;
        for (int i = 0; i < node.GetChildCount(); ++i)
            if (const CXML* found = FindNode(*node.GetChildAt(i), tag, name)) return found;
        return nullptr;
    }
    OutputFolder m_out;
    Toolbox m_toolbox;
    CXML m_parent;
};

TEST_F(EverythingPages, InterfacePageShowsAttributesBasesAndParameters) {
    const std::string page = PageOf("Interface", "IFlags");
    EXPECT_NE(page.find("<TITLE>Interface Type - IFlags</TITLE>"), std::string::npos);
    // The head is matched as one piece, which fixes the order of the attributes and the line
    // breaks between them. Separate searches would accept them in any order.
    EXPECT_NE(page.find("      <font class=\"keyword\">typedef</font><br>\r\n"
                        "      [<br>\r\n"
                        "      &nbsp;&nbsp;&nbsp;&nbsp;odl,<br>\r\n"
                        "        &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">UUID</font>"
                        "(7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B11)<br>\r\n"
                        "        &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">version</font>(0.0)<br>\r\n"
                        "        &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">hidden</font>,<br>\r\n"
                        "        &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">restricted</font>,<br>\r\n"
                        "        &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">nonextensible</font>,<br>\r\n"
                        "        &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">oleautomation</font>,<br>\r\n"
                        "      ]<br>\r\n"
                        "      <font class=\"keyword\">interface</font> IFlags: IBase\r\n"
                        "      <br>{<br><a name=\"fm0\"></a>\r\n"
                        "      &nbsp;&nbsp;&nbsp;&nbsp;[<br>\r\n"
                        "      &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<font class=\"keyword\">id</font>"
                        "(0x60020000),<br>\r\n"
                        "      &nbsp;&nbsp;&nbsp;&nbsp;]<br>\r\n"
                        "      &nbsp;&nbsp;&nbsp;&nbsp;<font class=\"datatype\">HRESULT</font> "
                        "<font class=\"membername\">AllFlags</font>(["),
              std::string::npos)
        << page.substr(0, 3000);
    EXPECT_NE(page.find("[in] <font class=\"datatype\">long</font> a, [out] <font class=\"datatype\">long*</font> b, "
                        "[in ,out] <font class=\"datatype\">long*</font> c, "
                        "[out ,retval] <font class=\"datatype\">long*</font> d);<hr>"),
              std::string::npos);
    // An lcid parameter's flag is not shown.
    EXPECT_NE(page.find(", [in] <font class=\"datatype\">long</font> locale, "), std::string::npos);
    EXPECT_NE(page.find("\r\n      };\r\n    </P>"), std::string::npos);
}

TEST_F(EverythingPages, DispinterfacePageCountsPropertiesThenMethods) {
    const std::string events = PageOf("DispInterface", "DEvents");
    EXPECT_NE(events.find("<font class=\"keyword\">hidden,</font><br>"), std::string::npos);
    // Anchors are numbered over both lists: DEvents has three properties, fm0 to fm2, so its first
    // method gets fm3. The tree links with the same numbers and has to stay in step.
    EXPECT_NE(events.find("properties:</p><a name=\"fm0\"></a><br>"), std::string::npos);
    // Properties and methods alike: brackets behind 8 blank columns, attributes behind 10.
    const std::string blanks8 = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
    const std::string blanks10 = blanks8 + "&nbsp;&nbsp;";
    EXPECT_NE(events.find("methods:</p><a name=\"fm3\"></a>\r\n      " + blanks8 + "[<br>\r\n      " + blanks10 +
                          "<font class=\"keyword\">id</font>(0x0000000a),<br>\r\n      " + blanks10 +
                          "<font class=\"keyword\">helpstring</font>(\"<font class=\"string\">Fired</font>\"),<br>"
                          "\r\n      " + blanks8 + "]<br>\r\n      " + blanks8 + "<font class=\"datatype\">void</font>"
                          "&nbsp;&nbsp;<font class=\"membername\">Fired</font>("),
              std::string::npos)
        << events;
    EXPECT_NE(events.find("properties:</p><a name=\"fm0\"></a><br>\r\n      " + blanks8 + "[<br>\r\n      " +
                          blanks10 + "<font class=\"keyword\">id</font>(0x00000001),<br>"),
              std::string::npos);
    // After the last property comes the methods header at once, without an anchor for a further
    // property.
    EXPECT_NE(events.find("<font class=\"datatype\">VARIANT</font>&nbsp;&nbsp;<font class=\"membername\">Anything"
                          "</font>\r\n      <p class=\"clear\">"),
              std::string::npos);
    EXPECT_NE(events.find("<font class=\"membername\">Shade</font>([in] <font class=\"datatype\">Colour</font> rhs);<hr>"),
              std::string::npos)
        << events;
    // The reader stores propput for the method Shade, but the page does not show it.
    EXPECT_EQ(events.find("propput"), std::string::npos);
    // Without properties, both headers are still written and methods start at fm0.
    const std::string dual = PageOf("DispInterface", "IDual");
    EXPECT_NE(dual.find("properties:</p>\r\n      <p class=\"clear\">\r\n      &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                        "methods:</p><a name=\"fm0\"></a>"),
              std::string::npos);
    EXPECT_NE(dual.find("<font class=\"keyword\">dual,</font><br>"), std::string::npos);
}

TEST_F(EverythingPages, RecordPageShowsArrayBoundsOnTheirOwnLine) {
    const std::string grid = PageOf("Record", "Grid");
    EXPECT_NE(grid.find("<font class=\"keyword\">struct</font> tagGrid<br>"), std::string::npos);
    // The type is long alone; [2][3] comes from the separate array suffix and gets a line to
    // itself before the semicolon. The anchor that follows belongs to the next member.
    EXPECT_NE(grid.find("<font class=\"datatype\">long</font>&nbsp;&nbsp;<font class=\"membername\">cells</font>"
                        "\r\n        [2][3]\r\n        ;<br><br><a name=\"fm1\"></a><br>"),
              std::string::npos)
        << grid;
    EXPECT_NE(grid.find("<font class=\"keyword\">helpstring</font>(\"<font class=\"string\">A record with arrays"),
              std::string::npos);
    EXPECT_NE(grid.find("\r\n      }Grid;"), std::string::npos);
}

TEST_F(EverythingPages, CoclassPageNamesItsMembersWithTheirFlags) {
    const std::string thing = PageOf("Coclass", "Thing");
    EXPECT_NE(thing.find("&nbsp;&nbsp;&nbsp;&nbsp;[<font class=\"keyword\">default</font>] dispinterface IDual;"
                         "\r\n        <br>"),
              std::string::npos)
        << thing;
    EXPECT_NE(thing.find("[<font class=\"keyword\">default</font> ,<font class=\"specialkeyword\">source</font>] "
                         "dispinterface DEvents;"),
              std::string::npos);
    // No flags, no brackets: the blank that would follow them is still there.
    EXPECT_NE(thing.find("&nbsp;&nbsp;&nbsp;&nbsp; interface IFlags;"), std::string::npos);
    // 500 in eight hexadecimal digits, in lower case.
    EXPECT_NE(thing.find("<font class=\"keyword\">helpcontext</font>(0x000001f4)<br>"), std::string::npos);
}

TEST_F(EverythingPages, StandardBasesGetPagesAndDefaultsShow) {
    // IUnknown is missing from the interface group, but the inheritance chains name it and it gets
    // a page like the others.
    EXPECT_NE(PageOf("Interface", "IUnknown").find("QueryInterface"), std::string::npos);
    const std::string defaults = PageOf("DispInterface", "IDefaults");
    // The value renderer puts the quotes around abc, and the page escapes them like other text of
    // the library.
    EXPECT_NE(defaults.find("[in ,optional ,defaultvalue(&quot;abc&quot;)] <font class=\"datatype\">BSTR</font> s"),
              std::string::npos)
        << defaults;
    EXPECT_NE(defaults.find("[in ,optional ,defaultvalue(-1)] <font class=\"datatype\">VARIANT_BOOL</font> yes"),
              std::string::npos);
    EXPECT_NE(defaults.find("[in ,optional] <font class=\"datatype\">VARIANT</font> a"), std::string::npos);
    const std::string library = m_out.Page("other_1.htm");
    EXPECT_NE(library.find("<font class=\"keyword\">helpfile</font>(\"everything.chm\")<br>"), std::string::npos);
    // 0x64 is 100. The library page puts quotes around this number, unlike the coclass page.
    EXPECT_NE(library.find("<font class=\"keyword\">helpcontext</font>(\"0x00000064\")<br>"), std::string::npos);
}

// ---- Tree ----

TEST_F(EverythingPages, TreeGroupsTypesAndNestsTheBasesOfADual) {
    const CXML* root = m_parent.GetChildAt(0);
    EXPECT_EQ(Utf8(root->GetTagName()), "TypeLibInfo");
    EXPECT_EQ(Utf8(root->GetAttr(u"name")), "Every case the documenter renders");
    EXPECT_EQ(root->GetAttrInt(u"type"), 0);
    EXPECT_EQ(root->GetAttr(u"link"), m_out.Text() + u"other_1.htm");
    // The base folder is stored without the trailing separator that was passed in.
    EXPECT_EQ(m_parent.GetAttr(u"basefolder"), lumora::FromStdPath(m_out.Path()));
    std::vector<std::string> groups;
    for (int i = 0; i < root->GetChildCount(); ++i) groups.push_back(Utf8(root->GetChildAt(i)->GetTagName()));
    // FindNode depends on this order: it has to meet a dispinterface in its own group before the
    // copy below a coclass.
    EXPECT_EQ(groups, (std::vector<std::string>{"EnumGroup", "RecordGroup", "InterfaceGroup", "DispInterfaceGroup",
                                                "CoclassGroup"}));
    EXPECT_EQ(root->GetChildAt(0)->GetChildCount(), 3);
    // Only the library's own interfaces: IUnknown and IDispatch were reached as bases.
    const CXML* interfaces = root->GetChildAt(2);
    EXPECT_EQ(interfaces->GetChildCount(), 7);
    for (int i = 0; i < interfaces->GetChildCount(); ++i) {
        EXPECT_NE(Utf8(interfaces->GetChildAt(i)->GetAttr(u"name")), "IUnknown");
        EXPECT_NE(Utf8(interfaces->GetChildAt(i)->GetAttr(u"name")), "IDispatch");
    }

    const CXML* dual = FindNode(*root->GetChildAt(3), "DispInterface", "IDual");
    ASSERT_TRUE(dual);
    EXPECT_EQ(dual->GetAttrInt(u"type"), 15);
    ASSERT_EQ(dual->GetChildCount(), 2);  // Methods and InheritedInterfaces, no Properties
    const CXML* methods = dual->GetChildAt(0);
    EXPECT_EQ(Utf8(methods->GetTagName()), "Methods");
    EXPECT_EQ(methods->GetAttrInt(u"type"), 7);
    // A member links to an anchor on the page of its type, so fm0 here has to be the first method
    // on the page. IDual has no properties to push the number up.
    EXPECT_EQ(methods->GetChildAt(0)->GetAttr(u"link"), dual->GetAttr(u"link") + u"#fm0");
    const CXML* inherited = dual->GetChildAt(1);
    EXPECT_EQ(Utf8(inherited->GetTagName()), "InheritedInterfaces");
    EXPECT_EQ(Utf8(inherited->GetAttr(u"name")), "Inherited Interfaces");
    // The base of the dispinterface is the interface half with the same name. Its methods link to
    // the page of the half.
    const CXML* half = inherited->GetChildAt(0);
    EXPECT_EQ(Utf8(half->GetAttr(u"name")), "IDual");
    EXPECT_EQ(Utf8(half->GetChildAt(0)->GetTagName()), "Method");
    EXPECT_EQ(half->GetChildAt(0)->GetAttrInt(u"type"), 23);
    EXPECT_TRUE(half->GetChildAt(0)->GetAttr(u"link").View().starts_with(half->GetAttr(u"link").View()));
    // IDispatch and IUnknown appear in the chain without their methods.
    const CXML* chain = half->GetChildAt(half->GetChildCount() - 1);
    ASSERT_EQ(Utf8(chain->GetTagName()), "InheritedInterfaces");
    const CXML* idispatch = chain->GetChildAt(0);
    EXPECT_EQ(Utf8(idispatch->GetAttr(u"name")), "IDispatch");
    // The single child is the next InheritedInterfaces node; a method listed here would raise the
    // count.
    ASSERT_EQ(idispatch->GetChildCount(), 1);
    EXPECT_EQ(Utf8(idispatch->GetChildAt(0)->GetChildAt(0)->GetAttr(u"name")), "IUnknown");
}

TEST_F(EverythingPages, TreeNodesOfMembersAndCoclasses) {
    const CXML* events = FindNode(m_parent, "DispInterface", "DEvents");
    ASSERT_TRUE(events);
    // Methods come first in the tree although the page starts with the properties, so the first
    // child links to fm3 and the second to fm0.
    EXPECT_EQ(Utf8(events->GetChildAt(1)->GetTagName()), "Properties");
    EXPECT_EQ(events->GetChildAt(1)->GetChildAt(0)->GetAttr(u"link"), events->GetAttr(u"link") + u"#fm0");
    EXPECT_EQ(events->GetChildAt(0)->GetChildAt(0)->GetAttr(u"link"), events->GetAttr(u"link") + u"#fm3");
    const CXML* thing = FindNode(m_parent, "Coclass", "Thing");
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing->GetChildCount(), 6);
    EXPECT_EQ(Utf8(thing->GetChildAt(0)->GetTagName()), "DispInterface");
    EXPECT_EQ(Utf8(thing->GetChildAt(3)->GetTagName()), "Interface");
    // A coclass member leads to the page the type already has.
    EXPECT_EQ(thing->GetChildAt(0)->GetAttr(u"link"), FindNode(m_parent, "DispInterface", "IDual")->GetAttr(u"link"));
    const CXML* grid = FindNode(m_parent, "Record", "Grid");
    EXPECT_EQ(Utf8(grid->GetChildAt(0)->GetTagName()), "RecordItem");
    EXPECT_EQ(grid->GetChildAt(0)->GetAttrInt(u"type"), 22);
    const CXML* colour = FindNode(m_parent, "Enum", "Colour");
    // Items count from 0, so the fifth and last is fm4.
    EXPECT_EQ(colour->GetChildAt(4)->GetAttr(u"link"), colour->GetAttr(u"link") + u"#fm4");
    // The same library gives the same pages and tree again.
    const OutputFolder again;
    CXML second;
    // Links contain the folder, so the second run gets the same folder text; otherwise the trees
    // would differ in their links.
    Toolbox().ParseTypelibInfoFromFile(Fixture("everything.tlb"), m_out.Text(), &second);
    EXPECT_EQ(lumora::xml::ToXmlText(second), lumora::xml::ToXmlText(m_parent));
}

TEST(Tree, ALibraryWithoutDocumentationIsNamedByItsFile) {
    const OutputFolder out;
    Toolbox toolbox;
    CXML parent;
    toolbox.ParseTypelibInfoFromFile(Fixture("pages.tlb"), out.Text(), &parent);
    ASSERT_EQ(parent.GetChildCount(), 1);
    const CXML* root = parent.GetChildAt(0);
    // This library has no documentation string, so the file name and a fixed ending make up the
    // name.
    EXPECT_EQ(Utf8(root->GetAttr(u"name")), "pages.tlb Type Library");
    // Groups without types are left out: one enumeration and one coclass give two groups.
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(Utf8(root->GetChildAt(0)->GetTagName()), "EnumGroup");
    EXPECT_EQ(Utf8(root->GetChildAt(0)->GetAttr(u"name")), "Enums");
    EXPECT_EQ(Utf8(root->GetChildAt(1)->GetTagName()), "CoclassGroup");
    EXPECT_EQ(root->GetChildAt(1)->GetAttrInt(u"type"), 6);
    const CXML* shade = root->GetChildAt(0)->GetChildAt(0);
    EXPECT_EQ(shade->GetAttr(u"link"), out.Text() + u"enum_2.htm");
    EXPECT_EQ(shade->GetChildAt(1)->GetAttr(u"link"), out.Text() + u"enum_2.htm#fm1");
    EXPECT_EQ(shade->GetChildAt(1)->GetAttrInt(u"type"), 21);
    // A null parent still gets the pages.
    const OutputFolder other;
    Toolbox().ParseTypelibInfoFromFile(Fixture("pages.tlb"), other.Text(), nullptr);
    EXPECT_TRUE(fs::exists(other.Path() / "coclass_3.htm"));
}

}  // namespace

// ---- A damaged library: two interfaces that derive from each other ----

// Answers as an interface named name whose one base is `base`; the rest is not asked for.
class CircularInterface final : public ITypeInfo {
public:
    // Data1 is enough to tell the two apart, as the rest of the GUID stays zero: 1 gives
    // 00000001-0000-0000-0000-000000000000.
    CircularInterface(const char16_t* name, DWORD guidData1) : m_name(name) { m_attr.guid.Data1 = guidData1; }
    // Set after construction, since two objects need each other's address. Not owned.
    CircularInterface* base = nullptr;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The objects live on the test's stack, so counting has no effect and Release must not delete
    // anything.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Hands out the member itself instead of a copy, which is why ReleaseTypeAttr has nothing to
    // free. The counts of functions and variables stay 0, so the reader has no reason to ask for
    // members.
    HRESULT GetTypeAttr(TYPEATTR** attr) override {
        m_attr.typekind = TKIND_INTERFACE;
        m_attr.cImplTypes = 1;
        *attr = &m_attr;
        return S_OK;
    }
    HRESULT GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
    HRESULT GetFuncDesc(UINT, FUNCDESC**) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT GetVarDesc(UINT, VARDESC**) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT GetNames(MEMBERID, BSTR*, UINT, UINT*) override { return TYPE_E_ELEMENTNOTFOUND; }
    // The handle can be any number, because GetRefTypeInfo ignores it and answers with base. Only
    // index 0 exists, in line with cImplTypes.
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* refType) override {
        *refType = 1;
        return index == 0 ? S_OK : TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetImplTypeFlags(UINT, INT*) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return E_NOTIMPL; }
    HRESULT Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    HRESULT GetDocumentation(MEMBERID, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override {
        // The caller frees the name, so it gets a new BSTR each time. Out pointers may be null for
        // what is not wanted.
        if (name) *name = SysAllocString(m_name);
        if (doc) *doc = nullptr;
        if (helpContext) *helpContext = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
    // No AddRef is needed for the reference handed out, as the counts are fixed.
    HRESULT GetRefTypeInfo(HREFTYPE, ITypeInfo** info) override {
        *info = base;
        return S_OK;
    }
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void**) override { return E_NOTIMPL; }
    HRESULT CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }
    void ReleaseTypeAttr(TYPEATTR*) override {}
    void ReleaseFuncDesc(FUNCDESC*) override {}
    void ReleaseVarDesc(VARDESC*) override {}

private:
    const char16_t* m_name;
    TYPEATTR m_attr{};
};

TEST(DamagedLibrary, InterfacesThatDeriveFromEachOtherEndTheirChain) {
    CircularInterface first(u"IFirst", 1);
    CircularInterface second(u"ISecond", 2);
    first.base = &second;
    second.base = &first;

    Toolbox toolbox;
    Toolbox::tagParseTypeResults results;
    // Parsing goes from IFirst to ISecond and back to IFirst. It must stop there, because that
    // type is already among the results: two entries, not an endless recursion.
    Access::ParseType(toolbox, &first, results, 1);
    ASSERT_EQ(results.arrEntries.GetSize(), 2);
    Access::Collect(toolbox, results);
    Access::CleanupResults(toolbox, results);
    const auto* iFirst = Interface(toolbox, u"00000001-0000-0000-0000-000000000000");
    const auto* iSecond = Interface(toolbox, u"00000002-0000-0000-0000-000000000000");
    ASSERT_TRUE(iFirst && iSecond);
    // The records keep the loop, each naming the other as its base, so the tree cannot rely on the
    // data to end and has to stop by itself.
    EXPECT_EQ(iFirst->arrInherited[0], u"00000002-0000-0000-0000-000000000000");
    EXPECT_EQ(iSecond->arrInherited[0], u"00000001-0000-0000-0000-000000000000");

    // The tree names each base once along the chain instead of nesting forever.
    const OutputFolder out;
    CXML parent;
    Access::Tree(toolbox, out.Text(), &parent);
    const CXML* group = parent.GetChildAt(0)->GetChildByTagName(u"InterfaceGroup");
    ASSERT_TRUE(group);
    const CXML* node = group->GetChildAt(0);
    int depth = 0;
    // Goes down one base per turn: ISecond at depth 1, IFirst at depth 2, and no further
    // InheritedInterfaces node below that.
    while (const CXML* inherited = node->GetChildByTagName(u"InheritedInterfaces")) {
        node = inherited->GetChildAt(0);
        ++depth;
    }
    EXPECT_EQ(depth, 2);  // IFirst : ISecond : IFirst, where the chain ends
    // Number 2, because the library page has taken 1.
    EXPECT_TRUE(fs::exists(out.Path() / "inter_2.htm"));
}
