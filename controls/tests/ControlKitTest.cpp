/*
 * Tests the control kit on real widgets, using a form view and a dialog whose templates are
 * registered here. KitView binds a button, a label and a tree list and records the selection
 * notices it receives, which the tests compare with their own clicks and calls. BannerDialog notes
 * its measures before attaching a banner, so that the growth can be checked while the dialog is
 * open.
 */
#include "controls/CKCSideBannerWnd.h"
#include "controls/CLabel.h"
#include "controls/CNSFlexFormView.h"
#include "controls/CTLFrame.h"
#include "controls/CXPButton.h"
#include "controls/CXPCheck.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using lumora::ui::ControlKind;
using namespace lumora::ui::test;

// The view's template has size 0 by 0, so its design size comes from the controls, which reach 156
// units across (106 + 50) and 145 down (116 + 29). The dialog's template states its size.
constexpr UINT kView = 901;
constexpr UINT kDialog = 902;

// Shaped like the context ID mapper's form: three buttons, a tree list, a hint label.
const lumora::ui::DialogTemplateRegistrar g_view{{
    kView, u"", 0, 0, u"Verdana", 10, true, false,
    {
        {22001, ControlKind::PushButton, u"Import .h File", 2, 3, 50, 11},
        {22003, ControlKind::PushButton, u"Reload .h File", 54, 3, 50, 11},
        {22002, ControlKind::PushButton, u"Remove", 106, 3, 50, 11},
        {22004, ControlKind::Static, u"", 2, 17, 154, 97},
        {22000, ControlKind::Static, u"", 2, 116, 154, 29},
    },
}};

const lumora::ui::DialogTemplateRegistrar g_dialog{{
    kDialog, u"Kit", 150, 60, u"Verdana", 8, false, true,
    {
        {30, ControlKind::CheckBox, u"Option", 7, 7, 60, 10},
        {IDOK, ControlKind::DefPushButton, u"Close", 95, 40, 50, 14},
    },
}};

class KitView : public CNSFlexFormView {
public:
    // The tree area stretches both ways; the hint stretches in width and moves down whole. Given
    // before Create, both get their design rectangles from the template. The three buttons have no
    // constraints and stay put.
    KitView() : CNSFlexFormView(kView) {
        AddConstraint(22004, CNSFlexHorizontalConstraint(0, 1), CNSFlexVerticalConstraint(0, 1));
        AddConstraint(22000, CNSFlexHorizontalConstraint(0, 1), CNSFlexVerticalConstraint(1, 1));
    }
    void OnInitialUpdate() override {
        m_btnImport.SubclassDlgItem(22001, this);
        m_lblHint.SubclassDlgItem(22000, this);
        // The static is deleted and a frame takes over its identifier, so the constraint for 22004
        // now moves the frame.
        m_frame.SubclassDlgItem(22004, this);
        // A COLORREF holds red in its lowest byte, so 0xe7ffff is red 255, green 255 and blue 231,
        // a pale yellow.
        m_lblHint.SetTextColor(RGB(0, 0, 0)).SetBkColor(0xe7ffff).SetText(u"Drag a topic onto an ID.");
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        // The header is the first member of NMTREEVIEW, so one pointer serves for both; the code
        // is checked before the larger record is read.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (wParam == kTreeListControlId && header->code == TVN_SELCHANGED) {
            m_selections.push_back(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew);
        }
        // The notice still goes on to the base class after being recorded.
        return CNSFlexFormView::OnNotify(wParam, lParam, result);
    }

    CXPButton m_btnImport;
    CLabel m_lblHint;
    CTLFrame m_frame;
    std::vector<HTREEITEM> m_selections;
};

