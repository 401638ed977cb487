// Runs CVelString's parsers and formatters on arbitrary UTF-16 text and
// numbers, checking the invariants callers rely on.
#include "text/CVelString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void FuzzText(const CVelString& text) {
    // References round-trip where the text holds none of its own.
    if (text.Find(u'&') < 0 && text.Find(u'\uFEFF') < 0)
        for (const int radix : {10, 16}) Check(CVelString::NCRDecode(CVelString::NCREncode(text, radix)) == text);
    // Also covers text with references of its own, which the round trip above leaves out.
    CVelString::NCRDecode(text);

    // The pattern is up to two units from the middle, so it normally occurs in the text: "abcd"
    // gives "cd". Empty text gives an empty pattern, and the field count must still be at least 1.
    const int half = text.GetLength() / 2;
    const CVelString pattern = text.Mid(half, 2);
    const int count = text.GetFieldCount(pattern);
    Check(count >= 1);
    // Runs from -1 through count to step outside the fields at both ends.
    for (int n = -1; n <= count; ++n) text.GetField(pattern, n);
    text.GetDelimitedField(text.Left(1), pattern, 2);
    text.ReverseFindNoCase(pattern, half);
    CVelString edited(text);
    edited.FindReplaceNoCase(pattern, text.Left(3), 1);
    // Positions and counts are meant to go out of range: a length of 10 inserts at 15, and a
    // length of 0 or 1 deletes -1 units.
    edited.Insert(half * 3, pattern);
    edited.Delete(half, half - 1);
    // Ends at the first empty field, so NextField has to advance through the text for the loop to
    // finish.
    for (CVelString field = edited.FirstField(u','); !field.IsEmpty();) field = edited.NextField(u',');

    CVelString::StringToNumber(text, 16);
    CVelString number(text);
    number.GetDouble();
    number.GetInt();
    number.IsFloat();
    number.UsCur();
    CVelString accuracy(text);
    accuracy.Accuracy(half % 20, u'E');
}

void FuzzNumber(double x, int width) {
    WCHAR buffer[72];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    CVelString::DoubleToString(buffer, x, width);
    Check(std::char_traits<char16_t>::length(buffer) <= static_cast<std::size_t>(width));
    // The text may fill width units with its terminator at index width, so the next unit must
    // still hold the filler. The caller's largest width is 67, which makes this index 68 of 72.
    Check(buffer[width + 1] == u'#');
    CVelString s;
    s.PutDouble(x, width, u'e');
    Check(s.GetLength() <= width);
    s.PutDoubleS(x, width % 18, u'E');
    s.PutLong(static_cast<long>(width) * (x < 0 ? -1 : 1), width % 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= sizeof(double) + 1) {
        double x;
        // Copied because data need not be aligned for a double; any bit pattern can arrive, NaN
        // and infinities included.
        std::memcpy(&x, data, sizeof x);
        FuzzNumber(x, 4 + data[sizeof x] % 64);
    }
    // The text reuses the bytes already read as a number. An odd last byte is dropped: 9 bytes
    // give 4 units.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    FuzzText(CVelString(units));
    return 0;
}
