/*
 * Locates the user guide and opens its pages through the shellOpen hook. ShowHelp splits a topic
 * into page and fragment, replaces an unusable page by the default topic, and builds a file URL
 * from the result.
 */
#include "host/CCommon.h"

#include "app/base/ApplicationFolder.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/PercentEncoding.h"

#include <filesystem>

namespace {

// A fragment keeps only the characters of an HTML id that need no encoding.
bool IsPlainFragment(std::u16string_view fragment) {
    // An empty fragment passes this loop, which is why ShowHelp tests for emptiness itself.
    for (const WCHAR c : fragment) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'_' || c == u'.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

CCommon* CCommon::Instance() {
    static CCommon instance;
    return &instance;
}

CString CCommon::GetHelpFolder() const {
    return m_strHelpFolder.IsEmpty() ? lumora::app::ApplicationFolder() + u"/help" : m_strHelpFolder;
}

BOOL CCommon::ShowHelp(const CString& topic) const {
    CString page = topic;
    CString fragment;
    // "webhelp1.htm#page2" becomes the page "webhelp1.htm" and the fragment "page2"; the split is
    // at the first '#'.
    if (const int hash = page.Find(u'#'); hash >= 0) {
        fragment = page.Mid(hash + 1);
        page = page.Left(hash);
    }
    // Only a page of the guide itself: no folders, no way out of it.
    const std::filesystem::path folder = lumora::ToStdPath(GetHelpFolder().View());
    std::error_code ec;
    const bool plainName = !page.IsEmpty() && page.FindOneOf(u"/\\") < 0 && page != u"." && page != u"..";
    if (!plainName || !std::filesystem::is_regular_file(folder / lumora::ToStdPath(page.View()), ec)) {
        page = kDefaultTopic;
        // The fragment belonged to the page that was refused, so it must not be carried over to
        // the default topic.
        fragment.Empty();
    }
    std::string url = "file://" + lumora::PercentEncode((folder / lumora::ToStdPath(page.View())).string(), "/");
    // A fragment with other characters is dropped, and the page still opens at its top.
    if (!fragment.IsEmpty() && IsPlainFragment(fragment.View())) url += "#" + lumora::ToUtf8(fragment.View());
    const auto hooks = lumora::Hooks();
    const auto& open = hooks->shellOpen;
    return open && open(CString(lumora::FromUtf8(url))) ? TRUE : FALSE;
}
