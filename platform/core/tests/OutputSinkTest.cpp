/*
 * Checks the places generated files can go: a sink over a real folder, a sink that keeps files in
 * memory, and routes that send writes made by plain path to one of them. A file is written in
 * pieces and appears under its name only once committed; dropped, aborted or failed ones leave the
 * earlier state. Sinks also record what was and was not written. The routing tests reach the sinks
 * through CFile, WriteFileAtomically and OutputFolder::Open, since those take a path and know
 * nothing of the sink at the call.
 */
#include "platform/core/CFile.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using lumora::Expected;
using lumora::FolderSink;
using lumora::MemoryOutputSink;
using lumora::OutputFile;
using lumora::ScopedOutputRoute;

class OutputSinkTest : public ::testing::Test {
protected:
    static std::string Get(const fs::path& path) { return lumora::test::ReadFileBytes(path); }
    // Returns null after recording the failure, because ASSERT macros cannot be used in a function
    // that returns a value. Callers therefore assert the pointer before using it.
    std::unique_ptr<FolderSink> OpenSink(const fs::path& root) {
        Expected<std::unique_ptr<FolderSink>> sink = FolderSink::Open(root);
        EXPECT_TRUE(sink) << sink.GetError().message;
        return sink ? std::move(*sink) : nullptr;
    }
    // Must come before m_dir, which is initialised from it.
    lumora::test::TempFolder m_temp;
    const fs::path m_dir = m_temp.Root();
};

// Everything below the folder lands; nothing is written outside it, whatever is in the way.
TEST_F(OutputSinkTest, AFolderSinkWritesBelowItsRootAndRefusesWhatLeadsOut) {
    fs::create_directories(m_dir / "outside");
    std::ofstream(m_dir / "outside" / "victim.txt") << "keep";
    const fs::path root = m_dir / "out";
    auto sink = OpenSink(root);
    ASSERT_TRUE(sink);
    // Both links are made after the sink was opened, so they can only be caught by a check at each
    // write.
    fs::create_directory_symlink(m_dir / "outside", root / "linked");
    fs::create_symlink(m_dir / "outside" / "victim.txt", root / "file.txt");

    EXPECT_TRUE(sink->WriteFile("a/b/page.htm", "page"));
    EXPECT_EQ(Get(root / "a/b/page.htm"), "page");
    // ELOOP stands for a link on the way, EINVAL for a path that is absolute or climbs out by
    // "..", and EISDIR for a name held by a folder, here a/b, which the write above created.
    const struct {
        const char* relative;
        int code;
    } refused[] = {{"linked/victim.txt", ELOOP}, {"file.txt", ELOOP}, {"../outside/victim.txt", EINVAL},
                   {"/etc/passwd", EINVAL},      {"a/b", EISDIR}};
    for (const auto& r : refused) {
        const Expected<void> written = sink->WriteFile(r.relative, "bad");
        ASSERT_FALSE(written) << r.relative;
        EXPECT_EQ(written.GetError().code, r.code) << r.relative << ": " << written.GetError().message;
    }
    EXPECT_EQ(Get(m_dir / "outside" / "victim.txt"), "keep");
    EXPECT_TRUE(fs::is_symlink(root / "file.txt"));

    const lumora::OutputReport report = sink->Report();
    EXPECT_EQ(report.written, std::vector<fs::path>{"a/b/page.htm"});
    // Refused writes are listed in the order they were tried, under the relative path the caller
    // gave.
    ASSERT_EQ(report.notWritten.size(), std::size(refused));
    EXPECT_EQ(report.notWritten[0].file, "linked/victim.txt");
}

