#include "app/base/ApplicationFolder.h"

#include <filesystem>
#include <system_error>

namespace lumora::app {

CString ApplicationFolder() {
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path folder = ec ? std::filesystem::current_path(ec) : executable.parent_path();
    const std::filesystem::path installed = folder.parent_path() / "share" / "lumora";
    const bool useInstalled =
        !std::filesystem::exists(folder / "whtemplates", ec) && std::filesystem::is_directory(installed, ec);
    return CString(FromUtf8((useInstalled ? installed : folder).string()));
}

}  // namespace lumora::app
