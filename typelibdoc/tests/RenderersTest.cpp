/*
 * Checks the renderers that turn type descriptions, values, flags and GUIDs into text, with no
 * type library loaded. The inputs are built by hand and go through the access class to the
 * toolbox's private functions, and the results are compared as UTF-8. Some output strings are
 * filled beforehand, so a renderer that appends or leaves without writing is noticed. The HTML
 * escaping at the end is tested directly on HtmlText.
 */
#include "typelibdoc/HtmlText.h"
#include "typelibdoc/tests/ToolboxAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Access = CVelCOMTlibToolboxTestAccess;

std::string Utf8(const CString& text) { return lumora::ToUtf8(text.View()); }

TEST(TypeToString, ScalarTypesAndUnknownCodes) {
    // Code 15 is a gap in the VARTYPE numbering, between VT_DECIMAL (14) and VT_I1 (16). VT_RECORD
    // is a real code but has no name of its own here and ends up with the same text.
    const struct {
        VARTYPE vt;
        const char* text;
    } cases[] = {{VT_EMPTY, "EMPTY"},           {VT_I2, "short"},          {VT_I4, "long"},
                 {VT_CY, "CY"},                 {VT_DISPATCH, "IDispatch*"}, {VT_ERROR, "SCODE"},
                 {VT_DECIMAL, "Decimal"},       {15, "UNKNOWN_TYPE"},      {VT_I1, "signed char"},
                 {VT_I8, "signed int64"},       {VT_UI8, "unsigned int64"}, {VT_INT, "signed int"},
                 {VT_HRESULT, "HRESULT"},       {VT_LPSTR, "LPSTR"},       {VT_LPWSTR, "VT_LPWSTR"},
                 {VT_RECORD, "UNKNOWN_TYPE"},   {0xFFF, "UNKNOWN_TYPE"}};
    for (const auto& c : cases) {
        TYPEDESC desc{};
        desc.vt = c.vt;
        CString text = u"stale";
        CString suffix = u"stale";
        Access::TypeToString(nullptr, &desc, text, &suffix);
        EXPECT_EQ(Utf8(text), c.text) << c.vt;
        EXPECT_TRUE(suffix.IsEmpty());
    }
}

TEST(TypeToString, PointersArraysAndUnreadableReferences) {
    TYPEDESC element{};
    element.vt = VT_I4;
    TYPEDESC pointer{};
    pointer.vt = VT_PTR;
    pointer.lptdesc = &element;
    TYPEDESC pointerToPointer{};
    pointerToPointer.vt = VT_PTR;
    pointerToPointer.lptdesc = &pointer;
    TYPEDESC safeArray{};
    safeArray.vt = VT_SAFEARRAY;
    safeArray.lptdesc = &pointer;

    CString text;
    Access::TypeToString(nullptr, &pointerToPointer, text, nullptr);
    EXPECT_EQ(Utf8(text), "long**");
    Access::TypeToString(nullptr, &safeArray, text, nullptr);
    EXPECT_EQ(Utf8(text), "SAFEARRAY(long*)");

    // A 2 by 3 array: two bounds in one block, as the reader hands them out.
    std::vector<unsigned char> block(sizeof(ARRAYDESC) + sizeof(SAFEARRAYBOUND));
    // ARRAYDESC has room for one bound only, so the block adds one SAFEARRAYBOUND for the second
    // dimension that cDims announces.
    auto* array = reinterpret_cast<ARRAYDESC*>(block.data());
    array->tdescElem.vt = VT_I4;
    array->cDims = 2;
    // A bound is {element count, lower bound}. The second one is {3, 1}, and the expected [2][3]
    // shows counts alone, so lower bounds leave no trace in the text.
    array->rgbounds[0] = {2, 0};
    (&array->rgbounds[0])[1] = {3, 1};
    TYPEDESC carray{};
    carray.vt = VT_CARRAY;
    carray.lpadesc = array;
    CString suffix = u"stale";
    Access::TypeToString(nullptr, &carray, text, &suffix);
    EXPECT_EQ(Utf8(text), "long");
    EXPECT_EQ(Utf8(suffix), "[2][3]");
    // The suffix pointer may be null; the bounds are then dropped.
    Access::TypeToString(nullptr, &carray, text, nullptr);
    EXPECT_EQ(Utf8(text), "long");

    // Without a type description to ask, a user-defined type has no name; the
    // text says so instead of keeping what it held.
    TYPEDESC user{};
    user.vt = VT_USERDEFINED;
    user.hreftype = 7;
    text = u"previous member's type";
    Access::TypeToString(nullptr, &user, text, nullptr);
    EXPECT_EQ(Utf8(text), "UNKNOWN_TYPE");
    TYPEDESC brokenPointer{};
    // With lptdesc still null there is no target to name, yet this level keeps its star.
    brokenPointer.vt = VT_PTR;
    Access::TypeToString(nullptr, &brokenPointer, text, nullptr);
    EXPECT_EQ(Utf8(text), "UNKNOWN_TYPE*");
}

