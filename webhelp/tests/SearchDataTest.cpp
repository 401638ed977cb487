// The full-text search data: keywords, East Asian words, file numbers and titles, searchdata.js.

#include "WebHelpTestSupport.h"

#include "host/CProjectManager.h"
#include "webhelp/KeywordNumbers.h"
#include "webhelp/SearchPagePipeline.h"

#include "platform/core/Thread.h"
#include "platform/core/WorkerPool.h"

#include <atomic>
#include <latch>
#include <map>
#include <set>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lumora::webhelp::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Access = CWebHelpHelperTestAccess;

namespace {

// Copies the helper's keyword table in its stored order, so comparing two results checks the order
// in which keywords were first met as well as their file numbers. Keywords become UTF-8 here so
// that the expected lists can be plain literals.
std::vector<std::pair<std::string, std::vector<DWORD>>> KeywordLists(CWebHelpHelper& helper) {
    std::vector<std::pair<std::string, std::vector<DWORD>>> lists;
    const lumora::webhelp::SearchKeywordFiles& keywords = Access::Keywords(helper);
    for (std::size_t i = 0; i < keywords.Size(); ++i) lists.emplace_back(ToUtf8(keywords[i].keyword), keywords[i].files);
    return lists;
}

using Lists = std::vector<std::pair<std::string, std::vector<DWORD>>>;

// Words are cut at spaces and line ends but not at a tab, so "hello\tthere" stays one keyword
// beside "hello". The runs of spaces and the one at the end give no empty keyword.
TEST(SearchKeywords, WordsAreLowerCaseAndEmptyOnesDropped) {
    CWebHelpHelper helper;
    Access::Split(helper, u"  Hello  World\r\nhello\tthere ", 0);
    EXPECT_EQ(KeywordLists(helper), (Lists{{"hello", {0}}, {"world", {0}}, {"hello\tthere", {0}}}));
}

// The same file number comes twice in a row, as when a word recurs on one page. The sequence 0, 0,
// 2, 2 must leave {0, 2}.
TEST(SearchKeywords, AFileIsListedOncePerKeyword) {
    CWebHelpHelper helper;
    for (const UINT file : {0u, 0u, 2u, 2u}) Access::AddKeyword(helper, u"Word", file);
    EXPECT_EQ(KeywordLists(helper), (Lists{{"word", {0, 2}}}));
}

// Keywords numbered on several threads and merged by number give the map that
// merging page after page by text gives, after what an earlier batch left.
TEST(SearchKeywords, NumberedPagesGiveTheSameMapAsPagesMergedInTurn) {
    // The empty third body still takes page number 2, so "epsilon" on the next page must be listed
    // under 3.
    const std::vector<std::u16string> bodies = {u"Alpha beta gamma", u"gamma delta alpha", u"", u"epsilon beta",
                                                u"delta zeta eta alpha"};
    std::vector<lumora::webhelp::SearchPageResult> pages(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        pages[i].listed = true;
        pages[i].entry = CString(u"p" + std::u16string(1, char16_t(u'0' + i)) + u".htm");
        pages[i].keywords = lumora::webhelp::PageKeywords(CString(bodies[i]));
    }
    CWebHelpHelper inTurn, numbered;
    // Both helpers start with "delta" in file 7, standing for an earlier batch. It must keep its
    // first place and its 7 must stay in front of the new page numbers.
    for (CWebHelpHelper* helper : {&inTurn, &numbered}) Access::AddKeyword(*helper, u"delta", 7);
    for (const auto& page : pages) Access::Merge(inTurn, page, nullptr);

    lumora::webhelp::KeywordNumbers numbers;
    // The threads work on a copy, because they empty the keyword text of each page they number.
    // The vector is not resized after this, so the references the threads hold stay valid.
    std::vector<lumora::webhelp::SearchPageResult> read = pages;
    std::vector<std::thread> readers;
    // Counting down starts the last page first, so numbers may be handed out in an order unlike
    // the pages'. The result must not depend on that.
    for (std::size_t i = read.size(); i-- > 0;)  // numbered in another order than the pages'
        readers.emplace_back([&page = read[i], &numbers] {
            page.keywordNumbers = numbers.NumbersOf(page.keywords);
            // With the text gone, the merge below has nothing but the numbers to go by.
            page.keywords.clear();
        });
    for (std::thread& reader : readers) reader.join();
    // Merging follows page order on one thread, after the joins. That order decides both the place
    // of a new keyword and the order of its file numbers.
    for (auto& page : read) Access::Merge(numbered, std::move(page), &numbers);
    Access::AddNumbered(numbered, numbers);

    EXPECT_EQ(KeywordLists(numbered), KeywordLists(inTurn));
    // "delta" is first from the earlier batch and gains pages 1 and 4. Page 0 then brings alpha,
    // beta and gamma, page 3 epsilon, and page 4 zeta and eta.
    EXPECT_EQ(KeywordLists(inTurn), (Lists{{"delta", {7, 1, 4}}, {"alpha", {0, 1, 4}}, {"beta", {0, 3}}, {"gamma", {0, 1}},
                                           {"epsilon", {3}}, {"zeta", {4}}, {"eta", {4}}}));
}

// Numbered keywords taken into an empty map are found again by the pages merged after them.
TEST(SearchKeywords, KeywordsAddedAfterTheNumberedOnesJoinTheirLists) {
    lumora::webhelp::KeywordNumbers numbers;
    // The length is given because the text holds nulls: 5 + 1 + 4 + 1 = 11 characters. Without it
    // the string would end at the first null and lose "beta".
    numbers.AddPage(numbers.NumbersOf(std::u16string(u"alpha\0beta\0", 11)), 0);
    numbers.AddPage(numbers.NumbersOf(std::u16string(u"beta\0", 5)), 1);
    CWebHelpHelper helper;
    Access::AddNumbered(helper, numbers);
    // "Beta" must be lowered and find the list made from numbers, giving {0, 1, 2}, while "gamma"
    // is new and goes to the end.
    for (const char16_t* word : {u"Beta", u"gamma", u"alpha"}) Access::AddKeyword(helper, word, 2);
    EXPECT_EQ(KeywordLists(helper), (Lists{{"alpha", {0, 2}}, {"beta", {0, 1, 2}}, {"gamma", {2}}}));
}

// Thousands of keywords, many of them in one shard, met by several readers at
// once: each text keeps one number, and the texts come back in page order.
TEST(SearchKeywords, ManyKeywordsOnManyThreadsKeepOneNumberEach) {
    constexpr int kPages = 8;
    constexpr int kWordsPerPage = 5000;
    std::vector<std::u16string> pages(kPages);
    // Page p starts at word 2500 * p and holds 5000 words, so it shares half of them with its
    // neighbour. Page 3 covers 7500 to 12499 and wraps round to 0 to 499, so by then all 12000
    // texts have been met in rising order and later pages add none.
    for (int page = 0; page < kPages; ++page)
        for (int word = 0; word < kWordsPerPage; ++word)
            pages[page] += lumora::FromUtf8("w" + std::to_string((page * kWordsPerPage / 2 + word) % 12000)) + u'\0';
    lumora::webhelp::KeywordNumbers numbers;
    // Sized beforehand, so each thread writes its own element and no lock is needed.
    std::vector<std::vector<std::uint32_t>> numbered(kPages);
    std::vector<std::thread> readers;
    for (int page = 0; page < kPages; ++page)
        readers.emplace_back([&, page] { numbered[page] = numbers.NumbersOf(pages[page]); });
    for (std::thread& reader : readers) reader.join();
    std::map<std::u16string, std::uint32_t> numberOf;
    for (int page = 0; page < kPages; ++page) {
        std::size_t start = 0;
        // Numbers and null-ended keywords are walked in step: the nth number belongs to the nth
        // keyword of the page.
        for (const std::uint32_t number : numbered[page]) {
            const std::size_t end = pages[page].find(u'\0', start);
            // An existing entry is left alone by emplace, so the check below compares this page's
            // number with the one first seen for the text.
            const auto [at, added] = numberOf.emplace(pages[page].substr(start, end - start), number);
            ASSERT_EQ(at->second, number) << ToUtf8(at->first);
            start = end + 1;
        }
        // Pages are added in rising order here, whichever thread numbered them first, and the
        // order of the take rests on this.
        numbers.AddPage(numbered[page], static_cast<DWORD>(page));
    }
    EXPECT_EQ(numberOf.size(), 12000u);
    // The loop above shows that a text has one number; this shows the converse, that no two texts
    // share one.
    std::set<std::uint32_t> distinct;
    for (const auto& [text, number] : numberOf) distinct.insert(number);
    EXPECT_EQ(distinct.size(), numberOf.size());
    std::vector<std::u16string> inOrder;
    numbers.TakeInPageOrder([&](std::u16string keyword, std::vector<DWORD> files) {
        EXPECT_FALSE(files.empty());
        inOrder.push_back(std::move(keyword));
    });
    ASSERT_EQ(inOrder.size(), 12000u);
    // First and last words match the order in which pages 0 to 3 bring them, not the order in
    // which the threads raced to number them.
    EXPECT_EQ(inOrder.front(), u"w0");
    EXPECT_EQ(inOrder.back(), u"w11999");
}

// Taken side by side, every keyword lands in the place the ordered take gives it, with its files.
TEST(SearchKeywords, KeywordsTakenSideBySideKeepThePageOrder) {
    // Fills a set of numbers the same way each time, so that the two ways of taking can be
    // compared. Page p starts at 1700 * p and steps by 7, spanning under 21000 of the 50000
    // values, so a page repeats no word but overlaps the pages near it.
    const auto numbered = [](lumora::webhelp::KeywordNumbers& numbers) {
        for (int page = 0; page < 40; ++page) {
            std::u16string keywords;
            for (int word = 0; word < 3000; ++word) keywords += lumora::FromUtf8("k" + std::to_string((page * 1700 + word * 7) % 50000)) + u'\0';
            numbers.AddPage(numbers.NumbersOf(keywords), static_cast<DWORD>(page));
        }
    };
    lumora::webhelp::KeywordNumbers ordered;
    numbered(ordered);
    std::vector<std::pair<std::u16string, std::vector<DWORD>>> expected;
    ordered.TakeInPageOrder([&](std::u16string keyword, std::vector<DWORD> files) { expected.emplace_back(std::move(keyword), std::move(files)); });
    lumora::webhelp::KeywordNumbers sideBySide;
    numbered(sideBySide);
    std::vector<std::pair<std::u16string, std::vector<DWORD>>> taken;
    // Atomic, since the second callback may run on several threads at once.
    std::atomic<std::size_t> calls{0};
    // The first callback makes room for all the keywords before any place is filled. The second
    // then writes straight to its own place, so the vector never grows under another thread.
    sideBySide.TakeInPageOrderSideBySide([&](std::size_t count) { taken.resize(count); },
                                         [&](std::size_t place, std::u16string&& keyword, std::vector<DWORD>&& files) {
                                             taken[place] = {std::move(keyword), std::move(files)};
                                             ++calls;
                                         });
    EXPECT_GT(expected.size(), 20000u);
    // Together with the comparison below, this shows that each place was filled exactly once: a
    // missed place would stay empty, and a repeated one would raise the count.
    EXPECT_EQ(calls, expected.size());
    EXPECT_TRUE(taken == expected);
}

// A page's keywords are its words, lowered, each once in the order first met, however many.
TEST(SearchKeywords, PageKeywordsKeepEachWordOnceInFirstOrder) {
    std::u16string body;
    std::vector<std::u16string> expected;
    std::set<std::u16string> seen;
    for (int i = 0; i < 3000; ++i) {
        // 7 and 1000 share no factor, so the first 1000 rounds give 1000 different words and the
        // other 2000 repeat them. The order is 0, 7, 14 up to 994, then 1, so a sorted result
        // would not pass.
        const std::u16string word = lumora::FromUtf8("Word" + std::to_string(i * 7 % 1000));
        body += word + (i % 3 ? u" " : u"\r\n");
        std::u16string lower = lumora::FromUtf8("word" + std::to_string(i * 7 % 1000));
        if (seen.insert(lower).second) expected.push_back(lower);
    }
    // The long body is followed by a short one, where the comma must not stay on "page" and the
    // second "short" must be dropped.
    for (const std::u16string& page : {body, std::u16string(u"short page, short words")}) {
        const std::u16string keywords = lumora::webhelp::PageKeywords(CString(page));
        std::vector<std::u16string> got;
        for (std::size_t start = 0; start < keywords.size();) {
            // Each keyword, the last one too, ends with a null, so an end is found in every round.
            const std::size_t end = keywords.find(u'\0', start);
            got.push_back(keywords.substr(start, end - start));
            start = end + 1;
        }
        if (page == body) EXPECT_EQ(got, expected);
        else EXPECT_EQ(got, (std::vector<std::u16string>{u"short", u"page", u"words"}));
    }
}

TEST(SearchKeywords, EastAsianTextIsCutIntoPairs) {
    CWebHelpHelper helper;
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"ab\u4E00\u4E01\u4E02\u4E03", u"ab \u4E00\u4E01 \u4E02\u4E03 "},
        {u"\u4E00\u4E01\u4E02\u4E03\u4E04", u"\u4E00\u4E01 \u4E02\u4E03 \u4E04"},
        {u"\u4E00x", u"\u4E00 x"},
        {u"a \u4E00\u4E01 b", u"a \u4E00\u4E01  b"},  // the pair keeps its own trailing space
        {u"a \u4E00b", u"a \u4E00 b"},                  // a space before the first stays the only one
        {u"no East Asian text \u00E9\u9FC0", u"no East Asian text \u00E9\u9FC0"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        // The text is changed in place, so each case works on a copy.
        CString text(c.in);
        Access::AddSpaceInText(helper, text);
        EXPECT_EQ(text.Str(), c.out) << ToUtf8(c.in);
    }
}

