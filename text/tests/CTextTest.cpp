/*
 * Tests CText, which reads a text held in memory in one encoding and writes text to files in
 * another. SetTextWithBOM or SetTextWithoutBOM supplies the bytes; line, portion and remainder
 * reads then move one shared position forward, while whole-text calls begin at the start again.
 * ENC_ASCII bytes pass through the object's code page when they are read, so the code page may be
 * set after the text. Output gathers in a buffer and reaches the file when that overflows or at
 * the close. Characters the code page lacks become a replacement character and set a data-lost
 * flag.
 */
#include "text/CText.h"

#include "StringPrinters.h"
#include "testsupport/TempFolder.h"
#include "TextBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using lumora::test::Bytes;
using lumora::test::Hex;
using lumora::test::TempFolder;

// The pointer refers into the string and is good while that string lives unchanged, so callers
// keep the bytes in a named local.
const BYTE* Data(const std::string& bytes) { return reinterpret_cast<const BYTE*>(bytes.data()); }

// Reads from the current position to the end. A text that closes with a break yields a last empty
// line, so a full read gives one line more than the text has breaks.
std::vector<std::u16string> AllLines(CText& text) {
    std::vector<std::u16string> lines;
    std::u16string line;
    while (text.ReadLine(line)) lines.push_back(line);
    return lines;
}

// A sign for the test body, which picks the setter by it; the value itself is not handed to CText.
constexpr auto kFromMark = static_cast<TextEncoding>(-1);

