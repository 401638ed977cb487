/*
 * Checks the conversion between file system names, which are plain bytes, and UTF-16 text. Valid
 * UTF-8 becomes ordinary characters and other bytes become lone low surrogates, which turn back
 * into the same bytes on the way out. The last test takes such a name through a real folder.
 */
#include "platform/core/FileSystemPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Names as file systems hold them: UTF-8, Latin-1, cut or overlong UTF-8, encoded surrogates.
TEST(FileSystemPath, NativeNamesRoundTripLosslessly) {
    // The bytes ED B2 80 would decode to U+DC80, the very unit that stands for a raw byte 80. They
    // must be carried as three separate bytes, or the name would come back one byte long.
    for (const std::string& native : {std::string("plain/a.htm"), std::string("caf\xC3\xA9/\xF0\x9F\x93\x98.chm"),
                                     std::string("caf\xE9/r\xE9sum\xE9.hhp"), std::string("cut\xC3"), std::string("\xC0\xAF"),
                                     std::string("\xED\xB2\x80"), std::string("\xFF\xFE\x80"), std::string("a\xE2\x82")}) {
        SCOPED_TRACE(native);
        const CString text = lumora::FromFileSystemPath(native);
        EXPECT_EQ(lumora::ToFileSystemPath(text.View()), native);
        EXPECT_EQ(lumora::FromStdPath(lumora::ToStdPath(text.View())), text);
    }
}

TEST(FileSystemPath, BytesThatAreNoUtf8AreCarriedAsLowSurrogates) {
    // The unit is 0xDC00 plus the byte: E9 becomes U+DCE9.
    EXPECT_EQ(lumora::FromFileSystemPath("caf\xE9").Str(), u"caf\xDCE9");
    EXPECT_EQ(lumora::FromFileSystemPath("caf\xC3\xA9").Str(), u"caf\u00E9");
    // Backslashes in the text become slashes in the file system name.
    EXPECT_EQ(lumora::ToFileSystemPath(u"dir\\caf\u00E9"), "dir/caf\xC3\xA9");
    // A surrogate that stands for no byte (a high one alone) is written as U+FFFD.
    EXPECT_EQ(lumora::ToFileSystemPath(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(FileSystemPath, ALatin1NameOpensAndIsCreatedUnderItsOwnName) {
    // The process id keeps runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("fspath-" + std::to_string(::getpid()));
    const std::string latin1 = (folder / "r\xE9sum\xE9").string();
    std::filesystem::create_directories(latin1);
    const CString shown = lumora::FromFileSystemPath(latin1 + "/notes.txt");
    std::ofstream(lumora::ToStdPath(shown.View())) << "x";
    EXPECT_TRUE(std::filesystem::exists(latin1 + "/notes.txt"));
    // This is the name that would appear if the E9 bytes had been replaced by U+FFFD.
    EXPECT_FALSE(std::filesystem::exists(folder / "r\xEF\xBF\xBDsum\xEF\xBF\xBD"));
    std::filesystem::remove_all(folder);
}

}  // namespace
