/*
 * Loads type libraries from disk and from memory and checks what ITypeLib, ITypeInfo and the text
 * dump report about them. A typical test loads a fixture with Load, picks a type by name with
 * Find, and gives every description back to the object that handed it out. Held releases
 * interfaces at the end of a scope and Text consumes the strings, so a string must not be used
 * after Text has read it. Other tests patch bytes of a library in memory to reach damaged and
 * extreme input. The search path variable in the environment is shared by the whole process and is
 * cleared before each test; tests over installed packages skip themselves when the files are not
 * there.
 */
#include "platform/core/CString.h"
#include "platform/oleaut/TypeLib.h"
#include "platform/oleaut/TypeLibDump.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path Fixtures() { return lumora::test::TestData("typelib"); }

// A file of a fetched package; empty when the package is not there.
fs::path SampleFile(const char* package, const fs::path& relative) {
    const std::optional<fs::path> root = lumora::test::SamplePackage(package);
    return root ? *root / relative : fs::path();
}

fs::path WineFolder() { return SampleFile("libwine", "usr/lib/x86_64-linux-gnu/wine/x86_64-windows"); }

using lumora::test::ReadFileBytes;

// The file comes back as text, so each char is converted to a BYTE here; values above 0x7F keep
// their bits.
std::vector<BYTE> ReadBytes(const fs::path& path) {
    const std::string text = ReadFileBytes(path);
    return {text.begin(), text.end()};
}

// Takes ownership of the BSTR and frees it. The caller's variable keeps the old address, so it
// must be filled again before it is read. The length comes from SysStringLen, so a zero inside the
// string does not cut it, and null becomes "<null>", which differs from an empty string.
std::string Text(BSTR text) {
    std::string result = text ? lumora::ToUtf8(std::u16string_view(text, SysStringLen(text))) : "<null>";
    SysFreeString(text);
    return result;
}

// Releases an interface at the end of a scope.
template <typename T>
struct Held {
    T* p = nullptr;
    Held() = default;
    // A copy would release the same reference twice. Declaring this also leaves the type without a
    // move, so a Held is filled in place through its address.
    Held(const Held&) = delete;
    ~Held() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
    // Gives the address of the inner pointer, so a Held can be passed straight to a COM out
    // parameter. It does not release what is already held: use it on an empty Held, or the earlier
    // reference leaks. The address of the Held itself needs std::addressof.
    T** operator&() { return &p; }
};

// The path may carry a resource number after a backslash, as in fixtures64.dll\2. The backslash is
// an ordinary character to the file system library here, so it reaches LoadTypeLib unchanged.
HRESULT Load(const fs::path& path, ITypeLib** lib) {
    const std::u16string text = lumora::FromUtf8(path.string());
    return LoadTypeLib(text.c_str(), lib);
}

class TypeLibTest : public ::testing::Test {
protected:
    // A search path left over from the caller's environment or from an earlier test could resolve
    // imports that a test expects to fail.
    void SetUp() override { unsetenv("LUMORA_TYPELIB_PATH"); }

    // The type of that name, in the view the library gives.
    static Held<ITypeInfo>* Find(ITypeLib* lib, const std::string& name, Held<ITypeInfo>& out) {
        for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
            BSTR typeName = nullptr;
            lib->GetDocumentation(static_cast<INT>(i), &typeName, nullptr, nullptr, nullptr);
            if (Text(typeName) == name) {
                EXPECT_EQ(lib->GetTypeInfo(i, &out), S_OK);
                return std::addressof(out);
            }
        }
        ADD_FAILURE() << "no type " << name;
        return nullptr;
    }

    static std::string NameOf(ITypeInfo* info) {
        BSTR name = nullptr;
        // MEMBERID_NIL asks for the name of the type itself instead of one of its members.
        EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
        return Text(name);
    }

    static TYPEKIND KindOf(ITypeInfo* info) {
        TYPEATTR* attr = nullptr;
        EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
        // Copied out first, because the attributes belong to the type info and are gone after the
        // release.
        const TYPEKIND kind = attr->typekind;
        info->ReleaseTypeAttr(attr);
        return kind;
    }

    // Goes from an implemented type's index to its reference and from there to the type. Either
    // step failing gives an empty string, so a comparison with the expected name fails without a
    // crash. The optional kind tells an interface from the dispinterface view of the same name.
    static std::string BaseName(ITypeInfo* info, UINT index, TYPEKIND* kind = nullptr) {
        HREFTYPE href = 0;
        Held<ITypeInfo> base;
        if (FAILED(info->GetRefTypeOfImplType(index, &href)) || FAILED(info->GetRefTypeInfo(href, &base))) return "";
        if (kind) *kind = KindOf(base.p);
        return NameOf(base.p);
    }
};

// ------------------------------------------------------------ the fixtures

struct DumpCase {
    const char* file;
    const char* expected;
};

class FixtureDumpTest : public TypeLibTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(FixtureDumpTest, DumpMatchesTheReviewedText) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / GetParam().file, &lib), S_OK);
    // Compares the whole text, so a change anywhere in the dump's format also needs new expected
    // files.
    EXPECT_EQ(lumora::DumpTypeLib(lib.p), ReadFileBytes(Fixtures() / GetParam().expected));
}

