#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

using lumora::ui::ControlKind;
using namespace lumora::ui::test;

constexpr UINT kDialog = 900;
constexpr UINT kPing = WM_USER + 77;

const lumora::ui::DialogTemplateRegistrar g_template{{
    kDialog, u"Framework", 200, 100, u"Verdana", 8, false, true,
    {
        {10, ControlKind::GroupBox, u"Group", 2, 2, 120, 60},
        {11, ControlKind::Static, u"Name:", 7, 14, 40, 8},
        {12, ControlKind::Edit, u"", 50, 12, 60, 12},
        {13, ControlKind::NumberEdit, u"", 50, 30, 18, 12},
        {14, ControlKind::UpDown, u"", 68, 30, 9, 12},
        {15, ControlKind::CheckBox, u"Check", 7, 46, 60, 10},
        {16, ControlKind::DropDownList, u"", 130, 10, 60, 60},
        {17, ControlKind::MultiLineEdit, u"", 130, 30, 60, 30},
        {IDOK, ControlKind::DefPushButton, u"OK", 90, 80, 50, 14},
        {IDCANCEL, ControlKind::PushButton, u"Cancel", 145, 80, 50, 14},
    },
}};

class TestDialog : public CDialog {
public:
    explicit TestDialog(bool refuseCancel = false) : CDialog(kDialog), m_bRefuseCancel(refuseCancel) {
        MapMessage(kPing, [this](WPARAM wParam, LPARAM) {
            m_bOnGuiThread = QThread::currentThread() == qApp->thread();
            m_received.push_back(static_cast<int>(wParam));
            return static_cast<LRESULT>(wParam * 2);
        });
    }
    void OnOK() override {
        GetDlgItemText(11, m_strLabelAtEnd);
        GetWindowText(m_strCaptionAtEnd);
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++m_nCancels;
        if (!m_bRefuseCancel) CDialog::OnCancel();
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 13, m_nNumber); }

    bool m_bRefuseCancel;
    int m_nCancels = 0;
    int m_nNumber = 4;
    bool m_bOnGuiThread = false;
    CString m_strLabelAtEnd;
    CString m_strCaptionAtEnd;
    std::vector<int> m_received;
};

