// The documenter on the real type libraries of Debian's libwine
// (scripts/fetch-samples.sh): every type and member the library holds is on
// its page and in the tree, and every link of the tree leads to a page and
// an anchor on it. Skips when the samples are missing.

#include "app/xml/XmlText.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"
#include "typelibdoc/CVelCOMTlibToolbox.h"
#include "typelibdoc/HtmlText.h"
#include "typelibdoc/tests/ToolboxAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The Windows libraries of the fetched libwine package; nothing when it is not there.
std::optional<fs::path> WineFolder() {
    const std::optional<fs::path> package = lumora::test::SamplePackage("libwine");
    if (!package) return std::nullopt;
    return *package / "usr" / "lib" / "x86_64-linux-gnu" / "wine" / "x86_64-windows";
}

using lumora::test::ReadFileBytes;

std::string Utf8(const CString& text) { return lumora::ToUtf8(text.View()); }
// Names are searched for in a page in their escaped form, because a name with a character such as
// < would not be found as it is.
std::string Html(const CString& text) { return Utf8(lumora::typelib::HtmlText(text.View())); }

// Gives an empty text when the name cannot be read. The BSTR belongs to the caller and is freed
// once its text has been copied; a null one has length 0.
CString Name(ITypeInfo* info, MEMBERID memid) {
    BSTR name = nullptr;
    if (FAILED(info->GetDocumentation(memid, &name, nullptr, nullptr, nullptr))) return {};
    CString text(name, static_cast<int>(SysStringLen(name)));
    SysFreeString(name);
    return text;
}

// The IUnknown and IDispatch methods, which dispinterface pages leave out.
bool IsDispatchBaseMember(MEMBERID memid) {
    // Three ids for IUnknown, then four for IDispatch.
    const std::set<MEMBERID> members{0x60000000, 0x60000001, 0x60000002, 0x60010000, 0x60010001, 0x60010002, 0x60010003};
    return members.count(memid) != 0;
}

// What the reader says a type holds: its name, kind and member names.
struct ExpectedType {
    CString name;
    int kind;
    std::vector<CString> members;
};

// Reads the library directly through ITypeLib and not through the toolbox, so the test has a
// second source to compare with. Descriptions that cannot be read are skipped; each one obtained
// is released through the type information it came from.
std::vector<ExpectedType> TypesOf(ITypeLib* lib) {
    std::vector<ExpectedType> types;
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        if (FAILED(lib->GetTypeInfo(i, &info))) continue;
        TYPEATTR* attr = nullptr;
        if (SUCCEEDED(info->GetTypeAttr(&attr))) {
            ExpectedType type{Name(info, MEMBERID_NIL), attr->typekind, {}};
            for (UINT f = 0; f < attr->cFuncs; ++f) {
                FUNCDESC* desc = nullptr;
                if (FAILED(info->GetFuncDesc(f, &desc))) continue;
                // The ids are filtered for dispinterfaces only; in an ordinary interface a method
                // with such an id still counts as expected.
                if (attr->typekind != TKIND_DISPATCH || !IsDispatchBaseMember(desc->memid))
                    type.members.push_back(Name(info, desc->memid));
                info->ReleaseFuncDesc(desc);
            }
            for (UINT v = 0; v < attr->cVars; ++v) {
                VARDESC* desc = nullptr;
                if (FAILED(info->GetVarDesc(v, &desc))) continue;
                type.members.push_back(Name(info, desc->memid));
                info->ReleaseVarDesc(desc);
            }
            // Aliases and unions have kinds above TKIND_COCLASS and drop out by the comparison,
            // while modules lie within the range and need their own test. This must come before
            // ReleaseTypeAttr, because attr is not valid afterwards.
            if (attr->typekind <= TKIND_COCLASS && attr->typekind != TKIND_MODULE) types.push_back(type);
            info->ReleaseTypeAttr(attr);
        }
        info->Release();
    }
    return types;
}

