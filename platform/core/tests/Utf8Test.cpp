/*
 * Tests the UTF-8 checker in two ways: against a table of chosen edge cases, and against a second,
 * simpler checker over a large generated set of sequences. The table also runs through the second
 * checker, so the reference is itself tested. A last test follows the read pointer through a good
 * sequence and a bad one.
 */
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Well-formed sequences by their byte ranges (the Unicode standard's table of
// well-formed UTF-8), written apart from the decoder under test.
bool WellFormedByRanges(std::string_view bytes) {
    const auto in = [](unsigned char b, unsigned low, unsigned high) { return b >= low && b <= high; };
    for (std::size_t i = 0; i < bytes.size();) {
        // Reads relative to the current sequence without a bounds check, so each use past b(0)
        // must come after a test of left.
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        const std::size_t left = bytes.size() - i;
        // Stays 0 unless a branch below accepts the sequence, so unknown leads, bad continuations
        // and cut sequences all end in the same rejection.
        std::size_t length = 0;
        if (b(0) < 0x80) length = 1;
        else if (in(b(0), 0xC2, 0xDF)) length = left >= 2 && in(b(1), 0x80, 0xBF) ? 2 : 0;
        else if (left >= 3 && in(b(2), 0x80, 0xBF)) {
            // The third byte has been checked already, for three- and four-byte forms alike. After
            // 0xE0 the second byte starts at 0xA0, which shuts out overlong forms such as E0 80
            // AF; after 0xED it stops at 0x9F, which shuts out surrogates such as ED A0 80.
            if (b(0) == 0xE0) length = in(b(1), 0xA0, 0xBF) ? 3 : 0;
            else if (in(b(0), 0xE1, 0xEC) || in(b(0), 0xEE, 0xEF)) length = in(b(1), 0x80, 0xBF) ? 3 : 0;
            else if (b(0) == 0xED) length = in(b(1), 0x80, 0x9F) ? 3 : 0;
            else if (left >= 4 && in(b(3), 0x80, 0xBF)) {
                // The same idea for four bytes: 0xF0 needs at least 0x90 to avoid overlong forms,
                // and 0xF4 allows at most 0x8F, because F4 90 80 80 would be U+110000.
                if (b(0) == 0xF0) length = in(b(1), 0x90, 0xBF) ? 4 : 0;
                else if (in(b(0), 0xF1, 0xF3)) length = in(b(1), 0x80, 0xBF) ? 4 : 0;
                else if (b(0) == 0xF4) length = in(b(1), 0x80, 0x8F) ? 4 : 0;
            }
        }
        if (length == 0) return false;
        i += length;
    }
    return true;
}

TEST(Utf8, EdgeCasesOfWellFormedText) {
    const struct {
        std::string bytes;
        bool wellFormed;
        bool nonAscii;
    } cases[] = {
        {"", true, false},
        {"plain ASCII text, longer than one word of eight", true, false},
        {"caf\xC3\xA9", true, true},
        {"\xE4\xB8\xAD\xE6\x96\x87 CJK", true, true},
        {"\xF0\x9F\x98\x80", true, true},            // U+1F600
        {"\xF4\x8F\xBF\xBF", true, true},            // U+10FFFF
        {"\xEF\xBF\xBF", true, true},                // U+FFFF is well-formed
        {"\xC0\xAF", false, true},                   // overlong '/'
        {"\xE0\x80\xAF", false, true},               // overlong, three bytes
        {"\xF0\x80\x80\xAF", false, true},           // overlong, four bytes
        {"\xED\xA0\x80", false, true},               // a high surrogate
        {"\xED\xBF\xBF", false, true},               // a low surrogate
        {"\xF4\x90\x80\x80", false, true},           // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", false, true},       // five bytes
        {"abcdefgh\x80", false, true},               // a stray continuation after a word of ASCII
        {"abcdefg\xC3", false, true},                // cut inside a sequence
        {"\xE4\xB8", false, true},
        {"\xC3(", false, true},                      // a missing continuation
        {"\xA7 \xA9 symbols in Latin-1", false, true},
    };
    for (const auto& c : cases) {
        bool nonAscii = false;
        EXPECT_EQ(lumora::utf8::IsWellFormed(c.bytes, nonAscii), c.wellFormed) << c.bytes;
        // The flag is expected on rejected input too, so a caller can rely on it whatever the
        // result.
        EXPECT_EQ(nonAscii, c.nonAscii) << c.bytes;
        EXPECT_EQ(WellFormedByRanges(c.bytes), c.wellFormed) << c.bytes;
    }
}

// Every sequence of up to three bytes, and every four-byte one from each lead
// byte above 0xEF, placed after ASCII at each offset of an eight-byte word.
TEST(Utf8, AgreesWithTheTableOnEverySequence) {
    std::string bytes;
    const auto check = [&] {
        // Offsets 0, 3 and 6; at 6 a three-byte sequence crosses the eight-byte boundary.
        for (std::size_t offset = 0; offset < 8; offset += 3) {
            // The tail puts ASCII after the sequence, so one that is too short meets a wrong byte
            // instead of the end of the text.
            const std::string text = std::string(offset, 'a') + bytes + "tail";
            // A failed assertion leaves only this lambda, so the loops go on to the remaining
            // sequences.
            ASSERT_EQ(lumora::utf8::IsWellFormed(text), WellFormedByRanges(text)) << testing::PrintToString(text);
        }
    };
    for (unsigned a = 0x80; a < 0x100; ++a) {
        bytes = {static_cast<char>(a)};
        check();
        for (unsigned b = 0; b < 0x100; ++b) {
            bytes = {static_cast<char>(a), static_cast<char>(b)};
            check();
            // Visits 0x7F, 0x80, 0xBF and 0xC0: the jump of 0x3F skips the middle of the
            // continuation range and keeps both sides of its edges.
            for (unsigned c = 0x7F; c < 0xC1; c += (c == 0x80 ? 0x3F : 1)) {
                bytes = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                check();
                if (a >= 0xF0)
                    for (const unsigned d : {0x7Fu, 0x80u, 0xBFu, 0xC0u}) {
                        bytes = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)};
                        check();
                    }
            }
        }
    }
}

TEST(Utf8, ReadsTheCodePointAndStopsOnAFault) {
    // U+4E2D in three bytes, followed by an encoded high surrogate, which is a fault.
    const std::string text = "\xE4\xB8\xAD\xED\xA0\x80";
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    char32_t c = 0;
    ASSERT_TRUE(lumora::utf8::ReadSequence(p, end, c));
    EXPECT_EQ(c, U'\u4E2D');
    // The first read moved p past its three bytes; the failed read must leave it here, at the
    // start of the fault.
    const auto* const atSurrogate = p;
    EXPECT_FALSE(lumora::utf8::ReadSequence(p, end, c));
    EXPECT_EQ(p, atSurrogate);
}

}  // namespace