// Each test gets a fresh folder and helper, so no keywords or file numbers carry over from another
// test.
struct SearchFilesTest : ::testing::Test {
    TempFolder folder;
    CWebHelpHelper helper;

    fs::path Page(const std::string& name, const std::string& html) {
        const fs::path file = folder.Root() / "project" / name;
        fs::create_directories(file.parent_path());
        // Binary mode keeps the line ends as given. The unnamed stream closes at the end of this
        // statement, so the page is complete on disk before its path is returned.
        std::ofstream(file, std::ios::binary) << html;
        return file;
    }
};

TEST_F(SearchFilesTest, ProjectPagesAndAMergedFileAreNumberedInOrder) {
    const fs::path hhp = Page("help.hhp", "[OPTIONS]\r\nTitle=T\r\n");
    const fs::path first = Page("one.htm", "<html><head><title>First \"page\"</title></head><body>Alpha beta</body></html>");
    const fs::path second = Page("sub/untitled.htm", "<html><body>beta, Gamma!</body></html>");
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(Text(hhp)), 0);
    CStringArray files;
    files.Add(Text(first));
    // The empty name and the missing file below must take no number: the page after them is still
    // file 1.
    files.Add(CString());
    files.Add(Text(folder.Root() / "project" / "missing.htm"));
    files.Add(Text(second));
    files.Add(Text(Fixture("chm/merged/sub.chm")));
    helper.ReadSearchDataFromFiles(files, manager.GetActiveProject());

    ASSERT_EQ(Access::SearchFileCount(helper), Access::SearchFiles(helper).GetSize());
    ASSERT_GE(Access::SearchFiles(helper).GetSize(), 3);
    EXPECT_EQ(Access::SearchFiles(helper)[0], u"one.htm");
    EXPECT_EQ(Access::SearchFiles(helper)[1], u"sub/untitled.htm");
    // Double quotes in a title become single ones. A page without a title takes its file name
    // without folder and extension, as the next check shows.
    EXPECT_EQ(Access::SearchTitles(helper)[0], u"First 'page'");
    EXPECT_EQ(Access::SearchTitles(helper)[1], u"untitled");
    // The number of pages in the merged file is left open; what matters is that they follow the
    // project's own pages and carry its name in their path.
    for (int i = 2; i < Access::SearchFiles(helper).GetSize(); ++i)
        EXPECT_TRUE(Access::SearchFiles(helper)[i].View().starts_with(u"merge/sub/")) << ToUtf8(Access::SearchFiles(helper)[i].View());
    const Lists lists = KeywordLists(helper);
    ASSERT_GE(lists.size(), 3u);
    EXPECT_EQ(lists[0], (Lists::value_type{"alpha", {0}}));
    EXPECT_EQ(lists[1].first, "beta");
    // The merged pages may hold "beta" too, so just the first two numbers are checked.
    EXPECT_EQ(lists[1].second.front(), 0u);
    EXPECT_EQ(lists[1].second[1], 1u);
}

