/*
 * Checks the string table from its text form to the shared block and the application's start-up.
 * The tests look at the built-in English texts, feed ParseTexts good and malformed input, and
 * compare plain with encoded entries. The last two use real system-wide names and process-wide
 * state: one recovers a block whose lock is held, the other runs the start-up that takes effect
 * once per process.
 */
#include "app/lang/StringTable.h"

#include "text/CStringHelper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

namespace {

using lumora::lang::ParseTexts;

TEST(EnglishTexts, CoverEveryEntryTheLibrariesUse) {
    const std::vector<CString>& texts = lumora::lang::EnglishTexts();
    ASSERT_FALSE(texts.empty()) << "en.txt did not parse";
    std::vector<unsigned> used = {1, 2, 3, 5, 8, 627, 628, 629};
    // Adds 54 numbers: the 56 from 646 to 701 without 658 and 692.
    for (unsigned n = 646; n <= 701; ++n) {
        if (n != 658 && n != 692) used.push_back(n);
    }
    for (const unsigned n : used) {
        ASSERT_LT(n, texts.size());
        EXPECT_FALSE(texts[n].IsEmpty()) << "entry " << n;
    }
    for (const unsigned n : {682u, 683u, 684u, 685u}) {
        EXPECT_EQ(texts[n].Right(1), u".") << "entry " << n << " is a sentence";
    }
    // 684 and 685 follow a path in their messages.
    EXPECT_EQ(texts[684].Left(1), u" ");
    EXPECT_EQ(texts[690], u"Creating WebHelp...");
    // The entry for the application folder must be free, either beyond the end of the table or
    // empty, because start-up fills it in.
    EXPECT_TRUE(texts.size() <= CStringHelper::kAppRunPathEntry || texts[CStringHelper::kAppRunPathEntry].IsEmpty());
}

TEST(EnglishTexts, ParseTheTextForm) {
    std::vector<CString> texts;
    CString error;
    // Entry 5 has a tab and then a space: only the tab separates, so the space belongs to the
    // text. The highest number is 5, hence six entries, with entry 1 empty because no line gives
    // it.
    ASSERT_TRUE(ParseTexts("# comment\r\n\n3\tThree\r\n0 Zero with\\ttab\\r\\nand \\\\\n5\t leading space\n", texts,
                           &error))
        << lumora::ToUtf8(error.View());
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], u"Zero with\ttab\r\nand \\");
    EXPECT_EQ(texts[1], u"");
    EXPECT_EQ(texts[3], u"Three");
    EXPECT_EQ(texts[5], u" leading space");

    struct Case {
        std::string text;
        const char* message;
    } bad[] = {
        {"1\tOne\nx\tbad\n", "line 2: expected an entry number"},
        {"12\n", "line 1: expected an entry number"},
        {"1\tOne\n1\tAgain\n", "line 2: entry given twice"},
        {"99999999999\tHuge\n", "line 1: expected an entry number"},
        {"10000\tToo far\n", "line 1: entry number too large"},
        {"1\tBad \\q escape\n", "line 1: unknown escape"},
        {"1\t" + std::string(65536, 'x') + "\n", "line 1: text too long"},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(ParseTexts(c.text, texts, &error)) << c.message;
        // rfind from position 0 tests for a prefix, so the rest of a message may change freely.
        EXPECT_EQ(lumora::ToUtf8(error.View()).rfind(c.message, 0), 0u) << lumora::ToUtf8(error.View());
    }
}

TEST(EnglishTexts, BlockEntriesArePlainOrEncoded) {
    const std::vector<tagSMEntry> entries = lumora::lang::BlockEntries({u"Plain caf\u00e9", u"", u"\u20ac 5"});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].strName, u"0");
    EXPECT_FALSE(entries[0].bEncoded);
    EXPECT_EQ(entries[0].strData, u"Plain caf\u00e9");
    EXPECT_EQ(entries[2].strName, u"2");
    EXPECT_TRUE(entries[2].bEncoded);
    EXPECT_EQ(CSMemory::DecodeText(entries[2].strData), u"\u20ac 5");
}

TEST(EnglishTexts, PublisherRecoversFromALockLeftTaken) {
    const CString name(lumora::FromUtf8("StringTableTest.stale." + std::to_string(getpid())));
    // Created with the value 0, so whoever waits on it blocks. Closing the handle does not remove
    // the name, and the publisher meets a lock nobody will release.
    sem_t* stale = sem_open(CSMemory::SemaphoreSystemName(name).c_str(), O_CREAT, 0600, 0U);  // taken, owner gone
    ASSERT_NE(stale, SEM_FAILED);
    sem_close(stale);
    const DWORD saved = CSMemory::GetLockTimeout();
    CSMemory::SetLockTimeout(50);
    const lumora::lang::CStringTablePublisher publisher(name, {u"Zero", u"One"});
    // Put back before the assertion, which could leave the test early.
    CSMemory::SetLockTimeout(saved);
    ASSERT_TRUE(publisher.IsPublished()) << publisher.GetLastError();
    CSMemory reader(name, 0);
    EXPECT_EQ(reader.GetEntryCount(), 2u);
}

TEST(EnglishTexts, ApplicationStartUpFillsTheTableOnce) {
    // Must be the first call in this process: had another test made it with other arguments, the
    // folder and main line checked below would differ.
    ASSERT_TRUE(lumora::lang::LoadApplicationTexts(u"/opt/lumora/share", u"Lumora test"));
    const int count = CStringHelper::GetStringCount();
    EXPECT_EQ(CStringHelper::ML_GetStringEx(690), u"Creating WebHelp...");
    EXPECT_EQ(CStringHelper::GetAppRunPathString(), u"/opt/lumora/share");
    EXPECT_EQ(CStringHelper::GetMainLine(), u"Lumora test");
    EXPECT_TRUE(lumora::lang::LoadApplicationTexts(u"other", u"other"));
    EXPECT_EQ(CStringHelper::GetStringCount(), count) << "published and read once";
    EXPECT_EQ(CStringHelper::GetMainLine(), u"Lumora test");
}

}  // namespace
