/*
 * Collects and checks the source, output folder, title, charset and template of a WebHelp build.
 * OnInitDialog fills the controls from the shared settings, the browse handlers change only the
 * controls, and OnWizardNext writes the settings back once every check has passed. Mode 0 converts
 * a CHM file chosen here; any other mode builds from the open project, so the CHM controls are
 * disabled and the output folder is checked against the project instead.
 */
#include "webhelp/CDlgWebHelpWizard1.h"

#include "host/CDataBackboard.h"
#include "host/CProjectManager.h"
#include "host/CVelHelper.h"
#include "host/OFNHookProc.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/StandardControls.h"
#include "text/CPath.h"
#include "text/CStringHelper.h"
#include "webhelp/CWebHelpHelper.h"
#include "webhelp/ProjectOutputCheck.h"
#include "webhelp/WebHelpDialogResources.h"

#include <array>

namespace {

using namespace lumora::webhelp;

constexpr std::pair<unsigned, int> kTexts[] = {
    {3, IDC_BROWSE_CHM}, {3, IDC_BROWSE_FOLDER}, {666, 25006}, {667, 25007}, {668, 25009}, {669, 25011}, {670, 25042},
};
constexpr unsigned kNoCHMFileEntry = 682;
constexpr unsigned kNoOutputFolderEntry = 683;
constexpr unsigned kCHMFileMissingEntry = 684;
constexpr unsigned kFolderNotLocalEntry = 685;
// OFN_ENABLEHOOK is what makes the dialog use lpfnHook. The flags require an existing path but not
// an existing file, so OnWizardNext tests for the file itself.
constexpr DWORD kOpenFileFlags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP;
constexpr DWORD kFileNameLength = 520;

// Compares a lowered copy of the last four characters, so "Guide.CHM" matches and the path keeps
// its case. The length test comes first because a shorter path cannot hold the extension.
bool EndsWithCHM(const CString& path) {
    if (path.GetLength() < 4) return false;
    CString extension = path.Right(4);
    return extension.MakeLower() == CString(u".chm");
}

}  // namespace

// Places the output beside the CHM file: C:\docs\guide.chm has the location C:\docs and the title
// guide, which gives C:\docs\guide_WebHelp.
CString CDlgWebHelpWizard1::ProposeOutputFolder(const CString& chmFile) {
    CPath path;
    path.SetPath(chmFile);
    // ReverseFind gives -1 when nothing is found, so the larger result is the last separator of
    // either kind. In a/b\c.chm the positions are 1 and 3, and the backslash is reused; a bare
    // file name falls back to a forward slash.
    const int separator = std::max(chmFile.ReverseFind(u'/'), chmFile.ReverseFind(u'\\'));
    const WCHAR slash = separator >= 0 ? chmFile[separator] : u'/';
    return path.GetLocationNoSlash() + CString(slash) + path.GetFileTitle() + u"_WebHelp";
}

// pSettings must be valid for as long as the page is used, as it is dereferenced without a test.
// pHelper may be null, in which case the two lists stay empty.
CDlgWebHelpWizard1::CDlgWebHelpWizard1(tagWebHelpSettings* pSettings, CWebHelpHelper* pHelper, CWnd* pParentWnd)
    : CNewWizPage(IDD_WEBHELP_WIZARD1, pParentWnd), m_pSettings(pSettings), m_pHelper(pHelper) {
    MapCommand(IDC_BROWSE_CHM, [this] { OnBrowseCHMFile(); });
    MapCommand(IDC_BROWSE_FOLDER, [this] { OnBrowseOutputFolder(); });
}

void CDlgWebHelpWizard1::DoDataExchange(CDataExchange* pDX) {
    CNewWizPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BROWSE_CHM, m_btnBrowseCHM);
    DDX_Control(pDX, IDC_BROWSE_FOLDER, m_btnBrowseFolder);
}

BOOL CDlgWebHelpWizard1::OnInitDialog() {
    CNewWizPage::OnInitDialog();
    SetTextsFromEntries(*this, kTexts);
    tagWebHelpSettings& settings = *m_pSettings;
    if (m_pHelper) {
        auto* charsets = static_cast<CComboBox*>(GetDlgItem(IDC_CHARSET));
        for (const auto& charset : CWebHelpHelper::m_strCharset) charsets->AddString(CString(charset[0]) + u" - " + charset[1]);
        // The stored charset and template are list positions, so the entries must keep the order
        // of the helper's tables and be added before one is selected.
        charsets->SetCurSel(settings.nCharset);
        auto* templates = static_cast<CComboBox*>(GetDlgItem(IDC_TEMPLATE));
        for (const WCHAR* name : CWebHelpHelper::m_strWHTemplates) templates->AddString(name);
        templates->SetCurSel(settings.nTemplate);
    }
    SetDlgItemText(IDC_TITLE, settings.strTitle);
    if (settings.nMode == 0) {
        GetDlgItem(IDC_CHM_FILE)->EnableWindow(TRUE);
        GetDlgItem(IDC_BROWSE_CHM)->EnableWindow(TRUE);
        // A second run in the same session starts from the last choice.
        SetDlgItemText(IDC_CHM_FILE, settings.strCHMFile);
        SetDlgItemText(IDC_OUTPUT_FOLDER, settings.strOutputFolder);
    } else {
        GetDlgItem(IDC_CHM_FILE)->EnableWindow(FALSE);
        GetDlgItem(IDC_BROWSE_CHM)->EnableWindow(FALSE);
        SetDlgItemText(IDC_OUTPUT_FOLDER, settings.strProjectPath + u"WebHelp");
    }
    // The charset is shown but cannot be changed in either mode.
    GetDlgItem(IDC_CHARSET)->EnableWindow(FALSE);
    return TRUE;
}

