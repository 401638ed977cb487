#pragma once
// The freedesktop.org trash: files/ and info/*.trashinfo in the home trash
// ($XDG_DATA_HOME/Trash), or in $topdir/.Trash/$uid or $topdir/.Trash-$uid
// for a file on another file system.

#include <filesystem>
#include <system_error>

namespace lumora {

// Moves a file or folder (an absolute path) to the trash; false, with the
// file left where it was, when no trash can take it.
bool MoveToTrash(const std::filesystem::path& path, std::error_code& error);

}  // namespace lumora
