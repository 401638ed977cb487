#pragma once
// Where a project build may write: never over the project itself.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

#include <filesystem>

class CProject;
class CProjectManager;

namespace lumora::webhelp {

// The folder as the file system finds it: absolute, symbolic links followed,
// ".", ".." and trailing separators gone.
std::filesystem::path ResolvedFolder(const CString& folder);

// Why a build of the project may not write into `output`: it is the
// project's folder, or holds one of the project's files (the project file,
// its contents and index files, merged files, [FILES], and `pagesInUse`, the
// topic files of its contents and index). Empty when it may.
CString RefuseOutputOverProject(const CString& output, CProject& project, const CStringArray& pagesInUse);

// The same for the open project, whose topics in use it finds first (leaving
// the manager's topics list set to those of the contents and the index).
CString RefuseOutputOverProject(const CString& output, CProjectManager& manager);

}  // namespace lumora::webhelp