TEST_F(SearchFilesTest, WrittenFileLoadsWithTheThreeLists) {
    const fs::path page = Page("a.htm", "<title>A \\ title</title><body>one two one</body>");
    CStringArray files;
    files.Add(Text(page));
    helper.ReadSearchDataFromFiles(files, nullptr);
    const fs::path out = folder.Root() / "searchdata.js";
    helper.WriteSearchDataToFile(Text(out));
    const std::string js = ReadUtf8Text(out);
    // "one" occurs twice in the body but lists file 0 once, and the title's words are not among
    // the keywords.
    EXPECT_THAT(js, HasSubstr("var SearchIndexes = [\r\n[\"one\",[0]],\r\n[\"two\",[0]]\r\n];\r\n"));
    // Running the file shows that it is valid script. The title has one backslash: the script must
    // escape it to load, and JSON doubles it again when printing.
    EXPECT_EQ(RunNode(js + "\nconsole.log(JSON.stringify([SearchFiles.length, SearchTitles, SearchIndexes]));"),
              "[1,[\"A \\\\ title\"],[[\"one\",[0]],[\"two\",[0]]]]\n");
}

// Without topics the file is still written and declares all three arrays, so a script that reads
// them finds them empty instead of undefined.
TEST_F(SearchFilesTest, NoTopicsGiveThreeEmptyArrays) {
    CStringArray none;
    helper.ReadSearchDataFromFiles(none, nullptr);
    const fs::path out = folder.Root() / "searchdata.js";
    helper.WriteSearchDataToFile(Text(out));
    EXPECT_EQ(ReadUtf8Text(out), "var SearchFiles = [\r\n];\r\n\r\nvar SearchTitles = [\r\n];\r\n\r\nvar SearchIndexes = [\r\n];\r\n");
}

