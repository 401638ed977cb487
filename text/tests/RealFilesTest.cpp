// The topic pages of help projects that Debian ships (Latin-1 and ASCII, CR LF
// and LF): read as the WebHelp build reads them and written back, compared
// with what ICU makes of the same bytes.

#include "platform/core/CodePage.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TestFiles.h"
#include "text/CText.h"
#include "testsupport/TestPaths.h"
#include "text/CTextFileReader.h"
#include "text/CTextFileWriter.h"

#include "StringPrinters.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> TopicPages() {
    std::vector<fs::path> pages;
    for (const char* package : {"eviacam", "hugin-data"}) {
        const std::optional<fs::path> root = lumora::test::SamplePackage(package);
        if (!root) continue;
        for (const auto& entry : fs::recursive_directory_iterator(*root))
            if (entry.is_regular_file() && entry.path().extension().string().starts_with(".htm"))
                pages.push_back(entry.path());
    }
    return pages;
}

using lumora::test::ReadFileBytes;

// Every line break (CR, LF, CR LF) as CR LF.
template <typename Text>
Text WithCrLf(const Text& text) {
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += '\r';
            out += '\n';
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(RealFiles, TopicPagesOfDebianHelpProjects) {
    const std::vector<fs::path> pages = TopicPages();
    if (pages.empty()) GTEST_SKIP() << lumora::test::MissingSample("eviacam or hugin-data");
    lumora::test::TempFolder folder;
    const CString copy = folder.Path(u"copy.htm");
    for (const fs::path& page : pages) {
        const std::string bytes = ReadFileBytes(page);
        // UTF-8 where the bytes are UTF-8, else Latin-1 as Windows reads it.
        std::u16string expected;
        lumora::codepage::Decode(lumora::codepage::kUtf8, WithCrLf(bytes), expected);
        const bool utf8 = expected.find(u'\uFFFD') == std::u16string::npos;
        const unsigned codePage = utf8 ? lumora::codepage::kUtf8 : 1252;
        if (!utf8) {
            ASSERT_TRUE(lumora::codepage::Decode(codePage, WithCrLf(bytes), expected));
        }

        CTextFileReader reader;
        reader.SetCodePage(codePage);
        ASSERT_EQ(reader.OpenTextFile(lumora::FromStdPath(page)), 0) << page;
        EXPECT_EQ(reader.GetTextEncoding(), ENC_ASCII) << page;
        CString text;
        ASSERT_EQ(reader.ReadAllToUTF16String(text, CString(u"\r\n")), 0);
        reader.CloseTextFile();
        ASSERT_TRUE(text.Str() == expected) << page;
        if (utf8) {
            // The same bytes through the UTF-8 decoder of the text objects.
            CText decoder;
            decoder.SetTextWithoutBOM(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                      ENC_UTF8);
            std::u16string decoded;
            ASSERT_EQ(decoder.ReadAllToUTF16String(decoded), 0);
            EXPECT_TRUE(decoded == expected) << page;
        }

        // Back into the page's own code page: its bytes, breaks as CR LF.
        CTextFileWriter writer;
        ASSERT_EQ(writer.OpenTextFile(copy, ENC_ASCII, static_cast<int>(codePage), 1), 0);
        writer.WriteUTF16LETextToFile(text);
        writer.CloseTextFile();
        EXPECT_TRUE(folder.Read(u"copy.htm") == WithCrLf(bytes)) << page;

        // And into UTF-8 behind a mark, as the WebHelp pages are written.
        ASSERT_EQ(writer.OpenTextFile(copy, ENC_UTF8, 0, 1), 0);
        writer.WriteUTF16LETextToFile(text);
        writer.CloseTextFile();
        EXPECT_TRUE(folder.Read(u"copy.htm") == "\xEF\xBB\xBF" + lumora::ToUtf8(expected)) << page;
    }
}

}  // namespace
