#pragma once
// One stored file of an open compiled-help file as a byte string.

#include "host/CCHMFileRW.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace lumora::chm {

// The bytes of the stored file, or nothing when it cannot be read.
inline std::optional<std::string> ReadStoredBytes(CCHMFileRW& reader, const CString& path) {
    char* buffer = nullptr;
    const LONGLONG size = reader.GetStream(path, &buffer, 1);
    const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
    if (size < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace lumora::chm