struct ReadCase {
    const char* name;
    const char* hex;
    TextEncoding declared;  // kFromMark: SetTextWithBOM
    TextEncoding expected;
    std::vector<std::u16string> lines;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. Failures then show the case name rather than raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class CTextReading : public testing::TestWithParam<ReadCase> {};

// CR LF is one break, and so is a CR or LF alone. 61 0D 0D 0A 62 therefore has an empty line
// between the first CR and the CR LF, and LF CR counts as two breaks.
TEST_P(CTextReading, Lines) {
    const ReadCase& c = GetParam();
    const std::string bytes = Bytes(c.hex);
    CText text;
    if (c.declared == kFromMark) text.SetTextWithBOM(Data(bytes), static_cast<unsigned>(bytes.size()));
    else text.SetTextWithoutBOM(Data(bytes), static_cast<unsigned>(bytes.size()), c.declared);
    text.SetCodePage(1252);
    EXPECT_EQ(text.GetTextEncoding(), c.expected);
    EXPECT_EQ(AllLines(text), c.lines);
}

// A UTF-8 sequence cut short gives one U+FFFD, and the byte that broke it is read afresh: E2 82 C3
// A9 is U+FFFD, then U+00E9. Overlong forms give one per byte, so C0 AF E0 80 80 gives five.
// Surrogates encoded singly are kept: ED A0 BD is D83D and ED B8 80 is DE00, together U+1F600. FF
// FE 00 00 is read as the UTF-16LE mark and a NUL unit, not as a UTF-32 mark.
INSTANTIATE_TEST_SUITE_P(
    Sources, CTextReading,
    testing::Values(
        ReadCase{"Utf8Mark", "EF BB BF 61 62", kFromMark, ENC_UTF8, {u"ab"}},
        ReadCase{"Utf16LEMark", "FF FE 61 00", kFromMark, ENC_UTF16LE, {u"a"}},
        ReadCase{"Utf16BEMark", "FE FF 00 41 20 AC", kFromMark, ENC_UTF16BE, {u"A\u20AC"}},
        ReadCase{"FFFE0000IsUtf16LE", "FF FE 00 00", kFromMark, ENC_UTF16LE, {std::u16string(1, u'\0')}},
        ReadCase{"OneByteNoMark", "61", kFromMark, ENC_ASCII, {u"a"}},
        ReadCase{"NoMarkNothingSkipped", "EF BB 61", kFromMark, ENC_ASCII, {u"\u00EF\u00BBa"}},
        ReadCase{"CrLfEnds", "61 0D 0A 62 0D 0A", ENC_ASCII, ENC_ASCII, {u"a", u"b", u""}},
        ReadCase{"CrCrLf", "61 0D 0D 0A 62", ENC_ASCII, ENC_ASCII, {u"a", u"", u"b"}},
        ReadCase{"LfCrIsTwoBreaks", "61 0A 0D 62", ENC_ASCII, ENC_ASCII, {u"a", u"", u"b"}},
        ReadCase{"LeadingBreak", "0A 61", ENC_ASCII, ENC_ASCII, {u"", u"a"}},
        ReadCase{"Empty", "", ENC_UTF8, ENC_UTF8, {u""}},
        ReadCase{"CodePage1252", "E9 80", ENC_ASCII, ENC_ASCII, {u"\u00E9\u20AC"}},
        ReadCase{"Utf16LEOddByteDropped", "61 00 0A 00 62", ENC_UTF16LE, ENC_UTF16LE, {u"a", u""}},
        ReadCase{"NoneReadsAsUtf16LE", "61 00 62 00", ENC_NONE, ENC_NONE, {u"ab"}},
        // UTF-8, with the mended cases: pairs, no swallowed bytes.
        ReadCase{"Utf8TwoBytes", "C3 A9", ENC_UTF8, ENC_UTF8, {u"\u00E9"}},
        ReadCase{"Utf8ThreeBytes", "E2 82 AC", ENC_UTF8, ENC_UTF8, {u"\u20AC"}},
        ReadCase{"Utf8FourBytesArePair", "F0 9F 98 80 41", ENC_UTF8, ENC_UTF8, {u"\U0001F600A"}},
        ReadCase{"Utf8MalformedKeepsFollowers", "E9 41 42", ENC_UTF8, ENC_UTF8, {u"\uFFFDAB"}},
        ReadCase{"Utf8BrokenBeforeBreak", "C3 0A 41", ENC_UTF8, ENC_UTF8, {u"\uFFFD", u"A"}},
        ReadCase{"Utf8BrokenByLead", "E2 82 C3 A9", ENC_UTF8, ENC_UTF8, {u"\uFFFD\u00E9"}},
        ReadCase{"Utf8StrayContinuation", "80 41", ENC_UTF8, ENC_UTF8, {u"\uFFFDA"}},
        ReadCase{"Utf8Overlong", "C0 AF E0 80 80", ENC_UTF8, ENC_UTF8, {u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"}},
        ReadCase{"Utf8BeyondUnicode", "F4 90 80 80", ENC_UTF8, ENC_UTF8, {u"\uFFFD\uFFFD\uFFFD\uFFFD"}},
        ReadCase{"Utf8CutAtEnd", "61 E2 82", ENC_UTF8, ENC_UTF8, {u"a\uFFFD"}},
        ReadCase{"Cesu8SurrogatesKept", "ED A0 BD ED B8 80", ENC_UTF8, ENC_UTF8, {u"\U0001F600"}}));

TEST(CText, LongLinesAndPairsAcrossTheLineBuffer) {
    std::u16string line;
    for (int i = 0; i < 700; ++i) line += u"x\U0001F600";  // 2100 units, pairs straddling 1023
    const std::string bytes = lumora::ToUtf8(line + u"\r\n" + line);
    CText text;
    text.SetTextWithoutBOM(Data(bytes), static_cast<unsigned>(bytes.size()), ENC_UTF8);
    EXPECT_EQ(AllLines(text), (std::vector<std::u16string>{line, line}));

    // UTF-16 lines longer than the line buffer, ended by CR, LF and CR LF, and an odd last byte.
    const std::u16string wide = line + u"\r" + line + u"\n\r\n" + line;
    // The LF and the CR LF behind the second line are two breaks, which gives the empty third
    // line.
    for (const TextEncoding encoding : {ENC_UTF16LE, ENC_UTF16BE}) {
        std::string units;
        for (const char16_t unit : wide) {
            // Splitting the units by hand gives both byte orders correctly, whatever the order of
            // the host.
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            units += encoding == ENC_UTF16LE ? std::string{low, high} : std::string{high, low};
        }
        // Half a unit at the end has to be dropped, not turned into a character or another line.
        units += 'x';
        // The object is used again for the second encoding; setting a text starts the reading
        // over.
        text.SetTextWithoutBOM(Data(units), static_cast<unsigned>(units.size()), encoding);
        EXPECT_EQ(AllLines(text), (std::vector<std::u16string>{line, line, u"", line})) << encoding;
    }
}

TEST(CText, EndOfText) {
    CText text;
    // A null pointer with length 0 is an empty text. It still has one empty line, so the end is
    // reported by the second ReadLine, not the first.
    text.SetTextWithoutBOM(nullptr, 0, ENC_ASCII);
    std::u16string line = u"kept";
    EXPECT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line, u"");
    line = u"kept";
    EXPECT_FALSE(text.ReadLine(line));
    // At the end the target keeps its old content. Read leaves its target alone too, but returns
    // an error code as the reason.
    EXPECT_EQ(line, u"kept");
    std::u16string out = u"untouched";
    EXPECT_EQ(text.Read(out, u"\r\n"), TEXT_ERR_END_OF_TEXT);
    EXPECT_EQ(out, u"untouched");
    CString cs(u"untouched");
    EXPECT_EQ(text.Read(cs, CString(u"\r\n")), TEXT_ERR_END_OF_TEXT);
    EXPECT_EQ(cs, u"untouched");
}

TEST(CText, JoiningLines) {
    struct {
        const char* source;
        const char16_t* joined;
    } cases[] = {{"a\r\nb\r\n", u"a\r\nb\r\n"}, {"a\nb", u"a\r\nb"}, {"a\rb\n\n", u"a\r\nb\r\n\r\n"}, {"", u""}};
    for (const auto& c : cases) {
        const std::string bytes = c.source;
        for (const TextEncoding encoding : {ENC_ASCII, ENC_UTF8}) {
            CText text;
            text.SetTextWithoutBOM(Data(bytes), static_cast<unsigned>(bytes.size()), encoding);
            std::u16string out;
            EXPECT_EQ(text.ReadAllToUTF16String(out), 0);
            EXPECT_EQ(out, c.joined) << c.source;
            CString cs;
            // The second whole read delivers the full text although the first one went to the end.
            // The separator stands between lines, so a closing break shows up through the empty
            // line behind it: "a\r\nb\r\n" becomes "a|b|".
            EXPECT_EQ(text.ReadAllToUTF16String(cs, CString(u"|")), 0);
            CString expected(c.joined);
            expected.Replace(u"\r\n", u"|");
            EXPECT_EQ(cs, expected);
        }
    }
    // Read goes on from the current position.
    const std::string bytes = "one\ntwo\nthree";
    CText text;
    text.SetTextWithoutBOM(Data(bytes), static_cast<unsigned>(bytes.size()), ENC_UTF8);
    std::string first;
    ASSERT_TRUE(text.ReadLine(first));
    std::string rest;
    // ReadLine has consumed "one", so the separator joins just the two lines that are left.
    EXPECT_EQ(text.Read(rest, std::string("+")), 0);
    EXPECT_EQ(rest, "two+three");
}

TEST(CText, WholeTextsInBytes) {
    const std::string abc = "abc";
    CText text;
    text.SetTextWithoutBOM(Data(abc), 3, ENC_ASCII);
    // Content already in out stays in front, and count covers the 3 added bytes alone.
    std::string out = "x";
    unsigned count = 0;
    EXPECT_EQ(text.ReadAllToASCIIString(out, count), 0);
    EXPECT_EQ(out, "xabc");
    EXPECT_EQ(count, 3u);

    const std::u16string wide = u"\u00E9\r\n\u4E2D";
    // The units are handed over as raw memory, so ENC_UTF16LE is right on a little-endian host.
    text.SetTextWithoutBOM(reinterpret_cast<const BYTE*>(wide.data()), static_cast<unsigned>(wide.size() * 2),
                           ENC_UTF16LE);
    text.SetCodePage(1252);
    out.clear();
    // The count is in bytes here: 2 for U+00E9, 1 for LF and 3 for U+4E2D make 6.
    EXPECT_EQ(text.ReadAllToUTF8String(out, count, u"\n"), 0);
    EXPECT_EQ(Hex(out), "C3 A9 0A E4 B8 AD");
    EXPECT_EQ(count, 6u);
    out.clear();
    EXPECT_FALSE(text.IsDataLost());
    text.SetUnknownChar('#');
    // Without a separator argument lines are joined by CR LF. Code page 1252 has U+00E9 but not
    // U+4E2D, which turns into '#' (23) and sets the flag.
    EXPECT_EQ(text.ReadAllToASCIIString(out, count), 0);
    EXPECT_EQ(Hex(out), "E9 0D 0A 23");
    EXPECT_TRUE(text.IsDataLost());
    text.ResetDataLostFlag();
    EXPECT_FALSE(text.IsDataLost());

    // Bytes in the object's code page come through a code-page read unchanged.
    const std::string latin = Bytes("E9 81 0A 41");
    text.SetTextWithoutBOM(Data(latin), 4, ENC_ASCII);
    out.clear();
    EXPECT_EQ(text.ReadAllToASCIIString(out, count), 0);
    EXPECT_EQ(Hex(out), "E9 81 0D 0A 41");
}

TEST(CText, CodePageCanChangeBeforeReadingAgain) {
    const std::string bytes = Bytes("E9");
    CText text;
    text.SetTextWithoutBOM(Data(bytes), 1, ENC_ASCII);
    text.SetCodePage(1252);
    std::u16string line;
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line, u"\u00E9");
    text.SetCodePage(1251);
    // Going back to the start is enough, because the source bytes are converted anew when read: E9
    // is U+00E9 in 1252 and U+0439 in 1251.
    text.ResetReadPointer();
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line, u"\u0439");
}

