/*
 * Creates GUIDs from random bytes and converts them to and from text. Both text functions work on
 * field values rather than on the struct's memory, so the digits don't depend on byte order.
 */
#include "platform/core/Guid.h"

#include <random>
#include <sys/random.h>

long CoCreateGuid(GUID* guid) {
    if (!guid) return static_cast<long>(0x80070057L);  // E_INVALIDARG
    BYTE bytes[16];
    // A failed or short read falls back to random_device, which refills all sixteen bytes.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (BYTE& b : bytes) b = static_cast<BYTE>(device());
    }
    guid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 | static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    // The top four bits become the version, 4: bytes 0xAB 0xCD give 0x4BCD.
    guid->Data3 = static_cast<WORD>(((bytes[6] << 8 | bytes[7]) & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i) guid->Data4[i] = bytes[8 + i];
    // The top two bits become the variant, binary 10, so 0xFF turns into 0xBF.
    guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3F) | 0x80);
    return 0;
}

namespace lumora {

CString GuidToString(const GUID& g) {
    CString text;
    text.Format(u"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

bool GuidFromString(std::u16string_view text, GUID& guid) {
    // Braces come off only as a pair; with just one the length is 37 and the next test refuses it.
    if (text.size() == 38 && text.front() == u'{' && text.back() == u'}') text = text.substr(1, 36);
    if (text.size() != 36) return false;
    unsigned long long digits[32];
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-') return false;
            continue;
        }
        int v;
        if (c >= u'0' && c <= u'9') v = c - u'0';
        else if (c >= u'a' && c <= u'f') v = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') v = c - u'A' + 10;
        else return false;
        digits[n++] = static_cast<unsigned long long>(v);
    }
    // Joins count hex digits from index from, most significant first. The fields are filled only
    // after the whole text has passed, so a failed parse leaves guid untouched. Data4[2], for
    // example, comes from digits 20 and 21.
    auto take = [&](int from, int count) {
        unsigned long long value = 0;
        for (int i = 0; i < count; ++i) value = value << 4 | digits[from + i];
        return value;
    };
    guid.Data1 = static_cast<DWORD>(take(0, 8));
    guid.Data2 = static_cast<WORD>(take(8, 4));
    guid.Data3 = static_cast<WORD>(take(12, 4));
    for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<BYTE>(take(16 + 2 * i, 2));
    return true;
}

}  // namespace lumora
