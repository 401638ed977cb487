/*
 * Exercises the compiled-help reader through real files on disk. Most tests write a small
 * uncompressed help file into a temporary folder, open it, then extract it to a folder or read
 * single entries into memory, and compare the bytes, the report, the error text or the recorded
 * debug output. Names and damage that a normal writer would not produce come from the writer's
 * options or from bytes patched before the file is saved. A reader must have opened a file before
 * it can extract or read, and buffers it hands out are released with std::free.
 */
#include "host/CCHMFileRW.h"
#include "host/CXML.h"

#include "app/chm/tests/ChmTestWriter.h"
#include "app/chm/tests/TestFiles.h"
#include "platform/core/Hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

using namespace lumora::chm::testing;

namespace {

TEST(CCHMFileRW, ChmcmdOutputOpensAndUnpacksToItsSources) {
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(Fixture("plain/plain.chm")))) << lumora::ToUtf8(reader.GetLastErrorText().View());
    TempFolder out;
    WriteBytes(out.Root() / "style.css", std::string(1000, 'x'));  // an earlier, longer file is replaced
    EXPECT_TRUE(reader.CHM2Web_Decompile(U16(out.Root())));
    std::vector<std::string> written = FilesBelow(out.Root());
    ASSERT_FALSE(written.empty());
    // The underscore (0x5F) sorts before the lower-case letters, so in a listing ordered by bytes
    // the extra file comes first and can be taken off the front before the comparison.
    EXPECT_EQ(written.front(), "_#_README_#_");
    written.erase(written.begin());
    // chmcmd stores a note of its own under "_#_README_#_".
    std::vector<std::string> expected = {"images/dot.gif", "plain.hhc", "plain.hhk", "style.css",
                                               "topics/empty.htm", "topics/intro/first.htm",
                                         "topics/intro/second.htm", "topics/welcome.htm"};
    EXPECT_EQ(written, expected);
    for (const std::string& file : expected)
        EXPECT_EQ(ReadFileBytes(out.Root() / file), ReadFileBytes(Fixture("plain") / file)) << file;
}

TEST(CCHMFileRW, GetStreamGivesTerminatedBytesByAnyFormOfTheName) {
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(Fixture("plain/plain.chm"))));
    const std::string expected = ReadFileBytes(Fixture("plain/topics/intro/first.htm"));
    // The same entry is asked for as stored, with backslashes and no leading slash, and in another
    // case; all three must reach the same bytes.
    for (const char16_t* path : {u"/topics/intro/first.htm", u"topics\\intro\\first.htm", u"/Topics/Intro/FIRST.HTM"}) {
        char* buffer = nullptr;
        const LONGLONG size = reader.GetStream(path, &buffer, 1);
        ASSERT_EQ(size, static_cast<LONGLONG>(expected.size())) << lumora::ToUtf8(path);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(size)), expected);
        // The terminator lies just past the reported size, so the size never counts it.
        EXPECT_EQ(buffer[size], '\0');
        std::free(buffer);
    }
    // An empty stored file is a success: size 0 and a buffer that holds only the terminator. That
    // keeps it apart from a missing file, which gives -1 and a null buffer.
    char* buffer = nullptr;
    EXPECT_EQ(reader.GetStream(u"/topics/empty.htm", &buffer, 1), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], '\0');
    std::free(buffer);

    // A marker that is not null shows that the failed call itself resets the pointer. It is only
    // compared, never read or freed.
    buffer = reinterpret_cast<char*>(1);
    EXPECT_EQ(reader.GetStream(u"/no/such.htm", &buffer, 1), -1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(reader.GetStream(u"/#SYSTEM", &buffer, 0), -1);
    // Closing makes the reader forget its entries: the name that was read above now gives -1.
    reader.CloseCHMFile();
    EXPECT_EQ(reader.GetStream(u"/topics/intro/first.htm", &buffer, 1), -1);
}

