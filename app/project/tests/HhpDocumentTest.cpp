/*
 * Checks that a help project's text is kept byte for byte while its sections, options and code
 * page are read from it, and that replacing one section leaves the others alone. The remaining
 * tests feed single lines and small headers to the parsers for defines, aliases and includes.
 * Everything runs on text in memory, so no test here depends on the disk or on another test.
 */
#include "app/project/HhpDocument.h"
#include "app/project/MapHeader.h"
#include "app/project/tests/TestPrint.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::project;

// The last line has no line end and [ALIAS] follows the line above it without a blank one, so code
// that rewrites that section has to cope with both.
const std::string kProject =
    "; made by hand\r\n"
    "[OPTIONS]\r\n"
    "Compatibility=1.1 or later\r\n"
    "Contents file = help.hhc \r\n"
    "Language=0x419 Russian\r\n"
    "Title=\xD0\xF3\xF1\r\n"  // "Рус" in 1251
    "\r\n"
    "[FILES]\r\n"
    "a.htm\r\n"
    ";old.htm\r\n"
    "sub\\b.htm\r\n"
    "\r\n"
    "[MAP]\r\n"
    "; the maps\r\n"
    "#include ids.h\r\n"
    "#define IDH_INLINE 7\r\n"
    "\r\n"
    "[CUSTOM]\r\n"
    "anything=at all\r\n"
    "[ALIAS]\r\n"
    "IDH_A=a.htm";

TEST(HhpDocument, KeepsEveryByteAndReadsSections) {
    const HhpDocument doc(kProject);
    EXPECT_EQ(doc.Bytes(), kProject);
    EXPECT_EQ(doc.CodePage(), 1251u);
    // The option's name matches in any case, and the spaces around '=' and at the line's end are
    // no part of the value.
    EXPECT_EQ(doc.Option(u"contents FILE"), u"help.hhc");
    EXPECT_EQ(doc.Option(u"Title"), u"Рус");
    EXPECT_EQ(doc.Option(u"Index file"), u"");
    EXPECT_EQ(doc.Entries(u"files"), (std::vector<std::u16string>{u"a.htm", u"sub\\b.htm"}));
    // Only lines starting with ';' are dropped as comments; those starting with '#' are entries of
    // the section.
    EXPECT_EQ(doc.Entries(u"MAP"), (std::vector<std::u16string>{u"#include ids.h", u"#define IDH_INLINE 7"}));
    EXPECT_TRUE(doc.HasSection(u"custom"));
    EXPECT_FALSE(doc.HasSection(u"WINDOWS"));

    // Empty text, a byte order mark, and stray or doubled line ends must all come back unchanged.
    for (const std::string& bytes : {std::string(), std::string("\xEF\xBB\xBF[OPTIONS]\nTitle=\xC3\xA9\n"), std::string("no header\n\n\r\r\n")}) {
        const HhpDocument other(bytes);
        EXPECT_EQ(other.Bytes(), bytes);
    }
    EXPECT_EQ(HhpDocument("\xEF\xBB\xBF[OPTIONS]\nTitle=\xC3\xA9\n").Option(u"Title"), u"é");
    // Made on a UTF-8 system: the names are UTF-8 whatever the language says.
    const HhpDocument utf8("[OPTIONS]\nLanguage=0x409\n[FILES]\ncaf\xC3\xA9.htm\n");
    // Language 0x409 alone would mean 1252, but the bytes C3 A9 in the file name decide for UTF-8.
    EXPECT_EQ(utf8.CodePage(), 65001u);
    EXPECT_EQ(utf8.Entries(u"FILES"), std::vector<std::u16string>{u"café.htm"});
}

TEST(HhpDocument, ReplacingASectionChangesOnlyIt) {
    HhpDocument doc(kProject);
    doc.ReplaceEntries(u"MAP", {u"#include other.h"});
    doc.ReplaceEntries(u"ALIAS", {u"IDH_B=b.htm", u"IDH_C=Ц.htm"});
    // The comment under [MAP] and the blank line before [CUSTOM] survive. The letter outside ASCII
    // goes back as the single byte D6 of code page 1251, and the last line gains its line end.
    const std::string expected =
        kProject.substr(0, kProject.find("#include ids.h")) + "#include other.h\r\n\r\n[CUSTOM]\r\nanything=at all\r\n"
        "[ALIAS]\r\nIDH_B=b.htm\r\nIDH_C=\xD6.htm\r\n";
    EXPECT_EQ(doc.Bytes(), expected);

    HhpDocument bare("[OPTIONS]\nTitle=x");
    bare.ReplaceEntries(u"MAP", {u"#include ids.h"});
    // A section that is not there yet is appended after a blank line, with the file's own "\n"
    // ends; the unfinished last line is closed first.
    EXPECT_EQ(bare.Bytes(), "[OPTIONS]\nTitle=x\n\n[MAP]\n#include ids.h\n");
}