void CDlgWebHelpWizard1::OnBrowseCHMFile() {
    // Zero-filled, because the dialog reads this buffer for an initial file name and an empty
    // string means none.
    std::array<WCHAR, kFileNameLength> file{};
    OPENFILENAMEW ofn;
    ofn.lStructSize = CVelHelper::OSIsWin2000() ? OPENFILENAME_SIZE_VERSION_500 : OPENFILENAME_SIZE_VERSION_400;
    ofn.hwndOwner = GetSafeHwnd();
    ofn.lpstrFilter = u"CHM Files(*.CHM)\0*.chm*\0\0";
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kFileNameLength;
    ofn.Flags = kOpenFileFlags;
    ofn.lpfnHook = &OFNHookProc;
    // Cancelling or a failure leaves both fields as they were.
    if (!GetOpenFileNameW(&ofn)) return;
    const CString chosen(file.data());
    SetDlgItemText(IDC_CHM_FILE, chosen);
    // A new CHM file replaces the output folder too, even one typed by hand.
    SetDlgItemText(IDC_OUTPUT_FOLDER, ProposeOutputFolder(chosen));
}

void CDlgWebHelpWizard1::OnBrowseOutputFolder() {
    CString current;
    GetDlgItemText(IDC_OUTPUT_FOLDER, current);
    CString chosen;
    if (lumora::ui::BrowseForFolder(GetSafeHwnd(), u"Please select your output folder:", current, chosen)) {
        SetDlgItemText(IDC_OUTPUT_FOLDER, chosen);
    }
}

// Only shows the warning; the caller must still return -1 to keep the page open.
void CDlgWebHelpWizard1::Refuse(const CString& text) {
    MessageBox(text, CStringHelper::ML_GetStringEx(kCaptionEntry), MB_ICONWARNING);
}

// Returns -1 to stay on the page and 0 to go on. Settings are written after the last check, so a
// refused entry leaves them untouched.
LRESULT CDlgWebHelpWizard1::OnWizardNext() {
    tagWebHelpSettings& settings = *m_pSettings;
    const bool compiledHelp = settings.nMode == 0;
    CString chmFile;
    if (compiledHelp) {
        GetDlgItemText(IDC_CHM_FILE, chmFile);
        if (chmFile.IsEmpty()) {
            Refuse(CStringHelper::ML_GetStringEx(kNoCHMFileEntry));
            return -1;
        }
        // The extension is appended, not exchanged: "guide" becomes "guide.chm" and "guide.html"
        // becomes "guide.html.chm". The existence test below uses the completed name.
        if (!EndsWithCHM(chmFile)) chmFile += u".chm";
    }
    CString outputFolder;
    GetDlgItemText(IDC_OUTPUT_FOLDER, outputFolder);
    if (outputFolder.IsEmpty()) {
        Refuse(CStringHelper::ML_GetStringEx(kNoOutputFolderEntry));
        return -1;
    }
    if (compiledHelp) {
        CPath file;
        if (file.SetPath(chmFile) != 0 || !file.ExistFile()) {
            Refuse(chmFile + CStringHelper::ML_GetStringEx(kCHMFileMissingEntry));
            return -1;
        }
    }
    CPath folder;
    if (folder.SetPath(outputFolder, 1) != 0 || !folder.IsLocalPath()) {
        CString text;
        text.Format(u"\"%s\"%s", outputFolder, CStringHelper::ML_GetStringEx(kFolderNotLocalEntry));
        Refuse(text);
        return -1;
    }
    if (!compiledHelp) {
        if (auto* manager = static_cast<CProjectManager*>(CDataBackboard::Instance()->GetProjectManagerObject())) {
            // An empty string means the folder is acceptable; otherwise it is the message to show.
            // Without a project manager this check is skipped.
            const CString refused = lumora::webhelp::RefuseOutputOverProject(outputFolder, *manager);
            if (!refused.IsEmpty()) {
                Refuse(refused);
                return -1;
            }
        }
    }
    // A project build leaves the CHM file of an earlier run in the settings.
    if (compiledHelp) settings.strCHMFile = chmFile;
    settings.strOutputFolder = outputFolder;
    GetDlgItemText(IDC_TITLE, settings.strTitle);
    settings.nCharset = static_cast<CComboBox*>(GetDlgItem(IDC_CHARSET))->GetCurSel();
    settings.nTemplate = static_cast<CComboBox*>(GetDlgItem(IDC_TEMPLATE))->GetCurSel();
    return 0;
}
