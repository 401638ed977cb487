// Takes arbitrary text apart as a path or a command line, checking that the
// parts put together give the path again.
#include "text/CPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int isFolder = data[0] & 1;
    const int hasArguments = (data[0] >> 1) & 1;
    // The bytes after the first need not be aligned for char16_t: copy them.
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * sizeof(char16_t));
    CPath path;
    const CString input(text.c_str());
    const int result = path.SetPath(input, isFolder, hasArguments);
    Check(result >= 0 && result <= 2);
    if (result != 0) return 0;
    Check(path.GetPath(0, 0) == path.GetLocation() + path.GetFileName());
    Check(path.GetPath(0, 1) == input);
    for (int i = -1; i <= path.GetDirCount(); ++i) path.GetDir(i);
    for (int i = -1; i <= path.GetArgCount(); ++i) {
        path.GetArgument(i, 0);
        path.GetArgument(i, 1);
    }
    if (path.GetArgCount() > 0) {
        path.FindArgument(path.GetArgument(0, 1));
        path.AddSetArgument(u"/x", u"a b");
        path.RemoveArgument(0);
        path.GetArgument(-1, 0);
    }
    path.GetRealFileName();
    path.GetEditablePath();
    path.GetRelativePath(u"/srv/help");
    path.GetRelativePath(u"C:\\Help");
    path.GetAbsolutePath(u"/srv/help/html");
    path.GetAbsolutePath(u"C:\\Help\\html");
    CString standard = input;
    CPath::StandardPath(standard);
    CPath::AddBackSlash(input);
    CPath::RemoveBackSlash(input);
    return 0;
}
