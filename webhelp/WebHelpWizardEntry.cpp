// The wizard's entry point: the dialogs live in a library of their own,
// loaded here on first use. A build made without dialogs names none.

#include "platform/core/Hooks.h"
#include "platform/core/LoadedLibrary.h"
#include "webhelp/CWebHelpHelper.h"
#include "webhelp/WebHelpDialogsEntry.h"

void CWebHelpHelper::CreateWebHelpWizard(int nMode) {
#ifdef LUMORA_WEBHELP_DIALOGS_LIBRARY
    const auto entry = lumora::FindLibraryFunction<decltype(VelWebHelpDialogs_CreateWebHelpWizard)>(
        LUMORA_WEBHELP_DIALOGS_LIBRARY, lumora::webhelp::kCreateWebHelpWizardEntry);
    if (!entry) {
        CString text;
        text.Format(u"The WebHelp wizard cannot be shown: its dialogs could not be loaded (%s).",
                    lumora::FromUtf8(entry.GetError().message));
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return;
    }
    (*entry)(this, nMode);
#else
    (void)nMode;
    AfxMessageBox(u"The WebHelp wizard needs the dialogs, which this build leaves out; use \"lumora webhelp\".",
                  MB_OK | MB_ICONERROR);
#endif
}
