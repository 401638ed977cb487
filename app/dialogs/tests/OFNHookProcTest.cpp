/*
 * Checks the choice of guide page by filter, then sends the hook three messages and expects just
 * the help notification to open a page.
 */
#include "host/OFNHookProc.h"
#include "platform/core/Hooks.h"

#include <gtest/gtest.h>

namespace {

TEST(OFNHookProc, HelpButtonOpensTheGuidePageOfTheKindOfFileAsked) {
    EXPECT_EQ(lumora::app::HelpTopicForFilter(u"CHM Files(*.CHM)\0*.chm*\0\0"), CString(u"webhelp1.htm"));
    EXPECT_EQ(lumora::app::HelpTopicForFilter(u".h Files(*.h)\0*.h\0\0"), CString(u"mapfiles.htm"));
    EXPECT_EQ(lumora::app::HelpTopicForFilter(u"Word(*.docx)\0*.docx;*.doc\0\0"), CString(u"importdoc.htm"));
    EXPECT_EQ(lumora::app::HelpTopicForFilter(nullptr), CString(u"index.htm"));

    std::vector<CString> opened;
    lumora::PlatformHooks replacement;
    // Records the target in place of opening it, so the test can look at what ShowHelp asked for.
    replacement.shellOpen = [&](const CString& target) {
        opened.push_back(target);
        return true;
    };
    lumora::ScopedHooks hooks(replacement);
    OPENFILENAMEW ofn;
    ofn.lpstrFilter = u"CHM Files(*.CHM)\0*.chm*\0\0";
    OFNOTIFYW notify;
    notify.hdr.code = CDN_HELP;
    notify.lpOFN = &ofn;
    EXPECT_EQ(OFNHookProc(nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)), 1u);
    EXPECT_EQ(OFNHookProc(nullptr, WM_INITDIALOG, 0, 0), 0u);
    // Same notification and filter with another code: this shows that the code decides, not
    // WM_NOTIFY alone.
    notify.hdr.code = CDN_INITDONE;
    EXPECT_EQ(OFNHookProc(nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)), 0u);
    // Stops the test here unless exactly one page was opened, since the next line reads opened[0].
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].Find(u"/webhelp1.htm"), -1) << lumora::ToUtf8(opened[0].View());
}

}  // namespace