TEST_F(SearchFilesTest, CompiledHelpPagesRestartOrAddToTheLists) {
    CStringArray files;
    files.Add(Text(Fixture("chm/plain/plain.chm")));
    helper.ReadSearchDataFromFiles(files, nullptr);
    const int plainPages = Access::SearchFiles(helper).GetSize();
    ASSERT_GT(plainPages, 0);
    EXPECT_TRUE(Access::SearchFiles(helper)[0].View().starts_with(u"merge/plain/"));
    // The page count must not double: a second read replaces the lists of the first.
    helper.ReadSearchDataFromFiles(files, nullptr);  // starts afresh
    EXPECT_EQ(Access::SearchFiles(helper).GetSize(), plainPages);
}

// Pages submitted from the pool's own workers (as the extraction hands them
// over), far more than the queue holds, come back whole and in order; also
// when every worker is busy elsewhere, when the submitters run the jobs.
TEST(SearchPagePipeline, HandsBackEveryPageSubmittedFromManyThreads) {
    lumora::WorkerPool& pool = lumora::WorkerPool::Shared();
    for (const bool poolBusy : {false, true}) {
        for (const unsigned threads : {0u, 1u, 8u}) {
            std::atomic<bool> release{false};
            // With an idle pool the count is zero and the wait below returns at once.
            std::latch allBusy(poolBusy ? pool.WorkerCount() : 0);
            // Declared after the flag and the latch that its job refers to, so it is destroyed
            // before them.
            lumora::WorkerPool::Offer busy;
            if (poolBusy)
                busy = pool.Lend(pool.WorkerCount(), [&] {
                    // A worker that has counted down stays in the loop until the release, so it
                    // cannot count twice. When the latch opens, every worker is therefore held.
                    allBusy.count_down();
                    while (!release) std::this_thread::yield();
                });
            allBusy.wait();
            constexpr std::size_t kPages = 3000;
            lumora::webhelp::SearchPagePipeline pipeline(threads);
            // Submitting needs its own thread, because this one must take pages meanwhile: there
            // are far more pages than the queue holds.
            std::thread submitting([&] {
                lumora::ForEachIndexOnThreads(kPages, 4, [&](std::size_t i) {
                    // The index is captured by value, as the job may run after the callback that
                    // submitted it has returned.
                    pipeline.Submit(i, [i] {
                        lumora::webhelp::SearchPageResult page;
                        page.listed = true;
                        page.title = CString(std::to_string(i).c_str());
                        return page;
                    });
                });
            });
            // Pages are taken in rising order however they were submitted, and each title holds
            // its own index, so a swapped or lost page shows up.
            for (std::size_t i = 0; i < kPages; ++i)
                ASSERT_EQ(ToUtf8(pipeline.Take(i).title.View()), std::to_string(i)) << poolBusy << " " << threads;
            submitting.join();
            // The workers are let go after the last page is back, so the busy case runs to its end
            // without them.
            release = true;
        }
    }
}

}  // namespace