TEST(CText, ByteLinesFromWideSources) {
    const std::string bytes = lumora::ToUtf8(u"\u4E2D\u00E9\nb");
    CText text;
    text.SetTextWithoutBOM(Data(bytes), static_cast<unsigned>(bytes.size()), ENC_UTF8);
    text.SetCodePage(1252);
    std::string line;
    // U+4E2D has no place in code page 1252 and becomes the default '?' (3F), while U+00E9 becomes
    // the single byte E9.
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(Hex(line), "3F E9");
    EXPECT_TRUE(text.IsDataLost());
    CString cs;
    ASSERT_TRUE(text.ReadLine(cs));
    EXPECT_EQ(cs, u"b");
}

TEST(CText, Portions) {
    const std::string bytes = "ab\ncd\nef";
    CText text;
    text.SetTextWithoutBOM(Data(bytes), static_cast<unsigned>(bytes.size()), ENC_ASCII);
    std::u16string wide = u">";
    unsigned count = 99;
    // The amount is a minimum met with whole lines, their breaks left out: "ab" is 2, under 3, so
    // "cd" follows and count is 4. The initial 99 is overwritten, not added to.
    EXPECT_EQ(text.ReadToUTF16String(wide, 3, count), 0);
    EXPECT_EQ(wide, u">abcd");
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(text.ReadToUTF16String(wide, 100, count), 0);
    EXPECT_EQ(wide, u">abcdef");
    EXPECT_EQ(count, 2u);

    const std::string utf8 = lumora::ToUtf8(u"\u00E9\u00E9\nxy\nz");
    text.SetTextWithoutBOM(Data(utf8), static_cast<unsigned>(utf8.size()), ENC_UTF8);
    std::string out;
    // The first line's two units meet the request although they take 4 bytes, so "xy" stays for
    // the next call.
    EXPECT_EQ(text.ReadToUTF8String(out, 2, count), 0);
    EXPECT_EQ(out, lumora::ToUtf8(u"\u00E9\u00E9"));
    EXPECT_EQ(count, 2u);  // UTF-16 units, not bytes
    text.SetCodePage(1252);
    out.clear();
    // Asking for 1 still gives the whole line, so the result may be longer than the amount.
    EXPECT_EQ(text.ReadToASCIIString(out, 1, count), 0);
    EXPECT_EQ(out, "xy");
    EXPECT_EQ(count, 2u);
}

