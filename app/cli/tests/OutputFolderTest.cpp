// Every job that writes a folder: with names that are not UTF-8 everything lands
// in exactly the folder named, and a link planted in that folder is never written
// through.

#include "app/cli/tests/RunCli.h"
#include "testsupport/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;
using ::testing::HasSubstr;

// One row of the table that both tests run through: a label for failure traces, a builder for the
// command line, and the folder in which the output is expected.
struct Job {
    const char* name;
    // Jobs without -o ignore the second argument and choose their own folder. For those rows the
    // out field has to match that choice, such as WebHelp for a project.
    std::function<std::vector<std::string>(const fs::path& odd, const fs::path& out)> args;
    const char* out;  // the output folder, below the odd folder
};

// On POSIX this hands over the path's bytes unconverted, which the Latin-1 names depend on.
std::string S(const fs::path& path) { return path.string(); }

const std::vector<Job>& Jobs() {
    // The byte E9 would open a three-byte sequence in UTF-8. Followed by an ASCII letter, a dot or
    // the end of the name, it makes the name invalid as UTF-8, which is what these jobs have to
    // cope with.
    static const std::vector<Job> jobs{
        {"webhelp of a compiled help file",
         [](const fs::path& odd, const fs::path& out) { return std::vector<std::string>{"webhelp", S(odd / "r\xE9sum\xE9.chm"), "-o", S(out), "--quiet"}; },
         "web\xE9"},
        {"webhelp of a project, beside it",
         [](const fs::path& odd, const fs::path&) { return std::vector<std::string>{"webhelp", S(odd / "plain.hhp"), "--quiet"}; },
         "WebHelp"},
        {"typelib", [](const fs::path& odd, const fs::path& out) { return std::vector<std::string>{"typelib", S(odd / "lib\xE9.tlb"), "-o", S(out)}; },
         "out\xE9"},
        {"import-doc outline",
         [](const fs::path& odd, const fs::path& out) {
             return std::vector<std::string>{"import-doc", S(odd / "not\xE9s.docx"), "--mode", "outline", "-o", S(out)};
         },
         "outline\xE9"},
        {"import-doc page",
         [](const fs::path& odd, const fs::path& out) { return std::vector<std::string>{"import-doc", S(odd / "not\xE9s.docx"), "--mode", "page", "-o", S(out)}; },
         "page\xE9"},
        {"import-doc continuous, beside it",
         [](const fs::path& odd, const fs::path&) { return std::vector<std::string>{"import-doc", S(odd / "not\xE9s.docx"), "--mode", "continuous"}; },
         "not\xE9s"},
        {"project --copy-to",
         [](const fs::path& odd, const fs::path& out) { return std::vector<std::string>{"project", S(odd / "plain.hhp"), "--copy-to", S(out)}; },
         "copy\xE9"},
        {"chm --extract",
         [](const fs::path& odd, const fs::path& out) { return std::vector<std::string>{"chm", S(odd / "r\xE9sum\xE9.chm"), "--extract", S(out)}; },
         "extract\xE9"},
    };
    return jobs;
}

// The iterator does not follow links to folders by default, so a planted link is listed as an
// entry but what it leads to is not walked.
std::set<fs::path> Tree(const fs::path& root) {
    std::set<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) paths.insert(it->path());
    return paths;
}

// Compares component by component, so out2/a is not below out although the text starts alike.
// Passing both ends lets path be the shorter one, and the folder itself does not count.
bool Below(const fs::path& path, const fs::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && path != folder;
}

// A file that cannot be opened reads as empty, so a victim that was deleted fails the comparison
// with its text.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class JobOutput : public ::testing::Test {
protected:
    // Declared first because the paths below are initialised from it in order of declaration. The
    // process id keeps test processes running at the same time apart.
    const fs::path root = fs::temp_directory_path() / ("cli-output-" + std::to_string(::getpid()));
    const fs::path odd = root / "caf\xE9";  // "café" in Latin-1
    const fs::path victim = root / "victim";
    const fs::path victimFile = root / "victim.txt";

    // A fresh folder with the inputs, all named in Latin-1, and what a link could hit.
    void SetUp() override {
        // The tests call SetUp again in their loops, so whatever the previous run left has to go
        // first.
        fs::remove_all(root);
        const fs::path testdata = lumora::test::TestData("");
        fs::create_directories(root);
        // Creates the odd folder along with its content, so it must precede the copies placed into
        // it.
        fs::copy(testdata / "chm/plain", odd, fs::copy_options::recursive);
        fs::copy_file(testdata / "chm/plain/plain.chm", odd / "r\xE9sum\xE9.chm");
        fs::copy_file(testdata / "typelib/pages.tlb", odd / "lib\xE9.tlb");
        fs::copy_file(testdata / "word/notes.docx", odd / "not\xE9s.docx");
        fs::create_directories(victim);
        std::ofstream(victim / "keep.txt") << "keep";
        std::ofstream(victimFile) << "untouched";
    }
    void TearDown() override { fs::remove_all(root); }

    void ExpectVictimsUntouched() const {
        // Comparing the full listing also catches a file added to the folder, not just a change to
        // keep.txt.
        EXPECT_EQ(Tree(victim), std::set<fs::path>{victim / "keep.txt"});
        EXPECT_EQ(Read(victim / "keep.txt"), "keep");
        EXPECT_EQ(Read(victimFile), "untouched");
    }
};

