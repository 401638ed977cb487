/*
 * Tests reading and writing text files through CTextFileReader, CTextFileWriter and the encoding
 * detection of CTextFileBase, mostly with real files in a temporary folder. A reader takes the
 * encoding from the byte order mark, fetches the file in blocks and hands out lines without their
 * breaks. A writer turns line breaks into CR LF, converts to its output encoding and buffers the
 * bytes. Both can open a path or work on a caller's CFile, whose position then matters. Buffered
 * bytes may first fail at the close, so the result of CloseTextFile is part of what is tested.
 */
#include "text/CTextFileReader.h"
#include "text/CTextFileWriter.h"

#include "StringPrinters.h"
#include "testsupport/TempFolder.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"
#include "TextBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <random>
#include <vector>

namespace {

using lumora::test::Bytes;
using lumora::test::Hex;
using lumora::test::TempFolder;

// A file that remembers how many bytes each read asked for and got.
class CountingFile : public CFile {
public:
    // Notes request and result of the base class's read, so a test can check the block size and
    // that no read follows a short one.
    UINT Read(void* buffer, UINT count) override {
        const UINT got = CFile::Read(buffer, count);
        reads.emplace_back(count, got);
        return got;
    }
    std::vector<std::pair<UINT, UINT>> reads;
};

class TextFileTest : public testing::Test {
protected:
    CString Put(std::u16string_view name, std::string_view bytes) {
        m_folder.Write(name, bytes);
        return m_folder.Path(name);
    }
    TempFolder m_folder;
};

TEST_F(TextFileTest, DetectFileEncoding) {
    struct {
        const char* hex;
        TextEncoding encoding;
    } cases[] = {{"EF BB BF 61", ENC_UTF8}, {"FF FE 61 00", ENC_UTF16LE}, {"FE FF 00 61", ENC_UTF16BE},
                 {"EF BB 61", ENC_ASCII},   {"61", ENC_ASCII},           {"", ENC_ASCII}};
    for (const auto& c : cases) {
        const CString path = Put(u"detect.txt", Bytes(c.hex));
        EXPECT_EQ(CTextFileBase::DetectFileEncoding(path), c.encoding) << c.hex;
        CFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeRead));
        // Starting away from 0 shows that detection looks at the head of the file and then puts
        // the position back. For the empty case, 1 even lies behind the end.
        file.Seek(1, CFile::begin);
        EXPECT_EQ(CTextFileBase::DetectFileEncoding(&file), c.encoding) << c.hex;
        EXPECT_EQ(file.GetPosition(), 1u);  // the position is kept
    }
    EXPECT_EQ(CTextFileBase::DetectFileEncoding(m_folder.Path(u"missing.txt")), ENC_ASCII);
    // A named pipe is not waited on, and a folder is no file.
    const CString pipe = m_folder.Path(u"pipe");
    // Opening a pipe for reading normally blocks until a writer comes, so a detection that did
    // this would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(lumora::ToFileSystemPath(pipe.View()).c_str(), 0600), 0);
    EXPECT_EQ(CTextFileBase::DetectFileEncoding(pipe), ENC_ASCII);
    EXPECT_EQ(CTextFileBase::DetectFileEncoding(m_folder.Path(u"")), ENC_ASCII);
}

TEST_F(TextFileTest, ReaderFindsTheEncodingAndSkipsTheMark) {
    // A break at the end of a text is followed by one more, empty line, and an empty file still
    // has one empty line. Without a mark the bytes go through code page 1252, where E9 is U+00E9.
    struct {
        const char* hex;
        TextEncoding encoding;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"EF BB BF 61 0D 0A C3 A9", ENC_UTF8, {u"a", u"\u00E9"}},
        {"FF FE 61 00 0A 00", ENC_UTF16LE, {u"a", u""}},
        {"FE FF 00 61", ENC_UTF16BE, {u"a"}},
        {"0A E9", ENC_ASCII, {u"", u"\u00E9"}},  // the first line is read whole
        {"41", ENC_ASCII, {u"A"}},
        {"", ENC_ASCII, {u""}},
    };
    for (const auto& c : cases) {
        CTextFileReader reader;
        EXPECT_EQ(reader.GetTextEncoding(), ENC_NONE);
        reader.SetCodePage(1252);
        ASSERT_EQ(reader.OpenTextFile(Put(u"read.txt", Bytes(c.hex))), 0);
        EXPECT_EQ(reader.GetTextEncoding(), c.encoding) << c.hex;
        std::vector<std::u16string> lines;
        std::u16string line;
        while (reader.ReadLine(line)) lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.hex;
        CString whole(u"x");
        // The lines are used up by now, yet reading the whole text still succeeds.
        EXPECT_EQ(reader.ReadAllToUTF16String(whole, CString(u"\r\n")), 0);
        reader.CloseTextFile();
        EXPECT_EQ(reader.GetTextEncoding(), ENC_NONE);
        EXPECT_FALSE(reader.ReadLine(line));
    }
    CTextFileReader reader;
    EXPECT_EQ(reader.OpenTextFile(m_folder.Path(u"missing.txt")), TEXT_ERR_OPEN_FAILED);
}

