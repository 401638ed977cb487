// The one walk over type descriptions, with a names table of the test's own.
#include "platform/oleaut/TypeDescText.h"

#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace lumora {
namespace {

// Names two base types and answers null for the others, so the walk has to fall back to Unnamed.
// User-defined types show their hreftype and unnamed ones their vt, which lets an expected text
// such as T7 or ?64 tell which callback produced it.
class TestNames final : public TypeDescNames {
public:
    explicit TestNames(bool onElement) : m_onElement(onElement) {}
    const char16_t* Base(VARTYPE vt) const override { return vt == VT_I4 ? u"long" : vt == VT_BSTR ? u"BSTR" : nullptr; }
    std::u16string UserDefined(ITypeInfo*, HREFTYPE ref) const override { return u"T" + FromUtf8(std::to_string(ref)); }
    std::u16string Dimensions(const ARRAYDESC& array) const override {
        std::u16string dims;
        // rgbounds is declared with one element, so for d above 0 this reads bounds that must lie
        // behind the ARRAYDESC in the same storage.
        for (USHORT d = 0; d < array.cDims; ++d) dims += u"[" + FromUtf8(std::to_string(array.rgbounds[d].cElements)) + u"]";
        return dims;
    }
    std::u16string Unnamed(const TYPEDESC* type) const override {
        return type ? u"?" + FromUtf8(std::to_string(type->vt)) : std::u16string(u"?");
    }
    bool DimensionsOnElement() const override { return m_onElement; }

private:
    bool m_onElement;
};

TYPEDESC Leaf(VARTYPE vt) {
    TYPEDESC type{};
    type.vt = vt;
    return type;
}

TYPEDESC Around(VARTYPE vt, TYPEDESC* inner) {
    TYPEDESC type{};
    type.vt = vt;
    type.lptdesc = inner;
    return type;
}

// A C array of 2 by 3 user-defined elements: its bounds lie behind it, as a reader lays them out.
struct TwoByThree {
    // ARRAYDESC already contains one bound, so the second needs extra room. The max keeps the
    // storage at least sizeof(ARRAYDESC), because the placement new below writes a whole object,
    // trailing padding included.
    static constexpr std::size_t kSize = std::max(sizeof(ARRAYDESC), offsetof(ARRAYDESC, rgbounds) + 2 * sizeof(SAFEARRAYBOUND));
    alignas(ARRAYDESC) unsigned char storage[kSize]{};
    // Refers into this object's own storage, so storage has to be declared first, and a TYPEDESC
    // that points at array is valid as long as this object lives.
    ARRAYDESC& array = *new (storage) ARRAYDESC{};
    TwoByThree() {
        array.tdescElem.vt = VT_USERDEFINED;
        array.tdescElem.hreftype = 7;
        array.cDims = 2;
        array.rgbounds[0] = {2, 0};
        array.rgbounds[1] = {3, 0};
    }
};

TEST(TypeDescText, WalksPointersSafeArraysAndArraysWithTheCallersNames) {
    TYPEDESC text = Leaf(VT_BSTR);
    TYPEDESC safeArray = Around(VT_SAFEARRAY, &text);
    TYPEDESC pointer = Around(VT_PTR, &safeArray);
    TwoByThree dims;
    TYPEDESC array{};
    array.vt = VT_CARRAY;
    array.lpadesc = &dims.array;
    TYPEDESC unknown = Leaf(VT_FILETIME);
    const TestNames names(false), glued(true);

    EXPECT_EQ(ToUtf8(TypeDescText(names, nullptr, &pointer)), "SAFEARRAY(BSTR)*");
    EXPECT_EQ(ToUtf8(TypeDescText(names, nullptr, &unknown)), "?64");
    std::u16string suffix = u"kept";
    // The dimensions are appended to the suffix, not assigned: "kept" stays in front of [2][3].
    EXPECT_EQ(ToUtf8(TypeDescText(names, nullptr, &array, &suffix)), "T7");
    EXPECT_EQ(ToUtf8(suffix), "kept[2][3]");
    // Without a suffix the dimensions go, or follow the element, as the caller asks.
    EXPECT_EQ(ToUtf8(TypeDescText(names, nullptr, &array)), "T7");
    EXPECT_EQ(ToUtf8(TypeDescText(glued, nullptr, &array)), "T7[2][3]");
    // Only the outermost array fills the suffix.
    TYPEDESC pointerToArray = Around(VT_PTR, &array);
    // Cleared so that the last check shows the walk added nothing: the outermost description is a
    // pointer, and the array below it puts its dimensions on the element.
    suffix.clear();
    EXPECT_EQ(ToUtf8(TypeDescText(glued, nullptr, &pointerToArray, &suffix)), "T7[2][3]*");
    EXPECT_EQ(ToUtf8(suffix), "");
}

TEST(TypeDescText, MissingAndTooDeepDescriptionsAreUnnamed) {
    const TestNames names(true);
    TYPEDESC dangling = Around(VT_PTR, nullptr);
    TYPEDESC noArray{};
    noArray.vt = VT_CARRAY;
    EXPECT_EQ(ToUtf8(TypeDescText(names, nullptr, nullptr)), "?");
    EXPECT_EQ(ToUtf8(TypeDescText(names, nullptr, &dangling)), "?*");
    EXPECT_EQ(ToUtf8(TypeDescText(names, nullptr, &noArray)), "?");

    // A chain deeper than any library has ends in the unnamed text instead of the stack's end.
    std::vector<TYPEDESC> chain(200);
    chain.back() = Leaf(VT_I4);
    // Links 199 pointers to the one leaf. The addresses stay valid because the vector is not
    // resized afterwards.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i] = Around(VT_PTR, &chain[i + 1]);
    const std::string deep = ToUtf8(TypeDescText(names, nullptr, chain.data()));
    EXPECT_EQ(deep.find("long"), std::string::npos);
    EXPECT_EQ(deep.front(), '?');
    // Checks the form without fixing the depth limit: one unnamed mark, then a star for each
    // pointer level the walk went through.
    EXPECT_EQ(deep, "?" + std::string(deep.size() - 1, '*'));
    std::vector<TYPEDESC> shallow(chain.end() - 10, chain.end());
    // The copied entries still point into chain, so they are linked again within the copy. Nine
    // pointers and the leaf give nine stars after long.
    for (std::size_t i = 0; i + 1 < shallow.size(); ++i) shallow[i].lptdesc = &shallow[i + 1];
    EXPECT_EQ(ToUtf8(TypeDescText(names, nullptr, shallow.data())), "long*********");
}

}  // namespace
}  // namespace lumora
