/*
 * Exercises CSMemory, a named shared memory block holding a list of named UTF-16 entries, against
 * real POSIX objects. The tests write with SetEntries and read back by index, by name or as a
 * whole list: from the same object, from a forked process, and from a block damaged through a
 * second mapping. A semaphore whose name is derived from the block's guards access, and a
 * process-wide timeout limits the wait for it. A failed call returns FALSE or 0 and leaves its
 * reason in GetLastError, which a later call may replace, so the tests read it straight
 * afterwards.
 */
#include "text/CSMemory.h"

#include "platform/core/Hooks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// A block name of its own for every test and process.
CString UniqueName(const char* test) {
    return CString(lumora::FromUtf8(std::string("CSMemoryTest.") + test + "." + std::to_string(getpid())));
}

// Four entries picked for their edges: plain, encoded, empty in name and data, and a repeated name
// that lookups by name must not reach. The second strData holds the encoded form, so comparisons
// with it are about stored text, not decoded text.
std::vector<tagSMEntry> SampleEntries() {
    return {
        {u"first", u"Alpha", FALSE},
        {u"second", CSMemory::EncodeText(u"\u00e9\u20ac\U0001F600"), TRUE},
        {u"", u"", FALSE},
        {u"first", u"shadowed by the first entry of that name", FALSE},
    };
}

TEST(CSMemory, TwoProcessesShareOneBlock) {
    // Built before the fork, since getpid() gives the child another number and so another block
    // name.
    const CString name = UniqueName("shared");
    CSMemory block(name, 8192);
    ASSERT_TRUE(block.IsOpen()) << block.GetLastError();
    EXPECT_TRUE(block.IsCreator());
    ASSERT_TRUE(block.SetEntries(SampleEntries()));

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child uses no gtest macros: a failed ASSERT would return from the test body and let the
    // child run on through the rest of the program. It sends its findings back as one text
    // instead.
    if (child == 0) {
        // The child opens the block by name, reads it and appends an entry of its own.
        close(pipeFds[0]);
        CSMemory other(name, 999);  // the size comes from the block
        std::vector<tagSMEntry> entries;
        const BOOL read = other.GetEntries(entries);
        std::string report = std::to_string(other.IsCreator()) + " " + std::to_string(other.GetSize()) + " " +
                             std::to_string(read) + " " + std::to_string(entries.size());
        for (const tagSMEntry& e : entries) report += " " + lumora::ToUtf8(e.strData);
        entries.push_back({u"from child", u"Hello parent", FALSE});
        report += " " + std::to_string(other.SetEntries(entries));
        (void)!write(pipeFds[1], report.data(), report.size());
        // Skips destructors and exit handlers, so the child's copies of the parent's block and of
        // gtest's state do nothing on the way out.
        _exit(0);
    }
    // With the parent's write end still open, read() would not see the end of the pipe and the
    // loop below would hang.
    close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));

    // Reads as: not the creator, size 8192 rather than 999, read succeeded, 4 entries. The empty
    // third entry accounts for the two spaces in a row, and the last 1 is the child's SetEntries.
    EXPECT_EQ(report, "0 8192 1 4 Alpha " + lumora::ToUtf8(SampleEntries()[1].strData) +
                          "  shadowed by the first entry of that name 1");
    EXPECT_EQ(block.GetEntryCount(), 5u);
    tagSMEntryHeader header{};
    ASSERT_TRUE(block.GetEntryHeader(4, &header));
    EXPECT_EQ(CString(header.szName), u"from child");
}