// The same expected text serves a .tlb and the DLL that carries it as a resource, which shows that
// the container leaves no trace in the dump. A DLL path without a number gives the library of
// everything.dump, and with \2 the one of imports.dump.
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureDumpTest,
                         ::testing::Values(DumpCase{"everything.tlb", "everything.dump"},
                                           DumpCase{"everything32.tlb", "everything32.dump"},
                                           DumpCase{"imports.tlb", "imports.dump"},
                                           DumpCase{"fixtures64.dll", "everything.dump"},
                                           DumpCase{"fixtures64.dll\\2", "imports.dump"},
                                           DumpCase{"fixtures32.dll", "everything32.dump"}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so other
                             // characters are replaced: fixtures64.dll\2 becomes fixtures64_dll_2.
                             // The results must stay distinct, since a suite cannot have two tests
                             // of one name.
                             std::string name = info.param.file;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Every type the IDL declares is in the library under its name and with its kind.
TEST_F(TypeLibTest, EveryTypeOfTheIdlIsInTheLibrary) {
    for (const char* base : {"everything", "imports"}) {
        Held<ITypeLib> lib;
        ASSERT_EQ(Load(Fixtures() / (std::string(base) + ".tlb"), &lib), S_OK);
        const std::string idl = ReadFileBytes(Fixtures() / (std::string(base) + ".idl"));
        // Starts at the library block, because a type declared before it need not be in the
        // library.
        const std::string library = idl.substr(idl.find("\nlibrary "));
        static const std::map<std::string, TYPEKIND> kKinds = {
            {"interface", TKIND_DISPATCH}, {"dispinterface", TKIND_DISPATCH}, {"coclass", TKIND_COCLASS},
            {"module", TKIND_MODULE}, {"enum", TKIND_ENUM}, {"struct", TKIND_RECORD}, {"union", TKIND_UNION}};
        // The name must be followed by a colon or a brace, so a forward declaration that ends in a
        // semicolon does not match. The keyword must be the first word on its line.
        const std::regex declaration(R"(\n\s*(interface|dispinterface|coclass|module|enum|struct|union) (\w+) *[:{])");
        int seen = 0;
        for (std::sregex_iterator it(library.begin(), library.end(), declaration), end; it != end; ++it) {
            const std::string keyword = (*it)[1], name = (*it)[2];
            Held<ITypeInfo> info;
            // Find has already recorded the failure, so the remaining declarations are still
            // checked.
            if (!Find(lib.p, name, info)) continue;
            // The keyword interface covers both dual and plain interfaces, so the library's own
            // answer decides which kind is expected. An interface may thus be TKIND_DISPATCH or
            // TKIND_INTERFACE, and another kind, such as a record, fails the comparison below.
            const bool dual = keyword == "interface" && KindOf(info.p) == TKIND_DISPATCH;
            const TYPEKIND expected = keyword == "interface" && !dual ? TKIND_INTERFACE : kKinds.at(keyword);
            EXPECT_EQ(KindOf(info.p), expected) << name;
            ++seen;
        }
        // Without this the test would pass if the expression matched nothing.
        EXPECT_GE(seen, 3) << base;
    }
}

TEST_F(TypeLibTest, LibraryAttributesAndDocumentation) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "everything32.tlb", &lib), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(lumora::ToUtf8(lumora::GuidToString(attr->guid).View()), "{7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4B01}");
    EXPECT_EQ(attr->wMajorVerNum, 3);
    EXPECT_EQ(attr->wMinorVerNum, 14);
    EXPECT_EQ(attr->syskind, SYS_WIN32);
    lib->ReleaseTLibAttr(attr);

    BSTR name = nullptr, doc = nullptr, file = nullptr;
    DWORD context = 0;
    // Index -1 stands for the library itself; indices from 0 name its types.
    ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, &context, &file), S_OK);
    EXPECT_EQ(Text(name), "Everything");
    EXPECT_EQ(Text(doc), "Every case the documenter renders");
    EXPECT_EQ(Text(file), "everything.chm");
    EXPECT_EQ(context, 100u);

    Held<ITypeInfo> plain;
    ASSERT_TRUE(Find(lib.p, "NoGuid", plain));
    ASSERT_EQ(plain->GetDocumentation(MEMBERID_NIL, nullptr, &doc, &context, nullptr), S_OK);
    // doc still holds the address that Text freed above, so a null here shows that the call stored
    // null and did not just leave the variable alone.
    EXPECT_EQ(doc, nullptr) << "a type without a help string has none";
    EXPECT_EQ(lib->GetDocumentation(99, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);

    Held<ITypeLib2> lib2;
    ASSERT_EQ(lib->QueryInterface(IID_ITypeLib2, reinterpret_cast<void**>(&lib2)), S_OK);
    // Both interfaces must be the same object. The query took a reference of its own, which lib2
    // releases.
    EXPECT_EQ(static_cast<ITypeLib*>(lib2.p), lib.p);
    VARIANT custom;
    const GUID key{0x7D1E0A10, 0x5C1B, 0x4E6F, {0x9A, 0x51, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0xFF}};
    ASSERT_EQ(lib2->GetCustData(key, &custom), S_OK);
    EXPECT_EQ(lumora::VariantToIdl(custom), "\"library custom data\"");
    // The variant owns a copy of the string, which has to be cleared after it was turned into
    // text.
    VariantClear(&custom);
}

