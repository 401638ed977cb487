// The open-file dialog for Word documents, with the application's hook (its
// Help button opens the guide's page on importing documents).

#include "host/CVelHelper.h"
#include "host/OFNHookProc.h"

#include <array>

namespace {

constexpr DWORD kFileNameLength = 1024;
constexpr DWORD kOpenFileFlags =
    OFN_ENABLESIZING | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP;

}  // namespace

BOOL CVelHelper::GetDocFileNameByOpenFileDialog(CString& strFile) {
    strFile.Empty();
    std::array<WCHAR, kFileNameLength> file{};
    OPENFILENAMEW ofn;
    ofn.lStructSize = OSIsWin2000() ? OPENFILENAME_SIZE_VERSION_500 : OPENFILENAME_SIZE_VERSION_400;
    ofn.lpstrTitle = u"Import Word Document";
    ofn.lpstrFilter = u"Word Documents\0*.docx;*.doc;*.rtf;*.odt\0All Files\0*\0\0";
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kFileNameLength;
    ofn.Flags = kOpenFileFlags;
    ofn.lpfnHook = &OFNHookProc;
    if (!GetOpenFileNameW(&ofn)) return FALSE;
    strFile = file.data();
    return TRUE;
}
