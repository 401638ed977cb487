/*
 * Runs the project command on a tiny help project and checks its summary, its lists, its copy and
 * its failures. SetUp writes that project anew for each test, and individual tests then remove,
 * replace or block one piece of it before calling RunCli. A gap in the project is reported but
 * tolerated by the summary, while a job that depends on the gap fails with 1.
 */
#include "app/cli/tests/RunCli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;

namespace fs = std::filesystem;

class ProjectCommand : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("project_command_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        Write("p.hhp", "[OPTIONS]\r\nContents file=p.hhc\r\nTitle=Tiny\r\n\r\n[MAP]\r\n#define IDH_A 5\r\n"
                       "[ALIAS]\r\nIDH_A=a.htm\r\n");
        // Two entries, but SetUp writes only a.htm; gone.htm is the missing topic that the summary
        // has to name.
        Write("p.hhc", "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\"><param name=\"Local\" value=\"a.htm\"></OBJECT>"
                       "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Gone\"><param name=\"Local\" value=\"gone.htm\"></OBJECT></UL>");
        // The picture is mentioned nowhere in the project file, so a copy can include it only by
        // reading the page.
        Write("a.htm", "<img src=\"pic.png\">");
        Write("pic.png", "PNG");
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Binary mode keeps the \r\n as given, and an existing file is replaced. The stream closes at
    // the end of the statement, so the command sees the full content.
    void Write(const char* name, const std::string& bytes) { std::ofstream(m_dir / name, std::ios::binary) << bytes; }
    std::string Project() const { return (m_dir / "p.hhp").string(); }
    fs::path m_dir;
};

TEST_F(ProjectCommand, SummaryNamesWhatIsMissing) {
    const Result r = RunCli({"project", Project()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Title:    Tiny"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 items"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("missing:  gone.htm"), std::string::npos) << r.out;
}

TEST_F(ProjectCommand, PrintsDataTopicsAndCopies) {
    Result r = RunCli({"project", Project(), "--toc", "--maps"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("<Item XPosition=\"0\" ImageNumber=\"-1\" Name=\"A\" Local=\"a.htm\""), std::string::npos) << r.out;
    // Joined from two sections: the number 5 comes from [MAP] and the page from [ALIAS], by way of
    // IDH_A.
    EXPECT_NE(r.out.find("<IDH_A ID=\"5\" FILE=\"a.htm\""), std::string::npos) << r.out;
    r = RunCli({"project", Project(), "--topics"});
    // An exact match, so gone.htm must not be listed.
    EXPECT_EQ(r.out, (m_dir / "a.htm").string() + "\n");
    r = RunCli({"project", Project(), "--copy-to", (m_dir / "out").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(m_dir / "out" / "pic.png"));
}

// A copy that leaves files out, or cannot start, fails with a line for each cause.
TEST_F(ProjectCommand, CopyThatLeavesFilesOutFails) {
    Write("outside.txt", "x");
    fs::create_directories(m_dir / "out");
    // The link occupies the place where the copy of pic.png would go, and leads outside the output
    // folder.
    fs::create_symlink(m_dir / "outside.txt", m_dir / "out" / "pic.png");
    Result r = RunCli({"project", Project(), "--copy-to", (m_dir / "out").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("lumora project: cannot write " + (m_dir / "out" / "pic.png").string() + ": a symbolic link is in the way"),
              std::string::npos) << r.err;
    EXPECT_NE(r.out.find("copied 1 files"), std::string::npos) << r.out;
    // Writing through the link would have put PNG there, so a first character of x shows the file
    // was left alone.
    EXPECT_EQ(std::ifstream(m_dir / "outside.txt").get(), 'x');

    // Since a.htm is a file, no folder can be created below it. The exact match allows one line
    // and no follow-up errors.
    r = RunCli({"project", Project(), "--copy-to", (m_dir / "a.htm" / "sub").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "lumora project: cannot create folder " + (m_dir / "a.htm" / "sub").string() + ": a file is in the way\n");
}

TEST_F(ProjectCommand, AMissingContentsFileIsSaidAndFailsTheList) {
    fs::remove(m_dir / "p.hhc");
    Result r = RunCli({"project", Project()});
    // The summary can do without the contents file and only warns; --toc below asks for that very
    // file and so fails.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "lumora project: warning: contents file p.hhc named by the project is not found\n");
    r = RunCli({"project", Project(), "--toc"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("p.hhc named by the project is not found"), std::string::npos);
    // The count is needed because a literal of zero bytes would end at the first one. This
    // replaces the valid project.
    Write("p.hhp", std::string(64, '\0'));
    r = RunCli({"project", Project()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not a help project file (it holds binary data)"), std::string::npos) << r.err;
}

TEST_F(ProjectCommand, UnreadableProjectFailsWithTheReason) {
    const Result r = RunCli({"project", (m_dir / "none.hhp").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("none.hhp"), std::string::npos) << r.err;
    EXPECT_EQ(RunCli({"project"}).code, 2);
}

}  // namespace