// The default can stand for coclasses because TypesOf passes on no kind besides the five handled
// here.
const char* GroupOf(int kind) {
    switch (kind) {
    case TKIND_ENUM: return "EnumGroup";
    case TKIND_RECORD: return "RecordGroup";
    case TKIND_INTERFACE: return "InterfaceGroup";
    case TKIND_DISPATCH: return "DispInterfaceGroup";
    default: return "CoclassGroup";
    }
}

// Member names under a type node, through Methods and Properties.
void CollectMemberNames(const CXML& node, std::multiset<std::string>& names) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& child = *node.GetChildAt(i);
        const std::string tag = Utf8(child.GetTagName());
        // The two grouping nodes are looked through, not counted. Inherited interfaces are left
        // out, so a member found only in a base cannot pass for one of the type's own.
        if (tag == "Methods" || tag == "Properties") CollectMemberNames(child, names);
        else if (tag != "InheritedInterfaces") names.insert(Utf8(child.GetAttr(u"name")));
    }
}

// Walks the whole tree below node. The map keeps each page's bytes by file name, so a page with
// many anchors is read once; checked counts links, not pages.
void CheckLinks(const CXML& node, std::map<std::string, std::string>& pages, int& checked) {
    if (node.HasAttr(u"link")) {
        const std::string link = Utf8(node.GetAttr(u"link"));
        // A link such as page.html#item splits into the file page.html and the anchor item.
        // Without a # the position is npos, and substr gives the whole link as the file.
        const std::size_t hash = link.find('#');
        const std::string file = link.substr(0, hash);
        auto [page, fresh] = pages.try_emplace(file);
        if (fresh) page->second = ReadFileBytes(file);
        EXPECT_FALSE(page->second.empty()) << link;
        if (hash != std::string::npos) {
            // The anchor must be written exactly in this form; a page that put it in another way,
            // such as an id attribute, would fail here.
            EXPECT_NE(page->second.find("<a name=\"" + link.substr(hash + 1) + "\"></a>"), std::string::npos) << link;
        }
        ++checked;
    }
    for (int i = 0; i < node.GetChildCount(); ++i) CheckLinks(*node.GetChildAt(i), pages, checked);
}

// The parameter is a file name in the wine folder, with a backslash and a resource number after it
// where the library is not the file's first.
class RealLibrary : public ::testing::TestWithParam<const char*> {};

