#include "wordimport/CWordImportDialogWindows.h"

#include "host/CVelHelper.h"
#include "platform/core/Hooks.h"
#include "platform/core/Thread.h"
#include "wordimport/CDlgImportDocWizard.h"
#include "wordimport/CDlgImportDocWizard1.h"
#include "wordimport/CDlgLoadDocPrompt.h"
#include "wordimport/CDlgSplitDocProgress.h"
#include "wordimport/CVelWordHelper.h"
#include "wordimport/WordImportDialogResources.h"
#include "wordimport/WordImportDialogsEntry.h"

#include <QApplication>

namespace {

// The dialogs need the desktop's application object; without it the user is told so.
bool HaveDesktop() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    AfxMessageBox(u"The Word import dialogs need a desktop session, and there is none (no display).", MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace

extern "C" void VelWordImportDialogs_Register() { CWordImportDialogWindows::Register(); }

CWordImportDialogWindows::CWordImportDialogWindows() = default;
CWordImportDialogWindows::~CWordImportDialogWindows() = default;

void CWordImportDialogWindows::Register() {
    CVelWordHelper::SetImportDialogs({
        [] {
            CString file;
            if (HaveDesktop()) CVelHelper::GetDocFileNameByOpenFileDialog(file);
            return file;
        },
        []() -> std::unique_ptr<CWordImportWindows> {
            if (!HaveDesktop()) return nullptr;
            return std::make_unique<CWordImportDialogWindows>();
        },
    });
}

void CWordImportDialogWindows::RunLoadPrompt(CVelWordHelper& helper) {
    m_pDlgLoadPrompt = std::make_unique<CDlgLoadDocPrompt>(&helper);
    m_pDlgLoadPrompt->DoModal();
}

bool CWordImportDialogWindows::RunWizard(CVelWordHelper&) {
    CDlgImportDocWizard wizard;
    CDlgImportDocWizard1 page;
    wizard.AddPage(&page, lumora::wordimport::IDD_IMPORT_DOC_WIZARD1);
    return wizard.DoModal() == static_cast<INT_PTR>(ID_WIZFINISH);
}

void CWordImportDialogWindows::RunSplitProgress(CVelWordHelper& helper) {
    auto dialog = std::make_unique<CDlgSplitDocProgress>(&helper);
    m_pDlgSplitProgress = dialog.get();
    dialog->DoModal();
    // A dialog that could not come up has not released the worker, and one
    // whose loop was ended from outside (the application quitting) is still
    // written to: the object stays, without its window, until the worker is done.
    helper.m_bWizardClosed = 1;
    while (m_bSplitFinished.load() != 1) {
        DispatchMessages();
        Sleep(1);
    }
    m_pDlgSplitProgress = nullptr;
}

void CWordImportDialogWindows::PostFinished(UINT message) {
    if (message == WM_LOAD_DOC_FINISHED) {
        if (m_pDlgLoadPrompt) m_pDlgLoadPrompt->PostMessage(WM_LOAD_DOC_FINISHED, 0, 0);
    } else if (message == WM_SPLIT_DOC_FINISHED) {
        if (CDlgSplitDocProgress* progress = m_pDlgSplitProgress.load()) progress->PostMessage(WM_SPLIT_DOC_FINISHED, 0, 0);
        m_bSplitFinished = 1;  // the worker's last use of the dialog
    }
}

void CWordImportDialogWindows::ShowPromptText(const CString& text) {
    if (CDlgSplitDocProgress* progress = m_pDlgSplitProgress.load()) progress->ShowPromptText(text);
}

void CWordImportDialogWindows::DispatchMessages() {
    // Qt keeps a request to quit for the application's own loop, which runs again after the import.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
