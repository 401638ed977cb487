#pragma once
// Where a project build may write: never over the project itself.

#include "platform/core/CString.h"

#include <filesystem>

class CProjectManager;

namespace lumora::webhelp {

// The folder as the file system finds it: absolute, symbolic links followed,
// ".", ".." and trailing separators gone.
std::filesystem::path ResolvedFolder(const CString& folder);

// Why a build of the open project may not write into `output`: it is the
// project's folder, or holds one of the project's files (the project file,
// its contents and index files, merged files, the topics and other files it
// uses). Empty when it may. Leaves the manager's topics list set to those of
// the contents and the index.
CString RefuseOutputOverProject(const CString& output, CProjectManager& manager);

}  // namespace lumora::webhelp