// The texts of a library are in its language's ANSI code page: Big5 for Traditional Chinese (0x7C04).
TEST_F(TypeLibTest, TextsAreReadInTheCodePageOfTheLibrarysLanguage) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "chinese.tlb", &lib), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->lcid, 0x7C04u);
    lib->ReleaseTLibAttr(attr);
    BSTR doc = nullptr;
    ASSERT_EQ(lib->GetDocumentation(-1, nullptr, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(Text(doc), "說明文件");
    Held<ITypeInfo> colors;
    ASSERT_TRUE(Find(lib.p, "Colors", colors));
    ASSERT_EQ(colors->GetDocumentation(MEMBERID_NIL, nullptr, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(Text(doc), "中文列舉");
}

// ------------------------------------------------------------ Windows' views

TEST_F(TypeLibTest, DualInterfaceDispatchViewListsIUnknownAndIDispatchFirst) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "everything.tlb", &lib), S_OK);
    Held<ITypeInfo> dual;
    ASSERT_TRUE(Find(lib.p, "IDual", dual));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(dual->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    // Three members of IUnknown and four of IDispatch come first, then the eight of its own, which
    // makes 15.
    EXPECT_EQ(attr->cFuncs, 7 + 8);
    EXPECT_EQ(attr->cImplTypes, 1);
    // Seven slots of 8 bytes, so 56: the dispatch view counts the vtable of IDispatch and leaves
    // out the interface's own eight functions, although cFuncs includes them.
    EXPECT_EQ(attr->cbSizeVft, 7 * 8);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    // The automation flag is absent in this view and present on the interface half, as the next
    // test checks.
    EXPECT_FALSE(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    dual->ReleaseTypeAttr(attr);

    // The low half of an ID is the position within its interface and the part above it the
    // inheritance level: 0x6000 for IUnknown's three functions, 0x6001 for IDispatch's four.
    const MEMBERID inherited[] = {0x60000000, 0x60000001, 0x60000002, 0x60010000,
                                  0x60010001, 0x60010002, 0x60010003};
    for (UINT i = 0; i < 7; ++i) {
        FUNCDESC* func = nullptr;
        ASSERT_EQ(dual->GetFuncDesc(i, &func), S_OK);
        EXPECT_EQ(func->memid, inherited[i]);
        EXPECT_EQ(func->funckind, FUNC_DISPATCH);
        dual->ReleaseFuncDesc(func);
    }
    // Do([in] BSTR what, [out, retval] VARIANT* result) -> VARIANT Do([in] BSTR what)
    FUNCDESC* func = nullptr;
    // Index 11 is the fifth function of its own, since the seven inherited ones take 0 to 6.
    ASSERT_EQ(dual->GetFuncDesc(11, &func), S_OK);
    EXPECT_EQ(func->memid, 2);
    EXPECT_EQ(func->funckind, FUNC_DISPATCH);
    EXPECT_EQ(func->callconv, CC_STDCALL);
    // The dispatch view turns the retval parameter into the return type and drops the HRESULT, so
    // one of the two parameters is left.
    EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_VARIANT);
    ASSERT_EQ(func->cParams, 1);
    EXPECT_EQ(func->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
    dual->ReleaseFuncDesc(func);
    // The first index behind the 7 + 8 functions.
    EXPECT_EQ(dual->GetFuncDesc(15, &func), TYPE_E_ELEMENTNOTFOUND);

    TYPEKIND kind{};
    EXPECT_EQ(BaseName(dual.p, 0, &kind), "IDispatch");
    EXPECT_EQ(kind, TKIND_INTERFACE);
    // The view has one implemented type, so index 1 is out of range as well; the null out pointer
    // decides the result.
    EXPECT_EQ(dual->GetImplTypeFlags(1, nullptr), E_INVALIDARG);
}

TEST_F(TypeLibTest, DualInterfaceHalfHasOnlyItsOwnMembersAndIDispatchAsBase) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "everything.tlb", &lib), S_OK);
    Held<ITypeInfo> dual;
    ASSERT_TRUE(Find(lib.p, "IDual2", dual));
    HREFTYPE href = 0;
    // Index -1 leads from the dispatch view to the interface half. It is passed as an unsigned
    // value, so it becomes the largest UINT.
    ASSERT_EQ(dual->GetRefTypeOfImplType(static_cast<UINT>(-1), &href), S_OK);
    Held<ITypeInfo> half;
    ASSERT_EQ(dual->GetRefTypeInfo(href, &half), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(half->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    // The half lists the one function it declares itself. The inherited functions are reached
    // through its base, unlike in the dispatch view, which lists them all.
    EXPECT_EQ(attr->cFuncs, 1);
    EXPECT_EQ(attr->cImplTypes, 1);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    half->ReleaseTypeAttr(attr);
    FUNCDESC* func = nullptr;
    ASSERT_EQ(half->GetFuncDesc(0, &func), S_OK);
    EXPECT_EQ(func->funckind, FUNC_PUREVIRTUAL);
    // Here the function keeps its vtable form: it returns an HRESULT and the retval is still a
    // parameter, hence two parameters.
    EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_HRESULT);
    EXPECT_EQ(func->cParams, 2);
    half->ReleaseFuncDesc(func);

    // Its base is the interface half of IDual, whose base is IDispatch.
    TYPEKIND kind{};
    Held<ITypeInfo> base;
    ASSERT_EQ(half->GetRefTypeOfImplType(0, &href), S_OK);
    ASSERT_EQ(half->GetRefTypeInfo(href, &base), S_OK);
    EXPECT_EQ(NameOf(base.p), "IDual");
    // The name alone would not tell the two views of IDual apart, so the kind is checked too:
    // following a base from an interface half must stay on the interface side.
    EXPECT_EQ(KindOf(base.p), TKIND_INTERFACE);
    EXPECT_EQ(BaseName(base.p, 0, &kind), "IDispatch");
    EXPECT_EQ(kind, TKIND_INTERFACE);

    // A plain interface has no interface half.
    Held<ITypeInfo> plain;
    ASSERT_TRUE(Find(lib.p, "IBase", plain));
    EXPECT_EQ(plain->GetRefTypeOfImplType(static_cast<UINT>(-1), &href), TYPE_E_ELEMENTNOTFOUND);
    Held<ITypeInfo> events;
    ASSERT_TRUE(Find(lib.p, "DEvents", events));
    // A pure dispinterface has no vtable form of its own, so index -1 fails for it as well, while
    // index 0 still gives IDispatch.
    EXPECT_EQ(events->GetRefTypeOfImplType(static_cast<UINT>(-1), &href), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(BaseName(events.p, 0), "IDispatch");
}

TEST_F(TypeLibTest, NamesStopAtAPropertyPutsUnnamedValue) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "everything.tlb", &lib), S_OK);
    Held<ITypeInfo> dual;
    ASSERT_TRUE(Find(lib.p, "IDual", dual));
    HREFTYPE href = 0;
    Held<ITypeInfo> half;
    ASSERT_EQ(dual->GetRefTypeOfImplType(static_cast<UINT>(-1), &href), S_OK);
    ASSERT_EQ(dual->GetRefTypeInfo(href, &half), S_OK);

    BSTR names[4] = {};
    UINT count = 0;
    // memid 1: the property putref comes first, its value parameter has no name.
    ASSERT_EQ(half->GetNames(1, names, 4, &count), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(Text(names[0]), "Object");
    // memid 2: Do(what, result)
    ASSERT_EQ(half->GetNames(2, names, 4, &count), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(Text(names[0]), "Do");
    EXPECT_EQ(Text(names[1]), "what");
    EXPECT_EQ(Text(names[2]), "result");
    // Room for two of the three names: the count is what was stored, not what exists. names[2]
    // still holds the string freed above and must not be read.
    ASSERT_EQ(half->GetNames(2, names, 2, &count), S_OK);
    EXPECT_EQ(count, 2u) << "as many names as asked for";
    EXPECT_EQ(Text(names[0]), "Do");
    EXPECT_EQ(Text(names[1]), "what");
    EXPECT_EQ(half->GetNames(12345, names, 4, &count), TYPE_E_ELEMENTNOTFOUND);
}

// ------------------------------------------------------------ members

TEST_F(TypeLibTest, DefaultValuesKeepTheirTypesAndValues) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "everything.tlb", &lib), S_OK);
    Held<ITypeInfo> dual;
    ASSERT_TRUE(Find(lib.p, "IDefaults", dual));
    HREFTYPE href = 0;
    Held<ITypeInfo> half;
    // The defaults are read on the interface half, where index 0 is the first function the
    // interface declares itself, with no inherited ones before it.
    ASSERT_EQ(dual->GetRefTypeOfImplType(static_cast<UINT>(-1), &href), S_OK);
    ASSERT_EQ(dual->GetRefTypeInfo(href, &half), S_OK);

    struct Expected {
        VARTYPE vt;
        std::string text;
    };
    // Keyed by function index, with one entry per parameter in order. Function 2 has no defaults
    // and is checked at the end. A CURRENCY is shown as its stored integer, which is scaled by
    // 10000, so 12.5 reads 125000.
    const std::map<UINT, std::vector<Expected>> expected = {
        {0, {{VT_I2, "7"}, {VT_I4, "-70000"}, {VT_I4, "123456789"}, {VT_UI1, "200"}, {VT_I1, "-5"},
             {VT_UI2, "60000"}, {VT_UI4, "4000000000"}, {VT_INT, "-3"}}},
        {1, {{VT_BSTR, "\"abc\""}, {VT_BOOL, "VARIANT_TRUE"}, {VT_BOOL, "VARIANT_FALSE"}, {VT_I4, "3"},
             {VT_DISPATCH, "0"}, {VT_UNKNOWN, "0"}, {VT_BSTR, "\"\""}}},
        {3, {{VT_R8, "2.5"}, {VT_DATE, "DATE(45000.25)"}, {VT_CY, "CURRENCY(125000)"}, {VT_ERROR, "0x80004005"},
             {VT_R4, "-0.5"}}},
    };
    for (const auto& [f, values] : expected) {
        FUNCDESC* func = nullptr;
        ASSERT_EQ(half->GetFuncDesc(f, &func), S_OK);
        // Must stop the test on a difference, because the loop uses the parameter index to read
        // values.
        ASSERT_EQ(static_cast<std::size_t>(func->cParams), values.size());
        for (SHORT j = 0; j < func->cParams; ++j) {
            const PARAMDESC& param = func->lprgelemdescParam[j].paramdesc;
            EXPECT_TRUE(param.wParamFlags & PARAMFLAG_FHASDEFAULT);
            // Stops before the dereference below: a parameter can carry the flag and still lack
            // the structure if the reader is wrong.
            ASSERT_NE(param.pparamdescex, nullptr);
            // The type is compared apart from the text, because 7 as VT_I2 and 7 as VT_I4 read the
            // same.
            EXPECT_EQ(param.pparamdescex->varDefaultValue.vt, values[j].vt) << f << "/" << j;
            EXPECT_EQ(lumora::VariantToIdl(param.pparamdescex->varDefaultValue), values[j].text);
        }
        half->ReleaseFuncDesc(func);
    }
    // A true VARIANT_BOOL is -1 as a 16-bit number.
    FUNCDESC* func = nullptr;
    ASSERT_EQ(half->GetFuncDesc(1, &func), S_OK);
    // Looks at the raw number, since the text VARIANT_TRUE would not show whether it was stored as
    // 1 or -1.
    EXPECT_EQ(func->lprgelemdescParam[1].paramdesc.pparamdescex->varDefaultValue.iVal, -1);
    half->ReleaseFuncDesc(func);
    // Optional without default.
    ASSERT_EQ(half->GetFuncDesc(2, &func), S_OK);
    EXPECT_EQ(func->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
    // The extra structure exists for a default value, so an optional parameter without one has a
    // null pointer here.
    EXPECT_EQ(func->lprgelemdescParam[0].paramdesc.pparamdescex, nullptr);
    EXPECT_EQ(func->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
    half->ReleaseFuncDesc(func);
}

TEST_F(TypeLibTest, TypeDescriptionsOfArraysPointersAndReferences) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "everything.tlb", &lib), S_OK);
    Held<ITypeInfo> grid;
    ASSERT_TRUE(Find(lib.p, "Grid", grid));
    VARDESC* var = nullptr;
    ASSERT_EQ(grid->GetVarDesc(0, &var), S_OK);
    // Points into the description, so it is valid until ReleaseVarDesc below.
    const TYPEDESC& cells = var->elemdescVar.tdesc;
    ASSERT_EQ(cells.vt, VT_CARRAY);
    EXPECT_EQ(cells.lpadesc->tdescElem.vt, VT_I4);
    ASSERT_EQ(cells.lpadesc->cDims, 2);
    // The bounds are in the order of the declaration, cells[2][3]: first 2, then 3.
    EXPECT_EQ(cells.lpadesc->rgbounds[0].cElements, 2u);
    EXPECT_EQ(cells.lpadesc->rgbounds[1].cElements, 3u);
    EXPECT_EQ(var->varkind, VAR_PERINSTANCE);
    grid->ReleaseVarDesc(var);

    // Pointers([in] IBase** pp, ...): a pointer to a pointer to a user-defined type.
    Held<ITypeInfo> base;
    ASSERT_TRUE(Find(lib.p, "IBase", base));
    FUNCDESC* func = nullptr;
    ASSERT_EQ(base->GetFuncDesc(1, &func), S_OK);
    const TYPEDESC& pp = func->lprgelemdescParam[0].tdesc;
    ASSERT_EQ(pp.vt, VT_PTR);
    ASSERT_EQ(pp.lptdesc->vt, VT_PTR);
    ASSERT_EQ(pp.lptdesc->lptdesc->vt, VT_USERDEFINED);
    Held<ITypeInfo> target;
    // A reference has meaning within the library it came from, so the type info that gave the
    // description also resolves it.
    ASSERT_EQ(base->GetRefTypeInfo(pp.lptdesc->lptdesc->hreftype, &target), S_OK);
    EXPECT_EQ(NameOf(target.p), "IBase");
    base->ReleaseFuncDesc(func);
    ITypeInfo* missing = nullptr;
    // A reference to nothing in the library gives an error, and the out pointer is null
    // afterwards.
    EXPECT_EQ(base->GetRefTypeInfo(0x12345670, &missing), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(missing, nullptr);

    // Enumeration constants.
    Held<ITypeInfo> colour;
    ASSERT_TRUE(Find(lib.p, "Colour", colour));
    ASSERT_EQ(colour->GetVarDesc(3, &var), S_OK);
    EXPECT_EQ(var->varkind, VAR_CONST);
    EXPECT_EQ(var->lpvarValue->vt, VT_I4);
    // The constant is a signed long, so a value of -1 comes back as -1 and not as 4294967295.
    EXPECT_EQ(var->lpvarValue->lVal, -1);
    colour->ReleaseVarDesc(var);

    // A coclass's members and their flags.
    Held<ITypeInfo> thing;
    ASSERT_TRUE(Find(lib.p, "Thing", thing));
    const std::vector<std::pair<std::string, INT>> members = {
        {"IDual", IMPLTYPEFLAG_FDEFAULT}, {"IDual2", 0}, {"DEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
        {"IBase", IMPLTYPEFLAG_FSOURCE}, {"IFlags", IMPLTYPEFLAG_FRESTRICTED},
        {"ITypes", IMPLTYPEFLAG_FDEFAULTVTABLE}};
    // Checks the order as well as the content: position i of the coclass must have both the name
    // and the flags of entry i.
    for (UINT i = 0; i < members.size(); ++i) {
        // Starts with all bits set, which is not the flags value of any entry, so a call that
        // stored nothing would be noticed.
        INT flags = -1;
        ASSERT_EQ(thing->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, members[i].second);
        EXPECT_EQ(BaseName(thing.p, i), members[i].first);
    }
    INT flags = 0;
    EXPECT_EQ(thing->GetImplTypeFlags(static_cast<UINT>(members.size()), &flags), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, NamesAreFoundIgnoringCase) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "everything.tlb", &lib), S_OK);
    // A writable array and not a literal, because IsName writes the stored spelling back into the
    // buffer.
    OLECHAR name[] = u"idual2";
    BOOL found = FALSE;
    ASSERT_EQ(lib->IsName(name, 0, &found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(std::u16string_view(name), u"IDual2") << "the stored spelling comes back";
    OLECHAR missing[] = u"NoSuchName";
    // An unknown name is not an error: the call succeeds and found is set to false.
    ASSERT_EQ(lib->IsName(missing, 0, &found), S_OK);
    EXPECT_FALSE(found);

    OLECHAR more[] = u"MORE";
    ITypeInfo* infos[2] = {};
    MEMBERID memids[2] = {};
    // Goes in as the room in the two arrays and comes back as the number of matches.
    USHORT count = 2;
    ASSERT_EQ(lib->FindName(more, 0, infos, memids, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(NameOf(infos[0]), "IDual2");
    EXPECT_EQ(memids[0], 10);
    // FindName returns each type with a reference, which the plain array does not release.
    infos[0]->Release();

    Held<ITypeInfo> functions;
    ASSERT_TRUE(Find(lib.p, "Functions", functions));
    BSTR dll = nullptr, entry = nullptr;
    WORD ordinal = 0;
    ASSERT_EQ(functions->GetDllEntry(0x60000001, INVOKE_FUNC, &dll, &entry, &ordinal), S_OK);
    EXPECT_EQ(Text(dll), "everything.dll");
    // The function is exported by number, so there is no entry name and the ordinal carries the
    // answer.
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(ordinal, 7);
    // The first name is the function and the second one of its parameters, both in another case
    // than declared. LPOLESTR is not const, hence the casts on the literals.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"byordinal"), const_cast<LPOLESTR>(u"VALUE")};
    MEMBERID ids[2] = {};
    ASSERT_EQ(functions->GetIDsOfNames(names, 2, ids), S_OK);
    EXPECT_EQ(ids[0], 0x60000001);
    EXPECT_EQ(ids[1], 0) << "a parameter's ID is its position";
}

// ------------------------------------------------------------ references across libraries

TEST_F(TypeLibTest, StandardTypesResolveToTheBuiltInLibrary) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(Fixtures() / "everything.tlb", &lib), S_OK);
    Held<ITypeInfo> imported;
    ASSERT_TRUE(Find(lib.p, "IImported", imported));
    FUNCDESC* func = nullptr;
    ASSERT_EQ(imported->GetFuncDesc(0, &func), S_OK);
    ASSERT_EQ(func->cParams, 3);
    for (SHORT j = 0; j < 3; ++j) {
        // An interface parameter is a pointer, possibly to another pointer, so the levels are
        // removed until the user-defined type shows.
        const TYPEDESC* type = &func->lprgelemdescParam[j].tdesc;
        while (type->vt == VT_PTR) type = type->lptdesc;
        ASSERT_EQ(type->vt, VT_USERDEFINED);
        Held<ITypeInfo> target;
        ASSERT_EQ(imported->GetRefTypeInfo(type->hreftype, &target), S_OK);
        Held<ITypeLib> container;
        UINT index = 0;
        // The containing library proves where the type came from; its name alone would also fit a
        // type declared in the fixture.
        ASSERT_EQ(target->GetContainingTypeLib(&container, &index), S_OK);
        BSTR name = nullptr;
        container->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
        EXPECT_EQ(Text(name), "stdole");
        static const char* const kNames[] = {"IFont", "IPicture", "IEnumVARIANT"};
        EXPECT_EQ(NameOf(target.p), kNames[j]);
    }
    imported->ReleaseFuncDesc(func);
    // The base goes to the same standard interface, although it is reached as an implemented type
    // and not through a parameter.
    EXPECT_EQ(BaseName(imported.p, 0), "IDispatch");
}

TEST_F(TypeLibTest, ImportedLibraryIsFoundBesideThenOnTheSearchPath) {
    // The process ID in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path folder = fs::temp_directory_path() / ("lumora-typelib-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // Copies imports.tlb alone, so the library it imports is at first neither beside it nor on a
    // search path.
    fs::copy_file(Fixtures() / "imports.tlb", folder / "imports.tlb", fs::copy_options::overwrite_existing);

    // Follows IDerived to its interface half and on to that half's base, which lives in the
    // imported library. Gives the base's name or, when the import fails, the message of the error.
    // Each call loads the library anew, which matters because a library remembers an import it did
    // not find.
    auto baseOfDerived = [&](std::string path = {}) {
        if (path.empty()) path = (folder / "imports.tlb").string();
        Held<ITypeLib> lib;
        EXPECT_EQ(Load(path, &lib), S_OK) << path;
        Held<ITypeInfo> derived;
        Find(lib.p, "IDerived", derived);
        HREFTYPE href = 0;
        Held<ITypeInfo> half, base;
        EXPECT_EQ(derived->GetRefTypeOfImplType(static_cast<UINT>(-1), &href), S_OK);
        EXPECT_EQ(derived->GetRefTypeInfo(href, &half), S_OK);
        EXPECT_EQ(half->GetRefTypeOfImplType(0, &href), S_OK);
        const HRESULT hr = half->GetRefTypeInfo(href, &base);
        return SUCCEEDED(hr) ? NameOf(base.p) : lumora::ToUtf8(lumora::HResultMessage(hr).View());
    };
    // The load itself succeeds without the import; the error appears when the base is resolved.
    EXPECT_EQ(baseOfDerived(), "Library not registered.");
    // The list is separated by colons, and a folder that does not exist must not end the search.
    setenv("LUMORA_TYPELIB_PATH", ("/nonexistent:" + Fixtures().string()).c_str(), 1);
    EXPECT_EQ(baseOfDerived(), "IDual");
    // Cleared again, so that the next success can come from the file beside the library and from
    // nothing else.
    unsetenv("LUMORA_TYPELIB_PATH");
    // Copied under an upper-case name, so on a file system that tells case apart a plain lookup of
    // the lower-case name would miss it.
    fs::copy_file(Fixtures() / "everything.tlb", folder / "EVERYTHING.TLB", fs::copy_options::overwrite_existing);
    EXPECT_EQ(baseOfDerived(), "IDual") << "a file of that name in another case is found too";
    std::string windowsForm = (folder / "imports.tlb").string();
    // Turns every separator into a backslash, the folders included, so both the load and the
    // search beside the library have to understand that form.
    std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
    EXPECT_EQ(baseOfDerived(windowsForm), "IDual") << "a path with backslashes finds the library beside it too";
    fs::remove_all(folder);
}

// ------------------------------------------------------------ lifetime

TEST_F(TypeLibTest, ReferenceCountsKeepTheLibraryAliveWhileATypeIsHeld) {
    // Uses raw pointers and not Held, because the exact counts are what the test checks.
    ITypeLib* lib = nullptr;
    ASSERT_EQ(Load(Fixtures() / "everything.tlb", &lib), S_OK);
    EXPECT_EQ(lib->AddRef(), 2u);
    EXPECT_EQ(lib->Release(), 1u);
    ITypeInfo* info = nullptr;
    // The type's reference is taken on the library: 1 from the load and 1 for the type make 2, so
    // the AddRef below gives 3.
    ASSERT_EQ(lib->GetTypeInfo(0, &info), S_OK);
    EXPECT_EQ(info->AddRef(), 3u) << "a type info counts on its library";
    EXPECT_EQ(info->Release(), 2u);
    // The caller's own reference is gone and the one behind info remains, so lib itself must not
    // be released again.
    EXPECT_EQ(lib->Release(), 1u) << "the type info holds its library";
    // The type still works and still reaches its library.
    EXPECT_EQ(NameOf(info), "Colour");
    ITypeLib* container = nullptr;
    // A null index is allowed. The returned library has been counted, so the count goes from 1 to
    // 2 and the release below brings it back to 1.
    ASSERT_EQ(info->GetContainingTypeLib(&container, nullptr), S_OK);
    EXPECT_EQ(container->Release(), 1u);
    ITypeLib2* lib2 = nullptr;
    // container gave its reference back but still points at a living object, because info holds
    // it. The query fails and must not add a reference, or the last release below would not reach
    // 0.
    EXPECT_EQ(container->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&lib2)), E_NOINTERFACE);
    EXPECT_EQ(lib2, nullptr);
    EXPECT_EQ(info->Release(), 0u);  // frees the library with its types (ASan checks)
}

