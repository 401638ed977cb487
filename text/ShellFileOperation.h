#pragma once
// The shell's file operation (SHFileOperationW) over std::filesystem.
//
// Sources may end in a name with '*' and '?'. Copy and move go into the
// target when it is an existing folder, or when there are several sources or
// a pattern; otherwise the target is the new name. The whole operation is
// planned before anything changes: a missing source, an existing target
// without FOF_NOCONFIRMATION, a folder copied into itself or a file over a
// folder fail it untouched. FOF_ALLOWUNDO on FO_DELETE moves to the trash.

#include "text/CFileHelper.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumora::shell {

// '*' and '?' in pattern over the bytes of a name, ignoring ASCII case, as
// FindFirstFileW matches ("*.*" matches names without a dot too).
bool MatchesPattern(std::string_view pattern, std::string_view name);

// 0 on success, else an errno value (also left in GetLastError()).
int FileOperation(UINT function, const std::vector<std::u16string>& from, const std::vector<std::u16string>& to,
                  FILEOP_FLAGS flags);

}  // namespace lumora::shell
