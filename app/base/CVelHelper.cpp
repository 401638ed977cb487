/*
 * Small text helpers, and a folder opener that returns FALSE when no shellOpen hook is set.
 */
#include "host/CVelHelper.h"

#include "platform/core/CTime.h"
#include "platform/core/Hooks.h"

void CVelHelper::GetDateTimeString3(CString& text) { text = CTime::GetCurrentTime().Format(u"%Y-%m-%d %H:%M:%S"); }

BOOL CVelHelper::OpenDirectoryInWindowsExplorer(const CString& path) {
    const auto hooks = lumora::Hooks();
    const auto& open = hooks->shellOpen;
    return open && open(path) ? TRUE : FALSE;
}

// The test keeps a zero or negative count away from the fill constructor.
CString CVelHelper::SPACE(int n) { return n > 0 ? CString(u' ', n) : CString(); }

CString CVelHelper::HTML_BLANK(int n) {
    CString text;
    for (int i = 0; i < n; ++i) text += u"&nbsp;";
    return text;
}
