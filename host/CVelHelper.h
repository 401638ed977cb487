#pragma once
// Small services of the application's base library.

#include "platform/core/CString.h"

class CVelHelper {
public:
    // The current local date and time, "2026-12-31 05:48:12".
    static void GetDateTimeString3(CString& text);
    // Asks the desktop to open the path (through the shell-open hook); TRUE when started.
    static BOOL OpenDirectoryInWindowsExplorer(const CString& path);
    // Non-zero: the system takes the full-size file dialog record.
    static BOOL OSIsWin2000() { return TRUE; }
    // Asks the user for a Word document (.docx, .doc, .rtf or .odt) with the
    // open-file dialog and the application's hook; TRUE with its path in
    // strFile, FALSE with strFile empty when cancelled. In builds with dialogs only.
    static BOOL GetDocFileNameByOpenFileDialog(CString& strFile);
    // n spaces (none for n <= 0), for indenting HTML source.
    static CString SPACE(int n);
    // n "&nbsp;" entities: n blank columns that a browser does not collapse.
    static CString HTML_BLANK(int n);
};
