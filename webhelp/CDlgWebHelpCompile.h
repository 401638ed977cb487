#pragma once
// The progress dialog of a WebHelp build. It starts the worker as it opens,
// shows every progress line as it arrives, and offers "View Result" once the
// worker has ended. While the build runs it cannot be closed (Close is
// disabled, Escape and the close box are ignored), since the worker writes
// to it until its end message.

#include "controls/CKCSideBannerWnd.h"
#include "controls/CXPButton.h"
#include "platform/ui/CDialog.h"

#include <atomic>

class CWebHelpHelper;

class CDlgWebHelpCompile : public CDialog {
public:
    explicit CDlgWebHelpCompile(CWebHelpHelper* pHelper, CWnd* pParentWnd = nullptr);
    ~CDlgWebHelpCompile() override;

    BOOL OnInitDialog() override;
    BOOL IsBuilding() const { return m_bBuilding; }
    // The log callback of the worker: appends the line to the dialog that is open.
    static void LogToDialog(const WCHAR* text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    void AppendLine(const WCHAR* text);
    void OnCompileStart();
    void OnCompileEnd();
    // Adds to the log why the build failed, if it did; true when it succeeded.
    bool AppendFailureLines();
    void OnViewResult();

    CWebHelpHelper* m_pHelper;
    CKCSideBannerWnd m_banner;
    CXPButton m_btnViewResult;
    CXPButton m_btnClose;
    BOOL m_bBuilding = FALSE;

    static std::atomic<CDlgWebHelpCompile*> s_pLogTarget;
};
