#include "app/project/HelpElements.h"
#include "app/project/TopicPaths.h"
#include "app/project/tests/TestPrint.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::project;

TEST(TopicPaths, ExternalReferences) {
    for (const char16_t* external : {u"http://x/a.htm", u"HTTPS://x", u"mailto:a@b", u"javascript:void(0)", u"ms-its:a.chm::/b.htm",
                                     u"mk:@MSITStore:a.chm::/b.htm", u"a.chm::/b.htm", u"#top", u"//cdn/x.js", u"\\\\server\\x",
                                     u"", u"  ", u"data:image/png;base64,xx"})
        EXPECT_TRUE(IsExternalReference(external)) << lumora::ToUtf8(external);
    for (const char16_t* local : {u"a.htm", u"sub\\b.htm#x", u"C:\\docs\\a.htm", u"../x.css", u"/abs/a.htm", u"a:b.htm"})
        EXPECT_FALSE(IsExternalReference(local)) << lumora::ToUtf8(local);
}

TEST(TopicPaths, NormalizingAndDecoding) {
    EXPECT_EQ(ReferencePath(u" sub\\b.htm?q=1#x "), u"sub/b.htm");
    EXPECT_EQ(NormalizeRelative(u"a/./b/../c.htm"), std::optional<std::u16string>(u"a/c.htm"));
    EXPECT_EQ(NormalizeRelative(u"a//b"), std::optional<std::u16string>(u"a/b"));
    EXPECT_FALSE(NormalizeRelative(u"../a.htm"));
    EXPECT_FALSE(NormalizeRelative(u"a/../../b"));
    EXPECT_FALSE(NormalizeRelative(u"/etc/passwd"));
    EXPECT_FALSE(NormalizeRelative(u"C:/x"));
    EXPECT_FALSE(NormalizeRelative(u"a/.."));
    EXPECT_EQ(NormalizeRelative(u"../../a/../b.css", 2), std::optional<std::u16string>(u"../../b.css"));
    EXPECT_EQ(NormalizeRelative(u"x/../../b.css", 1), std::optional<std::u16string>(u"../b.css"));
    EXPECT_FALSE(NormalizeRelative(u"../../../b.css", 2));
    EXPECT_EQ(PercentDecoded(u"a%20b%C3%A9%zz%2"), u"a bé%zz%2");
    EXPECT_EQ(TargetRelativePath(u"../../x/y.png"), u"_parent/_parent/x/y.png");
    EXPECT_EQ(TargetRelativePath(u"x/y.png"), u"x/y.png");
}

}  // namespace
