/*
 * Finds the folder of the application's data files by probing the disk on each call; nothing is
 * cached.
 */
#include "app/base/ApplicationFolder.h"

#include "platform/core/FileSystemPath.h"
#include "text/CPath.h"

#include <filesystem>
#include <system_error>

namespace lumora::app {

CString ApplicationFolder() {
    std::error_code ec;
    const CString runPath = CPath::GetRunPath();
    // The trailing separator has to go first: parent_path() of "/usr/bin/" is "/usr/bin", while
    // "/usr/bin" gives the "/usr" wanted below.
    const std::filesystem::path folder =
        runPath.IsEmpty() ? std::filesystem::current_path(ec) : ToStdPath(CPath::RemoveBackSlash(runPath).View());
    const std::filesystem::path installed = folder.parent_path() / "share" / "lumora";
    const bool useInstalled =
        !std::filesystem::exists(folder / "whtemplates", ec) && std::filesystem::is_directory(installed, ec);
    return FromStdPath(useInstalled ? installed : folder);
}

}  // namespace lumora::app
