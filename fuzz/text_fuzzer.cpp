// Reads arbitrary bytes as text in every encoding, checking the invariants
// of the line reader and the UTF-8 decoder, and writes them out again.
#include "platform/core/CodePage.h"
#include "text/CText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Writes the whole text into a file that throws it away.
void WriteOut(CText& text, TextEncoding encoding) {
    CFile sink;
    if (!sink.Open(u"/dev/null", CFile::modeWrite | CFile::shareDenyNone)) return;
    text.WriteToFile(&sink, encoding);
    text.CloseOutputTextFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const TextEncoding encodings[] = {ENC_ASCII, ENC_UTF8, ENC_UTF16BE, ENC_UTF16LE, ENC_NONE};
    const unsigned codePages[] = {1252, 65001, 936, 932, 50220};
    const TextEncoding encoding = encodings[data[0] % 5];
    const unsigned codePage = codePages[(data[0] / 5) % 5];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    CText text;
    text.SetTextWithoutBOM(data + 1, static_cast<unsigned>(size - 1), encoding);
    text.SetCodePage(codePage);
    std::u16string line, joined;
    int lines = 0;
    while (text.ReadLine(line)) {
        Check(line.find_first_of(u"\r\n") == std::u16string::npos);
        joined += (lines++ ? u"\n" : u"") + line;
    }
    Check(lines >= 1);
    std::u16string whole;
    Check(text.ReadAllToUTF16String(whole, u"\n") == 0);
    Check(whole == joined);

    // Without line breaks or encoded surrogates, UTF-8 reads as ICU decodes it.
    if (encoding == ENC_UTF8 && bytes.find_first_of("\r\n\xED") == std::string_view::npos) {
        std::u16string icu;
        lumora::codepage::Decode(lumora::codepage::kUtf8, bytes, icu);
        Check(whole == icu);
    }

    std::string out;
    unsigned count = 0;
    Check(text.ReadAllToUTF8String(out, count) == 0 && count == out.size());
    out.clear();
    Check(text.ReadAllToASCIIString(out, count) == 0 && count == out.size());
    text.SetTextWithBOM(data + 1, static_cast<unsigned>(size - 1));
    for (const TextEncoding target : encodings) WriteOut(text, target);
    return 0;
}
