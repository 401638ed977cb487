// The wizard's entry point where the library is built without dialogs.

#include "platform/core/Hooks.h"
#include "webhelp/CWebHelpHelper.h"

void CWebHelpHelper::CreateWebHelpWizard(int) {
    AfxMessageBox(u"The WebHelp wizard needs the dialogs, which this build leaves out; use \"lumora webhelp\".",
                  MB_OK | MB_ICONERROR);
}
