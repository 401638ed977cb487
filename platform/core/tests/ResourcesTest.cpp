/*
 * Tests two separate facilities: looking up data embedded in a named module, and making, printing
 * and parsing GUIDs. The resource test follows the handle chain from module to resource to locked
 * bytes.
 */
#include "platform/core/Guid.h"
#include "platform/core/Resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

TEST(Resources, EmbeddedFileIsFoundByModuleTypeAndName) {
    HMODULE module = GetModuleHandleW(u"CoreTests");
    ASSERT_NE(module, nullptr);
    HRSRC res = FindResourceW(module, u"greeting", u"text");
    ASSERT_NE(res, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, res)));
    const std::string text(data, SizeofResource(module, res));
    EXPECT_EQ(text, "Hello from a resource\n");
    // Reads one byte past the reported size: the data is followed by a NUL that the size leaves
    // out.
    EXPECT_EQ(data[text.size()], '\0');
    EXPECT_EQ(FindResourceW(module, u"nothing", u"TEXT"), nullptr);
    EXPECT_EQ(GetModuleHandleW(u"NoSuchModule"), nullptr);
    EXPECT_TRUE(lumora::ResourceBytes(u"NoSuchModule", u"TEXT", u"GREETING").empty());
}

TEST(Guid, FreshGuidsAreVersionFourAndDistinct) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 100; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), 0);
        // The top four bits of Data3 hold the version, and the top two of Data4[0] hold the
        // variant, binary 10.
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        seen.insert(lumora::GuidToString(g).Str());
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Guid, TextFormRoundTrips) {
    const GUID dispatch{0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    EXPECT_EQ(lumora::GuidToString(dispatch), u"{00020400-0000-0000-C000-000000000046}");
    GUID parsed;
    ASSERT_TRUE(lumora::GuidFromString(u"00020400-0000-0000-c000-000000000046", parsed));
    EXPECT_EQ(parsed, dispatch);
    // The last group has 11 digits instead of 12, so parsing must fail.
    EXPECT_FALSE(lumora::GuidFromString(u"{00020400-0000-0000-C000-00000000004}", parsed));
    EXPECT_FALSE(lumora::GuidFromString(u"00020400x0000-0000-C000-000000000046", parsed));
}

}  // namespace
