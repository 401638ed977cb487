// Decodes arbitrary bytes in a code page chosen by the first byte and encodes the result back.
#include "platform/core/CodePage.h"
#include "platform/core/CString.h"

#include <cstdint>
#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const unsigned pages[] = {65001, 1252, 932, 936, 949, 950, 874, 20106, 50220, 52936, 65000, 1200, 1201};
    if (size == 0) return 0;
    const unsigned page = pages[data[0] % (sizeof pages / sizeof pages[0])];
    std::u16string text;
    lumora::codepage::Decode(page, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), text);
    std::string bytes;
    lumora::codepage::Encode(page, text, bytes);
    CString formatted;
    formatted.Format(text.c_str(), 1, 2.5, text, u'x');
    return 0;
}