TEST_F(OutputSinkTest, AFileAppearsOnlyWhenCommittedAndADroppedOneLeavesTheOldFileWhole) {
    auto sink = OpenSink(m_dir);
    ASSERT_TRUE(sink);
    ASSERT_TRUE(sink->WriteFile("data.js", "old"));
    {
        Expected<std::unique_ptr<OutputFile>> file = sink->CreateFile("data.js");
        ASSERT_TRUE(file);
        ASSERT_TRUE((*file)->Write("half of the new"));
        // Read while the new file is still open: its bytes are kept apart from the old file until
        // Commit.
        EXPECT_EQ(Get(m_dir / "data.js"), "old");
    }  // dropped uncommitted
    EXPECT_EQ(Get(m_dir / "data.js"), "old");
    {
        Expected<std::unique_ptr<OutputFile>> file = sink->CreateFile("fresh.js");
        ASSERT_TRUE(file);
        ASSERT_TRUE((*file)->Write("never finished"));
    }
    EXPECT_FALSE(fs::exists(m_dir / "fresh.js"));
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    Expected<std::unique_ptr<OutputFile>> file = sink->CreateFile("data.js");
    ASSERT_TRUE(file);
    ASSERT_TRUE((*file)->Write("new"));
    ASSERT_TRUE((*file)->Commit());
    EXPECT_EQ(Get(m_dir / "data.js"), "new");
}

TEST_F(OutputSinkTest, AMemorySinkFailsWhereItIsToldAndKeepsOnlyCommittedFiles) {
    // The root need not exist on disk; it shows up in messages and is what routes compare paths
    // with.
    MemoryOutputSink sink("/nowhere/out");
    sink.FailWhen([](const fs::path& relative) { return relative.filename() == "bad.js"; });
    EXPECT_TRUE(sink.WriteFile("whfiles/good.js", "good"));
    const Expected<void> bad = sink.WriteFile("whfiles/bad.js", "bad");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.GetError().code, ENOSPC);
    EXPECT_NE(bad.GetError().message.find("/nowhere/out/whfiles/bad.js"), std::string::npos);
    EXPECT_FALSE(sink.WriteFile("../escape.js", "x"));

    // An empty function takes the failure rule away again, so that only the capacity matters from
    // here on.
    sink.FailWhen({});
    sink.SetCapacity(10);
    Expected<std::unique_ptr<OutputFile>> big = sink.CreateFile("big.js");
    ASSERT_TRUE(big);
    // Six bytes fit into a capacity of 10; the seven that follow would bring this file alone to
    // 13.
    EXPECT_TRUE((*big)->Write("123456"));
    EXPECT_FALSE((*big)->Write("7890123"));  // the disk is full
    // After a failed write the file cannot be committed, even though its first six bytes were
    // accepted.
    EXPECT_FALSE((*big)->Commit());

    EXPECT_EQ(sink.Files(), (std::map<std::string, std::string>{{"whfiles/good.js", "good"}}));
    std::vector<fs::path> failed;
    for (const auto& failure : sink.Report().notWritten) failed.push_back(failure.file);
    // big.js failed at both Write and Commit but is listed once.
    EXPECT_EQ(failed, (std::vector<fs::path>{"whfiles/bad.js", "../escape.js", "big.js"}));
}

// Files named by path below a route go through its sink; the innermost route wins; other paths are untouched.
TEST_F(OutputSinkTest, WritesByPathBelowARouteGoThroughItsSink) {
    MemoryOutputSink outer("/nowhere/out");
    // The slash at the end of the root must make no difference to which paths fall below it.
    MemoryOutputSink inner("/nowhere/out/source/");
    // Writes the way ordinary code does, by path and with no mention of a sink. The result of
    // Write is not looked at here; Open and Commit decide the answer.
    const auto writeByPath = [](const std::u16string& path, const char* bytes) {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
        file.Write(bytes, static_cast<UINT>(std::strlen(bytes)));
        return file.Commit() == TRUE;
    };
    {
        const ScopedOutputRoute outerRoute(outer);
        // The path is tidied before it becomes a name in the sink: "./" and the double slash
        // vanish and the file is kept as whfiles/a.js.
        EXPECT_TRUE(writeByPath(u"/nowhere/out/./whfiles//a.js", "a"));
        {
            const ScopedOutputRoute innerRoute(inner);
            EXPECT_TRUE(writeByPath(u"/nowhere/out/source/t.htm", "t"));
            // The path starts out below the inner root but leads to /nowhere/etc/x. It is refused
            // and noted in the inner sink's report, and does not fall through to the disk.
            EXPECT_FALSE(writeByPath(u"/nowhere/out/source/../../etc/x", "x"));
        }
        // The inner route ended with its block, so the same folder now belongs to the outer sink,
        // which stores the file as source/u.htm.
        EXPECT_TRUE(writeByPath(u"/nowhere/out/source/u.htm", "u"));
        // Below neither root, so this one reaches the real disk.
        EXPECT_TRUE(writeByPath(lumora::FromStdPath(m_dir / "plain.txt").Str(), "plain"));
        EXPECT_TRUE(lumora::WriteFileAtomically("/nowhere/out/typelib.xml", "<x/>"));
    }
    EXPECT_EQ(outer.Files(), (std::map<std::string, std::string>{
                                 {"source/u.htm", "u"}, {"typelib.xml", "<x/>"}, {"whfiles/a.js", "a"}}));
    EXPECT_EQ(inner.Files(), (std::map<std::string, std::string>{{"t.htm", "t"}}));
    ASSERT_EQ(inner.Report().notWritten.size(), 1u);
    EXPECT_EQ(Get(m_dir / "plain.txt"), "plain");
    // Without the route the same path is an ordinary (here impossible) file.
    EXPECT_FALSE(writeByPath(u"/nowhere/out/whfiles/a.js", "a"));
}