// Reaches the protected writing primitives.
class WritableText : public CText {
public:
    using CTextBase::Write;
    using CTextBase::WriteAsciiString;
    using CTextBase::WriteByte;
    using CTextBase::WriteEndLine;
    using CTextBase::WriteWchar;
};

// Runs writing calls against a newly opened file and returns its bytes in hex; m_lost holds the
// data-lost flag of the latest run.
class CTextWriting : public testing::Test {
protected:
    // What the calls write with the output encoding, without a mark.
    template <typename Calls>
    std::string Written(TextEncoding encoding, Calls calls, unsigned codePage = 1252) {
        const CString path = m_folder.Path(u"out.txt");
        WritableText text;
        text.SetCodePage(codePage);
        EXPECT_EQ(text.OpenOutputTextFile(path), 0);
        text.SetOutputEncoding(encoding);
        calls(text);
        // The close empties the buffer and also settles a high surrogate still waiting for its
        // partner, so the file is read after it.
        text.CloseOutputTextFile();
        m_lost = text.IsDataLost();
        return Hex(m_folder.Read(u"out.txt"));
    }

    TempFolder m_folder;
    bool m_lost = false;
};

TEST_F(CTextWriting, Characters) {
    struct {
        TextEncoding encoding;
        std::u16string text;
        const char* hex;
        bool lost;
    } cases[] = {
        {ENC_UTF8, u"\u20AC", "E2 82 AC", false},
        {ENC_UTF16BE, u"\u20AC", "20 AC", false},
        {ENC_UTF16LE, u"\u20AC", "AC 20", false},
        {ENC_ASCII, u"\u00E9", "E9", false},
        {ENC_ASCII, u"\u4E2D", "3F", true},
        {ENC_UTF8, u"\U0001F600", "F0 9F 98 80", false},  // one four-byte sequence
        {ENC_UTF8, u"\xD83D" u"a", "EF BF BD 61", false},   // unpaired high half
        {ENC_UTF8, u"\xDE00", "EF BF BD", false},           // unpaired low half
        {ENC_UTF8, u"\xD83D", "EF BF BD", false},           // high half at the close
        {ENC_UTF16LE, std::u16string(u"a\0b", 3), "61 00 00 00 62 00", false},
    };
    for (const auto& c : cases) {
        if (c.encoding != ENC_ASCII) {  // WriteWchar knows no code page
            // Given unit by unit, a high surrogate cannot be written until the next unit shows
            // whether it is half of a pair: D83D followed by 'a' gives EF BF BD 61, D83D followed
            // by DE00 one four-byte sequence.
            EXPECT_EQ(Written(c.encoding, [&](WritableText& t) { for (WCHAR ch : c.text) t.WriteWchar(ch); }), c.hex)
                << lumora::ToUtf8(c.text);
        }
        EXPECT_EQ(Written(c.encoding, [&](WritableText& t) { t.Write(c.text); }), c.hex) << lumora::ToUtf8(c.text);
        // Replacing an unpaired half by U+FFFD does not count as lost data; a character missing
        // from the code page does.
        EXPECT_EQ(m_lost, c.lost);
    }
    EXPECT_EQ(Written(ENC_ASCII, [](WritableText& t) { t.SetUnknownChar('#'); t.Write(u"\u4E2D"); }), "23");
    EXPECT_EQ(Written(ENC_ASCII, [](WritableText& t) { t.WriteEndLine(); t.Write("\xE9"); }), "0D 0A E9");
    // A UTF-16 output takes byte strings as units too, so E9 becomes 00 E9, and the CR and LF of
    // the line end take two bytes each.
    EXPECT_EQ(Written(ENC_UTF16BE, [](WritableText& t) { t.WriteEndLine(); t.Write("\xE9"); }), "00 0D 00 0A 00 E9");
}

