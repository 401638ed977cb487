/*
 * Runs the file reading, atomic writing and OutputFolder code against a real file system and
 * checks both what lands on disk and the errno code or message a failed Expected carries. Tests
 * share a fixture that gives each one a temporary folder; input is laid down there with plain
 * standard streams and most results are read back the same way, independent of the code under
 * test. Refusal tests look at the disk afterwards as well, because an error returned after a file
 * was already touched would still be a failure.
 */
#include "platform/core/FileIO.h"
#include "platform/core/tests/ScopedFileSizeLimit.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using lumora::Expected;
using lumora::OutputFolder;
using lumora::testing::ScopedFileSizeLimit;

class FileIOTest : public ::testing::Test {
protected:
    // Takes a path relative to m_dir, while Get takes a full one. The temporary stream is
    // destroyed at the end of the statement, so the bytes are flushed and the file closed before
    // the test goes on.
    void Put(const fs::path& path, const std::string& bytes) const { std::ofstream(m_dir / path, std::ios::binary) << bytes; }
    std::string Get(const fs::path& path) const {
        // A file that cannot be opened reads as an empty string, so Get alone does not tell a
        // missing file from an empty one; tests that need the difference ask fs::exists.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Must stay declared before m_dir: members are initialised in declaration order and m_dir
    // takes its value from this one.
    const lumora::test::TempFolder m_folder;
    const fs::path m_dir = m_folder.Root();
};

TEST_F(FileIOTest, ReadsAWholeFileWithinItsLimit) {
    std::string bytes(100000, 'x');
    // A zero byte in the middle shows that the length comes from the file and not from a
    // terminator.
    bytes[77777] = '\0';
    Put("a.bin", bytes);
    const Expected<std::string> read = lumora::ReadWholeFile(m_dir / "a.bin");
    ASSERT_TRUE(read) << read.GetError().message;
    EXPECT_EQ(*read, bytes);
    // The limit is inclusive: 100000 bytes pass with a limit of 100000, and with 99999 the same
    // file gives EFBIG.
    EXPECT_TRUE(lumora::ReadWholeFile(m_dir / "a.bin", bytes.size()));

    const Expected<std::string> tooLarge = lumora::ReadWholeFile(m_dir / "a.bin", bytes.size() - 1);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.GetError().code, EFBIG);
    EXPECT_NE(tooLarge.GetError().message.find("a.bin"), std::string::npos);

    const Expected<std::string> missing = lumora::ReadWholeFile(m_dir / "none.bin");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.GetError().code, ENOENT);
    EXPECT_EQ(missing.GetError().message, "cannot read " + (m_dir / "none.bin").string() + ": No such file or directory");
}

// A large file is read in pieces side by side; the bytes and the errors are those of ReadWholeFile.
TEST_F(FileIOTest, ReadsALargeFileInPieces) {
    // 9 MiB plus 12345 is 9449529 bytes, an odd length, so no even piece size divides it and the
    // last piece is a short one.
    std::string large(9 * 1024 * 1024 + 12345, '\0');
    // Makes the bytes depend on their position, so a piece stored at the wrong offset shows up:
    // index 0 gives 0, index 1 gives 0xBB.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 2654435761u) >> 13);
    Put("large.bin", large);
    Put("small.bin", "small");
    for (const char* name : {"large.bin", "small.bin"}) {
        SCOPED_TRACE(name);
        const Expected<lumora::FileBytes> read = lumora::ReadWholeLargeFile(m_dir / name);
        ASSERT_TRUE(read) << read.GetError().message;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both operands, megabytes of
        // them, on a mismatch.
        EXPECT_TRUE(read->View() == *lumora::ReadWholeFile(m_dir / name));
    }
    const Expected<lumora::FileBytes> tooLarge = lumora::ReadWholeLargeFile(m_dir / "large.bin", large.size() - 1);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.GetError().code, EFBIG);
    // The pipe has no writer, so a plain blocking open for reading would hang the test here
    // instead of failing it.
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"none.bin", "pipe"}) EXPECT_FALSE(lumora::ReadWholeLargeFile(m_dir / name)) << name;
}

// A named pipe, a device and a folder are refused at once instead of blocking or reading forever.
TEST_F(FileIOTest, InputsMustBeRegularFiles) {
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder");
    for (const fs::path& path : {m_dir / "pipe", fs::path("/dev/zero"), m_dir / "folder"}) {
        SCOPED_TRACE(path.string());
        const Expected<std::string> read = lumora::ReadWholeFile(path);
        ASSERT_FALSE(read);
        EXPECT_NE(read.GetError().message.find("not a regular file"), std::string::npos) << read.GetError().message;
        // The check alone must give the same verdict as the read, since callers can use it without
        // reading anything.
        EXPECT_FALSE(lumora::CheckRegularFile(path));
    }
    Put("plain", "x");
    // Links are followed for input: what counts is that the target is a regular file.
    fs::create_symlink(m_dir / "plain", m_dir / "link");
    EXPECT_TRUE(lumora::CheckRegularFile(m_dir / "link"));
}