TEST(CCHMFileRW, NamesThatLeaveTheTargetAreSkippedAndReported) {
    TempFolder box;
    // The six escape names cover climbing with either kind of slash, climbing back out of a
    // subfolder, an absolute path and a drive letter. "/dir\page.htm" and "/dir/page.htm" come
    // down to the same path on disk, so only the first may be written. The last two names are
    // internal and not content.
    const std::vector<StoredFile> files = {
        {"/ok.htm", "ok"},
        {"/../escape1.htm", "x"},
        {"/sub/../../escape2.htm", "x"},
        {"/" + (box.Root() / "escape3.htm").string(), "x"},  // an absolute path into the box
        {"/C:/escape4.htm", "x"},
        {"/..\\escape5.htm", "x"},
        {"/sub\\..\\..\\escape6.htm", "x"},
        {"/sub/good.htm", "good"},
        {"/dir\\page.htm", "page"},
        {"/dir/page.htm", "same name again"},
        {"/#SYSTEM", "internal"},
        {"::DataSpace/NameList", "internal"},
    };
    WriteBytes(box.Root() / "evil.chm", WriteUncompressedChm(files));
    fs::create_directory(box.Root() / "sub");
    // The target lies two levels down, so that a name which climbed out, such as "../escape1.htm",
    // would land in box/sub and show up in the listing of the whole box.
    const fs::path target = box.Root() / "sub" / "out";

    const lumora::DebugOutputRecorder debug;
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "evil.chm"))) << lumora::ToUtf8(reader.GetLastErrorText().View());
    // False here goes with a partial extraction: the acceptable files are written all the same, as
    // the listing below shows.
    EXPECT_FALSE(reader.CHM2Web_Decompile(U16(target)));

    EXPECT_EQ(FilesBelow(box.Root()), (std::vector<std::string>{"evil.chm", "sub/out/dir/page.htm", "sub/out/ok.htm",
                                                              "sub/out/sub/good.htm"}));
    // Each refused name must be logged together with its reason, so a file that is merely absent
    // from the disk does not satisfy the test.
    for (int i = 1; i <= 6; ++i)
        EXPECT_NE(lumora::ToUtf8(debug.Text()).find("escape" + std::to_string(i) + ".htm\": the name leads outside"), std::string::npos) << i;
    EXPECT_EQ(ReadFileBytes(target / "sub/good.htm"), "good");
    EXPECT_EQ(ReadFileBytes(target / "dir/page.htm"), "page");
    EXPECT_NE(lumora::ToUtf8(debug.Text()).find("\"/dir/page.htm\": another stored file has the same name"), std::string::npos) << lumora::ToUtf8(debug.Text());
}

TEST(CCHMFileRW, AFileStoredTwiceUnderOneNameIsUsedOnceAsFirstStored) {
    // As chmcmd writes an image that [FILES] lists and a style sheet names.
    TempFolder box;
    WriteBytes(box.Root() / "twice.chm", WriteUncompressedChm({{"/tab.png", "first"}, {"/page.htm", "p"}, {"/tab.png", "second"}}));
    const lumora::DebugOutputRecorder debug;
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "twice.chm")));
    // An exact repeat of a name does not make the extraction fail. The first copy is written and
    // the repeat is only logged.
    EXPECT_TRUE(reader.CHM2Web_Decompile(U16(box.Root() / "out")));
    EXPECT_EQ(ReadFileBytes(box.Root() / "out/tab.png"), "first");
    EXPECT_NE(lumora::ToUtf8(debug.Text()).find("\"/tab.png\" is stored twice"), std::string::npos) << lumora::ToUtf8(debug.Text());

    char* buffer = nullptr;
    // The size tells the copies apart: "first" has 5 bytes, "second" has 6.
    ASSERT_EQ(reader.GetStream(u"/tab.png", &buffer, 1), 5);
    EXPECT_STREQ(buffer, "first");
    std::free(buffer);
    CXML storage;
    ASSERT_TRUE(reader.ReadAllStorageInfoToXML(&storage));
    // Three entries were stored, but the repeated name gives one item: tab.png and page.htm make
    // two.
    EXPECT_EQ(storage.GetChildCount(), 2);
}

TEST(CCHMFileRW, AnEmptyTargetFolderIsRefusedNotTakenAsTheRoot) {
    TempFolder box;
    // An empty target joined with "/" and this name would put the file into the root folder. The
    // process id keeps the name from clashing with other runs or with a file that is already
    // there.
    const std::string name = "lumora-empty-target-" + std::to_string(::getpid()) + ".htm";
    WriteBytes(box.Root() / "one.chm", WriteUncompressedChm({{"/" + name, "x"}}));
    const lumora::DebugOutputRecorder debug;
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "one.chm")));
    EXPECT_FALSE(reader.CHM2Web_Decompile(u""));
    std::error_code error;
    EXPECT_FALSE(std::filesystem::exists("/" + name, error));
    // Removes the file should it have been written after all. With an error code given, a removal
    // that is denied does not throw.
    std::filesystem::remove("/" + name, error);
    EXPECT_NE(lumora::ToUtf8(debug.Text()).find("no target folder"), std::string::npos) << lumora::ToUtf8(debug.Text());
}

