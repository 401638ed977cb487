/*
 * Checks the rules for stored names on plain strings, with no help file involved: which names
 * count as content, how a stored name becomes a path below a folder or is refused, how a caller's
 * path turns into a stored name, and which extensions mark an HTML page.
 */
#include "app/chm/ChmNames.h"

#include <gtest/gtest.h>

namespace {

using lumora::chm::SafeRelativePath;

TEST(ChmNames, ContentExcludesTheCompilersFiles) {
    EXPECT_TRUE(lumora::chm::IsContentName("/index.htm"));
    // A "#" marks an internal file only at the top level; deeper down it is an ordinary character.
    EXPECT_TRUE(lumora::chm::IsContentName("/images/#1.gif"));
    EXPECT_TRUE(lumora::chm::IsContentName("/Default.hhc"));
    for (const char* name : {"/#SYSTEM", "/$FIftiMain", "/$WWKeywordLinks/BTree", "::DataSpace/NameList", "/", "/images/"})
        EXPECT_FALSE(lumora::chm::IsContentName(name)) << name;
}

TEST(ChmNames, SafeNamesStayBelowTheFolder) {
    // Empty and "." steps vanish and backslashes count as separators, but "..name.htm" stays,
    // since only a whole step of ".." climbs.
    const std::pair<const char*, const char*> kept[] = {
        {"/index.htm", "index.htm"},
        {"/a/b/c.htm", "a/b/c.htm"},
        {"/a//./b.htm", "a/b.htm"},
        {"/dir\\page.htm", "dir/page.htm"},
        {"/..name.htm", "..name.htm"},
        {"relative.htm", "relative.htm"},
    };
    for (const auto& [stored, expected] : kept) {
        ASSERT_TRUE(SafeRelativePath(stored).has_value()) << stored;
        EXPECT_EQ(*SafeRelativePath(stored), expected) << stored;
    }
}

TEST(ChmNames, EscapingNamesAreRefused) {
    // Not all of these climb out: "/a/..", "/folder/", "/" and "" are refused because they leave
    // no file name to write.
    for (const char* stored : {"/../x.htm", "/a/../../x.htm", "/a/..", "//etc/passwd", "/\\etc\\passwd", "/C:/x.htm",
                               "/c:x.htm", "/..\\..\\x.htm", "/a\\..\\..\\x.htm", "/folder/", "/", ""})
        EXPECT_FALSE(SafeRelativePath(stored).has_value()) << stored;
}

TEST(ChmNames, CallersPathsBecomeStoredNames) {
    EXPECT_EQ(lumora::chm::StoredNameOf(u"topics\\a.htm"), "/topics/a.htm");
    EXPECT_EQ(lumora::chm::StoredNameOf(u"/topics/a.htm"), "/topics/a.htm");
    EXPECT_EQ(lumora::chm::StoredNameOf(u"::DataSpace/NameList"), "::DataSpace/NameList");
    EXPECT_EQ(lumora::chm::StoredNameOf(u"\u00e9t\u00e9.htm"), "/\xc3\xa9t\xc3\xa9.htm");
}

TEST(ChmNames, HtmlPagesByExtension) {
    EXPECT_TRUE(lumora::chm::IsHtmlPageName("/a.HTM"));
    EXPECT_TRUE(lumora::chm::IsHtmlPageName("/a.html"));
    EXPECT_FALSE(lumora::chm::IsHtmlPageName("/a.css"));
    EXPECT_FALSE(lumora::chm::IsHtmlPageName("/htm"));
}

}  // namespace
