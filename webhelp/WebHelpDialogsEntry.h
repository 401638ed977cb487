#pragma once
// The entry of the WebHelp dialogs' library (VelWebHelpDialogs), which
// CWebHelpHelper::CreateWebHelpWizard loads when the wizard is asked for:
// builds without windows never load it, nor Qt below it.

class CWebHelpHelper;

// The wizard and then the progress dialog for `helper`, in the given build mode.
extern "C" void VelWebHelpDialogs_CreateWebHelpWizard(CWebHelpHelper* helper, int nMode);

namespace lumora::webhelp {
inline constexpr const char* kCreateWebHelpWizardEntry = "VelWebHelpDialogs_CreateWebHelpWizard";
}  // namespace lumora::webhelp