TEST(CCHMFileRW, FolderEntriesAreNoFiles) {
    // libmspack drops the folder entries it finds at offset 0; this writer puts them further on.
    TempFolder box;
    WriteBytes(box.Root() / "folders.chm",
               WriteUncompressedChm({{"/", ""}, {"/a.htm", "a"}, {"/images/", ""}, {"/images/deep/", ""}, {"/images/deep/b.png", "b"}}));
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "folders.chm")));
    EXPECT_TRUE(reader.CHM2Web_Decompile(U16(box.Root() / "out")));
    EXPECT_EQ(FilesBelow(box.Root() / "out"), (std::vector<std::string>{"a.htm", "images/deep/b.png"}));
    CXML storage;
    ASSERT_TRUE(reader.ReadAllStorageInfoToXML(&storage));
    // The two children are a.htm and the "images" folder; "deep" is nested inside the latter and
    // is not counted here.
    EXPECT_EQ(storage.GetChildCount(), 2);
}

TEST(CCHMFileRW, OnlyTheKnownSecondHeaderGuidVariantIsAccepted) {
    std::string bytes = WriteUncompressedChm({{"/a.htm", "a"}});
    TempFolder box;
    // The two files differ in this single byte of the header, so nothing else can explain why one
    // opens and the other does not.
    bytes[0x28] = 0x10;  // as chmcmd writes it
    WriteBytes(box.Root() / "chmcmd.chm", bytes);
    bytes[0x28] = 0x12;
    WriteBytes(box.Root() / "foreign.chm", bytes);

    CCHMFileRW reader;
    EXPECT_TRUE(reader.OpenCHMFile(U16(box.Root() / "chmcmd.chm")));
    // The same reader is used again on purpose: a failed open must leave an error text and an
    // empty path, not the path of the file opened before.
    EXPECT_FALSE(reader.OpenCHMFile(U16(box.Root() / "foreign.chm")));
    EXPECT_FALSE(reader.GetLastErrorText().IsEmpty());
    EXPECT_TRUE(reader.GetFilePath().IsEmpty());
}

TEST(CCHMFileRW, ListingChunksBeforeTheRecordedFirstOneAreRead) {
    // chmcmd records the second listing chunk as the first; the chunks' links tell the truth.
    // Here the header also claims too early a last chunk.
    std::vector<StoredFile> files;
    for (int i = 0; i < 5; ++i) files.push_back({"/page" + std::to_string(i) + ".htm", "page " + std::to_string(i)});
    TempFolder box;
    // Two files per chunk spread the five pages over chunks 0, 1 and 2. The second number is the
    // chunk recorded as the first; in the last two rows the third number claims chunk 1 as the
    // last one, although page4.htm is in chunk 2.
    const WriterOptions recorded[] = {{2, 1, -1}, {2, 2, -1}, {2, 0, 1}, {2, 1, 1}};
    for (const WriterOptions& options : recorded) {
        WriteBytes(box.Root() / "chunks.chm", WriteUncompressedChm(files, options));
        CCHMFileRW reader;
        ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "chunks.chm")));
        // Every page is asked for, so a chunk lost at either end of the chain shows up as a -1 for
        // its pages.
        for (const StoredFile& f : files) {
            char* buffer = nullptr;
            EXPECT_EQ(reader.GetStream(lumora::FromUtf8(f.name), &buffer, 1), static_cast<LONGLONG>(f.data.size())) << f.name;
            std::free(buffer);
        }
    }
}

TEST(CCHMFileRW, StoredBytesThatLookLikeADirectoryStayAsTheyAre) {
    std::vector<StoredFile> inner;
    for (int i = 0; i < 5; ++i) inner.push_back({"/p" + std::to_string(i), "x"});
    // Chunk 1 is recorded as the first although chunk 0 holds the first two names. In a file's own
    // directory the reader has to cope with that; as stored content the same bytes must come out
    // unchanged.
    const std::string innerChm = WriteUncompressedChm(inner, {.filesPerChunk = 2, .recordedFirstListingChunk = 1});
    // "ITSP" is the signature that opens a directory header, so the stored file starts exactly
    // like a real directory.
    const std::string directory = innerChm.substr(innerChm.find("ITSP"));  // what a header repair would change
    TempFolder box;
    WriteBytes(box.Root() / "outer.chm", WriteUncompressedChm({{"/directory.bin", directory}}));
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "outer.chm")));
    ASSERT_TRUE(reader.CHM2Web_Decompile(U16(box.Root() / "out")));
    EXPECT_EQ(ReadFileBytes(box.Root() / "out/directory.bin"), directory);
}

