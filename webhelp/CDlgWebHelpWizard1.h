#pragma once
// Page 1 of the WebHelp wizard: the compiled help file (compiled-help builds),
// the output folder, the charset (shown, not changeable), the template and the title.

#include "controls/CXPButton.h"
#include "webhelp/WebHelpSettings.h"
#include "wizard/CNewWizPage.h"

class CWebHelpHelper;

class CDlgWebHelpWizard1 : public CNewWizPage {
public:
    CDlgWebHelpWizard1(tagWebHelpSettings* pSettings, CWebHelpHelper* pHelper, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // Checks the page; stores it and goes on, or tells why not and stays (-1).
    LRESULT OnWizardNext() override;
    // The output folder proposed for a compiled help file: its folder, its
    // title and "_WebHelp" (/docs/guide.chm gives /docs/guide_WebHelp).
    static CString ProposeOutputFolder(const CString& chmFile);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBrowseCHMFile();
    void OnBrowseOutputFolder();

private:
    // Shows a refusal of the page's check (warning icon, caption entry 8).
    void Refuse(const CString& text);

    tagWebHelpSettings* m_pSettings;
    CWebHelpHelper* m_pHelper;
    CXPButton m_btnBrowseCHM;
    CXPButton m_btnBrowseFolder;
};