TEST_F(CTextWriting, WholeSourcesEveryBreakAsCrLf) {
    // The explicit length is needed because the text contains a NUL. The 10 units are a, LF, b,
    // CR, NUL, c, CR, LF and the two halves of the pair.
    const std::string bytes = lumora::ToUtf8(std::u16string(u"a\nb\r\0c\r\n\U0001F600", 10));
    CText text;
    text.SetTextWithoutBOM(Data(bytes), static_cast<unsigned>(bytes.size()), ENC_UTF8);
    const CString path = m_folder.Path(u"whole.txt");
    struct {
        TextEncoding encoding;
        const char* hex;
    } cases[] = {
        {ENC_UTF8, "EF BB BF 61 0D 0A 62 0D 0A 00 63 0D 0A F0 9F 98 80"},
        {ENC_UTF16BE, "FE FF 00 61 00 0D 00 0A 00 62 00 0D 00 0A 00 00 00 63 00 0D 00 0A D8 3D DE 00"},
        {ENC_UTF16LE, "FF FE 61 00 0D 00 0A 00 62 00 0D 00 0A 00 00 00 63 00 0D 00 0A 00 3D D8 00 DE"},
        {ENC_ASCII, "61 0D 0A 62 0D 0A 00 63 0D 0A 3F"},
    };
    text.SetCodePage(1252);
    // One source is written four times, so WriteToFile has to start from the beginning of the text
    // on each call. It puts the mark in front except for ENC_ASCII, where the pair also becomes a
    // single '?' (3F).
    for (const auto& c : cases) {
        EXPECT_EQ(text.WriteToFile(path, c.encoding), 0);
        EXPECT_EQ(Hex(m_folder.Read(u"whole.txt")), c.hex);
    }
}