TEST(HhpDocument, LanguageCodePages) {
    struct Case {
        const char16_t* language;
        unsigned codePage;
    } cases[] = {{u"0x409 English (United States)", 1252}, {u"0x809 Englisch", 1252}, {u"0x411 Japanese", 932},
                 {u"0x804", 936}, {u"0x404", 950}, {u"0x7C04 Chinese (Traditional)", 950}, {u"0x7804", 936}, {u"0x415 Polish", 1250}, {u"0x408", 1253}, {u"1049", 1251},
                 {u"0x41F", 1254}, {u"", 0}, {u"English", 0}};
    // The number may be decimal: 1049 is 0x419, hence 1251. Text without a leading number gives 0.
    for (const Case& c : cases) EXPECT_EQ(CodePageOfLanguage(c.language), c.codePage) << lumora::ToUtf8(c.language);
}

TEST(MapHeader, DefinesInEveryWrittenForm) {
    struct Case {
        const char16_t* line;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {u"#define IDH_A 100", 100},         {u"  #  define   IDH_A\t0x1F", 31},  {u"#define IDH_A (200)", 200},
        {u"#define IDH_A 10UL // note", 10}, {u"#define IDH_A ( 0X10l )", 16},    {u"#define IDH_A 5 /* c */", 5},
        {u"#define IDH_A 4294967295u", 4294967295u}, {u"#define IDH_A 4294967296", std::nullopt},
        {u"#define IDH_A IDH_B + 1", std::nullopt},  {u"#define IDH_A", std::nullopt},
        {u"#define IDH_A(x) 1", std::nullopt},       {u"#define 1A 2", std::nullopt},
        {u"#defineIDH_A 1", std::nullopt},           {u"define IDH_A 1", std::nullopt},
        {u"#define IDH_A 0x", std::nullopt},         {u"#define IDH_A -1", std::nullopt},
        {u"#define IDH_A 12abc", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto define = ParseDefineLine(c.line);
        // Stops the test on a mismatch, because *c.value below may be read only when a value is
        // expected.
        ASSERT_EQ(define.has_value(), c.value.has_value()) << lumora::ToUtf8(c.line);
        if (define) {
            EXPECT_EQ(define->name, u"IDH_A");
            EXPECT_EQ(define->value, *c.value) << lumora::ToUtf8(c.line);
        }
    }
}

TEST(MapHeader, HeaderTextCommentsAndAliases) {
    const auto defines = ParseMapHeader(u"#ifndef X\n#define IDH_ONE 1\r\n/* #define IDH_HIDDEN 2\n#define IDH_HIDDEN2 3 */"
                                        u"#define IDH_TWO 2\n// #define IDH_NOT 4\n#define IDH_THREE /* x */ 3");
    ASSERT_EQ(defines.size(), 3u);
    EXPECT_EQ(defines[0].name, u"IDH_ONE");
    EXPECT_EQ(defines[1].name, u"IDH_TWO");
    EXPECT_EQ(defines[2].value, 3u);

    const auto alias = ParseAliasLine(u"  IDH_A = dir\\a.htm ");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->name, u"IDH_A");
    EXPECT_EQ(alias->topic, u"dir\\a.htm");
    EXPECT_FALSE(ParseAliasLine(u";IDH_A=a.htm"));
    EXPECT_FALSE(ParseAliasLine(u"#include a.h"));
    EXPECT_FALSE(ParseAliasLine(u"=a.htm"));
    // The quotes are removed, but '\' stays as written.
    EXPECT_EQ(ParseIncludeLine(u"#include \"ids.h\""), std::optional<std::u16string>(u"ids.h"));
    EXPECT_EQ(ParseIncludeLine(u"#include sub\\ids.h"), std::optional<std::u16string>(u"sub\\ids.h"));
    EXPECT_FALSE(ParseIncludeLine(u"#define X 1"));
}

}  // namespace
