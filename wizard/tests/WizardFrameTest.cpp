/*
 * Runs real wizards modally on templates registered here and checks the buttons, the page changes
 * and the order of the page callbacks. Page writes callbacks into g_calls and answers from public
 * fields, so a test can change an answer between two clicks. Each test hands WhenModal its steps
 * before it calls DoModal, because they need the open dialog; checks after DoModal see what
 * closing did to the pages.
 */
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/tests/QtTestSupport.h"
#include "wizard/CNewWizDialog.h"
#include "wizard/CNewWizPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <string>

namespace {

using lumora::ui::ControlKind;
using namespace lumora::ui::test;

constexpr UINT kWizard = 910;
constexpr int kPlaceholder = 1000;

const lumora::ui::DialogTemplateRegistrar g_wizard{{
    kWizard, u"Wizard", 306, 199, u"Verdana", 8, false, true,
    {
        {kPlaceholder, ControlKind::EtchedFrame, u"", 0, 0, 306, 172},
        {static_cast<int>(ID_WIZBACK), ControlKind::PushButton, u"< Back", 62, 178, 45, 14},
        {static_cast<int>(ID_WIZNEXT), ControlKind::PushButton, u"Next >", 111, 178, 45, 14},
        {IDCANCEL, ControlKind::PushButton, u"Cancel", 160, 178, 45, 14},
        {static_cast<int>(ID_WIZFINISH), ControlKind::PushButton, u"Finish", 209, 178, 45, 14},
    },
}};

// The page's one edit has the identifier id + 1, so page 911 holds control 912. That number is
// also the template of the second page, but the tests look controls up inside one page window,
// where the two do not mix.
lumora::ui::DialogTemplate PageTemplate(UINT id) {
    CString text;
    text.Format(u"Page %u", id);
    return {id, u"", 292, 166, u"Verdana", 8, true, false, {{static_cast<int>(id) + 1, ControlKind::Edit, text, 100, 20, 100, 12}}};
}
const lumora::ui::DialogTemplateRegistrar g_page1{PageTemplate(911)};
const lumora::ui::DialogTemplateRegistrar g_page2{PageTemplate(912)};
const lumora::ui::DialogTemplateRegistrar g_page3{PageTemplate(913)};

// Shared by the tests, so a test that compares it has to clear it first.
std::vector<std::string> g_calls;

class Page : public CNewWizPage {
public:
    explicit Page(UINT id) : CNewWizPage(id) {}
    std::string Name(const char* what) const { return std::to_string(m_nDialogID) + ":" + what; }
    BOOL OnCreatePage() override { g_calls.push_back(Name("create")); return TRUE; }
    void OnDestroyPage() override { g_calls.push_back(Name("destroy")); }
    BOOL OnKillActive() override { g_calls.push_back(Name("kill")); return bAllowLeave; }
    void OnSetActive() override { g_calls.push_back(Name("active")); }
    BOOL OnQueryCancel() override { g_calls.push_back(Name("cancel?")); return bAllowCancel; }
    // The Back and Next answers are not recorded, so the expected lists hold no entry for them.
    LRESULT OnWizardNext() override { return nNext; }
    LRESULT OnWizardBack() override { return nBack; }
    BOOL OnWizardFinish() override { g_calls.push_back(Name("finish")); return bAllowFinish; }