TEST_F(CTextWriting, TheWriteBufferHolds1024Bytes) {
    const CString path = m_folder.Path(u"buffer.bin");
    WritableText text;
    ASSERT_EQ(text.OpenOutputTextFile(path), 0);
    for (int i = 0; i < 1024; ++i) text.WriteByte('x');
    // 1024 bytes just fill the buffer and none has reached the file; the next byte forces them out
    // and stays behind itself.
    EXPECT_EQ(std::filesystem::file_size(m_folder.Native(u"buffer.bin")), 0u);
    text.WriteByte('y');
    EXPECT_EQ(std::filesystem::file_size(m_folder.Native(u"buffer.bin")), 1024u);
    const std::string many(3000, 'z');
    text.WriteAsciiString(reinterpret_cast<const unsigned char*>(many.data()), 3000);
    // 1025 + 3000 = 4025 bytes have been handed over: three full buffers, 3072 bytes, are in the
    // file and 953 wait for the close.
    EXPECT_EQ(std::filesystem::file_size(m_folder.Native(u"buffer.bin")), 3072u);  // 1025 + 3000 - 953 pending
    text.CloseOutputTextFile();
    EXPECT_EQ(m_folder.Read(u"buffer.bin"), std::string(1024, 'x') + "y" + many);
}

TEST_F(CTextWriting, OutputFiles) {
    WritableText text;
    text.SetOutputEncoding(ENC_UTF8);
    text.WriteBOM();  // no output file: nothing happens
    text.CloseOutputTextFile();

    m_folder.Write(u"locked.txt", "keep");
    std::filesystem::permissions(m_folder.Native(u"locked.txt"), std::filesystem::perms::owner_read);
    EXPECT_EQ(text.OpenOutputTextFile(m_folder.Path(u"locked.txt")), TEXT_ERR_READ_ONLY);
    // The old content survives, so a refused open must not truncate the file first.
    EXPECT_EQ(m_folder.Read(u"locked.txt"), "keep");
    EXPECT_EQ(text.OpenOutputTextFile(m_folder.Path(u"missing/x.txt")), TEXT_ERR_OPEN_FAILED);
    const std::string source = "a";
    text.SetTextWithoutBOM(Data(source), 1, ENC_ASCII);
    // WriteToFile opens the path itself and hands on the error of that open.
    EXPECT_EQ(text.WriteToFile(m_folder.Path(u"locked.txt"), ENC_UTF8), TEXT_ERR_READ_ONLY);

    // A caller's file: written behind the mark, closed by CloseOutputTextFile.
    CFile file;
    ASSERT_TRUE(file.Open(m_folder.Path(u"callers.txt"), CFile::modeCreate | CFile::modeWrite));
    // Given a CFile, WriteToFile leaves the bytes in the buffer and the file open. Its 0 says
    // nothing yet about the disk, and the caller has to finish with CloseOutputTextFile.
    EXPECT_EQ(text.WriteToFile(&file, ENC_UTF16BE), 0);
    EXPECT_EQ(m_folder.Read(u"callers.txt"), "");  // still buffered
    text.CloseOutputTextFile();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Hex(m_folder.Read(u"callers.txt")), "FE FF 00 61");

    // Dropped bytes are gone; destruction writes what is still buffered.
    {
        WritableText pending;
        ASSERT_EQ(pending.OpenOutputTextFile(m_folder.Path(u"pending.txt")), 0);
        pending.WriteByte('a');
        // Discards the 'a' still waiting in the buffer, so the file holds just the 'b' that the
        // destructor writes.
        pending.ResetWriteBufferPointer();
        pending.WriteByte('b');
    }
    EXPECT_EQ(m_folder.Read(u"pending.txt"), "b");
}

}  // namespace