TEST(ControlKit, FlexViewStretchesTheTreeAndMovesTheLabelDownAsTheViewGrows) {
    // Declared before the view, so the pane is destroyed after it.
    QWidget pane;
    KitView view;
    ASSERT_TRUE(view.Create(&pane));
    pane.show();
    QWidget* root = view.GetSafeHwnd();
    const CSize design = view.GetDesignSize();
    EXPECT_EQ(root->size(), QSize(design.cx, design.cy));
    const QRect tree = Control(root, 22004)->geometry();
    const QRect label = Control(root, 22000)->geometry();
    const QRect button = Control(root, 22002)->geometry();
    root->resize(design.cx + 100, design.cy + 40);
    ProcessEvents();
    // The top left corner stays, the right edge moves by 100 and the bottom by 40. For the label
    // below, top and bottom both move by 40, so its height is kept.
    EXPECT_EQ(Control(root, 22004)->geometry(), tree.adjusted(0, 0, 100, 40));
    EXPECT_EQ(Control(root, 22000)->geometry(), label.adjusted(0, 40, 100, 40));
    EXPECT_EQ(Control(root, 22002)->geometry(), button);
    root->resize(design.cx - 50, design.cy - 50);  // smaller than designed: the design stays
    ProcessEvents();
    EXPECT_EQ(Control(root, 22004)->geometry(), tree);
    // The frame took the static's place and identifier; the tree inside is control 373.
    EXPECT_NE(ControlAs<QTreeWidget>(root, static_cast<int>(kTreeListControlId)), nullptr);
    EXPECT_EQ(ControlAs<QLabel>(root, 22000)->text(), QStringLiteral("Drag a topic onto an ID."));
    EXPECT_EQ(view.m_lblHint.GetBkColor(), 0xe7ffffu);
    // The lookup must give the bound member itself, not another wrapper for the same widget.
    EXPECT_EQ(view.GetDlgItem(22001), &view.m_btnImport);
}

TEST(ControlKit, TreeListHoldsColumnsTwoLevelRowsDataBoldRowsHitsAndTheDropMark) {
    QWidget pane;
    KitView view;
    ASSERT_TRUE(view.Create(&pane));
    pane.resize(700, 400);
    // Room enough for the header and three rows, which the hit tests and the click need to be
    // visible.
    view.GetSafeHwnd()->resize(700, 400);
    pane.show();
    CNewTreeListCtrl& tree = view.m_frame.m_tree;
    const std::pair<const WCHAR*, int> columns[] = {{u"Map File / Symbol", 210}, {u"Context ID", 124}, {u"Topic File", 220}, {u"Topic in Project", 185}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tree.InsertColumn(i, columns[i].first, LVCFMT_LEFT, columns[i].second), i);
    EXPECT_EQ(tree.GetColumnCount(), 4);
    EXPECT_EQ(tree.GetColumnHeading(2), CString(u"Topic File"));
    EXPECT_EQ(tree.GetColumnWidth(1), 124);
    // Just the addresses of these two matter: they stand for a caller's objects kept as item data.
    int mapNode = 0;
    int idNode = 0;
    const HTREEITEM file = tree.InsertItem(u"context.h", 0, 0);
    tree.SetItemBold(file);
    tree.SetItemData(file, reinterpret_cast<DWORD_PTR>(&mapNode));
    const HTREEITEM first = tree.InsertItem(u"IDH_START", 1, 1, file);
    tree.SetItemText(first, 1, u"1001");
    tree.SetItemText(first, 2, u"start.htm");
    tree.SetItemData(first, reinterpret_cast<DWORD_PTR>(&idNode));
    const HTREEITEM second = tree.InsertItem(u"IDH_END", 1, 1, file);
    // Rows under a collapsed parent have no rectangle, so GetItemRect and the click below depend
    // on this.
    tree.Expand(file, TVE_EXPAND);
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_EQ(tree.GetParentItem(first), file);
    // A top-level row reports null as its parent, although it was inserted under TVI_ROOT.
    EXPECT_EQ(tree.GetParentItem(file), nullptr);
    EXPECT_EQ(tree.GetChildItem(file), first);
    EXPECT_EQ(tree.GetNextSiblingItem(first), second);
    EXPECT_EQ(tree.GetItemState(file, TVIS_BOLD), TVIS_BOLD);
    EXPECT_EQ(tree.GetItemState(first, TVIS_BOLD), 0u);
    EXPECT_EQ(tree.GetItemData(first), reinterpret_cast<DWORD_PTR>(&idNode));
    EXPECT_EQ(tree.GetItemText(first, 2), CString(u"start.htm"));
    ProcessEvents();

    CRect rect;
    ASSERT_TRUE(tree.GetItemRect(second, &rect));
    UINT flags = 0;
    // Takes a point half way down the row's rectangle and expects the same row back, which holds
    // as long as GetItemRect and HitTest share one coordinate system.
    EXPECT_EQ(tree.HitTest({rect.left + 40, rect.top + rect.Height() / 2}, &flags), second);
    EXPECT_EQ(flags, TVHT_ONITEM);
    EXPECT_EQ(tree.HitTest({5, 2}), nullptr);  // on the header
    // The viewport carries no mark of its own and is recognised through its parent, the tree. The
    // import button lies outside the tree.
    EXPECT_TRUE(CNewTreeListCtrl::IsTreeListWindow(tree.GetTreeWidget()->viewport()));
    EXPECT_FALSE(CNewTreeListCtrl::IsTreeListWindow(Control(view.GetSafeHwnd(), 22001)));

    tree.SelectDropTarget(second);
    EXPECT_EQ(tree.GetDropHilightItem(), second);
    EXPECT_EQ(tree.GetItemState(second, TVIS_DROPHILITED), TVIS_DROPHILITED);
    SaveScreenshot(view.GetSafeHwnd(), QStringLiteral("kit-tree-list-view"));
    tree.SelectDropTarget(nullptr);
    EXPECT_EQ(tree.GetItemState(second, TVIS_DROPHILITED), 0u);

    // A click selects and notifies the view; so does SelectItem.
    QTreeWidget* widget = tree.GetTreeWidget();
    // The click goes to the viewport, so this takes Qt's viewport rectangle; GetItemRect's would
    // be off by the header. Child 1 of the first row is IDH_END.
    const QRect row = widget->visualItemRect(widget->topLevelItem(0)->child(1));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ProcessEvents();
    EXPECT_EQ(tree.GetSelectedItem(), second);
    tree.SelectItem(first);
    // An assertion that stops the test, because the next lines index the vector. One entry is from
    // the click, one from SelectItem.
    ASSERT_EQ(view.m_selections.size(), 2u);
    EXPECT_EQ(view.m_selections[0], second);
    EXPECT_EQ(view.m_selections[1], first);
    // The file row takes both its children along, so the count drops from 3 to 0 and no current
    // row is left.
    tree.DeleteItem(file);
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

class BannerDialog : public CDialog {
public:
    BannerDialog() : CDialog(kDialog) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Both measures have to be taken before Attach, which changes the height and shifts the
        // controls.
        m_nHeightBefore = GetSafeHwnd()->height();
        // IDOK is 1, and controls carry their identifier as object name.
        m_okTopBefore = GetSafeHwnd()->findChild<QWidget*>(QStringLiteral("1"))->y();
        // The banner gets 0xFFF0 as its identifier, under which the test finds it.
        m_banner.Attach(this, KCSB_ATTACH_TOP, 0xFFF0);
        m_banner.SetColBkg(GetSysColor(COLOR_BTNFACE));
        // Read from the low byte up: red 101, green 141, blue 190.
        m_banner.SetColBkg2(0xBE8D65);
        m_banner.SetColEdge(0);
        m_banner.SetTitle(u"WebHelp from a Compiled Help File");
        m_banner.SetCaption(u"Converting a compiled help file to WebHelp");
        return TRUE;
    }
    // Ties the members to the template's controls, which is when their XP style sheets are set.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDOK, m_btnClose);
        DDX_Control(pDX, 30, m_chkOption);
    }

    CKCSideBannerWnd m_banner;
    CXPButton m_btnClose;
    CXPCheck m_chkOption;
    int m_nHeightBefore = 0;
    int m_okTopBefore = 0;
};