TEST(CCHMFileRW, UnreadableFilesFailClearly) {
    TempFolder box;
    WriteBytes(box.Root() / "text.chm", "this is not a compiled help file, only some text that is long enough");
    std::string truncated = WriteUncompressedChm({{"/a.htm", std::string(1000, 'a')}});
    // The listing still promises 1000 bytes for the page while 500 bytes are gone from the end of
    // the file. Opening therefore succeeds, and only reading or extracting the page fails.
    truncated.resize(truncated.size() - 500);
    WriteBytes(box.Root() / "truncated.chm", truncated);

    CCHMFileRW reader;
    EXPECT_FALSE(reader.OpenCHMFile(U16(box.Root() / "missing.chm")));
    EXPECT_FALSE(reader.OpenCHMFile(U16(box.Root() / "text.chm")));
    EXPECT_FALSE(reader.GetLastErrorText().IsEmpty());
    // With no file open, extraction must return false.
    EXPECT_FALSE(reader.CHM2Web_Decompile(U16(box.Root() / "out")));

    // The failed opens above must not spoil the reader for a later file.
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "truncated.chm")));
    char* buffer = nullptr;
    EXPECT_EQ(reader.GetStream(u"/a.htm", &buffer, 1), -1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_FALSE(reader.CHM2Web_Decompile(U16(box.Root() / "out")));
}

TEST(CCHMFileRW, AContentSectionOutsideTheFileIsDamage) {
    // The header's 64-bit content offset (at 0x58) and file length (at 0x68), made negative.
    TempFolder box;
    for (const std::size_t field : {0x58u, 0x68u}) {
        std::string bytes = WriteUncompressedChm({{"/a.htm", "a"}});
        // The fields are little-endian, so the last of the eight bytes holds the sign bit: 0x5F
        // for the content offset and 0x6F for the file length. Setting it to 0x80 makes the value
        // negative.
        bytes[field + 7] = static_cast<char>(0x80);
        WriteBytes(box.Root() / "damaged.chm", bytes);
        CCHMFileRW reader;
        EXPECT_FALSE(reader.OpenCHMFile(U16(box.Root() / "damaged.chm"))) << field;
        EXPECT_NE(lumora::ToUtf8(reader.GetLastErrorText().View()).find("damaged"), std::string::npos) << field;
    }
}

TEST(CCHMFileRW, EntriesThatExpandFarBeyondTheFileAreNotExtracted) {
    // 300 names for one stored megabyte: 300 MB from a 1 MB file.
    std::vector<StoredFile> files = {{"/page0.htm", std::string(1 << 20, 'p')}};
    // These 299 names bring no bytes of their own. With the third member at 0 they share the
    // megabyte of page0.htm, as the read of page299.htm below shows, so the listing adds up to 300
    // times 1 MB.
    for (int i = 1; i < 300; ++i) files.push_back({"/page" + std::to_string(i) + ".htm", "", 0});
    TempFolder box;
    WriteBytes(box.Root() / "bomb.chm", WriteUncompressedChm(files, {.filesPerChunk = 100}));
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "bomb.chm")));
    const CCHMFileRW::ExtractionReport report = reader.ExtractContentFiles(U16(box.Root() / "out"));
    EXPECT_NE(lumora::ToUtf8(report.failure.View()).find("would expand to 300 MB"), std::string::npos)
        << lumora::ToUtf8(report.failure.View());
    // The refusal concerns the whole extraction: not even the target folder may be left behind.
    EXPECT_FALSE(fs::exists(box.Root() / "out"));
    char* buffer = nullptr;  // one of them alone is fine
    // The limit is on the sum of all entries, so reading one name still gives its full 1048576
    // bytes.
    EXPECT_EQ(reader.GetStream(u"/page299.htm", &buffer, 1), 1 << 20);
    std::free(buffer);
}

