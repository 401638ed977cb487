#pragma once
// The application's hook procedure for open-file dialogs: the dialog's Help
// button opens the user guide's page for the kind of file asked for.

#include "platform/ui/CommonDialogs.h"

UINT_PTR OFNHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace lumora::app {
// The guide's page that the Help button of an open-file dialog with this filter opens.
CString HelpTopicForFilter(LPCWSTR filter);
}  // namespace lumora::app