TEST(CSMemory, BlockAndSemaphoreAreTheOwnersAlone) {
    const CString name = UniqueName("permissions");
    const mode_t oldMask = umask(0);  // the creator must not rely on the umask
    CSMemory block(name, 4096);
    // The umask is process-wide, so it is put back before an assertion can leave the test.
    umask(oldMask);
    ASSERT_TRUE(block.IsOpen());
    struct stat st{};
    ASSERT_EQ(stat(("/dev/shm" + CSMemory::SystemName(name)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
    // On Linux glibc keeps a named semaphore in /dev/shm as "sem." plus the name without its
    // leading slash, hence substr(1).
    ASSERT_EQ(stat(("/dev/shm/sem." + CSMemory::SemaphoreSystemName(name).substr(1)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(CSMemory::SystemName(name).find("-" + std::to_string(geteuid()) + "-"), std::string::npos);
}

TEST(CSMemory, RefusesABlockOthersCanOpen) {
    const CString name = UniqueName("foreign");
    const std::string systemName = CSMemory::SystemName(name);
    const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // The mode given to shm_open is cut by the umask, so the wide permissions are set afterwards.
    fchmod(fd, 0666);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    {
        CSMemory block(name, 4096);
        EXPECT_FALSE(block.IsOpen());
        EXPECT_EQ(block.GetLastError(), CSMemory::kErrorAccessDenied);
        EXPECT_EQ(GetLastError(), CSMemory::kErrorAccessDenied);
    }
    close(fd);
    // The name has to be free again, or the next constructor could fail over this block rather
    // than over its security argument.
    CSMemory::Remove(name);

    const tagSMSecurity worldWritable{0666 | S_IXUSR};
    CSMemory badSecurity(name, 4096, nullptr, &worldWritable);
    EXPECT_FALSE(badSecurity.IsOpen());
    EXPECT_EQ(badSecurity.GetLastError(), CSMemory::kErrorInvalidParameter);
    EXPECT_EQ(badSecurity.GetEntryCount(), 0u);
    EXPECT_EQ(badSecurity.GetLastError(), CSMemory::kErrorNotOpen);
}

TEST(CSMemory, LookupsReportTheirErrors) {
    CSMemory block(UniqueName("lookups"), 4096);
    ASSERT_TRUE(block.SetEntries(SampleEntries()));

    tagSMEntryHeader header{};
    ASSERT_TRUE(block.GetEntryHeader(1, &header));
    EXPECT_EQ(CString(header.szName), u"second");
    EXPECT_EQ(header.dwLength, 2 * SampleEntries()[1].strData.size());
    EXPECT_NE(header.dwEncoded, 0u);
    EXPECT_FALSE(block.GetEntryHeader(4, &header));
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorNotFound);

    DWORD length = 0;
    // A null buffer asks for the size: "Alpha" is 5 units, so 10 bytes.
    ASSERT_TRUE(block.GetEntryData(u"first", nullptr, &length));
    EXPECT_EQ(length, 10u);
    BYTE data[16] = {};
    DWORD small = 4;
    EXPECT_FALSE(block.GetEntryData(u"first", data, &small));
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorInsufficientBuffer);
    DWORD room = sizeof data;
    ASSERT_TRUE(block.GetEntryData(u"first", data, &room));
    EXPECT_EQ(room, 10u);
    EXPECT_EQ(std::memcmp(data, "A\0l\0p\0h\0a\0", 10), 0) << "UTF-16 little-endian, first of the name";
    EXPECT_FALSE(block.GetEntryData(u"First", nullptr, &length));
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorFileNotFound);

    // The name field has 800 bytes, so 400 characters would fill it and leave no room for a
    // closing NUL.
    std::vector<tagSMEntry> tooLong{{CString(u'n', 400), u"", FALSE}};
    EXPECT_FALSE(block.SetEntries(tooLong));
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorInvalidParameter);
    // 2048 units are 4096 bytes, the whole block before any header is counted.
    std::vector<tagSMEntry> tooBig{{u"big", std::u16string(2048, u'x'), FALSE}};
    EXPECT_FALSE(block.SetEntries(tooBig));
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorInsufficientBuffer);
    EXPECT_EQ(block.GetEntryCount(), 4u) << "a refused write leaves the block as it was";
}

TEST(CSMemory, DamagedBlocksAreReadOnlyAsFarAsTheyHold) {
    const CString name = UniqueName("damaged");
    CSMemory block(name, 4096);
    ASSERT_TRUE(block.SetEntries(SampleEntries()));
    // Another writer claims more entries than there are and a length that runs past the end.
    const int fd = shm_open(CSMemory::SystemName(name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    auto* view = static_cast<BYTE*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(view, MAP_FAILED);
    view[0] = 0xFF;
    view[1] = 0xFF;  // count 65535
    // The block header takes 8 bytes, an entry header 808 and "Alpha" 10, which puts the second
    // entry at 826. Its length lies behind the 800 bytes of the name; 0x7F in byte 2 of that
    // little-endian number adds 0x7F0000, over 8 million.
    const std::size_t second = 8 + 808 + 10;
    view[second + 800 + 2] = 0x7F;  // length of the second entry: millions of bytes

    std::vector<tagSMEntry> entries;
    // Reading stops at the damaged entry and returns FALSE, yet the entries before it stay in the
    // vector.
    EXPECT_FALSE(block.GetEntries(entries));
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorInvalidData);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strData, u"Alpha");
    tagSMEntryHeader header{};
    // Reaching index 2 means stepping over the second entry by its length, which now points
    // outside the block.
    EXPECT_FALSE(block.GetEntryHeader(2, &header));
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorInvalidData);
    DWORD length = 0;
    EXPECT_TRUE(block.GetEntryData(u"first", nullptr, &length)) << "found before the damage";
    EXPECT_EQ(length, 10u);
    EXPECT_FALSE(block.GetEntryData(u"third", nullptr, &length));
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorInvalidData) << "not known to be absent";

    // The stored size may not claim more than the block has.
    view[4] = 0;
    view[5] = 0;
    view[6] = 0x10;  // 1 MB
    CSMemory opener(name, 0);
    EXPECT_TRUE(opener.IsOpen());
    EXPECT_EQ(opener.GetSize(), 4096);
    munmap(view, 4096);
    close(fd);
}

