#include "app/cli/windows/WebHelpWizardWindow.h"

#include "host/CDataBackboard.h"
#include "host/CProjectManager.h"
#include "platform/core/FileSystemPath.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/GuiHooks.h"
#include "text/CFileHelper.h"
#include "webhelp/CDlgWebHelpWizard1.h"
#include "webhelp/CWebHelpHelper.h"

#include <filesystem>
#include <ostream>

namespace lumora::cli::windows {
namespace {

namespace fs = std::filesystem;

// Stands in for the application's main window: its output log is standard output.
class OutputLogWindow : public CWnd {
public:
    explicit OutputLogWindow(std::ostream& out) : m_out(out) {
        AdoptWidget(new QWidget());
        MapMessage(WM_OUTPUT_LOG_TEXT, [this](WPARAM wParam, LPARAM) {
            if (const auto* text = reinterpret_cast<const WCHAR*>(wParam)) {
                std::string line = ToUtf8(std::u16string_view(text));
                // Log text ends its lines in the Windows way, so dropping the carriage returns
                // turns "\r\n" into "\n". The flush shows progress while the build is still
                // running.
                std::erase(line, '\r');
                m_out << line << std::flush;
            }
            return LRESULT{0};
        });
    }

private:
    // Held by reference, so the stream must outlive the window.
    std::ostream& m_out;
};

// Clears the shared state the run set, however it ends.
struct SharedStateReset {
    ~SharedStateReset() {
        CDataBackboard::Instance()->SetProjectManagerObject(nullptr);
        AfxSetMainWnd(nullptr);
    }
};

CString AbsolutePath(const std::string& path) {
    // The error code keeps a failure from throwing. Normalising works on the text alone: a/../b
    // becomes b, and links are not resolved.
    std::error_code ec;
    return FromStdPath(fs::absolute(fs::path(path), ec).lexically_normal());
}

int ReportOutcome(const CWebHelpHelper& helper, Streams& s) {
    // Warnings are printed whatever the outcome, ahead of the message that explains it.
    for (const CString& warning : helper.GetBuildWarnings())
        s.err << "lumora webhelp: warning: " << ToFileSystemPath(warning.View()) << "\n";
    switch (helper.GetLastBuildOutcome()) {
        case CWebHelpHelper::kBuildNotRun:
            s.err << "lumora webhelp: the wizard was cancelled; nothing was written\n";
            return kExitJobFailed;
        case CWebHelpHelper::kBuildEndedEarly:
            s.err << "lumora webhelp: the build ended early: " << ToFileSystemPath(helper.GetLastBuildError().View()) << "\n";
            return kExitJobFailed;
        default:
            break;
    }
    const CStringArray missing = helper.GetMissingFiles();
    for (const CString& what : missing) s.err << "lumora webhelp: cannot read " << ToFileSystemPath(what.View()) << "\n";
    const CStringArray unwritten = helper.GetUnwrittenFiles();
    for (const CString& file : unwritten) s.err << "lumora webhelp: not written: " << ToFileSystemPath(file.View()) << "\n";
    // A build that ran to its end still fails if a file could not be read or written; all of them
    // are listed first.
    if (!missing.IsEmpty() || !unwritten.IsEmpty()) return kExitJobFailed;
    // Read from the shared settings, because the user may have changed the proposed folder in the
    // wizard.
    s.out << "\nWebHelp written to " << ToFileSystemPath(CWebHelpHelper::m_WebHelpSettings.strOutputFolder.View()) << "\n";
    return kExitSuccess;
}

}  // namespace

int RunWebHelpWizard(const std::string& chmFile, const std::string& projectFile, Streams& s) {
    const CString chm = chmFile.empty() ? CString() : AbsolutePath(chmFile);
    // Checked before a display is sought, so wrong usage is reported as such on a machine without
    // one.
    if (!chm.IsEmpty() && !CFileHelper::IsCHMFile(chm)) {
        s.err << "lumora webhelp --wizard: " << chmFile << " is not a compiled help file (.chm); "
              << "give a help project with --project\n";
        return kExitUsage;
    }
    if (!ui::EnsureApplication()) {
        s.err << "lumora webhelp --wizard: there is no display to show the wizard on (DISPLAY is not set or cannot be reached)\n";
        return kExitJobFailed;
    }
    ui::InstallGuiMessageBoxes();
    // Placed ahead of the project's early return, so a project that fails to open leaves nothing
    // behind either.
    SharedStateReset reset;

    CProjectManager manager;
    const bool project = !projectFile.empty();
    if (project) {
        CString error;
        if (manager.OpenProject(AbsolutePath(projectFile), &error) != 0) {
            s.err << "lumora webhelp --wizard: " << ToFileSystemPath(error.View()) << "\n";
            return kExitJobFailed;
        }
        CDataBackboard::Instance()->SetProjectManagerObject(&manager);
    }

    CWebHelpHelper helper;  // resets the shared settings
    // Taken after the helper exists; values filled in earlier would be lost to its reset.
    tagWebHelpSettings& settings = CWebHelpHelper::m_WebHelpSettings;
    if (!chm.IsEmpty()) {
        settings.strCHMFile = chm;
        settings.strOutputFolder = CDlgWebHelpWizard1::ProposeOutputFolder(chm);
    }
    OutputLogWindow log(s.out);
    AfxSetMainWnd(&log);
    // Passes 1 for a project and 0 otherwise; the result stays in the helper, where ReportOutcome
    // reads it.
    helper.CreateWebHelpWizard(project ? 1 : 0);
    return ReportOutcome(helper, s);
}

}  // namespace lumora::cli::windows
