// The .docx reader, the document model's pieces and the HTML writer on hostile input.
// Input that starts with "PK" is a whole package; anything else is split at
// "\n--\n" into word/document.xml, numbering.xml, styles.xml and footnotes.xml of a
// package built here, so the XML paths are reached without a valid zip each time.
#include "platform/word/DocxReader.h"
#include "platform/word/HtmlWriter.h"
#include "platform/word/WordDocument.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes the low byte first, as zip requires, and drops bits above the sixteenth. Put32 builds on
// it by writing the low half first: 0x04034b50 comes out as 50 4B 03 04, which begins with "PK".
void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A zip archive with stored (uncompressed) entries.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Two strings grow side by side: out takes each local header with its data, directory the
    // matching central record. The directory can only be appended once all entries are written,
    // because it has to follow them.
    std::string out, directory;
    for (const auto& [name, data] : entries) {
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Taken before the header is written, so it points at the entry's signature. The first
        // entry has offset 0; its header is 30 bytes and "_rels/.rels" 11, so the second starts at
        // 41 plus the first one's data size.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        // The second zero after the version is the method, 0 for stored. That is why the
        // compressed and uncompressed sizes below are the same number written twice.
        Put32(out, 0x04034b50); Put16(out, 20); Put16(out, 0); Put16(out, 0); Put16(out, 0); Put16(out, 0);
        Put32(out, crc); Put32(out, static_cast<std::uint32_t>(data.size())); Put32(out, static_cast<std::uint32_t>(data.size()));
        Put16(out, static_cast<unsigned>(name.size())); Put16(out, 0);
        out += name;
        out += data;
        // The central record repeats the checksum, sizes and name length of the local header and
        // must agree with them; its last field is the offset through which a reader finds the
        // entry.
        Put32(directory, 0x02014b50); Put16(directory, 20); Put16(directory, 20); Put16(directory, 0); Put16(directory, 0);
        Put16(directory, 0); Put16(directory, 0); Put32(directory, crc); Put32(directory, static_cast<std::uint32_t>(data.size()));
        Put32(directory, static_cast<std::uint32_t>(data.size())); Put16(directory, static_cast<unsigned>(name.size()));
        Put16(directory, 0); Put16(directory, 0); Put16(directory, 0); Put16(directory, 0); Put32(directory, 0); Put32(directory, offset);
        directory += name;
    }
    // Has to be read before the directory is appended, or it would give the directory's end
    // instead of its start.
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    // The end record carries the entry count twice, for this disk and for the whole archive, then
    // the directory's size and offset. The final zero says that no archive comment follows.
    Put32(out, 0x06054b50); Put16(out, 0); Put16(out, 0); Put16(out, static_cast<unsigned>(entries.size()));
    Put16(out, static_cast<unsigned>(entries.size())); Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, directoryOffset); Put16(out, 0);
    return out;
}

std::string PackageAround(const std::string& input) {
    // Parts the input does not reach stay empty strings, and their files are still put into the
    // package.
    std::vector<std::string> parts(4);
    std::size_t begin = 0;
    // After the last part begin lies beyond the input, where substr would throw, so the condition
    // stops first. For "a\n--\nb" (6 bytes) the parts are "a" and "b", begin goes 0, 5, 10, and
    // the loop ends with two parts empty.
    for (std::size_t i = 0; i < parts.size() && begin <= input.size(); ++i) {
        std::size_t end = input.find("\n--\n", begin);
        // The fourth part takes everything that remains, including further separators.
        if (end == std::string::npos || i + 1 == parts.size()) end = input.size();
        parts[i] = input.substr(begin, end - begin);
        begin = end + 4;
    }
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The relationships are fixed so that fuzzed XML can refer to them: rId1 leads to the small
    // image entry and rId2 to an external link.
    return StoredZip({
        {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + rel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         "<Relationships><Relationship Id=\"n\" Type=\"" + rel + "numbering\" Target=\"numbering.xml\"/>"
         "<Relationship Id=\"s\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>"
         "<Relationship Id=\"f\" Type=\"" + rel + "footnotes\" Target=\"footnotes.xml\"/>"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "image\" Target=\"media/a.png\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "hyperlink\" Target=\"https://x/\" TargetMode=\"External\"/></Relationships>"},
        {"word/document.xml", parts[0]},
        {"word/numbering.xml", parts[1]},
        {"word/styles.xml", parts[2]},
        {"word/footnotes.xml", parts[3]},
        {"word/media/a.png", "\x89PNG"},
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    // The size test comes first because input[0] and input[1] are read; shorter input is wrapped
    // as document text.
    if (!(size >= 2 && input[0] == 'P' && input[1] == 'K')) input = PackageAround(input);
    lumora::word::ReadLimits limits;
    limits.maxPartBytes = 8u << 20;
    limits.maxTotalBytes = 32u << 20;
    // A DocxError from any step below is an accepted outcome. Any other exception leaves the
    // function and counts as a failure.
    try {
        lumora::word::WordDocument document(lumora::word::ReadDocxMemory(std::move(input), limits));
        const int length = document.Length();
        (void)document.Text(0, length);
        (void)document.PageCount(0, length);
        // A length of 10 gives middle 3, hence Extract(3, 7) and Replace(0, 3). Lengths below 3
        // give middle 0, so the replaced range is 0, 0.
        const int middle = length / 3;
        lumora::word::WordDocument piece(document.Extract(middle, length - middle));
        (void)lumora::word::WriteHtml(piece.Content(), u"piece", "piece");
        // Paragraph 0 exists only if the piece has paragraphs at all.
        if (piece.ParagraphCount() > 0) piece.RemoveNumbers(0);
        document.Replace(0, middle, piece.Content());
        (void)lumora::word::WriteHtml(document.Content(), u"doc", "doc");
    } catch (const lumora::word::DocxError&) {
    }
    return 0;
}