TEST(TypeToString, EndsAnEndlessChainOfPointers) {
    TYPEDESC loop{};
    loop.vt = VT_PTR;
    // Following lptdesc from here comes back to the same description, so rendering ends only if
    // the renderer limits its depth. The check looks at the beginning alone and leaves the limit
    // open.
    loop.lptdesc = &loop;
    CString text;
    Access::TypeToString(nullptr, &loop, text, nullptr);
    EXPECT_TRUE(text.View().starts_with(u"UNKNOWN_TYPE*"));
}

TEST(VariantValueToString, EveryRow) {
    VARIANT v{};
    CString text;
    const auto render = [&](VARTYPE vt) {
        v.vt = vt;
        Access::VariantValueToString(&v, text);
        return Utf8(text);
    };
    // iVal shares its bytes with boolVal, and -1 is VARIANT_TRUE; booleans print as numbers.
    v.iVal = -1;
    EXPECT_EQ(render(VT_BOOL), "-1");
    v.iVal = 7;
    EXPECT_EQ(render(VT_I2), "7");
    v.lVal = -70000;
    EXPECT_EQ(render(VT_I4), "-70000");
    v.fltVal = -0.5f;
    EXPECT_EQ(render(VT_R4), "-0.500000");
    v.dblVal = 2.5;
    EXPECT_EQ(render(VT_R8), "2.500000");
    // The union still holds the bytes of 2.5. Read as an interface pointer they would be a wild
    // address, so these kinds must give a marker without using the value.
    EXPECT_EQ(render(VT_CY), "!!!VT_CY!!!");
    EXPECT_EQ(render(VT_DATE), "!!!VT_DATE!!!");
    EXPECT_EQ(render(VT_DISPATCH), "!!!VT_DISPATCH!!!");
    EXPECT_EQ(render(VT_UNKNOWN), "!!!VT_UNKNOWN!!!");
    // Printed as a signed 32-bit number: 0x80004005 is 2147500037, and less 4294967296 that gives
    // -2147467259.
    v.scode = static_cast<SCODE>(0x80004005);
    EXPECT_EQ(render(VT_ERROR), "-2147467259");
    // Clears the bytes left by scode before one byte is set. 200 would show as -56 if it were read
    // as signed.
    v.llVal = 0;
    v.bVal = 200;
    EXPECT_EQ(render(VT_UI1), "200");
    // VT_I4 with VT_BYREF is matched as a whole; dropping the flag would print a number here.
    for (const int other : std::initializer_list<int>{VT_EMPTY, VT_NULL, VT_VARIANT, VT_DECIMAL, VT_I1, VT_UI2, VT_UI4,
                                                     VT_INT, VT_I4 | VT_BYREF})
        EXPECT_EQ(render(static_cast<VARTYPE>(other)), "!!!---!!!") << other;

    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"abc");
    Access::VariantValueToString(&v, text);
    EXPECT_EQ(Utf8(text), "\"abc\"");
    SysFreeString(v.bstrVal);
    // Null is a valid BSTR that stands for the empty string, hence two bare quotes.
    v.bstrVal = nullptr;
    Access::VariantValueToString(&v, text);
    EXPECT_EQ(Utf8(text), "\"\"");
}

