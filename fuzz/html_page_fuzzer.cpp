// Reads arbitrary bytes as a page with the fast scanner and with libxml2's
// parser: wherever the scanner takes the page, both readings are the same.
#include "app/html/HtmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool Same(const lumora::html::PageReading& a, const lumora::html::PageReading& b) {
    return a.title == b.title && a.body == b.body && a.references == b.references;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    for (const bool withText : {true, false}) {
        lumora::html::PageReading scanned, parsed;
        if (!lumora::html::ReadPageByScanner(page, scanned, withText)) return 0;
        lumora::html::ReadPageByParser(page, parsed, withText);
        if (!Same(scanned, parsed)) __builtin_trap();
    }
    return 0;
}