TEST_F(FileIOTest, AtomicWriteReplacesKeepingPermissionsAndLeavesNoTemporary) {
    Put("page.htm", "old");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so the check
    // below passes there only if the mode is carried over from the old file.
    fs::permissions(m_dir / "page.htm", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(lumora::WriteFileAtomically(m_dir / "page.htm", "new text"));
    EXPECT_EQ(Get(m_dir / "page.htm"), "new text");
    EXPECT_EQ(fs::status(m_dir / "page.htm").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Counts the folder's entries: page.htm alone gives 1, and a temporary file left behind would
    // make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    // The link's target is relative and is resolved against the folder holding the link, not the
    // working directory. The write has to replace page.htm itself; renaming a new file over
    // link.htm would turn the link into a regular file.
    fs::create_symlink("page.htm", m_dir / "link.htm");
    ASSERT_TRUE(lumora::WriteFileAtomically(m_dir / "link.htm", "through the link"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.htm"));
    EXPECT_EQ(Get(m_dir / "page.htm"), "through the link");
}

// A write that fails halfway (here: past the process's file size limit, which holds for root too).
TEST_F(FileIOTest, AtomicWriteFailureLeavesTheOldFile) {
    Put("keep.txt", "precious");
    {
        // The text below has 22 bytes, so the write gets past the start and breaks off at the
        // limit. The limit applies to the whole process, which is why the block ends it before the
        // remaining checks.
        const ScopedFileSizeLimit limit(4);
        const Expected<void> written = lumora::WriteFileAtomically(m_dir / "keep.txt", "longer than four bytes");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.GetError().code, EFBIG);
        EXPECT_NE(written.GetError().message.find("keep.txt"), std::string::npos);
    }
    EXPECT_EQ(Get(m_dir / "keep.txt"), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    // Missing parent folders are an error here, whereas OutputFolder::WriteFile creates them.
    EXPECT_FALSE(lumora::WriteFileAtomically(m_dir / "no/such/folder/x", "x"));
}

// Linux's /dev/full can be opened but answers writes with ENOSPC, which gives a full disk without
// filling one. Where the device cannot be opened the test is skipped.
TEST_F(FileIOTest, WriteAllReportsAFullDevice) {
    lumora::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (!full.IsOpen()) GTEST_SKIP() << "no /dev/full";
    const Expected<void> written = lumora::WriteAll(full.Get(), "bytes", "/dev/full");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.GetError().code, ENOSPC);
}

TEST_F(FileIOTest, OutputFolderWritesBelowItsRoot) {
    // Neither out nor out/deeper exists yet; Open makes both, and WriteFile then makes a/b in the
    // same way.
    Expected<OutputFolder> out = OutputFolder::Open(m_dir / "out/deeper");
    ASSERT_TRUE(out) << out.GetError().message;
    ASSERT_TRUE(out->WriteFile("a/b/c.txt", "abc"));
    ASSERT_TRUE(out->WriteFile("./top.txt", "top"));
    ASSERT_TRUE(out->WriteFile("a/b/c.txt", "replaced"));
    EXPECT_EQ(Get(m_dir / "out/deeper/a/b/c.txt"), "replaced");
    EXPECT_EQ(Get(m_dir / "out/deeper/top.txt"), "top");
    // CreateFile hands the caller an open descriptor to fill piece by piece. The caller closes it
    // explicitly because Close returns a result to check, which a destructor could not.
    Expected<lumora::UniqueFd> file = out->CreateFile("s/stream.bin");
    ASSERT_TRUE(file);
    ASSERT_TRUE(lumora::WriteAll(file->Get(), "streamed", "s/stream.bin"));
    ASSERT_TRUE(file->Close("s/stream.bin"));
    EXPECT_EQ(Get(m_dir / "out/deeper/s/stream.bin"), "streamed");
    // Followed as written, the first two paths would both end at out/escape.txt, one level above
    // the root: a/.. leads back to out/deeper and the next .. leaves it. The folder a exists by
    // now, so nothing but the path check stops the second one.
    for (const char* bad : {"../escape.txt", "a/../../escape.txt", "/etc/x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(out->WriteFile(bad, "x"));
        EXPECT_FALSE(out->CreateFile(bad));
    }
    EXPECT_FALSE(fs::exists(m_dir / "out/escape.txt"));
}

// A free name is written in place, a taken one replaced; either way a failed write leaves no half file.
TEST_F(FileIOTest, OutputFolderWriteThatFailsLeavesNoHalfFile) {
    Expected<OutputFolder> out = OutputFolder::Open(m_dir / "out");
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->WriteFile("kept.txt", "old"));
    {
        const ScopedFileSizeLimit limit(4);
        for (const char* name : {"new.txt", "kept.txt"}) {
            SCOPED_TRACE(name);
            const Expected<void> written = out->WriteFile(name, "longer than four bytes");
            ASSERT_FALSE(written);
            EXPECT_EQ(written.GetError().code, EFBIG);
            EXPECT_NE(written.GetError().message.find(name), std::string::npos);
        }
    }
    EXPECT_FALSE(fs::exists(m_dir / "out/new.txt"));
    EXPECT_EQ(Get(m_dir / "out/kept.txt"), "old");
    // Only kept.txt may remain. A count of 2 would mean a half-written new.txt or a temporary file
    // from the failed replacement.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "out"), fs::directory_iterator()), 1);
}

// Files written by name into a folder opened once: the same checks as by path.
TEST_F(FileIOTest, OutputFolderWritesIntoAnOpenFolder) {
    fs::create_directories(m_dir / "outside");
    Put("outside/victim.txt", "untouched");
    Expected<OutputFolder> out = OutputFolder::Open(m_dir / "out");
    ASSERT_TRUE(out);
    // MakeFolder returns the folder's descriptor, and the calls below name files relative to it,
    // so it has to stay open until the last of them. They take the file's path below the root as a
    // separate argument.
    Expected<lumora::UniqueFd> folder = out->MakeFolder("sub");
    ASSERT_TRUE(folder);
    ASSERT_TRUE(out->WriteFileIn(folder->Get(), "a.txt", "sub/a.txt", "first"));
    ASSERT_TRUE(out->WriteFileIn(folder->Get(), "a.txt", "sub/a.txt", "second"));
    EXPECT_EQ(Get(m_dir / "out/sub/a.txt"), "second");
    Expected<lumora::UniqueFd> file = out->CreateFileIn(folder->Get(), "b.bin", "sub/b.bin");
    ASSERT_TRUE(file);
    ASSERT_TRUE(lumora::WriteAll(file->Get(), "streamed", "sub/b.bin"));
    ASSERT_TRUE(file->Close("sub/b.bin"));
    EXPECT_EQ(Get(m_dir / "out/sub/b.bin"), "streamed");

    fs::create_symlink(m_dir / "outside/victim.txt", m_dir / "out/sub/link.txt");
    fs::create_directory(m_dir / "out/sub/folder");
    // A name must be a single plain component. The list covers a link, an existing folder, both
    // dot names, the empty name and a name with a slash in it; each is tried with both ways of
    // writing.
    for (const char* name : {"link.txt", "folder", "..", ".", "", "x/y.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(out->WriteFileIn(folder->Get(), name, fs::path("sub") / name, "overwritten"));
        EXPECT_FALSE(out->CreateFileIn(folder->Get(), name, fs::path("sub") / name));
    }
    EXPECT_EQ(Get(m_dir / "outside/victim.txt"), "untouched");
    EXPECT_TRUE(fs::is_symlink(m_dir / "out/sub/link.txt"));
    // The name with a slash must be refused before a folder is made for its first part.
    EXPECT_FALSE(fs::exists(m_dir / "out/sub/x"));
}

// Links already inside the output folder lead outside it; writing through them is refused.
TEST_F(FileIOTest, OutputFolderNeverFollowsLinksBelowItsRoot) {
    fs::create_directories(m_dir / "outside");
    Put("outside/victim.txt", "untouched");
    fs::create_directories(m_dir / "out");
    // Three ways out: a link in the folder part of a path, a link as the file itself, and a
    // dangling link, through which an ordinary creating open would make outside/new.txt.
    fs::create_directory_symlink(m_dir / "outside", m_dir / "out/folderlink");
    fs::create_symlink(m_dir / "outside/victim.txt", m_dir / "out/filelink.txt");
    fs::create_symlink(m_dir / "outside/new.txt", m_dir / "out/dangling.txt");
    Expected<OutputFolder> out = OutputFolder::Open(m_dir / "out");
    ASSERT_TRUE(out);
    // Lives across all the paths below, so what one write leaves in it is there for the next.
    OutputFolder::OpenFolders folders;
    for (const char* path : {"folderlink/victim.txt", "folderlink/sub/new.txt", "filelink.txt", "dangling.txt"}) {
        SCOPED_TRACE(path);
        const Expected<void> written = out->WriteFile(path, "overwritten");
        ASSERT_FALSE(written);
        EXPECT_NE(written.GetError().message.find("symbolic link"), std::string::npos) << written.GetError().message;
        EXPECT_FALSE(out->CreateFile(path));
        for (int again = 0; again < 2; ++again) {  // the second time past the folder kept (or not)
            const Expected<void> kept = out->WriteFile(path, "overwritten", {}, folders);
            ASSERT_FALSE(kept);
            EXPECT_NE(kept.GetError().message.find("symbolic link"), std::string::npos) << kept.GetError().message;
        }
    }
    EXPECT_EQ(Get(m_dir / "outside/victim.txt"), "untouched");
    EXPECT_FALSE(fs::exists(m_dir / "outside/new.txt"));
    // The missing sub shows that the refusal came at the link itself, before folders beyond it
    // were made.
    EXPECT_FALSE(fs::exists(m_dir / "outside/sub"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "out/filelink.txt"));

    // The root itself may be a link: the user chose it.
    fs::create_directory_symlink(m_dir / "outside", m_dir / "chosen");
    Expected<OutputFolder> chosen = OutputFolder::Open(m_dir / "chosen");
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->WriteFile("fine.txt", "ok"));
    EXPECT_EQ(Get(m_dir / "outside/fine.txt"), "ok");
}

// Folders kept open serve every thread; beyond those kept, each file opens its own.
TEST_F(FileIOTest, OutputFolderWritesThroughFoldersKeptOpen) {
    Expected<OutputFolder> out = OutputFolder::Open(m_dir / "out");
    ASSERT_TRUE(out);
    OutputFolder::OpenFolders folders;
    // With three files to a folder this makes 450 files; folder f7, for example, receives file7,
    // file157 and file307.
    constexpr int kFolders = 150;  // more than are kept open
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            // Thread t takes the indices t, t + 6, t + 12 and so on, so no two threads write the
            // same file and no index is left out.
            for (int i = t; i < 3 * kFolders; i += 6) {
                const std::string path = "f" + std::to_string(i % kFolders) + "/deep/file" + std::to_string(i) + ".txt";
                // Each file holds its own path as its content, so one that landed in the wrong
                // folder is noticed when read back. Failures are counted here and checked after
                // the join.
                if (!out->WriteFile(path, path, {}, folders)) ++failed;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failed, 0);
    for (int i = 0; i < 3 * kFolders; ++i) {
        const std::string path = "f" + std::to_string(i % kFolders) + "/deep/file" + std::to_string(i) + ".txt";
        ASSERT_EQ(Get(m_dir / "out" / path), path);
    }
    // A path without a folder part has to work with the kept folders too, and a path leading out
    // is refused just as without them.
    EXPECT_TRUE(out->WriteFile("top.txt", "at the root", {}, folders));
    EXPECT_EQ(Get(m_dir / "out/top.txt"), "at the root");
    EXPECT_FALSE(out->WriteFile("../escape.txt", "x", {}, folders));
    EXPECT_FALSE(fs::exists(m_dir / "escape.txt"));
}

TEST_F(FileIOTest, OutputFolderNeverWritesOverAProtectedInput) {
    fs::create_directories(m_dir / "out");
    Put("out/input.chm", "the input");
    // A hard link gives the input a second name for the same inode. Only one name is passed to
    // Protect, yet both are refused, so the protection goes by the file's identity and not by its
    // path.
    fs::create_hard_link(m_dir / "out/input.chm", m_dir / "out/other-name.chm");
    Expected<OutputFolder> out = OutputFolder::Open(m_dir / "out");
    ASSERT_TRUE(out);
    out->Protect(m_dir / "out/input.chm");
    EXPECT_FALSE(out->CreateFile("input.chm"));
    EXPECT_FALSE(out->WriteFile("other-name.chm", "x"));
    EXPECT_EQ(Get(m_dir / "out/input.chm"), "the input");
    EXPECT_TRUE(out->WriteFile("fine.htm", "x"));
}

TEST_F(FileIOTest, OutputFolderThatCannotBeMadeIsOneError) {
    Put("file", "x");
    // A regular file stands where a parent folder would be needed, so creating sub below it fails.
    const Expected<OutputFolder> underFile = OutputFolder::Open(m_dir / "file/sub");
    ASSERT_FALSE(underFile);
    EXPECT_NE(underFile.GetError().message.find("cannot create folder"), std::string::npos);
    EXPECT_FALSE(OutputFolder::Open(""));
    // New folders cannot be made in /proc, not even by root, so this fails whoever runs the test.
    EXPECT_FALSE(OutputFolder::Open("/proc/lumora-cannot-exist"));
}

}  // namespace