TEST(CCHMFileRW, TheReportNamesWhatWasLeftOutAndATargetThatCannotBeMadeOnce) {
    TempFolder box;
    WriteBytes(box.Root() / "some.chm", WriteUncompressedChm({{"/a.htm", "a"}, {"/../b.htm", "b"}, {"/sub/c.htm", "c"}}));
    WriteBytes(box.Root() / "file", "a file where a folder should be");
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "some.chm")));
    CCHMFileRW::ExtractionReport report = reader.ExtractContentFiles(U16(box.Root() / "out"));
    // A name left out goes into `skipped`, while `failure` stays empty because the extraction as a
    // whole went through.
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(lumora::ToUtf8(report.skipped[0].View()), "skipped \"/../b.htm\": the name leads outside the target folder");
    EXPECT_TRUE(report.failure.IsEmpty());
    EXPECT_EQ(ReadFileBytes(box.Root() / "out/sub/c.htm"), "c");

    // None of these can become a folder: the first is an existing file, the second lies below that
    // file, and the third is in /proc, where no folders can be created. The problem must be told
    // once in `failure`; `skipped` stays empty, even for "/../b.htm".
    for (const fs::path& target : {box.Root() / "file", box.Root() / "file/below", fs::path("/proc/lumora-no-such/out")}) {
        report = reader.ExtractContentFiles(U16(target));
        EXPECT_TRUE(report.skipped.empty()) << target;
        EXPECT_NE(lumora::ToUtf8(report.failure.View()).find("cannot create folder"), std::string::npos) << target;
    }
    EXPECT_EQ(ReadFileBytes(box.Root() / "file"), "a file where a folder should be");
}

TEST(CCHMFileRW, LinksAlreadyInTheTargetAreNotFollowed) {
    TempFolder box;
    fs::create_directories(box.Root() / "outside");
    WriteBytes(box.Root() / "outside/victim.htm", "mine");
    fs::create_directories(box.Root() / "out");
    // Two traps in the target: "sub" links to a folder outside, and page.htm links to a file
    // outside. Following the first would create outside/a.htm, and following the second would
    // overwrite victim.htm.
    fs::create_directory_symlink(box.Root() / "outside", box.Root() / "out/sub");
    fs::create_symlink(box.Root() / "outside/victim.htm", box.Root() / "out/page.htm");
    WriteBytes(box.Root() / "links.chm", WriteUncompressedChm({{"/page.htm", "p"}, {"/sub/a.htm", "a"}, {"/ok.htm", "ok"}}));
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "links.chm")));
    const CCHMFileRW::ExtractionReport report = reader.ExtractContentFiles(U16(box.Root() / "out"));
    EXPECT_EQ(ReadFileBytes(box.Root() / "outside/victim.htm"), "mine");
    EXPECT_FALSE(fs::exists(box.Root() / "outside/a.htm"));
    EXPECT_EQ(ReadFileBytes(box.Root() / "out/ok.htm"), "ok");
    // One line for each link; ok.htm, which meets no link, is written as usual.
    ASSERT_EQ(report.skipped.size(), 2u);
    for (const CString& line : report.skipped)
        EXPECT_NE(lumora::ToUtf8(line.View()).find("symbolic link"), std::string::npos) << lumora::ToUtf8(line.View());
}

TEST(CCHMFileRW, TheCompiledHelpFileItselfIsNeverWrittenOver) {
    TempFolder box;
    const std::string bytes = WriteUncompressedChm({{"/self.chm", "truncated"}, {"/other.chm", "x"}});
    WriteBytes(box.Root() / "self.chm", bytes);
    // A hard link shares its data with self.chm, so writing other.chm would destroy the open help
    // file too. Comparing paths alone would not notice this.
    fs::create_hard_link(box.Root() / "self.chm", box.Root() / "other.chm");  // the same file under another name
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "self.chm")));
    // The target is the very folder that holds the help file, so both stored names meet an
    // existing file that is the input itself.
    const CCHMFileRW::ExtractionReport report = reader.ExtractContentFiles(U16(box.Root()));
    EXPECT_EQ(ReadFileBytes(box.Root() / "self.chm"), bytes);
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_NE(lumora::ToUtf8(report.skipped[0].View()).find("it is an input"), std::string::npos);
}

