/*
 * Runs the import-doc command through RunCli on copies of Word fixtures and judges it by exit
 * code, the two output streams and the files left on disk. Each test starts with Copied, because
 * the command's default output folder is made beside the document and named after it. Exit code 0
 * stands for success, 1 for a document that cannot be opened and 2 for arguments that are refused.
 */
#include "app/cli/tests/RunCli.h"
#include "platform/word/tests/Fixtures.h"
#include "testsupport/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;

// The fixture copied into a fresh folder, so its topics go beside it.
fs::path Copied(const std::string& fixture, const std::string& test) {
    // copy_file throws when the target exists, so this relies on the folder not holding the
    // fixture from an earlier run.
    const fs::path folder = lumora::test::OutputFolder(fs::path("cli-import-doc") / test);
    fs::copy_file(lumora::test::TestData(fs::path("word") / fixture), folder / fixture);
    return folder / fixture;
}

TEST(ImportDocCommand, PrintsTheFilesAndTheTreeAndSavesTheList) {
    const fs::path doc = Copied("outline.docx", "outline");
    const fs::path xml = doc.parent_path() / "list.xml";
    const Result r = RunCli({"import-doc", doc.string(), "--level", "2", "--xml", xml.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole text is compared, so order and indentation count: Alpha is a level below Intro and
    // is indented two spaces more. Numbered topics are named by number, as in outline_1.1.htm, the
    // unnumbered one by its title.
    EXPECT_EQ(r.out, "Files written to " + (doc.parent_path() / "outline").string() +
                         ":\n  outline_1.htm\n  outline_1.1.htm\n  outline_1.2.htm\n  Unnumbered.htm\n  outline_2.htm\n"
                         "  outline_3.htm\n  outline_3.1.htm\nFile list:\n  outline\n    Intro  [outline_1.htm]\n"
                         "      Alpha  [outline_1.1.htm]\n      Beta  [outline_1.2.htm]\n    Unnumbered  [Unnumbered.htm]\n"
                         "    Closing  [outline_2.htm]\n    Jump  [outline_3.htm]\n      Back  [outline_3.1.htm]\n");
    const std::string saved = lumora::word::test::ReadAll(xml);
    EXPECT_THAT(saved, HasSubstr("<FileList PublicPath="));
    EXPECT_THAT(saved, HasSubstr("<FileItem Type=\"20\" Name=\"Intro\" Local="));
}

TEST(ImportDocCommand, ModesAndOutputFolder) {
    const fs::path doc = Copied("pages.docx", "pages");
    const fs::path out = doc.parent_path() / "elsewhere";
    const Result page = RunCli({"import-doc", doc.string(), "--mode", "page", "-o", out.string()});
    ASSERT_EQ(page.code, 0) << page.err;
    EXPECT_THAT(page.out, HasSubstr("  page6.htm\n"));
    EXPECT_TRUE(fs::exists(out / "page6.htm"));
    // With -o given, the default folder beside the document must not appear as well.
    EXPECT_FALSE(fs::exists(doc.parent_path() / "pages"));
    // The capital letter is deliberate input: mode names are accepted in either case. Here the
    // root of the list carries the single page itself.
    const Result continuous = RunCli({"import-doc", doc.string(), "--mode", "Continuous"});
    ASSERT_EQ(continuous.code, 0) << continuous.err;
    EXPECT_THAT(continuous.out, HasSubstr("File list:\n  pages  [pages.htm]\n"));
}

TEST(ImportDocCommand, AnEmptyOutputFolderIsTheDefault) {
    const fs::path doc = Copied("basic.docx", "empty-output");
    const Result r = RunCli({"import-doc", doc.string(), "-o", ""});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(doc.parent_path() / "basic/Introduction.htm"));
}

TEST(ImportDocCommand, FailsWithTheReason) {
    const fs::path doc = Copied("damaged.docx", "damaged");
    const Result bad = RunCli({"import-doc", doc.string()});
    EXPECT_EQ(bad.code, 1);
    EXPECT_THAT(bad.err, HasSubstr("lumora import-doc: Could not open the Word document " + doc.string() + ": "));
    EXPECT_EQ(bad.out, "");
    EXPECT_FALSE(fs::exists(doc.parent_path() / "damaged"));

    const Result missing = RunCli({"import-doc", (doc.parent_path() / "none.docx").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_THAT(missing.err, HasSubstr("Could not open the Word document"));

    // The document is still the damaged one, so 2 instead of 1 shows that the arguments are judged
    // before its content.
    EXPECT_EQ(RunCli({"import-doc", doc.string(), "--level", "10"}).code, 2);
    EXPECT_EQ(RunCli({"import-doc", doc.string(), "--mode", "chapter"}).code, 2);
    EXPECT_EQ(RunCli({"import-doc"}).code, 2);
    // Saving the list over the source document would destroy the input, so it is refused.
    const Result onto = RunCli({"import-doc", doc.string(), "--xml", doc.string()});
    EXPECT_EQ(onto.code, 2);
    EXPECT_TRUE(fs::exists(doc));
}

}  // namespace