TEST(KindRenderers, FixedTexts) {
    EXPECT_EQ(Utf8(Access::CallConv(CC_CDECL)), "CC_CDECL");
    EXPECT_EQ(Utf8(Access::CallConv(CC_PASCAL)), "CC_PASCAL");
    EXPECT_EQ(Utf8(Access::CallConv(CC_MACPASCAL)), "CC_MACPASCAL");
    EXPECT_EQ(Utf8(Access::CallConv(CC_STDCALL)), "CC_STDCALL");
    EXPECT_EQ(Utf8(Access::CallConv(CC_SYSCALL)), "CC_SYSCALL");
    EXPECT_EQ(Utf8(Access::CallConv(CC_FPFASTCALL)), "Unknown");
    EXPECT_EQ(Utf8(Access::FuncKind(FUNC_PUREVIRTUAL)), "FUNC_PUREVIRTUAL");
    EXPECT_EQ(Utf8(Access::FuncKind(FUNC_DISPATCH)), "FUNC_DISPATCH");
    EXPECT_EQ(Utf8(Access::FuncKind(9)), "Unknown");
    EXPECT_EQ(Utf8(Access::InvokeKind(INVOKE_FUNC)), "INVOKE_FUNC");
    EXPECT_EQ(Utf8(Access::InvokeKind(INVOKE_PROPERTYPUT)), "INVOKE_PROPERTYPUT");
    EXPECT_EQ(Utf8(Access::InvokeKind(INVOKE_PROPERTYPUTREF)), "DISPATCH_PROPERTYPUTREF");
    // Invoke kinds are single bits, so 3 is a combination of two and no kind.
    EXPECT_EQ(Utf8(Access::InvokeKind(3)), "Unknown");
    EXPECT_EQ(Utf8(Access::IDLFlags(IDLFLAG_FIN)), "IN");
    EXPECT_EQ(Utf8(Access::IDLFlags(IDLFLAG_FIN | IDLFLAG_FOUT)), "IN|OUT");
    // Only the in and out bits have a text: retval adds nothing to OUT, and lcid alone leaves the
    // string empty.
    EXPECT_EQ(Utf8(Access::IDLFlags(IDLFLAG_FOUT | IDLFLAG_FRETVAL)), "OUT");
    EXPECT_EQ(Utf8(Access::IDLFlags(IDLFLAG_FLCID)), "");
}

TEST(VelUuidToString, UpperCaseWithoutBraces) {
    EXPECT_EQ(Utf8(Access::Uuid(GUID_NULL)), "00000000-0000-0000-0000-000000000000");
    const GUID guid{0x7d1e0a10, 0x5c1b, 0x4e6f, {0x9a, 0x51, 0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0xab}};
    EXPECT_EQ(Utf8(Access::Uuid(guid)), "7D1E0A10-5C1B-4E6F-9A51-0F1E2D3C4BAB");
}

TEST(InterfaceFlagStrings, PlainAndHtml) {
    EXPECT_EQ(Utf8(Access::ImplFlags(0, false)), "");
    EXPECT_EQ(Utf8(Access::ImplFlags(0, true)), "");
    EXPECT_EQ(Utf8(Access::ImplFlags(IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, false)), "[default ,source]");
    EXPECT_EQ(Utf8(Access::ImplFlags(IMPLTYPEFLAG_FSOURCE | IMPLTYPEFLAG_FRESTRICTED, false)), "[source]");
    // Neither bit has a text, so the brackets go too instead of enclosing nothing.
    EXPECT_EQ(Utf8(Access::ImplFlags(IMPLTYPEFLAG_FRESTRICTED | IMPLTYPEFLAG_FDEFAULTVTABLE, false)), "");
    EXPECT_EQ(Utf8(Access::ImplFlags(IMPLTYPEFLAG_FDEFAULT, true)), "[<font class=\"keyword\">default</font>]");
    EXPECT_EQ(Utf8(Access::ImplFlags(IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, true)),
              "[<font class=\"keyword\">default</font> ,<font class=\"specialkeyword\">source</font>]");
}

TEST(HtmlText, EscapesMarkupAndEveryCharacterOutsideAscii) {
    using lumora::typelib::HtmlText;
    EXPECT_EQ(Utf8(HtmlText(u"a<b> & \"c\"")), "a&lt;b&gt; &amp; &quot;c&quot;");
    EXPECT_EQ(Utf8(HtmlText(u"caf\u00e9 \u4e2d")), "caf&#233; &#20013;");
    EXPECT_EQ(Utf8(HtmlText(u"\U0001F600")), "&#128512;");
    // A high half without its low half, then a low half alone. Each becomes U+FFFD (65533), and
    // the y after the first one is kept.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_EQ(Utf8(HtmlText(lone)), "x&#65533;y&#65533;");
    // The list gives the string its length, so the 0 inside is data and must not end the
    // conversion.
    const std::u16string controls{u'a', 0, u'\x01', u'\t', u'\n'};
    EXPECT_EQ(Utf8(HtmlText(controls)), "a&#65533;&#65533;\t\n");
    // A reference to 0x80-0x9F would stand for a windows-1252 character.
    EXPECT_EQ(Utf8(HtmlText(u"a\u007F\u0085\uFFFE\uFFFFb")), "a&#65533;&#65533;&#65533;&#65533;b");
}

}  // namespace
