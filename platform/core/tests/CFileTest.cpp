/*
 * Exercises CFile on real files and the platform hooks for message boxes, debug output and shell
 * opening, along with the last error value. Each CFile test works in a folder of its own, created
 * before it and removed after it, with PathOf turning names there into CString paths. The hook
 * tests install replacements through scope objects that put the earlier table back when destroyed,
 * so inner scopes must end before outer ones.
 */
#include "platform/core/CFile.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep simultaneous runs and different tests out of each
        // other's folders.
        m_dir = fs::temp_directory_path() / ("cfile-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    CString PathOf(const char* name) const { return lumora::FromStdPath(m_dir / name); }
    fs::path m_dir;
};

TEST_F(CFileTest, WriteSeekReadRoundTrip) {
    CFile file;
    ASSERT_TRUE(file.Open(PathOf("a.bin"), CFile::modeCreate | CFile::modeReadWrite));
    ASSERT_TRUE(file.Write("hello world", 11));
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.Seek(6, CFile::begin), 6u);
    // From position 6 only 5 of the 11 bytes remain, so the read is short; the zeroed buffer
    // supplies the terminator that the string comparison needs.
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(file.GetPosition(), 11u);
    // Five back from the end at 11 gives 6. SetLength then cuts the file to 5 bytes, below that
    // position.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    EXPECT_TRUE(file.SetLength(5));
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetFileName(), u"a.bin");
}

TEST_F(CFileTest, OpenFailsCleanly) {
    CFile file;
    EXPECT_FALSE(file.Open(PathOf("missing/none.txt"), CFile::modeRead));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(nullptr, 0), 0u);
    EXPECT_FALSE(file.Open(lumora::FromStdPath(m_dir), CFile::modeRead)) << "a folder is not a file";
}

TEST_F(CFileTest, ShareFlagsKeepOutConflictingOpens) {
    std::ofstream(m_dir / "shared.txt") << "keep me";
    CFile reader;
    ASSERT_TRUE(reader.Open(PathOf("shared.txt"), CFile::modeRead | CFile::shareDenyWrite));
    CFile second;
    // Both opens only read and only deny writing, so they agree with each other; the writer below
    // conflicts with both.
    EXPECT_TRUE(second.Open(PathOf("shared.txt"), CFile::modeRead | CFile::shareDenyWrite));
    CFile writer;
    // modeCreate would empty the file, so the sharing check has to come before any truncation: the
    // 7 bytes must still be there.
    EXPECT_FALSE(writer.Open(PathOf("shared.txt"), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(fs::file_size(m_dir / "shared.txt"), 7u) << "a refused open truncates nothing";
    reader.Close();
    second.Close();
    // With both readers closed the same open succeeds, and the length of 0 shows that modeCreate
    // now takes effect.
    EXPECT_TRUE(writer.Open(PathOf("shared.txt"), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(writer.GetLength(), 0u);
}

TEST_F(CFileTest, StatusReportsSizeAndReadOnly) {
    std::ofstream(m_dir / "ro.txt") << "12345";
    // The permissions are replaced, not added to, so no write bit is left and the file counts as
    // read-only.
    fs::permissions(m_dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(PathOf("ro.txt"), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_TRUE(status.m_attribute & CFile::readOnly);
    ASSERT_TRUE(CFile::GetStatus(lumora::FromStdPath(m_dir), status));
    EXPECT_TRUE(status.m_attribute & CFile::directory);
    EXPECT_FALSE(CFile::GetStatus(PathOf("none"), status));
}

TEST_F(CFileTest, FullPathIsAbsoluteAndKeepsLinks) {
    fs::create_directories(m_dir / "real" / "sub");
    std::ofstream(m_dir / "real" / "x.txt") << "x";
    fs::create_directory_symlink(m_dir / "real", m_dir / "link");
    // The path is shortened by its text alone: sub/.. drops out and link stays. Resolving the link
    // would give real/x.txt instead.
    const CString given = PathOf("link/sub/../x.txt");
    const CString expected = PathOf("link/x.txt");
    CFile file;
    ASSERT_TRUE(file.Open(given, CFile::modeRead));
    EXPECT_EQ(file.GetFilePath(), expected);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(given, status));
    EXPECT_EQ(status.m_szFullName, expected);
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_szFullName, expected);
}

TEST_F(CFileTest, LargeSparseFileLength) {
    CFile file;
    ASSERT_TRUE(file.Open(PathOf("sparse.bin"), CFile::modeCreate | CFile::modeWrite));
    // 5368709120 bytes, more than 32 bits can hold; a length cut to 32 bits would come back as
    // 1073741824.
    const ULONGLONG five = 5ULL * 1024 * 1024 * 1024;
    ASSERT_TRUE(file.SetLength(five));
    EXPECT_EQ(file.GetLength(), five);
    EXPECT_EQ(file.SeekToEnd(), five);
}

TEST(Hooks, MessageBoxesCanBeCaptured) {
    lumora::MessageBoxRecorder recorder;
    EXPECT_EQ(AfxMessageBox(u"Disk full", MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox(u"Replace?", MB_YESNO), IDYES);
    ASSERT_EQ(recorder.Texts().size(), 2u);
    EXPECT_EQ(recorder.Texts()[0], u"Disk full");
}

// Extraction threads write debug output while the command line swaps the hooks in and out.
TEST(Hooks, CanBeReplacedWhileOtherThreadsCallThem) {
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::vector<std::thread> writers;
    const lumora::DebugOutputRecorder outer;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([&] {
            while (!stop) {
                OutputDebugStringW(u"x");
                ++calls;
            }
        });
    for (int round = 0; round < 2000; ++round) {
        // The replacement holds state that dies with it: a call still running must not outlive it.
        auto counter = std::make_shared<std::atomic<long>>(0);
        // Only the middle member, debug output, is set. The table and the local pointer both go at
        // the end of the round, so a call still running needs its own hold on the counter.
        const lumora::ScopedHooks scoped{lumora::PlatformHooks{{}, [counter](const CString&) { ++*counter; }, {}}};
        std::this_thread::yield();
    }
    while (calls < 1000) std::this_thread::yield();
    stop = true;
    // Joined before the last write, so that nothing can follow it in the recorded text.
    for (std::thread& writer : writers) writer.join();
    OutputDebugStringW(u"last");
    // Every call reached one table or another, and the outer one is back in force.
    EXPECT_TRUE(outer.Text().ends_with(u"xlast"));
}

TEST(Hooks, ReplacementKeepsUnsetMembersAndRestores) {
    int opened = 0;
    const lumora::ScopedHooks outer{lumora::PlatformHooks{{}, {}, [&](const CString&) { return ++opened > 0; }}};
    {
        const lumora::DebugOutputRecorder debug;
        OutputDebugStringW(u"seen");
        // The inner recorder leaves shellOpen unset, so this call reaches the outer function and
        // opened becomes 1; the call after the block makes it 2.
        EXPECT_TRUE(lumora::Hooks()->shellOpen(u"x"));
        EXPECT_EQ(debug.Text(), u"seen");
    }
    EXPECT_TRUE(lumora::Hooks()->shellOpen(u"y"));
    EXPECT_EQ(opened, 2);
}

TEST(Hooks, LastErrorIsPerThread) {
    SetLastError(42);
    // The new thread must start from 0 and not from 42, and its 7 must not reach this thread.
    std::thread([] {
        EXPECT_EQ(GetLastError(), 0u);
        SetLastError(7);
    }).join();
    EXPECT_EQ(GetLastError(), 42u);
}

}  // namespace
