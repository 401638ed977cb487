/*
 * Unwraps ReadWholeFile's result, so a failed read and an empty file look alike.
 */
#include "testsupport/TestFiles.h"

#include "platform/core/FileIO.h"

namespace lumora::test {

std::string ReadFileBytes(const std::filesystem::path& file) {
    Expected<std::string> bytes = ReadWholeFile(file);
    return bytes ? std::move(bytes).Value() : std::string();
}

}  // namespace lumora::test