TEST(ControlKit, BannerOnTheTopEdgeGrowsTheDialogUpwardsAndXPButtonsAreBound) {
    BannerDialog dialog;
    // Handed over before DoModal, which does not return until the dialog closes; the checks run
    // while it is open.
    WhenModal([&] {
        QWidget* root = dialog.GetSafeHwnd();
        const int height = dialog.m_banner.GetHeight();
        EXPECT_GT(height, 30);
        EXPECT_EQ(root->height(), dialog.m_nHeightBefore + height);
        // The button moves down by the banner's height, so its distance to the bottom edge is
        // unchanged.
        EXPECT_EQ(Control(root, IDOK)->y(), dialog.m_okTopBefore + height);
        QWidget* banner = Control(root, 0xFFF0);
        // Stops here if the banner is missing, since the next line dereferences it.
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->geometry(), QRect(0, 0, root->width(), height));
        EXPECT_EQ(dialog.GetDlgItem(IDOK), &dialog.m_btnClose);
        EXPECT_FALSE(Control(root, IDOK)->styleSheet().isEmpty());
        // Collects the texts that do not fit, so a failure names them.
        QStringList clipped;
        EXPECT_TRUE(AllTextsFit(root, &clipped)) << clipped.join(QStringLiteral(", ")).toStdString();
        SaveScreenshot(root, QStringLiteral("kit-banner-dialog"));
        // Closes the dialog, and DoModal below returns IDOK.
        Click(root, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_btnClose.GetSafeHwnd(), nullptr);  // detached with the dialog
}

}  // namespace
