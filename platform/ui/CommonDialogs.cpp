/*
 * Turns a Windows-style open-file record or a folder query into a request, passes it to a
 * replaceable hook and converts the returned path into the caller's result. The default hooks run
 * modal Qt dialogs. An empty path stands for no result, whether the user cancelled or the path was
 * refused, and callers then get FALSE with their output untouched. Messages for a Windows hook
 * procedure travel the other way, from the dialog through the request's function.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/core/FileSystemPath.h"
#include "platform/ui/QtText.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace lumora::ui {
namespace {

// Steps from string to string by length: "Text\0*.txt\0\0" gives one pair. The first empty string
// in either position ends the list, so a name without patterns is dropped.
std::vector<std::pair<CString, CString>> ParseFilter(LPCWSTR filter) {
    std::vector<std::pair<CString, CString>> pairs;
    if (!filter) return pairs;
    const WCHAR* p = filter;
    while (*p) {
        const CString name(p);
        p += name.GetLength() + 1;
        if (!*p) break;
        const CString patterns(p);
        p += patterns.GetLength() + 1;
        pairs.emplace_back(name, patterns);
    }
    return pairs;
}

// Qt expects the patterns in parentheses, separated by spaces: "Logs" with "*.log;*.txt" becomes
// "Logs (*.log *.txt)".
QString QtNameFilter(const std::pair<CString, CString>& filter) {
    QString patterns = ToQString(filter.second);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return ToQString(filter.first) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

CString ShowOpenFileDialog(const OpenFileRequest& request) {
    QFileDialog dialog(request.owner, ToQString(request.strTitle));
    // The Help button below is added to the button box of Qt's own widget dialog, which a native
    // dialog does not expose.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(request.bFileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const auto& filter : request.filters) filters << QtNameFilter(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.strInitialFolder.IsEmpty()) dialog.setDirectory(ToQString(request.strInitialFolder));
    if (!request.strInitialFile.IsEmpty()) dialog.selectFile(ToQString(request.strInitialFile));
    if (request.bShowHelp && request.hook) {
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
            // The reference stays valid because exec() blocks until the dialog closes and the
            // request outlives that call.
            QObject::connect(help, &QPushButton::clicked, &dialog, [&request] {
                OFNOTIFYW notify;
                notify.hdr.code = CDN_HELP;
                request.hook(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
            });
        }
    }
    if (request.hook) {
        // The zero timer fires once exec() runs its event loop, so the hook is called when the
        // dialog is already shown.
        QTimer::singleShot(0, &dialog, [&request] { request.hook(WM_INITDIALOG, 0, 0); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
    const CString chosen = FromQString(dialog.selectedFiles().front());
    if (request.bPathMustExist) {
        // With an error_code, a folder that cannot be queried counts as missing instead of
        // throwing.
        std::error_code error;
        const std::filesystem::path folder = lumora::ToStdPath(chosen.View()).parent_path();
        if (!std::filesystem::is_directory(folder, error)) return CString();
    }
    return chosen;
}

CString ShowFolderBrowser(const FolderRequest& request) {
    QFileDialog dialog(request.owner, ToQString(request.strTitle));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (!request.strInitialFolder.IsEmpty()) {
        const QString initial = ToQString(request.strInitialFolder);
        dialog.setDirectory(initial);
        dialog.selectFile(initial);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
    return FromQString(dialog.selectedFiles().front());
}

}  // namespace

CommonDialogHooks& DialogHooks() {
    // Built on the first call and returned by reference, so a replaced hook takes effect from the
    // next dialog on.
    static CommonDialogHooks hooks{ShowOpenFileDialog, ShowFolderBrowser};
    return hooks;
}

BOOL BrowseForFolder(HWND owner, const CString& title, const CString& initialFolder, CString& chosen) {
    const auto& browse = DialogHooks().browseFolder;
    if (!browse) return FALSE;
    const CString folder = browse(FolderRequest{owner, title, initialFolder});
    if (folder.IsEmpty()) return FALSE;
    chosen = folder;
    return TRUE;
}

}  // namespace lumora::ui

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
    if (ofn->lStructSize != OPENFILENAME_SIZE_VERSION_500 && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400) return FALSE;
    lumora::ui::OpenFileRequest request;
    request.owner = ofn->hwndOwner;
    request.strTitle = ofn->lpstrTitle ? CString(ofn->lpstrTitle) : CString(u"Open");
    request.filters = lumora::ui::ParseFilter(ofn->lpstrFilter);
    request.strInitialFile = CString(ofn->lpstrFile);
    if (ofn->lpstrInitialDir) request.strInitialFolder = ofn->lpstrInitialDir;
    request.bPathMustExist = (ofn->Flags & OFN_PATHMUSTEXIST) != 0;
    request.bFileMustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
    request.bShowHelp = (ofn->Flags & OFN_SHOWHELP) != 0;
    if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) {
        const LPOFNHOOKPROC hookProc = ofn->lpfnHook;
        // Fills in the record that the dialog code does not know: as lParam for WM_INITDIALOG, as
        // lpOFN for WM_NOTIFY.
        request.hook = [hookProc, ofn](UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_INITDIALOG) lParam = reinterpret_cast<LPARAM>(ofn);
            if (message == WM_NOTIFY) reinterpret_cast<OFNOTIFYW*>(lParam)->lpOFN = ofn;
            hookProc(ofn->hwndOwner, message, wParam, lParam);
        };
    }
    const auto& open = lumora::ui::DialogHooks().openFile;
    if (!open) return FALSE;
    const CString chosen = open(request);
    // nMaxFile counts the terminating NUL: with 260, a path of 259 units fits and one of 260 is
    // refused.
    if (chosen.IsEmpty() || static_cast<DWORD>(chosen.GetLength()) >= ofn->nMaxFile) return FALSE;
    std::copy_n(chosen.GetString(), chosen.GetLength() + 1, ofn->lpstrFile);
    // Offsets index into lpstrFile. "/home/docs/a.txt" gives 11 for the name and 13 for the
    // extension. A dot before the last slash belongs to a folder, so "/v1.2/readme" has no
    // extension and gets 12, the index of the NUL.
    const int slash = std::max(chosen.ReverseFind(u'/'), chosen.ReverseFind(u'\\'));
    ofn->nFileOffset = static_cast<WORD>(slash + 1);
    const int dot = chosen.ReverseFind(u'.');
    ofn->nFileExtension = static_cast<WORD>(dot > slash ? dot + 1 : chosen.GetLength());
    return TRUE;
}
