/*
 * Checks percent-encoding and decoding against literal results, then against each other: a string
 * of all 256 byte values must survive encoding followed by decoding.
 */
#include "platform/core/PercentEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(PercentEncode, UnreservedAndKeptBytesStayOthersAreEscaped) {
    EXPECT_EQ(lumora::PercentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(lumora::PercentEncode("/a b/\xC3\xA9#?%"), "%2Fa%20b%2F%C3%A9%23%3F%25");
    EXPECT_EQ(lumora::PercentEncode("/a b/(x)!", "/"), "/a%20b/%28x%29%21");
    EXPECT_EQ(lumora::PercentEncode("/a b/(x)!", "/!*'()"), "/a%20b/(x)!");
    // The explicit length keeps the leading NUL; a plain literal would end there and test an empty
    // string.
    EXPECT_EQ(lumora::PercentEncode(std::string_view("\0\xFF", 2)), "%00%FF");
}

TEST(PercentDecode, EscapesBecomeBytesAndOtherPercentSignsStay) {
    EXPECT_EQ(lumora::PercentDecode("a%20b%C3%a9"), "a b\xC3\xA9");
    // Not escapes: non-hex digits, one digit before another percent sign, and a bare sign at the
    // end.
    EXPECT_EQ(lumora::PercentDecode("%zz%2%"), "%zz%2%");
    EXPECT_EQ(lumora::PercentDecode("%2541"), "%41") << "decoded once";
    EXPECT_EQ(lumora::PercentDecode("%00%FF"), std::string_view("\0\xFF", 2));
    const std::string every = [] {
        std::string bytes;
        for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
        return bytes;
    }();
    EXPECT_EQ(lumora::PercentDecode(lumora::PercentEncode(every)), every);
}

}  // namespace
