/*
 * Answers the Help button of the file dialogs: the hook lets every other message pass with 0, and
 * the filter of the dialog that asked decides which guide page opens.
 */
#include "host/OFNHookProc.h"

#include "host/CCommon.h"

namespace lumora::app {

CString HelpTopicForFilter(LPCWSTR filter) {
    CString patterns;
    for (const WCHAR* p = filter; p && *p; p += CString(p).GetLength() + 1) patterns += CString(p).MakeLower() + u";";
    if (patterns.Find(u"*.chm") >= 0) return u"webhelp1.htm";
    // The ';' added after each string ends the pattern, so "*.h;" does not match "*.htm;".
    if (patterns.Find(u"*.h;") >= 0) return u"mapfiles.htm";
    if (patterns.Find(u"*.doc") >= 0) return u"importdoc.htm";
    return CCommon::kDefaultTopic;
}

}  // namespace lumora::app

UINT_PTR OFNHookProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY || !lParam) return 0;
    const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
    if (notify->hdr.code != CDN_HELP) return 0;
    // A null filter leads to the default topic.
    const LPCWSTR filter = notify->lpOFN ? notify->lpOFN->lpstrFilter : nullptr;
    CCommon::Instance()->ShowHelp(lumora::app::HelpTopicForFilter(filter));
    return 1;
}