// ------------------------------------------------------------ failures

struct FailureCase {
    // Becomes part of the test's name, so it holds letters and digits and is unique in the list.
    const char* name;
    std::string file;
    HRESULT expected;
};

class LoadFailureTest : public TypeLibTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailureTest, GivesTheHresultWindowsGives) {
    // Starts as an address that is not null, so the last check shows that a failed load stores
    // null in the out pointer. The address is not dereferenced.
    ITypeLib* lib = reinterpret_cast<ITypeLib*>(0x1);
    EXPECT_EQ(Load(Fixtures() / GetParam().file, &lib), GetParam().expected);
    EXPECT_EQ(lib, nullptr);
}

// Data in the SLTG format is recognised and refused as unsupported, whether it is a file or a
// resource. The other cases cannot be loaded at all. Resource number 0 counts as an absent one and
// does not fall back to the DLL's first library.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailureTest,
    ::testing::Values(FailureCase{"Missing", "no-such-file.tlb", TYPE_E_CANTLOADLIBRARY},
                      FailureCase{"NotALibrary", "everything.idl", TYPE_E_CANTLOADLIBRARY},
                      FailureCase{"SltgFile", "sltg.tlb", TYPE_E_UNSUPFORMAT},
                      FailureCase{"SltgResource", "sltg.dll", TYPE_E_UNSUPFORMAT},
                      FailureCase{"NoSuchResource", "fixtures64.dll\\3", TYPE_E_CANTLOADLIBRARY},
                      FailureCase{"ResourceZero", "fixtures64.dll\\0", TYPE_E_CANTLOADLIBRARY},
                      FailureCase{"Folder", ".", TYPE_E_CANTLOADLIBRARY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypeLibTest, MessagesForDisplayError) {
    EXPECT_EQ(lumora::HResultMessage(TYPE_E_CANTLOADLIBRARY), u"Error loading type library/DLL.");
    EXPECT_EQ(lumora::HResultMessage(TYPE_E_UNSUPFORMAT), u"Old format or invalid type library.");
    EXPECT_EQ(lumora::HResultMessage(TYPE_E_ELEMENTNOTFOUND), u"Element not found.");
    // A code without a text is shown as a number after Unknown. The test of damaged libraries
    // relies on that first word to notice such codes.
    EXPECT_EQ(lumora::HResultMessage(MakeHResult(0x8BADF00D)), u"Unknown error 0x8BADF00D");
    EXPECT_EQ(LoadTypeLib(nullptr, nullptr), E_INVALIDARG);
}

// Damaged copies of a fixture: every outcome is a result, never a crash or a hang.
TEST_F(TypeLibTest, DamagedLibrariesGiveErrorsOrReadSafely) {
    // One bare library and one inside a PE image, so that damage also hits the headers and the
    // resource tables in front of the library data.
    for (const char* name : {"everything.tlb", "fixtures32.dll"}) {
        const std::vector<BYTE> original = ReadBytes(Fixtures() / name);
        ASSERT_FALSE(original.empty());
        int loaded = 0, refused = 0;
        auto attempt = [&](std::span<const BYTE> bytes) {
            ITypeLib* lib = nullptr;
            const HRESULT hr = lumora::LoadTypeLibFromMemory(bytes, u"", &lib);
            if (FAILED(hr)) {
                ++refused;
                // The first seven characters are the length of Unknown: a refusal must be an error
                // that has a text of its own.
                EXPECT_NE(lumora::HResultMessage(hr).Left(7), u"Unknown") << std::hex << hr;
                return;
            }
            ++loaded;
            // The text is thrown away. Making it walks the types and follows references, which
            // reaches data that loading alone may not have looked at.
            lumora::DumpTypeLib(lib);
            lib->Release();
        };
        // Cuts the file at every 97th byte, starting with an empty one. The step keeps the number
        // of loads small and falls on varying positions within the file's structures.
        for (std::size_t length = 0; length < original.size(); length += 97) {
            attempt(std::span(original.data(), length));
        }
        // A fixed seed and the unsigned wrap of the multiplication give the same damage on each
        // run, so a failure can be repeated.
        std::uint32_t seed = 12345;
        for (int round = 0; round < 150; ++round) {
            std::vector<BYTE> damaged = original;
            for (int k = 0; k < 4; ++k) {
                seed = seed * 1103515245 + 12345;
                // Drops the low 8 bits, which repeat after a short period in this kind of
                // generator, before reducing the number to a position in the file.
                const std::size_t at = (seed >> 8) % damaged.size();
                // Every third round takes the byte from bits 24 to 31, the others from bits 16 to
                // 23. Odd rounds also set the top bit, which makes large lengths and offsets and
                // negative numbers more likely.
                damaged[at] = static_cast<BYTE>(seed >> (round % 3 == 0 ? 24 : 16)) | (round % 2 ? 0x80 : 0);
            }
            attempt(damaged);
        }
        // Both counts must be above 0: otherwise all copies were refused, or all loaded, and one
        // of the two paths went untested.
        EXPECT_GT(refused, 0) << name;
        EXPECT_GT(loaded, 0) << name;
    }
}

// A type description that points at itself and an interface that derives from
// itself: refused, and walked without end, respectively.
// Where segment `index` of an MSFT file starts.
std::size_t SegmentOffset(const std::vector<BYTE>& bytes, int index) {
    const std::uint32_t count = bytes[0x20] | bytes[0x21] << 8;
    const std::size_t dir = 0x54 + ((bytes[0x14] | bytes[0x15] << 8) & 0x100 ? 4 : 0) + 4 * count + 16 * index;
    return static_cast<std::size_t>(bytes[dir] | bytes[dir + 1] << 8 | bytes[dir + 2] << 16);
}

// Writes the low byte first, as the file stores numbers. The four bytes from at must lie within
// the vector.
void PutU32(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t value) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<BYTE>(value >> (8 * b));
}

