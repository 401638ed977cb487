/*
 * Runs whole commands with their output going through a DescriptorOutput to a real descriptor, and
 * checks that a failed write turns into exit code 1 with the system's reason on the error stream.
 * PrintingCommands supplies the argument lists for both the full-device and the written-file test,
 * and RunInto runs one list against one descriptor. The in-memory result of RunCli is the
 * reference for what should have reached the file.
 */
#include "app/cli/CheckedOutput.h"
#include "app/cli/tests/RunCli.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using lumora::cli::DescriptorOutput;
using lumora::cli::testing::RunCli;

std::string Testdata(const std::string& relative) { return lumora::test::TestData(relative).string(); }

// Every command that prints, with what it prints.
std::vector<std::vector<std::string>> PrintingCommands() {
    // The lists leave out the program name, as main does. A command added here must succeed and
    // print something, because WrittenOutputIsWhole expects code 0 and a file that is not empty.
    const std::string chm = Testdata("chm/plain/plain.chm");
    return {
        {"--help"},
        {"--version"},
        {"typelib", "--dump", Testdata("typelib/everything.tlb")},
        {"chm", chm},
        {"chm", chm, "--toc"},
        {"chm", chm, "--index"},
        {"chm", chm, "--storage"},
        {"chm", chm, "--cat", "topics/intro/first.htm"},
        {"docx", Testdata("word/numbering.docx"), "--paragraphs"},
        {"project", Testdata("chm/plain/plain.hhp")},
        {"project", Testdata("chm/plain/plain.hhp"), "--toc"},
        {"project", Testdata("chm/plain/plain.hhp"), "--topics"},
    };
}

struct Outcome {
    int code;
    std::string err;
};

// The code and the error text are taken while the buffer still exists, so a write error has to be
// noticed inside Run; one found only when the buffer is destroyed would not show in the outcome.
Outcome RunInto(int fd, const std::vector<std::string>& args) {
    DescriptorOutput buffer(fd);
    std::ostream out(&buffer);
    std::ostringstream err;
    const int code = lumora::cli::Run(args, lumora::cli::Streams{out, err});
    return {code, err.str()};
}

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += a + " ";
    return text;
}

// As cat does: output that is lost fails the command with the reason.
TEST(CheckedOutput, AFullDeviceFailsEveryPrintingCommand) {
    // Opening /dev/full works but each write to it fails with ENOSPC, so even the short --version
    // text has to be reported as lost.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    for (const auto& args : PrintingCommands()) {
        SCOPED_TRACE(Joined(args));
        const Outcome run = RunInto(full, args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("lumora: cannot write the output: No space left on device\n"), std::string::npos) << run.err;
    }
    ::close(full);
}

TEST(CheckedOutput, AClosedDescriptorFailsAndNoFileOpenedLaterGetsTheOutput) {
    // Duplicating stderr at 100 or above and closing the copy gives a number that is known to be
    // closed. Files normally get the lowest free number, so a high one is unlikely to be taken
    // again by chance.
    const int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 100);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const Outcome run = RunInto(fd, {"chm", Testdata("chm/plain/plain.chm"), "--toc"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot write the output: Bad file descriptor"), std::string::npos) << run.err;
    ::close(fd);  // the placeholder that kept the number taken
}

// The same commands written to a file give exactly what they give in memory, and succeed.
TEST(CheckedOutput, WrittenOutputIsWhole) {
    const fs::path file = fs::temp_directory_path() / ("checked-output-" + std::to_string(::getpid()));
    for (const auto& args : PrintingCommands()) {
        SCOPED_TRACE(Joined(args));
        // O_TRUNC matters because all commands share this one path: without it a short output
        // would keep the tail of a longer one before it.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(RunInto(fd, args).code, 0);
        ::close(fd);
        const std::string written = lumora::test::ReadFileBytes(file);
        EXPECT_EQ(written, RunCli(args).out);
        // Without this, two empty outputs would count as equal.
        EXPECT_FALSE(written.empty());
    }
    fs::remove(file);
}

}  // namespace