TEST(DialogFramework, ControlsFromTheTemplateCarryTheirIdentifiersAndSitWhereTheirDialogUnitsSay) {
    TestDialog dialog;
    WhenModal([&] {
        QWidget* root = dialog.GetSafeHwnd();
        const lumora::ui::DialogUnits units(dialog.GetDialogFont());
        EXPECT_EQ(root->size(), QSize(units.X(200), units.Y(100)));
        for (const int id : {10, 11, 12, 13, 15, 16, 17, IDOK, IDCANCEL}) EXPECT_NE(Control(root, id), nullptr) << id;
        EXPECT_EQ(Control(root, 12)->geometry(), QRect(units.X(50), units.Y(12), units.X(60), units.Y(12)));
        EXPECT_EQ(Control(root, 11)->geometry().topLeft(), QPoint(units.X(7), units.Y(14)));
        EXPECT_NE(dynamic_cast<CEdit*>(dialog.GetDlgItem(12)), nullptr);
        EXPECT_NE(dynamic_cast<CComboBox*>(dialog.GetDlgItem(16)), nullptr);
        EXPECT_NE(dynamic_cast<CSpinButtonCtrl*>(dialog.GetDlgItem(14)), nullptr);
        EXPECT_EQ(dialog.GetDlgItem(999), nullptr);
        // The group box lies under the controls inside it.
        EXPECT_EQ(root->children().indexOf(Control(root, 10)) < root->children().indexOf(Control(root, 11)), true);
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(DialogFramework, DialogFontFallsBackToTheSystemSansWhenTheFaceIsMissing) {
    const QFont font = lumora::ui::DialogFont(u"No Such Face 123", 8);
    EXPECT_NE(font.family(), QStringLiteral("No Such Face 123"));
    EXPECT_EQ(font.pixelSize(), 11);  // 8 points at 96 dots per inch, rounded as Windows does
    const lumora::ui::DialogUnits units(4, 8);
    EXPECT_EQ(units.Map(2, 3, 10, 20), CRect(2, 3, 12, 23));
    EXPECT_EQ(lumora::ui::DialogUnits(6, 13).Y(14), 23);  // 14 * 13 / 8 = 22.75
}

TEST(DialogFramework, EscapeCancelsUnlessTheDialogRefusesAndEnterPressesTheDefaultButton) {
    {
        TestDialog dialog;
        WhenModal([&] { PressKey(Control(dialog.GetSafeHwnd(), 12), Qt::Key_Escape); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    {
        TestDialog dialog(true);
        WhenModal([&] {
            PressKey(Control(dialog.GetSafeHwnd(), 12), Qt::Key_Escape);
            dialog.GetSafeHwnd()->close();  // the close box asks the same question
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_EQ(dialog.m_nCancels, 2);
            PressKey(Control(dialog.GetSafeHwnd(), 12), Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
}

TEST(DialogFramework, OkTakesTheNumbersOfTheEditsAndRefusesText) {
    lumora::MessageBoxRecorder boxes;
    TestDialog dialog;
    WhenModal([&] {
        EXPECT_EQ(Control(dialog.GetSafeHwnd(), 13)->property("text").toString(), QStringLiteral("4"));
        QLineEdit* number = ControlAs<QLineEdit>(dialog.GetSafeHwnd(), 13);
        number->setText(QString());
        Click(dialog.GetSafeHwnd(), IDOK);  // empty: refused, the dialog stays
        EXPECT_TRUE(dialog.IsWindowVisible());
        TypeInto(dialog.GetSafeHwnd(), 13, QStringLiteral("7x"));  // digits only
        EXPECT_EQ(number->text(), QStringLiteral("7"));
        Click(dialog.GetSafeHwnd(), IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nNumber, 7);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], CString(u"Please enter an integer."));
}

TEST(DialogFramework, UpDownKeepsItsBuddyWithinItsRange) {
    TestDialog dialog;
    WhenModal([&] {
        auto* spin = static_cast<CSpinButtonCtrl*>(dialog.GetDlgItem(14));
        spin->SetRange(1, 9);
        spin->SetPos(9);
        QLineEdit* buddy = ControlAs<QLineEdit>(dialog.GetSafeHwnd(), 13);
        EXPECT_EQ(buddy->text(), QStringLiteral("9"));
        PressKey(buddy, Qt::Key_Up);
        EXPECT_EQ(spin->GetPos(), 9);
        for (int i = 0; i < 12; ++i) PressKey(buddy, Qt::Key_Down);
        EXPECT_EQ(buddy->text(), QStringLiteral("1"));
        buddy->setText(QStringLiteral("5"));
        EXPECT_EQ(spin->GetPos(), 5);
        // Aligned right: the up-down sits at the buddy's right edge.
        EXPECT_EQ(Control(dialog.GetSafeHwnd(), 14)->geometry().left(), buddy->geometry().right() + 1);
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
}

TEST(DialogFramework, MessagesFromAWorkerRunOnTheWindowsThreadInOrderAndStopWithTheWindow) {
    TestDialog dialog;
    LRESULT sent = 0;
    BOOL postedAfterEnd = TRUE;
    LRESULT sentAfterEnd = -1;
    std::atomic<bool> workerDone{false};
    FromTimer([&] {
        std::thread worker([&] {
            dialog.PostMessage(kPing, 1);
            dialog.PostMessage(kPing, 2);
            sent = dialog.SendMessage(kPing, 21);
            dialog.SetDlgItemText(11, u"From the worker");  // waits until the window's thread has set it
            dialog.SetWindowText(u"Worker's caption");
            dialog.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
            workerDone = true;
        });
        // The window's thread serves the worker's messages until it is done.
        EXPECT_TRUE(WaitUntil([&] { return workerDone.load(); }));
        worker.join();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(sent, 42);
    EXPECT_TRUE(dialog.m_bOnGuiThread);
    EXPECT_EQ(dialog.m_received, (std::vector<int>{1, 2, 21}));
    EXPECT_EQ(dialog.m_strLabelAtEnd, CString(u"From the worker"));
    EXPECT_EQ(dialog.m_strCaptionAtEnd, CString(u"Worker's caption"));
    std::thread late([&] {
        postedAfterEnd = dialog.PostMessage(kPing, 5);
        sentAfterEnd = dialog.SendMessage(kPing, 5);
    });
    late.join();
    EXPECT_FALSE(postedAfterEnd);
    EXPECT_EQ(sentAfterEnd, 0);
}

TEST(DialogFramework, ControlsReportTextsChecksSelectionsAndAppendedLines) {
    TestDialog dialog;
    WhenModal([&] {
        dialog.SetDlgItemText(12, u"abc");
        CString text;
        EXPECT_EQ(dialog.GetDlgItemText(12, text), 3u);
        EXPECT_EQ(text, CString(u"abc"));
        dialog.CheckDlgButton(15, BST_CHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(15), BST_CHECKED);
        auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(16));
        EXPECT_EQ(combo->AddString(u"one"), 0);
        EXPECT_EQ(combo->AddString(u"two"), 1);
        EXPECT_EQ(combo->SetCurSel(5), CB_ERR);
        EXPECT_EQ(combo->GetCurSel(), CB_ERR);
        combo->SetCurSel(1);
        EXPECT_EQ(combo->GetCurSel(), 1);
        auto* log = static_cast<CEdit*>(dialog.GetDlgItem(17));
        for (const WCHAR* line : {u"first", u"\r\nsecond", u"\r\n"}) {
            log->SetSel(log->GetWindowTextLength(), -1);
            log->ReplaceSel(line);
        }
        EXPECT_EQ(ControlAs<QPlainTextEdit>(dialog.GetSafeHwnd(), 17)->toPlainText(), QStringLiteral("first\nsecond\n"));
        dialog.GetDlgItem(12)->EnableWindow(FALSE);
        EXPECT_FALSE(Control(dialog.GetSafeHwnd(), 12)->isEnabled());
        SaveScreenshot(dialog.GetSafeHwnd(), QStringLiteral("framework-test-dialog"));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

TEST(DialogFramework, OpenFileDialogRecordGivesTheHookTheFiltersAndTakesThePathThatFits) {
    lumora::ui::OpenFileRequest seen;
    auto& hooks = lumora::ui::DialogHooks();
    const auto saved = hooks;
    hooks.openFile = [&](const lumora::ui::OpenFileRequest& request) {
        seen = request;
        return CString(u"/docs/guide.chm");
    };
    WCHAR buffer[520] = {};
    OPENFILENAMEW ofn;
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_500;
    ofn.lpstrFilter = u"CHM Files(*.CHM)\0*.chm*\0\0";
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 520;
    ofn.Flags = 0x880830;
    EXPECT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CString(buffer), CString(u"/docs/guide.chm"));
    EXPECT_EQ(ofn.nFileOffset, 6);
    ASSERT_EQ(seen.filters.size(), 1u);
    EXPECT_EQ(seen.filters[0].first, CString(u"CHM Files(*.CHM)"));
    EXPECT_EQ(seen.filters[0].second, CString(u"*.chm*"));
    EXPECT_TRUE(seen.bPathMustExist);
    EXPECT_TRUE(seen.bShowHelp);
    WCHAR small[8] = {};
    ofn.lpstrFile = small;
    ofn.nMaxFile = 8;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));  // does not fit
    EXPECT_EQ(small[0], u'\0');
    hooks = saved;
}

}  // namespace