TEST_F(TextFileTest, BlocksOf1024Bytes) {
    // The break at 1027 falls into the second block. The result is the 1027 letters before it, the
    // LF turned into CR LF, and the two letters at 1028 and 1029.
    std::string bytes(1030, 'a');
    bytes[1027] = '\n';
    CountingFile file;
    ASSERT_TRUE(file.Open(Put(u"blocks.txt", bytes), CFile::modeRead));
    CTextFileReader reader;
    reader.SetTextFile(&file, ENC_ASCII);
    std::u16string text;
    ASSERT_EQ(reader.ReadAllToUTF16String(text), 0);
    EXPECT_EQ(text, std::u16string(1027, u'a') + u"\r\naa");
    // The second read asks for 1024 and gets the remaining 6; being short, it already tells the
    // end, so no third read is made.
    EXPECT_EQ(file.reads, (std::vector<std::pair<UINT, UINT>>{{1024, 1024}, {1024, 6}}));
}

TEST_F(TextFileTest, ACallersFileIsLeftBehindTheLastByteDelivered) {
    CFile file;
    ASSERT_TRUE(file.Open(Put(u"lines.txt", "first\r\nsecond\r\nthird"), CFile::modeRead));
    {
        CTextFileReader reader;
        reader.SetTextFile(&file, 1);
        EXPECT_EQ(reader.GetTextEncoding(), ENC_ASCII);
        std::string line;
        ASSERT_TRUE(reader.ReadLine(line));
        EXPECT_EQ(line, "first");
    }
    // The reader fetches blocks of 1024 bytes, more than this whole file, yet the caller finds it
    // at 5 letters plus the CR = 6.
    EXPECT_EQ(file.GetPosition(), 6u);  // behind the CR that ended the line
    EXPECT_TRUE(file.IsOpen());

    // Reading on in portions from there skips the rest of that line break.
    CTextFileReader reader;
    std::u16string out;
    unsigned count = 0;
    // The 1 is a least amount, not a limit: whole lines are delivered until that many units have
    // come, so "second" arrives complete. The LF at offset 6 must not count as an empty line of
    // its own.
    EXPECT_EQ(reader.ReadToUTF16StringFromFile(&file, ENC_ASCII, out, 1, count), 0);
    EXPECT_EQ(out, u"second");
    // Text is appended to out, while count covers this call alone.
    EXPECT_EQ(reader.ReadToUTF16StringFromFile(&file, out, 100, count), 0);
    EXPECT_EQ(out, u"secondthird");
    EXPECT_EQ(count, 5u);
}

TEST_F(TextFileTest, PortionsFromAFileWithAMark) {
    CFile file;
    ASSERT_TRUE(file.Open(Put(u"marked.txt", lumora::test::Encode(u"ab\ncd\nef", ENC_UTF16LE, true)),
                          CFile::modeRead));
    CTextFileReader reader;
    std::string out;
    unsigned count = 0;
    // The first call meets the mark and takes UTF-16LE from it. "ab" gives 2 units, fewer than the
    // 3 asked for, so "cd" is added and count is 4.
    EXPECT_EQ(reader.ReadToUTF8StringFromFile(&file, out, 3, count), 0);
    EXPECT_EQ(out, "abcd");
    EXPECT_EQ(count, 4u);
    std::string ascii;
    // The file now stands far behind its mark, so the caller names the encoding.
    EXPECT_EQ(reader.ReadToASCIIStringFromFile(&file, ENC_UTF16LE, ascii, 9, count), 0);
    EXPECT_EQ(ascii, "ef");
}

TEST_F(TextFileTest, TheReaderKeepsWritersOut) {
    const CString path = Put(u"shared.txt", "keep");
    CTextFileReader reader;
    ASSERT_EQ(reader.OpenTextFile(path), 0);
    CTextFileWriter writer;
    // The open has to fail before the file is truncated, which the unchanged content proves.
    EXPECT_EQ(writer.OpenTextFile(path, ENC_UTF8, 0, 1), TEXT_ERR_OPEN_FAILED);
    EXPECT_EQ(m_folder.Read(u"shared.txt"), "keep");
    reader.CloseTextFile();
    // With the reader closed the same call succeeds and empties the file; the mark is written even
    // though no text follows.
    EXPECT_EQ(writer.OpenTextFile(path, ENC_UTF8, 0, 1), 0);
    writer.CloseTextFile();
    EXPECT_EQ(Hex(m_folder.Read(u"shared.txt")), "EF BB BF");
}

