/*
 * Checks that little-endian reads assemble the right value at any alignment and give nullopt when
 * they would pass the end, and that storing puts the lowest byte first.
 */
#include "platform/core/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(LittleEndian, ReadsInsideTheBytesAndNothingPastThem) {
    const std::array<std::uint8_t, 9> bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xFF};
    EXPECT_EQ(lumora::ReadLittleEndian<std::uint16_t>(bytes, 0), 0x0201u);
    // Four bytes from offset 5 end exactly at the last of the nine; from offset 6 they would need
    // a tenth.
    EXPECT_EQ(lumora::ReadLittleEndian<std::uint32_t>(bytes, 5), 0xFF080706u);
    EXPECT_EQ(lumora::ReadLittleEndian<std::uint64_t>(bytes, 1), 0xFF08070605040302ull);
    EXPECT_EQ(lumora::ReadLittleEndian<std::uint32_t>(bytes, 6), std::nullopt);
    EXPECT_EQ(lumora::ReadLittleEndian<std::uint16_t>(bytes, 9), std::nullopt);
    // SIZE_MAX + 2 wraps round to 1, so a bounds check that adds offset and size would let this
    // through.
    EXPECT_EQ(lumora::ReadLittleEndian<std::uint16_t>(bytes, SIZE_MAX), std::nullopt) << "no wrap-around";
    EXPECT_EQ(lumora::ReadLittleEndian<std::uint16_t>(std::string_view("\x34\x12", 2), 0), 0x1234u);

    std::array<std::uint8_t, 8> out{};
    lumora::StoreLittleEndian<std::uint64_t>(out.data(), 0x0807060504030201ull);
    EXPECT_EQ(out, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