TEST_F(TypeLibTest, CyclesInTheFileAreCaught) {
    std::vector<BYTE> bytes = ReadBytes(Fixtures() / "everything.tlb");
    auto segment = [&](int index) { return SegmentOffset(bytes, index); };
    // The first type description: make its element the description itself.
    std::vector<BYTE> cyclic = bytes;
    const std::size_t typeDescs = segment(9);
    // Entries take 8 bytes, with the type in the first two. The loop has no end of its own: it
    // relies on the fixture containing a pointer description.
    for (std::size_t entry = typeDescs;; entry += 8) {
        const int vt = cyclic[entry] | cyclic[entry + 1] << 8;
        if (vt != VT_PTR) continue;
        // Descriptions refer to each other by byte offset within the segment, not by number, so
        // the entry at position 3 would be 24.
        const std::uint32_t self = static_cast<std::uint32_t>(entry - typeDescs);
        for (int b = 0; b < 4; ++b) cyclic[entry + 4 + b] = static_cast<BYTE>(self >> (8 * b));
        break;
    }
    ITypeLib* lib = nullptr;
    // Refused while loading, so there is no library to release and lib can be used again below.
    EXPECT_EQ(lumora::LoadTypeLibFromMemory(cyclic, u"", &lib), TYPE_E_INVDATAREAD);

    // IFlags derives from IBase: make IBase derive from IFlags.
    std::vector<BYTE> looped = bytes;
    const std::size_t typeInfos = segment(0);
    // Type records take 0x64 bytes; IBase is number 8 and IFlags number 9. One value is a position
    // in the file and the other an offset from the start of the segment, which is the form a base
    // reference has: 9 * 100 = 900.
    const std::size_t ibase = typeInfos + 8 * 0x64, iflags = 9 * 0x64;
    // The low four bits hold the kind. This guards the fixed record numbers: if the fixture's
    // types change order, the patch below may hit the wrong record.
    ASSERT_EQ(looped[ibase] & 0xF, TKIND_INTERFACE);
    for (int b = 0; b < 4; ++b) looped[ibase + 0x54 + b] = static_cast<BYTE>(iflags >> (8 * b));
    // This loop passes the load, because it shows up when the inheritance is followed. The dump
    // must come to an end, and it prints the changed base.
    ASSERT_EQ(lumora::LoadTypeLibFromMemory(looped, u"", &lib), S_OK);
    const std::string dump = lumora::DumpTypeLib(lib);
    EXPECT_NE(dump.find("interface IBase : IFlags"), std::string::npos);
    lib->Release();
}