// What a clean run writes: every new name below the output folder, none changed.
std::set<fs::path> Written(const Job& job, const fs::path& odd, const fs::path& root) {
    const fs::path out = odd / job.out;
    // Taken before the job so that inputs can be told from output. A file that existed already is
    // skipped below, so this needs a fresh SetUp to see all that the job writes.
    const std::set<fs::path> before = Tree(root);
    const Result r = RunCli(job.args(odd, out));
    EXPECT_EQ(r.code, 0) << r.err;
    std::set<fs::path> written;
    for (const fs::path& path : Tree(root)) {
        if (before.count(path)) continue;
        EXPECT_TRUE(path == out || Below(path, out)) << "written outside " << out << ": " << path;
        // EF BF BD is U+FFFD, the character that decoders put in place of bytes they cannot read;
        // finding it means that a name was converted on the way.
        EXPECT_EQ(path.string().find("\xEF\xBF\xBD"), std::string::npos) << "a name was changed: " << path;
        if (path != out) written.insert(path);
    }
    EXPECT_TRUE(fs::is_directory(out));
    return written;
}

// The shallowest of the paths that `keep` takes, the first by name among equals.
fs::path Shallowest(const std::set<fs::path>& paths, const std::function<bool(const fs::path&)>& keep) {
    // Paths come out of the set in ascending order and the comparison is strict, so the first of
    // equal depth stays. Depth is the number of components: /a/b has three, the root included. If
    // keep takes nothing, the result is empty.
    fs::path best;
    for (const fs::path& path : paths)
        if (keep(path) && (best.empty() || std::distance(path.begin(), path.end()) < std::distance(best.begin(), best.end()))) best = path;
    return best;
}

TEST_F(JobOutput, NamesThatAreNotUtf8LandInTheFolderNamed) {
    for (const Job& job : Jobs()) {
        SCOPED_TRACE(job.name);
        SetUp();
        const std::set<fs::path> written = Written(job, odd, root);
        EXPECT_TRUE(std::any_of(written.begin(), written.end(), [](const fs::path& p) { return p.extension() == ".htm" || p.extension() == ".html"; }))
            << "no page written";
    }
}

// A folder link and a file link, each where the job writes: the job names it,
// fails, and what the link leads to keeps its content.
TEST_F(JobOutput, LinksPlantedInTheFolderAreNotWrittenThrough) {
    for (const Job& job : Jobs()) {
        SCOPED_TRACE(job.name);
        SetUp();
        // A clean run first, to learn which names this job writes. They remain valid for the next
        // runs because SetUp rebuilds the same paths.
        const std::set<fs::path> written = Written(job, odd, root);
        const fs::path folder = Shallowest(written, [](const fs::path& p) { return fs::is_directory(p); });
        const fs::path file = Shallowest(written, [](const fs::path& p) { return fs::is_regular_file(p); });
        ASSERT_FALSE(file.empty());
        for (const auto& [link, target] : {std::pair{folder, victim}, std::pair{file, victimFile}}) {
            if (link.empty()) continue;  // the job makes no folder
            SCOPED_TRACE(link);
            // Clears the output of the clean run; otherwise the link's place would be taken and
            // create_symlink would throw.
            SetUp();
            fs::create_directories(link.parent_path());
            fs::create_symlink(target, link);
            const Result r = RunCli(job.args(odd, odd / job.out));
            EXPECT_EQ(r.code, 1) << r.out;
            // The message must hold the link's path byte for byte, Latin-1 bytes included.
            EXPECT_THAT(r.err, HasSubstr(link.string()));
            ExpectVictimsUntouched();
        }
    }
}

}  // namespace
