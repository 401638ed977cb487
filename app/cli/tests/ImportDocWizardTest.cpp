// `lumora import-doc --wizard`: the open-file dialog, the wizard and the
// prompts as real widgets on the offscreen platform, driven by identifier.
#include "app/cli/tests/RunCli.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/tests/QtTestSupport.h"
#include "platform/word/tests/Fixtures.h"
#include "wordimport/WordImportDialogResources.h"
#include "wordimport/tests/WindowScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;
using lumora::ui::test::Click;
using lumora::ui::test::TypeInto;
using lumora::wordimport::IDD_IMPORT_DOC_WIZARD;
using wordimport::test::WindowScript;

// Identifier handed to Click to complete the wizard, as opposed to IDCANCEL, which abandons it.
constexpr int kFinish = 12325;

// The copy keeps the fixture's file name because the default output folder takes its name from it:
// outline.docx gives a folder called outline.
fs::path Copied(const std::string& fixture, const std::string& test) {
    const fs::path folder = lumora::word::test::OutputFolder("cli-import-doc-wizard/" + test);
    fs::copy_file(lumora::word::test::Fixture(fixture), folder / fixture);
    return folder / fixture;
}

// Answers the open-file dialog with `file` (empty: cancelled) while it lives.
class OpenFileAnswer {
public:
    // The initialiser saves the complete set of hooks before the body replaces openFile; the other
    // way round, the destructor would restore the replacement. The lambda holds its own copy of
    // the path, so the caller's argument need not outlive the constructor.
    explicit OpenFileAnswer(const fs::path& file) : m_saved(lumora::ui::DialogHooks()) {
        lumora::ui::DialogHooks().openFile = [file](const lumora::ui::OpenFileRequest&) {
            return lumora::FromStdPath(file);
        };
    }
    // Puts the earlier hooks back even when an ASSERT leaves the test early, so the next test does
    // not inherit this answer.
    ~OpenFileAnswer() { lumora::ui::DialogHooks() = m_saved; }

private:
    lumora::ui::CommonDialogHooks m_saved;
};

TEST(ImportDocWizard, PrintsTheFileListOnceTheWizardFinishes) {
    const fs::path doc = Copied("outline.docx", "finish");
    WindowScript script;
    // The handler has to be registered before RunCli, which returns only once the command is over,
    // so the wizard must be operated from inside that call.
    script.When(IDD_IMPORT_DOC_WIZARD, [](QWidget* wizard) {
        TypeInto(wizard, lumora::wordimport::IDC_OUTLINE_LEVEL, QStringLiteral("2"));
        Click(wizard, kFinish);
    });
    const Result r = RunCli({"import-doc", "--wizard", doc.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(r.out, HasSubstr("Files written to " + (doc.parent_path() / "outline").string() + ":\n  outline_1.htm\n"));
    // Alpha below Intro shows that the level typed into the wizard reached the import.
    EXPECT_THAT(r.out, HasSubstr("File list:\n  outline\n    Intro  [outline_1.htm]\n      Alpha  [outline_1.1.htm]\n"));
}

TEST(ImportDocWizard, WithoutAFileTheOpenFileDialogAsks) {
    const fs::path doc = Copied("pages.docx", "asked");
    const fs::path xml = doc.parent_path() / "list.xml";
    // A named object keeps the hook in place until the test ends; a temporary would be gone before
    // RunCli starts.
    const OpenFileAnswer answer(doc);
    WindowScript script;
    script.When(IDD_IMPORT_DOC_WIZARD, [](QWidget* wizard) {
        Click(wizard, lumora::wordimport::IDC_MODE_PAGE);
        Click(wizard, kFinish);
    });
    // Unlike --mode, --level and -o, which UsageErrors expects to be refused, --xml can be
    // combined with the wizard.
    const Result r = RunCli({"import-doc", "--wizard", "--xml", xml.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // A page6.htm can only be expected if the mode clicked in the wizard was used.
    EXPECT_THAT(r.out, HasSubstr("  page6.htm\n"));
    EXPECT_TRUE(fs::exists(xml));
}

TEST(ImportDocWizard, CancellingWritesNothingAndFails) {
    const fs::path doc = Copied("outline.docx", "cancel");
    WindowScript script;
    script.When(IDD_IMPORT_DOC_WIZARD, [](QWidget* wizard) { Click(wizard, IDCANCEL); });
    const Result cancelled = RunCli({"import-doc", "--wizard", doc.string()});
    EXPECT_EQ(cancelled.code, 1);
    EXPECT_THAT(cancelled.err, HasSubstr("cancelled"));
    EXPECT_EQ(cancelled.out, "");
    EXPECT_FALSE(fs::exists(doc.parent_path() / "outline"));

    // An empty path makes the dialog answer as if cancelled. The braces matter: with round
    // brackets this line would declare a function. The run then ends with its own message,
    // distinct from cancelling the wizard.
    const OpenFileAnswer none{fs::path()};
    const Result notChosen = RunCli({"import-doc", "--wizard"});
    EXPECT_EQ(notChosen.code, 1);
    EXPECT_THAT(notChosen.err, HasSubstr("no document was chosen"));
}

TEST(ImportDocWizard, UsageErrors) {
    const fs::path doc = Copied("outline.docx", "usage");
    // The first element spells out its type because the loop's list type is deduced from it; the
    // plain braced lists after it convert to that type.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"import-doc", "--wizard", doc.string(), "--mode", "page"},
                                                 {"import-doc", "--wizard", doc.string(), "--level", "2"},
                                                 {"import-doc", "--wizard", doc.string(), "-o", "/tmp/x"},
                                                 {"import-doc", "--wizard", doc.string(), "--xml", doc.string()}}) {
        // Index 3 is the option under test, after the command, --wizard and the document, so a
        // failure names it.
        EXPECT_EQ(RunCli(args).code, 2) << args[3];
    }
    // A bad path is a failure of the run (1), not of usage (2), and a missing file and a folder
    // are told apart in the message.
    const Result missing = RunCli({"import-doc", "--wizard", (doc.parent_path() / "none.docx").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_THAT(missing.err, HasSubstr("none.docx: no such file"));
    const Result folder = RunCli({"import-doc", "--wizard", doc.parent_path().string()});
    EXPECT_EQ(folder.code, 1);
    EXPECT_THAT(folder.err, HasSubstr(": not a regular file"));
    EXPECT_TRUE(fs::exists(doc));
}

}  // namespace