TEST(CCHMFileRW, StoredNamesThatAreNotUtf8AreWrittenAndFoundAsStored) {
    TempFolder box;
    // Latin-1 bytes; the two names differ in those bytes only.
    const std::vector<StoredFile> files = {{"/caf\xE9/na\xEFve.htm", "first"}, {"/caf\xE9/na\xEEve.htm", "other"}};
    WriteBytes(box.Root() / "latin1.chm", WriteUncompressedChm(files));
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "latin1.chm")));
    EXPECT_TRUE(reader.ExtractContentFiles(U16(box.Root() / "out")).Complete());
    for (const StoredFile& file : files) EXPECT_EQ(ReadFileBytes(box.Root() / "out" / file.name.substr(1)), file.data);

    // The names the reader gives back, as listed and in the storage tree, find each file again.
    CXML storage;
    ASSERT_TRUE(reader.ReadAllStorageInfoToXML(&storage));
    // Both files lie in the same folder, so the tree has one child with two files below it.
    ASSERT_EQ(storage.GetChildCount(), 1);
    const CXML& folder = *storage.GetChildAt(0);
    ASSERT_EQ(folder.GetChildCount(), 2);
    const std::vector<CString> listed = reader.GetContentFileNames();
    ASSERT_EQ(listed.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Index i must mean the same file in `files`, in the list and in the tree. Both forms of
        // its name go back into GetStream and must find the right one of the two, which only the
        // contents "first" and "other" tell apart.
        for (const CString& path : std::vector<CString>{listed[i], CString(folder.GetChildAt(static_cast<int>(i))->GetAttr(u"Local"))}) {
            char* buffer = nullptr;
            ASSERT_EQ(reader.GetStream(path, &buffer, 1), 5);
            EXPECT_EQ(std::string(buffer, 5), files[i].data);
            std::free(buffer);
        }
    }
}

TEST(CCHMFileRW, ReadingWhileExtractingHandsEachWantedNameItsFileOnce) {
    // More names than one thread looks up, in every form a caller may give:
    // as stored, in another case, with backslashes; most of them second names.
    TempFolder box;
    std::vector<StoredFile> files;
    constexpr int kPages = 100;
    for (int i = 0; i < kPages; ++i) files.push_back({"/f" + std::to_string(i % 7) + "/p" + std::to_string(i) + ".htm", "page " + std::to_string(i)});
    WriteBytes(box.Root() / "many.chm", WriteUncompressedChm(files));
    std::vector<CString> wanted;
    std::vector<std::string> expected;
    // Thirty rounds over 100 pages give 3000 wanted names, and the missing one makes 3001. Page 99
    // is in folder 99 % 7 = 1, so it is asked for as "/f1/p99.htm", "/F1/P99.HTM" and "f1\p99.htm"
    // in turn.
    for (int round = 0; round < 30; ++round) {
        for (int i = 0; i < kPages; ++i) {
            const std::string name = "/f" + std::to_string(i % 7) + "/p" + std::to_string(i) + ".htm";
            std::string form = name;
            if (round % 3 == 1) std::transform(form.begin(), form.end(), form.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
            if (round % 3 == 2) form = "f" + std::to_string(i % 7) + "\\p" + std::to_string(i) + ".htm";
            wanted.push_back(U16(form));
            expected.push_back("page " + std::to_string(i));
        }
    }
    wanted.push_back(u"/no/such.htm");
    expected.push_back("<none>");

    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(box.Root() / "many.chm")));
    // Both vectors have their full size before the call, because the callback stores by index and
    // the order in which names arrive is left open.
    std::vector<std::string> got(wanted.size());
    std::vector<int> calls(wanted.size(), 0);
    std::mutex mutex;
    const CString out = U16(box.Root() / "out");
    EXPECT_TRUE(reader.CHM2Web_DecompileReading(out.GetString(), wanted, [&](std::size_t index, const char* data, long long size) {
        // The callback may be entered from several threads at once, so the counters and results
        // are changed under the lock.
        std::lock_guard lock(mutex);
        ++calls[index];
        // The bytes are copied inside the callback. A null pointer stands for a name that was not
        // found, which keeps it apart from a file of size 0.
        got[index] = data ? std::string(data, static_cast<std::size_t>(size)) : "<none>";
    }));
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // A count of one catches both a name that was forgotten and a repeated name that was
        // served twice.
        EXPECT_EQ(calls[i], 1) << i;
        EXPECT_EQ(got[i], expected[i]) << i;
    }
    EXPECT_EQ(ReadFileBytes(box.Root() / "out/f1/p99.htm"), "page 99");
}

}  // namespace