// An array's bounds as the file gives them, however far they reach.
TEST_F(TypeLibTest, ArrayBoundsAtTheEndsOfALongAreShown) {
    std::vector<BYTE> bytes = ReadBytes(Fixtures() / "everything.tlb");
    // The array entry begins with 8 other bytes; then each dimension has its element count and its
    // lower bound, 4 bytes each.
    const std::size_t cells = SegmentOffset(bytes, 10);  // long cells[2][3]: its first dimension
    PutU32(bytes, cells + 8, 0xFFFFFFFF);
    PutU32(bytes, cells + 12, 0x7FFFFFFF);
    ITypeLib* lib = nullptr;
    ASSERT_EQ(lumora::LoadTypeLibFromMemory(bytes, u"", &lib), S_OK);
    const std::string dump = lumora::DumpTypeLib(lib);
    lib->Release();
    // The upper bound is 2147483647 + 4294967295 - 1 = 6442450941, which does not fit 32 bits, so
    // the sum has to be made in a wider type. The untouched second dimension starts at 0 and is
    // shown by its count.
    EXPECT_NE(dump.find("long cells[2147483647..6442450941][3];"), std::string::npos) << dump.substr(0, 2000);
}

// ------------------------------------------------------------ what Debian ships

class WineLibraryTest : public TypeLibTest {
protected:
    void SetUp() override {
        TypeLibTest::SetUp();
        // Emptiness is tested first, because an empty folder joined with a file name would be
        // looked up in the working directory. Skipping here keeps the test body from running.
        if (WineFolder().empty() || !fs::exists(WineFolder() / "stdole2.tlb"))
            GTEST_SKIP() << lumora::test::MissingSample("libwine's type libraries");
    }
};