TEST(CSMemory, ATakenLockTimesOutWithAnError) {
    const CString name = UniqueName("timeout");
    CSMemory block(name, 4096);
    sem_t* semaphore = sem_open(CSMemory::SemaphoreSystemName(name).c_str(), 0);
    ASSERT_NE(semaphore, SEM_FAILED);
    ASSERT_EQ(sem_wait(semaphore), 0);  // as a crashed process would leave it

    const DWORD saved = CSMemory::GetLockTimeout();
    CSMemory::SetLockTimeout(50);
    // A count of 0 could also mean an empty block; the error tells the two apart.
    EXPECT_EQ(block.GetEntryCount(), 0u);
    EXPECT_EQ(block.GetLastError(), CSMemory::kErrorTimeout);
    CSMemory second(name, 4096);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.GetLastError(), CSMemory::kErrorTimeout);
    // The timeout belongs to the whole process, so later tests would inherit the short one.
    CSMemory::SetLockTimeout(saved);

    sem_post(semaphore);
    sem_close(semaphore);
    EXPECT_TRUE(block.SetEntries(SampleEntries()));
    EXPECT_EQ(block.GetEntryCount(), 4u);
}

TEST(CSMemory, OnOpenRunsWithTheBlockOpenAndUnlocked) {
    static int calls = 0;
    calls = 0;
    CSMemory block(UniqueName("onopen"), 4096, [](CSMemory* memory) {
        ++calls;
        // Writing takes the lock; if the constructor still held it, this call would time out and
        // the count below would be 0.
        memory->SetEntries({{u"written on open", u"yes", FALSE}});
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(block.GetEntryCount(), 1u);
}

// Four hex digits make one unit. In 0001 001B the marker says that 0x1B is masked: 0x1B ^ 0x5A =
// 0x41, 'A'. In 0002 00C4, 0xC4 ^ 0xA5 = 0x61, 'a'. A mask covers one unit, so the 0042 behind it
// is a plain 'B'.
TEST(CSMemory, EncodedTexts) {
    EXPECT_EQ(CSMemory::DecodeText(u"004100E9"), CString(u"A\u00e9"));
    EXPECT_EQ(CSMemory::DecodeText(u"004100e9 00"), CString(u"A\u00e9")) << "blanks skipped, short tail ignored";
    // Marker 1 masks with 0x5A, marker 2 with 0xA5; the marker itself is dropped.
    EXPECT_EQ(CSMemory::DecodeText(u"0001001B" u"000200C4" u"0042"), CString(u"Aa" u"B"));
    EXPECT_EQ(CSMemory::DecodeText(u"00410001"), CString(u"A")) << "a marker at the end masks nothing";
    // The last text contains the units 1 and 2 themselves, which would be taken for markers if
    // EncodeText wrote them unmasked.
    for (const std::u16string_view text : {std::u16string_view(u""), std::u16string_view(u"Creating WebHelp..."),
                                           std::u16string_view(u"\u0001\u0002\u00ff\uffff\U0001F600")}) {
        EXPECT_EQ(CSMemory::DecodeText(CSMemory::EncodeText(text)).View(), text);
    }
}

}  // namespace