    BOOL bAllowLeave = TRUE;
    BOOL bAllowCancel = TRUE;
    BOOL bAllowFinish = TRUE;
    LRESULT nNext = 0;
    LRESULT nBack = 0;
};

class Wizard : public CNewWizDialog {
public:
    Wizard() : CNewWizDialog(kWizard) {}
    BOOL OnInitDialog() override {
        // Set before the base initialisation, so that the place is known by the time the first
        // page is shown.
        SetPlaceholderID(kPlaceholder);
        return CNewWizDialog::OnInitDialog();
    }
    bool Enabled(UINT id) const { return GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
    // Back, Next, Finish
    std::string Buttons() const {
        // One letter per enabled button and a dash for a disabled one: "BN-" is a middle page,
        // where Back and Next work and Finish does not.
        return std::string(Enabled(ID_WIZBACK) ? "B" : "-") + (Enabled(ID_WIZNEXT) ? "N" : "-") + (Enabled(ID_WIZFINISH) ? "F" : "-");
    }
};

TEST(WizardFrame, OnePageWizardStartsWithOnlyFinishAndEndsWithItsIdentifier) {
    g_calls.clear();
    Wizard wizard;
    Page page(911);
    wizard.AddPage(&page, 911);
    WhenModal([&] {
        // A single page is first and last at once, so neither Back nor Next has a target.
        EXPECT_EQ(wizard.Buttons(), "--F");
        // This style lets the Tab key move into the controls of the child page.
        EXPECT_TRUE(wizard.GetExStyle() & WS_EX_CONTROLPARENT);
        EXPECT_EQ(wizard.GetActivePage(), &page);
        // The page sits 2 pixels right of and below the placeholder's corner.
        EXPECT_EQ(page.GetSafeHwnd()->pos(), QPoint(2, 2));
        PressKey(Control(page.GetSafeHwnd(), 912), Qt::Key_Return);  // Enter: Finish, Next being disabled
    });
    EXPECT_EQ(wizard.DoModal(), static_cast<INT_PTR>(ID_WIZFINISH));
    // The page is asked to let go twice: once before Finish, then again when the closing wizard
    // destroys it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"911:create", "911:active", "911:kill", "911:finish", "911:kill", "911:destroy"}));
    // The flag is cleared with the window, so a later run creates the page anew.
    EXPECT_FALSE(page.m_bCreated);
}

TEST(WizardFrame, NextAndBackFollowTheListTheAnswersOfThePagesAndTheRefusals) {
    g_calls.clear();
    Wizard wizard;
    Page first(911);
    Page second(912);
    Page third(913);
    for (Page* page : {&first, &second, &third}) wizard.AddPage(page, page->m_nDialogID);
    WhenModal([&] {
        EXPECT_EQ(wizard.Buttons(), "-N-");
        Click(wizard.GetSafeHwnd(), ID_WIZNEXT);
        EXPECT_EQ(wizard.GetActivePage(), &second);
        EXPECT_EQ(wizard.Buttons(), "BN-");
        EXPECT_TRUE(first.m_bCreated);
        EXPECT_FALSE(first.IsWindowVisible());
        // The third page has not been shown yet, and a page gets its window only on its first
        // showing.
        EXPECT_FALSE(third.m_bCreated);
        Click(wizard.GetSafeHwnd(), ID_WIZBACK);
        EXPECT_EQ(wizard.GetActivePage(), &first);
        EXPECT_EQ(wizard.Buttons(), "-N-");
        // -1 stays; an identifier jumps; a page that will not be left stays.
        first.nNext = -1;
        Click(wizard.GetSafeHwnd(), ID_WIZNEXT);
        EXPECT_EQ(wizard.GetActivePage(), &first);
        // 913 would jump over the second page, but the page's own refusal to be left wins over the
        // jump until bAllowLeave is set again.
        first.nNext = 913;
        first.bAllowLeave = FALSE;
        Click(wizard.GetSafeHwnd(), ID_WIZNEXT);
        EXPECT_EQ(wizard.GetActivePage(), &first);
        first.bAllowLeave = TRUE;
        Click(wizard.GetSafeHwnd(), ID_WIZNEXT);
        EXPECT_EQ(wizard.GetActivePage(), &third);
        EXPECT_EQ(wizard.Buttons(), "B-F");
        third.nBack = 4242;  // no such page: nothing happens
        Click(wizard.GetSafeHwnd(), ID_WIZBACK);
        EXPECT_EQ(wizard.GetActivePage(), &third);
        // Finish asks every created page in order; the first refusal stops.
        first.bAllowFinish = FALSE;
        // The refusal comes from the first page although the third is showing: hidden pages are
        // asked too, as long as they were created.
        Click(wizard.GetSafeHwnd(), ID_WIZFINISH);
        EXPECT_TRUE(wizard.IsWindowVisible());
        // Cancel asks every created page; a refusal keeps the wizard; Escape cancels.
        second.bAllowCancel = FALSE;
        // Control 914 is the edit of page 913, so Escape is pressed inside the page and has to
        // reach the wizard from there.
        PressKey(Control(third.GetSafeHwnd(), 914), Qt::Key_Escape);
        EXPECT_TRUE(wizard.IsWindowVisible());
        second.bAllowCancel = TRUE;
        // Drops the calls of the refused attempt, so that the list below covers just the last
        // Escape and the teardown.
        g_calls.clear();
        PressKey(Control(third.GetSafeHwnd(), 914), Qt::Key_Escape);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // All pages are asked about the cancel before the first one is destroyed; then each gets its
    // kill and destroy in list order. Page 912 is here because the first click on Next created it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"911:cancel?", "912:cancel?", "913:cancel?", "911:kill", "911:destroy",
                                                 "912:kill", "912:destroy", "913:kill", "913:destroy"}));
}

TEST(WizardFrame, PageThatCannotBeCreatedLeavesTheCurrentPageShown) {
    Wizard wizard;
    Page first(911);
    Page missing(919);  // no template
    wizard.AddPage(&first, 911);
    wizard.AddPage(&missing, 919);
    WhenModal([&] {
        // The second page cannot get a window, so the wizard has to keep the first page with its
        // buttons unchanged.
        Click(wizard.GetSafeHwnd(), ID_WIZNEXT);
        EXPECT_EQ(wizard.GetActivePage(), &first);
        EXPECT_TRUE(first.IsWindowVisible());
        EXPECT_EQ(wizard.Buttons(), "-N-");
        // Tab goes from the page's edit to the wizard's buttons.
        QWidget* edit = Control(first.GetSafeHwnd(), 912);
        // The window is activated before the edit takes the focus, because the keyboard focus
        // belongs to the active window.
        wizard.GetSafeHwnd()->activateWindow();
        edit->setFocus();
        PressKey(edit, Qt::Key_Tab);
        // Back comes first in the template but is disabled on the first page, so Tab passes over
        // it to Next.
        EXPECT_EQ(QApplication::focusWidget(), Control(wizard.GetSafeHwnd(), static_cast<int>(ID_WIZNEXT)));
        SaveScreenshot(wizard.GetSafeHwnd(), QStringLiteral("wizard-frame"));
        // Ends the dialog directly, without a click on Cancel.
        wizard.EndDialog(IDCANCEL);
    });
    wizard.DoModal();
    // The wizard can run again with the same pages.
    WhenModal([&] {
        // The second run starts at the first page again, with a new window for it.
        EXPECT_EQ(wizard.GetActivePage(), &first);
        EXPECT_NE(first.GetSafeHwnd(), nullptr);
        wizard.EndDialog(IDCANCEL);
    });
    wizard.DoModal();
}

}  // namespace
