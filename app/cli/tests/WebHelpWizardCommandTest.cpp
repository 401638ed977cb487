// `lumora webhelp --wizard` through the window commands' module: the wizard and
// the progress window as real widgets on the offscreen platform, driven by identifier.
#include "app/cli/tests/RunCli.h"
#include "platform/ui/tests/QtTestSupport.h"
#include "testsupport/TestPaths.h"
#include "webhelp/WebHelpDialogResources.h"
#include "wizard/CNewWizDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;
using namespace lumora::ui::test;
using namespace lumora::webhelp;

// The path is worked out on the first call and kept, so the returned reference stays valid for the
// rest of the run.
const fs::path& PlainChm() {
    static const fs::path chm = lumora::test::TestData("chm/plain/plain.chm");
    return chm;
}

TEST(WebHelpWizardCommand, TheWizardsBuildIsLoggedAndItsFolderNamed) {
    const fs::path out = lumora::test::OutputFolder("cli-webhelp-wizard/finish") / "web";
    // The handlers are set up before the command runs, because RunCli returns only once the wizard
    // is finished with. The typed folder replaces the proposed one, and a single Next leads to the
    // page with Finish.
    WhenDialogShows(IDD_WEBHELP_WIZARD, [&](QWidget* wizard) {
        TypeInto(wizard, IDC_OUTPUT_FOLDER, QString::fromStdString(out.string()));
        Click(wizard, static_cast<int>(ID_WIZNEXT));
        Click(wizard, static_cast<int>(ID_WIZFINISH));
    });
    WhenDialogShows(IDD_WEBHELP_COMPILE, [](QWidget* progress) {
        // The Close button is enabled when the build is over, so waiting for it keeps the test
        // from closing a build halfway.
        EXPECT_TRUE(WaitUntil([&] { return Control(progress, IDC_CLOSE)->isEnabled(); }, 120000));
        Click(progress, IDC_CLOSE);
    });
    const Result r = RunCli({"webhelp", "--wizard", PlainChm().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The output log's start and end lines, then where the WebHelp went.
    EXPECT_THAT(r.out, HasSubstr("\n>>>>>> "));
    EXPECT_THAT(r.out, HasSubstr("\n<<<<<< "));
    // The folder reported is the typed one, which shows that the wizard's choice reaches the
    // command's final message.
    EXPECT_THAT(r.out, HasSubstr("\nWebHelp written to " + out.string() + "\n"));
    EXPECT_TRUE(fs::is_regular_file(out / "whfiles" / "contentsdata.js"));
}

TEST(WebHelpWizardCommand, ACancelledWizardWritesNothingAndFails) {
    WhenDialogShows(IDD_WEBHELP_WIZARD, [](QWidget* wizard) { Click(wizard, IDCANCEL); });
    const Result r = RunCli({"webhelp", "--wizard", PlainChm().string()});
    EXPECT_EQ(r.code, 1);
    // No log line and no folder may appear, since the build never started.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lumora webhelp: the wizard was cancelled; nothing was written\n");
}

}  // namespace
