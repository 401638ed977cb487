// Text files as a WebHelp build reads and writes them: thousands of topic
// pages of some kilobytes each. CTextFileReader and CTextFileWriter beside
// the least a program must do for the same result (read the bytes and decode
// them with ICU; encode with ICU and write the bytes).
#include "platform/core/CString.h"
#include "text/CTextFileReader.h"
#include "text/CTextFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One pass of a benchmark handles this many files. Topics writes two files for each topic, so the
// scratch folder gets 4000 of them.
constexpr int kTopics = 2000;

// The number n appears only in the title, so topics differ in size only by its digits. The text
// mixes ASCII, umlauts and Chinese, which take one, two and three bytes in UTF-8 but one code unit
// each in UTF-16.
std::u16string TopicText(int n) {
    std::u16string text = u"<html><head><title>Topic " + lumora::FromUtf8(std::to_string(n)) +
                          u"</title></head>\r\n<body>\r\n";
    // Each line is 108 code units, 216 bytes as UTF-16 but 116 as UTF-8. The 120 lines thus make
    // 25920 bytes in the wide file and 13920 in the other.
    for (int line = 0; line < 120; ++line)
        text += u"<p>Die Gr\u00F6\u00DFe des Fensters l\u00E4sst sich \u00E4ndern; \u4E2D\u6587 text, "
                u"a <a href=\"topic.htm#x\">link</a> and more words.</p>\r\n";
    return text + u"</body></html>\r\n";
}

// The topic files, written once: UTF-8 with a mark and UTF-16LE with a mark.
struct Topics {
    fs::path root;
    // Paths, not contents: the same index in both lists names the same topic in the two encodings.
    std::vector<CString> utf8, utf16;
    // Sizes of the files on disk with their marks, the base of the readers' throughput.
    std::size_t utf8Bytes = 0, utf16Bytes = 0;

    Topics() {
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable string.
        std::string pattern = (fs::temp_directory_path() / "lumora-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        for (int n = 0; n < kTopics; ++n) {
            const std::u16string text = TopicText(n);
            const std::string bytes = "\xEF\xBB\xBF" + lumora::ToUtf8(text);
            const fs::path a = root / ("t" + std::to_string(n) + ".htm");
            // The unnamed stream dies at the end of this statement, which flushes and closes the
            // file before a benchmark opens it.
            std::ofstream(a, std::ios::binary) << bytes;
            utf8.push_back(CString(lumora::FromUtf8(a.string())));
            utf8Bytes += bytes.size();
            std::string wide = "\xFF\xFE";
            // Copies the code units as they lie in memory, two bytes each, which agrees with the
            // FF FE mark on a little-endian machine.
            wide.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
            const fs::path b = root / ("w" + std::to_string(n) + ".htm");
            std::ofstream(b, std::ios::binary) << wide;
            utf16.push_back(CString(lumora::FromUtf8(b.string())));
            utf16Bytes += wide.size();
        }
    }
    ~Topics() { fs::remove_all(root); }
};

// The files are made on the first call and shared from then on; the static's destructor removes
// the folder at exit, along with the out.htm of the writing benchmarks.
const Topics& Files() {
    static const Topics topics;
    return topics;
}

void ReadWithReader(benchmark::State& state, const std::vector<CString>& files, std::size_t bytes) {
    for (auto _ : state) {
        for (const CString& path : files) {
            CTextFileReader reader;
            if (reader.OpenTextFile(path) != 0) state.SkipWithError("cannot open");
            CString text;
            reader.ReadAllToUTF16String(text, CString(u"\r\n"));
            reader.CloseTextFile();
            // Using the length keeps the compiler from dropping the read as dead code.
            benchmark::DoNotOptimize(text.GetLength());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The arguments are evaluated before ReadWithReader starts its loop, so creating the files is not
// timed here.
void BM_ReaderUtf8(benchmark::State& state) { ReadWithReader(state, Files().utf8, Files().utf8Bytes); }
void BM_ReaderUtf16LE(benchmark::State& state) { ReadWithReader(state, Files().utf16, Files().utf16Bytes); }

void BM_IfstreamAndIcuUtf8(benchmark::State& state) {
    for (auto _ : state) {
        for (const CString& path : Files().utf8) {
            std::ifstream in(lumora::ToUtf8(path.View()), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Skips the three-byte mark that Topics put in front; substr would throw on a file
            // shorter than that.
            const std::u16string text = lumora::FromUtf8(std::string_view(bytes).substr(3));
            benchmark::DoNotOptimize(text.size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().utf8Bytes));
}

void BM_WriterUtf8(benchmark::State& state) {
    const std::u16string text = TopicText(1);
    const CString path(lumora::FromUtf8((Files().root / "out.htm").string()));
    for (auto _ : state) {
        for (int n = 0; n < kTopics; ++n) {
            CTextFileWriter writer;
            writer.OpenTextFile(path, ENC_UTF8, 0, 1);
            // No length is passed, so the text must hold no null character; TopicText puts none
            // in.
            writer.WriteUTF16LETextToFile(text.c_str());
            writer.CloseTextFile();
        }
    }
    // Counts the UTF-16 input, two bytes a unit, not the bytes that reach the disk.
    // BM_OfstreamAndIcuUtf8 counts the same way, so the two rates compare with each other but not
    // with the readers'.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTopics * text.size() * 2));
}

void BM_OfstreamAndIcuUtf8(benchmark::State& state) {
    const std::u16string text = TopicText(1);
    const std::string path = (Files().root / "out.htm").string();
    for (auto _ : state) {
        for (int n = 0; n < kTopics; ++n) {
            // The stream is destroyed at the end of each turn, so flushing and closing are part of
            // the time, as CloseTextFile is above.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "\xEF\xBB\xBF" << lumora::ToUtf8(text);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTopics * text.size() * 2));
}

BENCHMARK(BM_ReaderUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderUtf16LE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IfstreamAndIcuUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfstreamAndIcuUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