TEST_F(WineLibraryTest, ReadsEveryLibraryAndResolvesEveryReference) {
    for (const char* name : {"stdole2.tlb", "stdole32.tlb", "activeds.tlb", "msxml3.dll", "vbscript.dll\\2",
                             "hnetcfg.dll"}) {
        Held<ITypeLib> lib;
        ASSERT_EQ(Load(WineFolder() / name, &lib), S_OK) << name;
        EXPECT_GT(lib->GetTypeInfoCount(), 0u) << name;
        const std::string dump = lumora::DumpTypeLib(lib.p);
        // Both searches look for traces of a failed lookup in the text. Error codes have the top
        // bit set, so TYPE_E_ELEMENTNOTFOUND, for one, begins with 0x8.
        EXPECT_EQ(dump.find("unresolved"), std::string::npos) << name;
        EXPECT_EQ(dump.find("/* 0x8"), std::string::npos) << name;
    }
}

TEST_F(WineLibraryTest, ADllWithoutATypeLibraryCannotBeLoaded) {
    ITypeLib* lib = nullptr;
    // Neither a DLL without a library nor a number that the DLL lacks gives a library, and both
    // report the same error.
    EXPECT_EQ(Load(WineFolder() / "oleaut32.dll", &lib), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(Load(WineFolder() / "vbscript.dll\\99", &lib), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(lib, nullptr);
}

TEST_F(WineLibraryTest, DualInterfacesOfActiveDs) {
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(WineFolder() / "activeds.tlb", &lib), S_OK);
    Held<ITypeInfo> ads;
    ASSERT_TRUE(Find(lib.p, "IADs", ads));
    FUNCDESC* func = nullptr;
    // The inherited members come first here too, as in the fixture's dual interface, so index 0 is
    // IUnknown's first function.
    ASSERT_EQ(ads->GetFuncDesc(0, &func), S_OK);
    EXPECT_EQ(func->memid, 0x60000000);
    ads->ReleaseFuncDesc(func);
    ASSERT_EQ(ads->GetFuncDesc(7, &func), S_OK);
    EXPECT_EQ(func->memid, 2);  // Name, the first of its own
    EXPECT_EQ(func->invkind, INVOKE_PROPERTYGET);
    // The property's value is a retval parameter in the vtable form; the dispatch view gives it as
    // the return type.
    EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_BSTR);
    ads->ReleaseFuncDesc(func);
}