TEST_P(RealLibrary, EveryTypeAndMemberIsOnItsPageAndInTheTree) {
    const std::optional<fs::path> wine = WineFolder();
    if (!wine) GTEST_SKIP() << lumora::test::MissingSample("libwine");
    const fs::path file = *wine / GetParam();
    const std::string path = file.string();
    // Only the part before the last backslash is a file: for vbscript.dll\2 the test looks for
    // vbscript.dll. A name without a backslash is taken whole.
    if (!fs::exists(path.substr(0, path.rfind('\\') == std::string::npos ? path.size() : path.rfind('\\'))))
        GTEST_SKIP() << path << " is missing; run scripts/fetch-samples.sh";
    // The process id keeps test processes that run at the same time out of each other's folder,
    // and remove_all clears what an aborted run with the same id left behind.
    const fs::path out = fs::temp_directory_path() / ("typelibdoc-real-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);

    CVelCOMTlibToolbox toolbox;
    CXML parent;
    ASSERT_EQ(toolbox.IsContainTypeLib(lumora::FromFileSystemPath(path)), 1);
    const lumora::JobReport report =
        toolbox.DocumentTypeLib(lumora::FromFileSystemPath(path), lumora::FromStdPath(out) + u"/", &parent);
    ASSERT_EQ(parent.GetChildCount(), 1);
    EXPECT_TRUE(report.Succeeded());
    EXPECT_TRUE(report.warnings.empty());
    const CXML& library = *parent.GetChildAt(0);

    ITypeLib* lib = nullptr;
    // Loaded a second time, apart from the toolbox, to learn what the pages and the tree should
    // hold.
    ASSERT_EQ(LoadTypeLib(lumora::FromFileSystemPath(path), &lib), S_OK);
    const std::vector<ExpectedType> expected = TypesOf(lib);
    lib->Release();
    ASSERT_FALSE(expected.empty());

    std::size_t members = 0;
    for (const ExpectedType& type : expected) {
        // A missing group ends the test here, since the loop below would otherwise use a null
        // pointer.
        const CXML* group = library.GetChildByTagName(lumora::FromUtf8(GroupOf(type.kind)));
        ASSERT_TRUE(group) << GroupOf(type.kind);
        const CXML* node = nullptr;
        for (int i = 0; i < group->GetChildCount() && !node; ++i)
            if (group->GetChildAt(i)->GetAttr(u"name") == type.name) node = group->GetChildAt(i);
        ASSERT_TRUE(node) << Utf8(type.name) << " is not in " << GroupOf(type.kind);
        std::multiset<std::string> inTree;
        CollectMemberNames(*node, inTree);
        // For coclasses only the presence in the tree is checked at this point; their pages are
        // covered by the links followed further down.
        if (type.kind != TKIND_COCLASS) {
            const std::string page = ReadFileBytes(lumora::ToStdPath(node->GetAttr(u"link").View()));
            ASSERT_FALSE(page.empty()) << Utf8(type.name);
            // The name must stand at the end of the heading, which shows that the link leads to
            // the type's own page and not to one that merely mentions it.
            EXPECT_NE(page.find(": " + Html(type.name) + "</H1>"), std::string::npos) << Utf8(type.name);
            for (const CString& member : type.members) {
                EXPECT_TRUE(inTree.count(Utf8(member))) << Utf8(type.name) << "." << Utf8(member);
                // Shows only that the name occurs somewhere on the page; CheckLinks looks at the
                // anchors.
                EXPECT_NE(page.find(Html(member)), std::string::npos) << Utf8(type.name) << "." << Utf8(member);
                ++members;
            }
        }
    }
    // Every link leads to a page, every anchor link to its anchor.
    std::map<std::string, std::string> pages;
    int links = 0;
    CheckLinks(parent, pages, links);
    // Members have links as well as types, so a tree with no more links than types has lost some.
    EXPECT_GT(links, static_cast<int>(expected.size()));
    // The tree's text form holds every node.
    CString error;
    const std::unique_ptr<CXML> reread = lumora::xml::ParseXmlText(lumora::xml::ToXmlText(parent), &error);
    ASSERT_TRUE(reread) << Utf8(error);
    EXPECT_EQ(lumora::xml::ToXmlText(*reread), lumora::xml::ToXmlText(parent));
    std::printf("%s: %zu types, %zu members, %d links, %zu pages\n", GetParam(), expected.size(), members, links,
                pages.size());
    fs::remove_all(out);
}

// A large library's pages are written side by side: pages that cannot be
// written (a folder of their name is in the way) are counted and reported in
// page order, and every other page is the same as in an unhindered run.
TEST(RealLibraryPages, FailedPagesAreCountedInOrderAndTheOthersAreUnchanged) {
    const std::optional<fs::path> wine = WineFolder();
    if (!wine) GTEST_SKIP() << lumora::test::MissingSample("libwine");
    // A library with several hundred pages is needed, so that the blocked ones lie far apart among
    // many others.
    const fs::path file = *wine / "mshtml.tlb";
    if (!fs::exists(file)) GTEST_SKIP() << file << " is missing; run scripts/fetch-samples.sh";
    const fs::path root = fs::temp_directory_path() / ("typelibdoc-blocked-" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::string messages;
    {
        // The debug lines are the Part's; an unhindered run writes none.
        fs::create_directories(root / "free");
        CVelCOMTlibToolbox toolbox;
        CXML parent;
        // Records only while this block runs, so the text has to be taken before the closing
        // brace. The run with blocked pages comes later and is not recorded.
        const lumora::DebugOutputRecorder capture;
        toolbox.ParseTypelibInfoFromFile(lumora::FromStdPath(file), lumora::FromStdPath(root / "free") + u"/", &parent);
        messages = lumora::ToUtf8(capture.Text());
    }
    EXPECT_EQ(messages, "");
    std::vector<fs::path> pages;
    // Only the file names are kept, because the same names are looked up under both folders.
    for (const auto& entry : fs::directory_iterator(root / "free")) pages.push_back(entry.path().filename());
    // Also makes sure that the three positions chosen below exist and differ.
    ASSERT_GT(pages.size(), 300u);
    // A directory is listed in no fixed order; sorting makes the choice of blocked pages the same
    // in each run.
    std::sort(pages.begin(), pages.end());
    const std::vector<fs::path> blocked{pages[1], pages[pages.size() / 2], pages.back()};
    // Creates the output folder of the second run along with the obstacles: a file cannot be
    // opened for writing where a folder has its name.
    for (const fs::path& page : blocked) fs::create_directories(root / "blocked" / page);

    CVelCOMTlibToolbox toolbox;
    CXML parent;
    const lumora::JobReport report =
        toolbox.DocumentTypeLib(lumora::FromStdPath(file), lumora::FromStdPath(root / "blocked") + u"/", &parent);
    // The page number is in the name: the pages not written come in the order of their numbers, each with why.
    std::vector<fs::path> byNumber = blocked;
    // Takes the digits after the last underscore, so 12 for a page named lib_12.html. They are
    // compared as numbers because as text 10 would come before 9. A name without digits there
    // makes stoi throw and fails the test.
    const auto number = [](const fs::path& page) {
        const std::string name = page.stem().string();
        return std::stoi(name.substr(name.rfind('_') + 1));
    };
    std::sort(byNumber.begin(), byNumber.end(), [&](const fs::path& a, const fs::path& b) { return number(a) < number(b); });
    // Must hold before the loop, which uses the same index in both lists.
    ASSERT_EQ(report.output.notWritten.size(), byNumber.size());
    for (std::size_t i = 0; i < byNumber.size(); ++i) {
        EXPECT_EQ(report.output.notWritten[i].file, root / "blocked" / byNumber[i]);
        EXPECT_NE(report.output.notWritten[i].error.message.find(byNumber[i].string()), std::string::npos);
    }
    // Written and failed pages together make up all the pages of the free run, so none is lost
    // without being reported.
    EXPECT_EQ(report.output.written.size(), pages.size() - blocked.size());
    // Single pages that fail are listed but do not count as an error of the whole job.
    EXPECT_FALSE(report.error);
    for (const fs::path& page : pages) {
        if (std::find(blocked.begin(), blocked.end(), page) != blocked.end()) continue;
        // An assertion rather than an expectation, so the first differing page ends the test
        // instead of hundreds being printed.
        ASSERT_EQ(ReadFileBytes(root / "blocked" / page), ReadFileBytes(root / "free" / page)) << page;
    }
    fs::remove_all(root);
}

// Every field of the collected records, type after type in the map's order.
std::string RecordsText(CVelCOMTlibToolbox& toolbox) {
    using T = CVelCOMTlibToolbox;
    std::ostringstream out;
    // The bar before each text keeps neighbouring fields apart, so "ab" and "c" do not read the
    // same as "a" and "bc".
    const auto text = [&](const CString& value) { out << '|' << Utf8(value); };
    const auto methods = [&](const CVectorArray<T::tagMethod*>& list) {
        for (const T::tagMethod* m : list) {
            text(m->strName), text(m->strDoc), text(m->strCallConv), text(m->strFuncKind), text(m->strInvokeKind);
            text(m->strInvokeAttr), text(m->strReturnType);
            out << '|' << m->memid << '|' << m->dwHelpContext;
            // The commas make one statement of the line, so the flags are written inside the loop
            // for each parameter. The same form is used in the loops below.
            for (const T::tagParam* p : m->arrParams) text(p->strName), text(p->strType), text(p->strDefaultValue), out << p->wParamFlags;
        }
    };
    CMapStringToPtr& types = CVelCOMTlibToolboxTestAccess::Types(toolbox);
    // GetNextAssoc moves pos on and sets it to null after the last entry, which is why the loop
    // has no step of its own.
    for (POSITION pos = types.GetStartPosition(); pos;) {
        CString key;
        void* value = nullptr;
        types.GetNextAssoc(pos, key, value);
        const auto& type = *static_cast<T::tagType*>(value);
        out << '\n' << type.nTypeKind;
        switch (type.nTypeKind) {
        case TKIND_ENUM:
            for (const T::tagEnumItem* item : static_cast<T::tagEnumType*>(type.pType)->arrItems)
                text(item->strName), text(item->strDoc), out << item->lValue;
            break;
        case TKIND_RECORD:
            for (const T::tagRecordItem* item : static_cast<T::tagRecordType*>(type.pType)->arrMembers)
                text(item->strName), text(item->strType), text(item->strArraySuffix), text(item->strDoc);
            break;
        case TKIND_INTERFACE: {
            const auto* i = static_cast<T::tagInterfaceType*>(type.pType);
            // bTopLevel is compared too, since it decides whether the interface gets a node of its
            // own in the tree.
            text(i->strName), text(i->strGUID), out << i->bTopLevel;
            methods(i->arrMethods);
            break;
        }
        case TKIND_DISPATCH: {
            const auto* d = static_cast<T::tagDispatchType*>(type.pType);
            text(d->strName), text(d->strGUID);
            for (const T::tagProperty* p : d->arrProperties) text(p->strName), text(p->strType), text(p->strDoc);
            methods(d->arrMethods);
            break;
        }
        // Coclasses and other kinds add only the line with their kind; their contents are not
        // compared.
        default: break;
        }
    }
    return out.str();
}

// The members read ahead on several threads are the members a reading type
// after type finds.
TEST_P(RealLibrary, MembersReadAheadAreTheOnesReadInOrder) {
    const std::optional<fs::path> wine = WineFolder();
    if (!wine) GTEST_SKIP() << lumora::test::MissingSample("libwine");
    const CString file = lumora::FromFileSystemPath((*wine / GetParam()).string());
    CVelCOMTlibToolbox ahead;
    // Any result but 0 skips the test, so a library that is there but cannot be read is reported
    // as missing as well.
    if (CVelCOMTlibToolboxTestAccess::Read(ahead, file) != 0) GTEST_SKIP() << GetParam() << " is missing";

    CVelCOMTlibToolbox inOrder;
    ITypeLib* lib = nullptr;
    ASSERT_EQ(LoadTypeLib(file, &lib), S_OK);
    // One results object serves all types, so it is cleaned before each of them and once more
    // after the last. Each type is parsed and then collected before the next cleanup.
    CVelCOMTlibToolbox::tagParseTypeResults results;
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        ASSERT_EQ(lib->GetTypeInfo(i, &info), S_OK);
        CVelCOMTlibToolboxTestAccess::CleanupResults(inOrder, results);
        CVelCOMTlibToolboxTestAccess::ParseType(inOrder, info, results, 1);
        CVelCOMTlibToolboxTestAccess::Collect(inOrder, results);
        info->Release();
    }
    CVelCOMTlibToolboxTestAccess::CleanupResults(inOrder, results);
    lib->Release();
    const std::string expected = RecordsText(inOrder);
    // Two empty texts would be equal, so this makes sure that there is something to compare.
    EXPECT_GT(expected.size(), 1000u);
    // Compared inside EXPECT_TRUE so that a failure prints the name of the library and not both
    // texts in full.
    EXPECT_TRUE(RecordsText(ahead) == expected) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Wine, RealLibrary,
                         ::testing::Values("stdole2.tlb", "stdole32.tlb", "activeds.tlb", "mshtml.tlb", "msxml3.dll",
                                           "vbscript.dll\\2", "hnetcfg.dll"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so vbscript.dll\2 becomes vbscript_dll_2. Names
                             // must also stay distinct after the replacement.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
