/*
 * Runs one table of texts through the narrow and wide overloads of the scheme finder, and checks
 * that the yes-or-no form agrees with a length above zero.
 */
#include "platform/core/UrlScheme.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UrlScheme, SchemesAreFoundAndDrivesPathsAndBadLeadsAreNot) {
    // The length leaves out the colon and stops at the first one: "ms-its:help.chm::/a.htm" gives
    // 6. A single letter before the colon counts as a drive and gives 0.
    const struct {
        std::string_view text;
        std::size_t length;
    } cases[] = {
        {"http://example.com/", 4},
        {"mailto:someone@example.com", 6},
        {"ms-its:help.chm::/a.htm", 6},
        {"svn+ssh://host", 7},
        {"x.y-z+1:rest", 7},
        {"HTTPS:", 5},  // ':' at the end still closes a scheme
        {"C:\\Help\\a.htm", 0},
        {"c:/help", 0},
        {"1abc:x", 0},
        {"+ab:x", 0},
        {"a b:x", 0},
        {"java\tscript:x", 0},
        {"folder/a:b.htm", 0},
        {"a.htm#x:y", 0},
        {"relative.htm", 0},
        {":x", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lumora::UrlSchemeLength(c.text), c.length) << c.text;
        // Widening byte by byte is correct only because every text in the table is ASCII.
        const std::u16string wide(c.text.begin(), c.text.end());
        EXPECT_EQ(lumora::UrlSchemeLength(std::u16string_view(wide)), c.length) << c.text;
        EXPECT_EQ(lumora::HasUrlScheme(std::u16string_view(wide)), c.length > 0) << c.text;
    }
    EXPECT_FALSE(lumora::HasUrlScheme(std::u16string_view(u"h\u00E9:x"))) << "letters are ASCII";
}

}  // namespace