// The built-in stdole has the types of the real one at the same indices (other
// libraries refer to those without a GUID by index), and their members.
TEST_F(WineLibraryTest, BuiltInStandardLibraryAgreesWithTheRealOne) {
    Held<ITypeLib> real, builtIn;
    ASSERT_EQ(Load(WineFolder() / "stdole2.tlb", &real), S_OK);
    ASSERT_EQ(Load(Fixtures() / ".." / ".." / "platform" / "oleaut" / "stdole" / "stdole2.tlb", &builtIn), S_OK);
    // Must hold before the loop, which uses one index for both libraries.
    ASSERT_EQ(builtIn->GetTypeInfoCount(), real->GetTypeInfoCount());
    for (UINT i = 0; i < real->GetTypeInfoCount(); ++i) {
        BSTR na = nullptr, nb = nullptr;
        real->GetDocumentation(static_cast<INT>(i), &na, nullptr, nullptr, nullptr);
        builtIn->GetDocumentation(static_cast<INT>(i), &nb, nullptr, nullptr, nullptr);
        const std::string name = Text(na);
        EXPECT_EQ(name, Text(nb)) << i;
        Held<ITypeInfo> a, b;
        ASSERT_EQ(real->GetTypeInfo(i, &a), S_OK);
        ASSERT_EQ(builtIn->GetTypeInfo(i, &b), S_OK);
        TYPEATTR *attrA = nullptr, *attrB = nullptr;
        ASSERT_EQ(a->GetTypeAttr(&attrA), S_OK);
        ASSERT_EQ(b->GetTypeAttr(&attrB), S_OK);
        // GUID and kind are compared for every type, since a reference by index would otherwise
        // reach a different type. The members are compared for the named types in the loop below.
        EXPECT_EQ(attrA->guid, attrB->guid) << name;
        EXPECT_EQ(attrA->typekind, attrB->typekind) << name;
        a->ReleaseTypeAttr(attrA);
        b->ReleaseTypeAttr(attrB);
    }
    for (const char* name : {"IUnknown", "IDispatch", "IEnumVARIANT", "IFont", "Font", "FontEvents", "IPicture",
                             "Picture", "StdFont", "StdPicture"}) {
        Held<ITypeInfo> a, b;
        ASSERT_TRUE(Find(real.p, name, a));
        ASSERT_TRUE(Find(builtIn.p, name, b));
        TYPEATTR *attrA = nullptr, *attrB = nullptr;
        ASSERT_EQ(a->GetTypeAttr(&attrA), S_OK);
        ASSERT_EQ(b->GetTypeAttr(&attrB), S_OK);
        EXPECT_EQ(attrA->guid, attrB->guid) << name;
        EXPECT_EQ(attrA->typekind, attrB->typekind) << name;
        // A difference is recorded but does not stop the test, so the loop over the functions has
        // to use the smaller count.
        EXPECT_EQ(attrA->cFuncs, attrB->cFuncs) << name;
        EXPECT_EQ(attrA->cVars, attrB->cVars) << name;
        // An inequality and not an equality, so the test still fails if the built-in type lacks an
        // implemented type that the real one has.
        EXPECT_LE(attrA->cImplTypes, attrB->cImplTypes) << name << ": ours may name the events interface too";
        for (UINT i = 0; i < std::min(attrA->cFuncs, attrB->cFuncs); ++i) {
            FUNCDESC *fa = nullptr, *fb = nullptr;
            ASSERT_EQ(a->GetFuncDesc(i, &fa), S_OK);
            ASSERT_EQ(b->GetFuncDesc(i, &fb), S_OK);
            EXPECT_EQ(fa->memid, fb->memid) << name << " " << i;
            EXPECT_EQ(fa->invkind, fb->invkind) << name << " " << i;
            EXPECT_EQ(fa->cParams, fb->cParams) << name << " " << i;
            BSTR na = nullptr, nb = nullptr;
            a->GetDocumentation(fa->memid, &na, nullptr, nullptr, nullptr);
            b->GetDocumentation(fb->memid, &nb, nullptr, nullptr, nullptr);
            // The libraries may spell a member in different case. Names are looked up without
            // regard to case, so such a difference does not matter to a caller.
            EXPECT_EQ(lumora::CompareNoCase(lumora::FromUtf8(Text(na)), lumora::FromUtf8(Text(nb))), 0) << name;
            a->ReleaseFuncDesc(fa);
            b->ReleaseFuncDesc(fb);
        }
        a->ReleaseTypeAttr(attrA);
        b->ReleaseTypeAttr(attrB);
    }
}

// Libraries that MIDL made: a .tlb of wxPython and the TYPELIB resource of an
// InstallShield program. Their standard types resolve through the built-in stdole.
TEST_F(TypeLibTest, LibrariesMadeByMidlResolveEveryReference) {
    const std::vector<fs::path> libraries = {
        SampleFile("python3-wxgtk4.0", "usr/lib/python3/dist-packages/wx/lib/myole4ax.tlb"),
        SampleFile("clamav-testfiles", "usr/share/clamav-testfiles/clam_IScab_int.exe")};
    int read = 0;
    for (const fs::path& path : libraries) {
        // One absent file does not stop the other from being checked; read counts those that were
        // there.
        if (path.empty() || !fs::exists(path)) continue;
        Held<ITypeLib> lib;
        ASSERT_EQ(Load(path, &lib), S_OK) << path;
        const std::string dump = lumora::DumpTypeLib(lib.p);
        EXPECT_EQ(dump.find("unresolved"), std::string::npos) << path;
        EXPECT_EQ(dump.find("/* 0x8"), std::string::npos) << path;
        ++read;
    }
    // Skips when neither file was there, so that a run that checked nothing does not count as
    // passed.
    if (read == 0) GTEST_SKIP() << lumora::test::MissingSample("python3-wxgtk4.0 and clamav-testfiles");
    const fs::path wx = libraries.front();
    // The first library may be absent while the second was read. The checks so far still count
    // then, so the test ends without a skip.
    if (wx.empty() || !fs::exists(wx)) return;
    Held<ITypeLib> lib;
    ASSERT_EQ(Load(wx, &lib), S_OK);
    const std::string dump = lumora::DumpTypeLib(lib.p);
    EXPECT_NE(dump.find("Created by MIDL"), std::string::npos);
    // The type's name stands in the dump only if the reference into the other library was
    // resolved, so this is stronger than the absence of an error mark.
    EXPECT_NE(dump.find("OLE_HANDLE hwndFrame;"), std::string::npos);  // a stdole type found by its GUID
}

}  // namespace
