// The help project parsers on arbitrary bytes: the first byte chooses the
// .hhp text, a sitemap (.hhc/.hhk), a map header or a topic page (text and links).
#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "app/project/HhpDocument.h"
#include "app/project/MapHeader.h"
#include "app/project/Sitemap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The first byte modulo 4 picks the parser, so 7 goes to the default case, and the remaining bytes
// are its input. Apart from the round trip in case 0 the results are dropped: the calls are there
// to run the code under the sanitizers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: {
        lumora::project::HhpDocument document(bytes);
        // An unchanged project must give back its bytes.
        if (document.Bytes() != bytes) std::abort();
        document.Option(u"Contents file");
        for (const std::u16string& entry : document.Entries(u"MAP")) lumora::project::ParseDefineLine(entry);
        for (const std::u16string& entry : document.Entries(u"ALIAS")) lumora::project::ParseAliasLine(entry);
        // The entries are held in a vector of their own, so the same list can be written into two
        // sections while the document changes.
        const std::vector<std::u16string> files = document.Entries(u"FILES");
        document.ReplaceEntries(u"MAP", files);
        document.ReplaceEntries(u"NEW SECTION", files);
        // The edited project is parsed again from its own bytes; only the parsing is exercised,
        // the result is not compared.
        lumora::project::HhpDocument(document.Bytes());
        break;
    }
    case 1: {
        // One parsed map feeds all three readers below.
        const lumora::sitemap::Sitemap map = lumora::sitemap::Parse(bytes, 1252);
        lumora::sitemap::ContentsItems(map);
        lumora::sitemap::IndexItems(map);
        lumora::sitemap::MergedFiles(map);
        break;
    }
    case 2:
        // The map header parser takes decoded text, so the bytes go through the page decoder
        // first.
        lumora::project::ParseMapHeader(lumora::html::DecodePage(bytes, 1252).text);
        break;
    default: {
        // Code page 932 has double-byte characters, unlike the 1252 used above. The named page
        // keeps the text alive for the document and for the style sheet scan, which gets the whole
        // page as if it were CSS.
        const lumora::html::DecodedPage page = lumora::html::DecodePage(bytes, 932);
        const lumora::html::HtmlDocument document(page.text);
        std::u16string text;
        document.Title(text);
        document.BodyText(text);
        document.References();
        lumora::html::CssReferences(page.text);
        break;
    }
    }
    return 0;
}