TEST_F(TextFileTest, Writer) {
    const CString path = m_folder.Path(u"out.txt");
    struct {
        TextEncoding encoding;
        int writeBOM;
        const char16_t* text;
        const char* hex;
    } cases[] = {
        {ENC_UTF8, 1, u"a\nb", "EF BB BF 61 0D 0A 62"},
        {ENC_ASCII, 1, u"a\nb", "61 0D 0A 62"},
        {ENC_UTF16BE, 1, u"A", "FE FF 00 41"},
        {ENC_UTF16LE, 0, u"a\rb", "61 00 0D 00 0A 00 62 00"},
        {ENC_UTF8, 0, u"\U0001F600\r\n", "F0 9F 98 80 0D 0A"},
    };
    // CR, LF and CR LF in the text each come out as one CR LF, so an existing CR LF is not
    // doubled. ENC_ASCII writes no mark even when one is asked for.
    for (const auto& c : cases) {
        CTextFileWriter writer;
        ASSERT_EQ(writer.OpenTextFile(path, c.encoding, 1252, c.writeBOM), 0);
        EXPECT_EQ(writer.WriteUTF16LETextToFile(c.text), 0);
        writer.CloseTextFile();
        EXPECT_EQ(Hex(m_folder.Read(u"out.txt")), c.hex) << lumora::ToUtf8(c.text);
    }

    CTextFileWriter writer;
    EXPECT_EQ(writer.GetOutputEncoding(), ENC_UTF16LE);
    ASSERT_EQ(writer.OpenTextFile(path, 1252), 0);  // keeps ENC_UTF16LE, writes no mark
    writer.WriteUTF16LETextToFile(u"ab");
    writer.WriteUTF16LETextToFile(u"cd");
    const char16_t bigEndian[] = {0x4100, 0xAC20, 0};  // U+0041 U+20AC, high byte first in memory
    writer.WriteUTF16BETextToFile(bigEndian);
    // The output encoding may change in mid-file; a call converts to the one in force when it
    // runs. The UTF-8 text becomes C3 A9 0D 0A, then \xE9 passes as E9, and U+4E2D, which code
    // page 1252 lacks, becomes '?' (3F) and sets the data-lost flag.
    writer.SetOutputEncoding(ENC_UTF8);
    writer.WriteUTF8TextToFile("\xC3\xA9\n");
    writer.SetOutputEncoding(ENC_ASCII);
    writer.WriteAsciiTextToFile("\xE9");
    writer.WriteUTF16LETextToFile(u"\u4E2D");
    EXPECT_TRUE(writer.IsDataLost());
    writer.CloseTextFile();
    EXPECT_EQ(Hex(m_folder.Read(u"out.txt")), "61 00 62 00 63 00 64 00 41 00 AC 20 C3 A9 0D 0A E9 3F");

    m_folder.Write(u"readonly.txt", "keep");
    std::filesystem::permissions(m_folder.Native(u"readonly.txt"), std::filesystem::perms::owner_read);
    // A file without write permission has an error of its own, distinct from the missing folder
    // below, and keeps its content.
    EXPECT_EQ(writer.OpenTextFile(m_folder.Path(u"readonly.txt"), ENC_UTF8, 0, 1), TEXT_ERR_READ_ONLY);
    EXPECT_EQ(m_folder.Read(u"readonly.txt"), "keep");
    EXPECT_EQ(writer.OpenTextFile(m_folder.Path(u"no/such/folder.txt"), ENC_UTF8, 0, 1), TEXT_ERR_OPEN_FAILED);

    CFile callers;
    ASSERT_TRUE(callers.Open(m_folder.Path(u"callers.txt"), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(writer.SetTextFile(&callers), 0);
    // WriteBOM writes the mark of the current output encoding, so the encoding has to be set
    // first.
    writer.SetOutputEncoding(ENC_UTF16BE);
    writer.WriteBOM();
    writer.WriteUTF16LETextToFile(u"z");
    EXPECT_EQ(writer.CloseTextFile(), 0);
    EXPECT_EQ(Hex(m_folder.Read(u"callers.txt")), "FE FF 00 7A");
}

// Random texts of letters, line breaks of every kind and now and then a
// non-ASCII unit: the 8-bit outputs agree with the UTF-16 output, which goes
// through the line reader, unit for unit.
TEST_F(TextFileTest, EightBitOutputsAgreeWithTheUtf16OutputOnEveryLineBreak) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    // Four of the ten characters are CR or LF, so runs of mixed breaks come up often.
    const std::u16string alphabet = u"ab \r\n\r\n\t<>";
    for (int round = 0; round < 300; ++round) {
        std::u16string text(random() % 3000, u'a');
        for (char16_t& c : text) c = alphabet[random() % alphabet.size()];
        // Rounds 5, 15 and so on get U+00E9; rounds 0, 10 and so on get an unpaired high
        // surrogate.
        if (round % 5 == 0 && !text.empty()) text[random() % text.size()] = round % 10 ? u'\u00e9' : u'\xd800';
        const auto written = [&](TextEncoding encoding, int codePage) {
            CTextFileWriter writer;
            // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and this
            // lambda returns a string.
            EXPECT_EQ(writer.OpenTextFile(m_folder.Path(u"out.txt"), encoding, codePage, 0), 0);
            writer.WriteUTF16LETextToFile(text.c_str());
            EXPECT_EQ(writer.CloseTextFile(), 0);
            return m_folder.Read(u"out.txt");
        };
        // The UTF-16 output is the reference: its breaks are already CR LF, so converting it gives
        // the bytes expected of the 8-bit outputs. The memcpy below takes the file's little-endian
        // bytes as units, which needs a little-endian host.
        const std::string utf16 = written(ENC_UTF16LE, 0);
        std::u16string wide(utf16.size() / 2, u'\0');
        std::memcpy(wide.data(), utf16.data(), 2 * wide.size());
        ASSERT_EQ(written(ENC_UTF8, 0), lumora::ToUtf8(wide)) << round;
        ASSERT_EQ(written(ENC_ASCII, lumora::codepage::kUtf8), lumora::ToUtf8(wide)) << round;
        std::string latin;
        lumora::codepage::Encode(1252, wide, latin);
        ASSERT_EQ(written(ENC_ASCII, 1252), latin) << round;
    }
}

TEST_F(TextFileTest, BytesThatDoNotReachTheFileAreReported) {
    // On Linux /dev/full can be opened, but writes to it fail for lack of space.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::u16string text(3000, u'x');  // whole buffers and a rest
    CTextFileWriter writer;
    ASSERT_EQ(writer.OpenTextFile(u"/dev/full", ENC_UTF8, 0, 1), 0);
    // The result is not looked at here: a failure along the way has to be remembered and reported
    // by the close.
    writer.WriteUTF16LETextToFile(text.c_str());
    EXPECT_EQ(writer.CloseTextFile(), TEXT_ERR_WRITE_FAILED);
    ASSERT_EQ(writer.OpenTextFile(m_folder.Path(u"fine.txt"), ENC_UTF8, 0, 0), 0);
    writer.WriteUTF16LETextToFile(u"ok");
    EXPECT_EQ(writer.CloseTextFile(), 0) << "a new file starts without the old failure";

    const std::string bytes(100, 'y');  // only the close writes these
    CText source;
    source.SetTextWithoutBOM(reinterpret_cast<const BYTE*>(bytes.data()), 100, ENC_ASCII);
    // The open works and the bytes fit the buffer, so the failure first appears in the final
    // flush, and WriteToFile has to pass it on.
    EXPECT_EQ(source.WriteToFile(u"/dev/full", ENC_ASCII), TEXT_ERR_WRITE_FAILED);
}

// Below a job's output route the writer's file goes through the job's sink:
// complete files land, a failed one leaves nothing and is reported.
TEST_F(TextFileTest, AWriterBelowAnOutputRouteWritesThroughTheSink) {
    // The sink takes the place of the folder "out" and files are known by their path below it, so
    // out/whfiles/data.js becomes whfiles/data.js.
    lumora::MemoryOutputSink sink(m_folder.Root() / "out");
    sink.FailWhen([](const std::filesystem::path& relative) { return relative == "full.js"; });
    // In force until the end of the test, so both opens below go to the sink.
    const lumora::ScopedOutputRoute route(sink);
    CTextFileWriter writer;
    ASSERT_EQ(writer.OpenTextFile(m_folder.Path(u"out/whfiles/data.js"), ENC_UTF8, 0, 1), 0);
    writer.WriteUTF16LETextToFile(u"var x = 1;\n");
    EXPECT_EQ(writer.CloseTextFile(), 0);
    // The open succeeds although the sink is set to fail this file; the writer reports it at the
    // close.
    ASSERT_EQ(writer.OpenTextFile(m_folder.Path(u"out/full.js"), ENC_UTF8, 0, 1), 0);
    writer.WriteUTF16LETextToFile(std::u16string(5000, u'y').c_str());
    EXPECT_EQ(writer.CloseTextFile(), TEXT_ERR_WRITE_FAILED);
    EXPECT_EQ(sink.Files(), (std::map<std::string, std::string>{{"whfiles/data.js", "\xEF\xBB\xBFvar x = 1;\r\n"}}));
    ASSERT_EQ(sink.Report().notWritten.size(), 1u);
    EXPECT_EQ(sink.Report().notWritten[0].file, "full.js");
    // Nothing went to the disk, not even the folder.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Root() / "out"));
}

}  // namespace
