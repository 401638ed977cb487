// Every encoding in, every encoding out: text without unpaired surrogates
// comes out byte for byte as it would be encoded directly.

#include "text/CText.h"
#include "text/CTextFileReader.h"
#include "text/CTextFileWriter.h"

#include "StringPrinters.h"
#include "testsupport/TempFolder.h"
#include "TextBytes.h"

#include <gtest/gtest.h>

namespace {

using lumora::test::Encode;
using lumora::test::Hex;
using lumora::test::TempFolder;

struct Encoding {
    const char* name;
    TextEncoding encoding;
    unsigned codePage;  // of ENC_ASCII
};

const Encoding kEncodings[] = {
    {"Utf8", ENC_UTF8, 0},
    {"Utf16BE", ENC_UTF16BE, 0},
    {"Utf16LE", ENC_UTF16LE, 0},
    {"AsciiInUtf8", ENC_ASCII, 65001},
    {"AsciiInGb18030", ENC_ASCII, 54936},
};

// Lines with CR LF breaks (as the writers write them), supplementary
// characters, and a long line whose characters straddle the 1024-byte
// blocks and the line buffer.
std::u16string SampleText() {
    std::u16string longLine;
    for (int i = 0; i < 400; ++i) longLine += u"a\u00E9\u4E2D\U0001F600";
    return u"Plain ASCII\r\n\r\n\u00E9t\u00E9 \u20AC \u4E2D\u6587 \U0001F600\U0001D11E\r\n" + longLine +
           u"\r\nlast line without a break";
}

void PrintTo(const Encoding& e, std::ostream* os) { *os << e.name; }

bool HasMark(TextEncoding encoding) { return encoding != ENC_ASCII; }

class RoundTrip : public testing::TestWithParam<std::tuple<Encoding, Encoding>> {
protected:
    TempFolder m_folder;
};

TEST_P(RoundTrip, ByteExact) {
    const auto& [in, out] = GetParam();
    const std::u16string text = SampleText();
    const std::string source = Encode(text, in.encoding, HasMark(in.encoding), in.codePage);
    const std::string expected = Encode(text, out.encoding, HasMark(out.encoding), out.codePage);
    ASSERT_FALSE(source.empty());

    // File reader into UTF-16, then the file writer.
    m_folder.Write(u"in.txt", source);
    CTextFileReader reader;
    reader.SetCodePage(in.codePage);
    ASSERT_EQ(reader.OpenTextFile(m_folder.Path(u"in.txt")), 0);
    EXPECT_EQ(reader.GetTextEncoding(), in.encoding);
    CString read;
    ASSERT_EQ(reader.ReadAllToUTF16String(read, CString(u"\r\n")), 0);
    reader.CloseTextFile();
    EXPECT_TRUE(read.Str() == text);

    CTextFileWriter writer;
    ASSERT_EQ(writer.OpenTextFile(m_folder.Path(u"out.txt"), out.encoding, static_cast<int>(out.codePage), 1), 0);
    writer.WriteUTF16LETextToFile(read);
    writer.CloseTextFile();
    EXPECT_FALSE(writer.IsDataLost());
    EXPECT_TRUE(m_folder.Read(u"out.txt") == expected) << Hex(m_folder.Read(u"out.txt").substr(0, 40));

    // A text in memory written straight into another encoding.
    CText memory;
    memory.SetTextWithBOM(reinterpret_cast<const BYTE*>(source.data()), static_cast<unsigned>(source.size()));
    // One object has one code page for reading and writing.
    if (in.encoding == ENC_ASCII && out.encoding == ENC_ASCII && in.codePage != out.codePage) return;
    memory.SetCodePage(in.encoding == ENC_ASCII ? in.codePage : out.codePage);
    ASSERT_EQ(memory.WriteToFile(m_folder.Path(u"direct.txt"), out.encoding), 0);
    EXPECT_TRUE(m_folder.Read(u"direct.txt") == expected) << Hex(m_folder.Read(u"direct.txt").substr(0, 40));
}

std::string Name(const testing::TestParamInfo<std::tuple<Encoding, Encoding>>& info) {
    return std::string(std::get<0>(info.param).name) + "To" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Encodings, RoundTrip,
                         testing::Combine(testing::ValuesIn(kEncodings), testing::ValuesIn(kEncodings)), Name);

}  // namespace