TEST_F(OutputSinkTest, ACFileThatFailsOrIsAbortedLeavesNothingUnderItsName) {
    MemoryOutputSink sink("/nowhere/out");
    sink.SetCapacity(4);
    const ScopedOutputRoute route(sink);
    {
        CFile file;
        ASSERT_TRUE(file.Open(u"/nowhere/out/full.js", CFile::modeCreate | CFile::modeWrite));
        // Eight bytes against a capacity of 4. The errno value is then available from
        // GetLastError, as callers of CFile expect.
        EXPECT_FALSE(file.Write("too long", 8));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOSPC));
    }  // closed by its destructor: the earlier failure keeps it out
    {
        CFile file;
        ASSERT_TRUE(file.Open(u"/nowhere/out/aborted.js", CFile::modeCreate | CFile::modeWrite));
        // Two bytes fit the capacity, so it is Abort alone that keeps this file out.
        EXPECT_TRUE(file.Write("ok", 2));
        EXPECT_EQ(file.GetLength(), 2u);
        file.Abort();
    }
    EXPECT_TRUE(sink.Files().empty());
}

// A writer that opens a folder of its own below the job's folder reaches it without following links.
TEST_F(OutputSinkTest, AnOutputFolderOpenedBelowARouteFollowsNoLink) {
    fs::create_directories(m_dir / "outside");
    auto sink = OpenSink(m_dir / "out");
    ASSERT_TRUE(sink);
    fs::create_directory_symlink(m_dir / "outside", m_dir / "out" / "source");
    const ScopedOutputRoute route(*sink);
    // Below a route the folders are walked from the sink's root, so the link named source is
    // refused with ELOOP. Without a route, Open accepts a root that is itself a link.
    const Expected<lumora::OutputFolder> linked = lumora::OutputFolder::Open(m_dir / "out" / "source" / "merge");
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.GetError().code, ELOOP);
    EXPECT_FALSE(fs::exists(m_dir / "outside" / "merge"));

    // The folder does not exist yet; a real one below the route is created and works as usual.
    Expected<lumora::OutputFolder> topics = lumora::OutputFolder::Open(m_dir / "out" / "topics");
    ASSERT_TRUE(topics) << topics.GetError().message;
    EXPECT_EQ(topics->Root(), m_dir / "out" / "topics");
    EXPECT_TRUE(topics->WriteFile("a.htm", "a"));
    EXPECT_EQ(Get(m_dir / "out" / "topics" / "a.htm"), "a");

    MemoryOutputSink memory(m_dir / "memory");
    const ScopedOutputRoute inMemory(memory);
    // An OutputFolder needs a real folder, which a memory sink cannot offer. The parent exists on
    // disk, so without the route this Open would succeed and create the folder there.
    EXPECT_FALSE(lumora::OutputFolder::Open(m_dir / "memory" / "x"));
}

}  // namespace
