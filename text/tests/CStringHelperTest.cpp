#include "text/CStringHelper.h"

#include "text/CSMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

struct CStringHelperTestAccess {
    static int MLIDFromID(unsigned id) { return CStringHelper::ML_GetMLIDFromID(id); }
    static CString English(unsigned entry) { return CStringHelper::ML_GetEnglishStringEx(entry); }
    static CString Chinese(unsigned entry) { return CStringHelper::ML_GetChineseStringEx(entry); }
};

namespace {

CString BlockName(const char* what) {
    return CString(lumora::FromUtf8(std::string("CStringHelperTest.") + what + "." + std::to_string(getpid())));
}

std::vector<CString> DisableList() {
    std::vector<CString> texts;
    CStringList* list = CStringHelper::GetDisableList();
    for (POSITION pos = list->GetHeadPosition(); pos;) texts.push_back(list->GetNext(pos));
    return texts;
}

// The table is process-wide and every GetStringFromSM appends, so this one
// test publishes blocks one after the other and checks the table as it grows.
TEST(CStringHelper, TableFilledFromSharedBlocks) {
    ASSERT_EQ(CStringHelper::GetStringCount(), 0);
    EXPECT_EQ(CStringHelper::ML_GetStringEx(0), u"");
    EXPECT_EQ(CStringHelper::GetAppRunPathString(), u"");

    // Nobody has written this block yet: it is created empty and adds nothing.
    EXPECT_EQ(CStringHelper::GetStringFromSM(BlockName("unwritten")), 1);
    EXPECT_EQ(CStringHelper::GetStringCount(), 0);

    {
        const CString name = BlockName("three");
        CSMemory block(name, CStringHelper::kBlockSize);
        ASSERT_TRUE(block.SetEntries({{u"a", u"A", FALSE}, {u"b", u"B", FALSE}, {u"c", u"dlX", FALSE}}));
        ASSERT_EQ(CStringHelper::GetStringFromSM(name), 1);
    }
    ASSERT_EQ(CStringHelper::GetStringCount(), 3);
    EXPECT_EQ(CStringHelper::ML_GetStringEx(0), u"A");
    EXPECT_EQ(CStringHelper::ML_GetStringEx(2), u"dlX");
    EXPECT_EQ(CStringHelper::ML_GetStringEx(3), u"");
    EXPECT_EQ(DisableList(), std::vector<CString>{u"dlX"});

    // A second block appends behind: entry n of the table is now n - 3 of this block.
    {
        std::vector<tagSMEntry> entries;
        for (int n = 3; n <= 710; ++n) {
            CString text;
            text.Format(u"Entry %d", n);
            entries.push_back({u"", text.Str(), FALSE});  // empty names: entries go by position
        }
        const auto set = [&entries](int n, std::u16string text, BOOL encoded = FALSE) {
            entries[static_cast<std::size_t>(n - 3)] = {u"", encoded ? CSMemory::EncodeText(text) : text, encoded};
        };
        set(4, u"DL upper case");
        set(5, u"Plain Latin-1 \u00e9\u00fc");
        set(6, u"Encoded \u20ac \u4e2d\u6587 \U0001F600", TRUE);
        set(7, u"English|\u4e2d\u6587", TRUE);
        set(8, u"|leading bar");
        set(9, u"trailing|");
        set(351, u"");
        set(708, u"/opt/lumora");
        set(709, u"Lumora 0.1");
        const CString name = BlockName("full");
        CSMemory block(name, CStringHelper::kBlockSize);
        ASSERT_TRUE(block.SetEntries(entries));
        ASSERT_EQ(CStringHelper::GetStringFromSM(name), 1);
    }
    ASSERT_EQ(CStringHelper::GetStringCount(), 711);
    EXPECT_EQ(CStringHelper::ML_GetStringEx(5), u"Plain Latin-1 \u00e9\u00fc");
    EXPECT_EQ(CStringHelper::ML_GetStringEx(6), u"Encoded \u20ac \u4e2d\u6587 \U0001F600");
    EXPECT_EQ(DisableList(), (std::vector<CString>{u"dlX", u"DL upper case"}));
    EXPECT_EQ(CStringHelper::GetAppRunPathString(), u"/opt/lumora");
    EXPECT_EQ(CStringHelper::GetMainLine(), u"Lumora 0.1");

    // The command map.
    EXPECT_EQ(CStringHelper::ML_GetStringFromID(32772), u"Entry 138");
    EXPECT_EQ(CStringHelper::ML_GetStringFromID(32974), u"Entry 493");
    EXPECT_EQ(CStringHelper::ML_GetStringFromID(0xFFFFFFFFu), u"Entry 144");
    EXPECT_EQ(CStringHelper::ML_GetStringFromID(32790), u"");
    EXPECT_EQ(CStringHelperTestAccess::MLIDFromID(32790), -1);
    EXPECT_EQ(CStringHelperTestAccess::MLIDFromID(32779), 143);

    // The prompt map.
    CString text;
    EXPECT_EQ(CStringHelper::GetMLStringByID(32792, text), 1);
    EXPECT_EQ(text, u"Entry 310");
    text = u"kept";
    EXPECT_EQ(CStringHelper::GetMLStringByID(32790, text), 0) << "entry 351 is empty";
    EXPECT_EQ(text, u"");
    text = u"kept";
    EXPECT_EQ(CStringHelper::GetMLStringByID(40000, text), 1);
    EXPECT_EQ(text, u"kept");
    text.Empty();
    EXPECT_EQ(CStringHelper::GetMLStringByID(40000, text), 0);

    // Two-language entries.
    EXPECT_EQ(CStringHelperTestAccess::English(7), u"English");
    EXPECT_EQ(CStringHelperTestAccess::Chinese(7), u"\u4e2d\u6587");
    EXPECT_EQ(CStringHelperTestAccess::English(8), u"");
    EXPECT_EQ(CStringHelperTestAccess::Chinese(8), u"");
    EXPECT_EQ(CStringHelperTestAccess::English(9), u"trailing");
    EXPECT_EQ(CStringHelperTestAccess::Chinese(9), u"");
    EXPECT_EQ(CStringHelperTestAccess::English(10), u"") << "no bar";
    EXPECT_EQ(CStringHelperTestAccess::English(5000), u"");
}

// Every command ID of the map finds its own entry, the first and the last row
// included, though the rows are not in order.
TEST(CStringHelper, EveryIdOfTheMapFindsItsEntry) {
    for (const auto& [id, entry] : CStringHelper::m_ID_MLID_TABLE) {
        if (id < 0) continue;  // a row kept for its position, with no command
        EXPECT_EQ(CStringHelperTestAccess::MLIDFromID(static_cast<unsigned>(id)), entry) << id;
    }
    EXPECT_EQ(CStringHelperTestAccess::MLIDFromID(0), -1);
    EXPECT_EQ(CStringHelperTestAccess::MLIDFromID(32771), -1);
}

TEST(CStringHelper, Utf8FromUtf16) {
    const WCHAR text[] = u"A\u00e9\u20ac\U0001F600";
    ASSERT_EQ(CStringHelper::UTF8Length(text, 5), 10u);
    char out[11];
    std::memset(out, '#', sizeof out);
    CStringHelper::UTF8FromUTF16(text, 5, out, 10);
    EXPECT_EQ(std::string(out), "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");

    struct Case {
        std::u16string text;
        unsigned count;
        std::string utf8;
    } cases[] = {
        {u"AB", 1, "A"},                          // count limits
        {std::u16string(u"A\0B", 3), 3, "A"},     // a NUL stops
        {u"\xD83D" u"A", 2, "\xEF\xBF\xBD" "A"},  // lone high surrogate: U+FFFD, 'A' kept
        {u"\xDE00", 1, "\xEF\xBF\xBD"},           // lone low surrogate
        {u"\xD83D\xDE00", 1, "\xEF\xBF\xBD"},     // pair cut by the count
        {u"\u07FF\u0800", 2, "\xDF\xBF\xE0\xA0\x80"},
    };
    for (const Case& c : cases) {
        const unsigned length = CStringHelper::UTF8Length(c.text.c_str(), c.count);
        EXPECT_EQ(length, c.utf8.size()) << c.utf8;
        std::string buffer(length + 1, '#');
        CStringHelper::UTF8FromUTF16(c.text.c_str(), c.count, buffer.data(), length);
        EXPECT_EQ(buffer, c.utf8 + '\0');
    }
    // Too little room: whole sequences only, then the NUL at out[outLength].
    char small[4];
    CStringHelper::UTF8FromUTF16(text, 5, small, 3);
    EXPECT_EQ(std::string(small), "A\xC3\xA9");
}

TEST(CStringHelper, Utf16FromUtf8) {
    WCHAR out[8] = {};
    EXPECT_EQ(CStringHelper::UTF16FromUTF8("\xF0\x9F\x98\x80", 4, out, 8), 2u);
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);
    EXPECT_EQ(CStringHelper::UTF16Length("\xF0\x9F\x98\x80", 4), 2u);

    const char mixed[] = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(CStringHelper::UTF16Length(mixed, 10), 5u);
    ASSERT_EQ(CStringHelper::UTF16FromUTF8(mixed, 10, out, 8), 5u);
    EXPECT_EQ(std::u16string(out, 5), u"A\u00e9\u20ac\U0001F600");

    // Output room: a four-byte sequence needs two units.
    EXPECT_EQ(CStringHelper::UTF16FromUTF8("A\xF0\x9F\x98\x80", 5, out, 2), 1u);
    // A sequence cut off by the length is neither counted nor read.
    EXPECT_EQ(CStringHelper::UTF16Length("A\xE2\x82", 3), 1u);
    EXPECT_EQ(CStringHelper::UTF16FromUTF8("A\xE2\x82", 3, out, 8), 1u);
    // Beyond U+10FFFF.
    ASSERT_EQ(CStringHelper::UTF16FromUTF8("\xF7\xBF\xBF\xBF", 4, out, 8), 2u);
    EXPECT_EQ(out[0], 0xFFFD);
}

}  // namespace
