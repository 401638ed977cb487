// The templates of the Word import wizard, its page and the two prompts, in
// dialog units of their Verdana 8 font.

#include "wordimport/WordImportDialogResources.h"

#include "platform/core/Hooks.h"
#include "platform/ui/DialogTemplate.h"
#include "wizard/CNewWizDialog.h"

namespace lumora::wordimport {
namespace {

using ui::ControlKind;

// The wizard's button identifiers are converted once here, so that the rows below can use them
// like the int constants of the other controls.
constexpr int kBack = static_cast<int>(ID_WIZBACK);
constexpr int kNext = static_cast<int>(ID_WIZNEXT);
constexpr int kFinish = static_cast<int>(ID_WIZFINISH);
// Gives "VelWordImport/129", the number being that of IDB_IMPORT_DOC_WIZARD. It must stay above
// g_page, which copies it: objects in one source file are initialized from top to bottom.
const CString kPicture = CString(kModule) + u"/129";

// The frame of 306 by 172 units leaves room for the 292 by 166 page. The buttons repeat every 49
// units, 45 wide with a gap of 4.
const ui::DialogTemplateRegistrar g_wizard{{
    IDD_IMPORT_DOC_WIZARD, u"Wizard", 306, 199, u"Verdana", 8, false, true,
    {
        {IDC_PLACEHOLDER, ControlKind::EtchedFrame, u"", 0, 0, 306, 172},
        {kBack, ControlKind::PushButton, u"< Back", 62, 178, 45, 14},
        {kNext, ControlKind::PushButton, u"Next >", 111, 178, 45, 14},
        {IDCANCEL, ControlKind::PushButton, u"Cancel", 160, 178, 45, 14},
        {kFinish, ControlKind::PushButton, u"Finish", 209, 178, 45, 14},
        {IDC_WIZARD_HELP, ControlKind::PushButton, u"Help", 258, 178, 45, 14},
    },
}};

// The picture starts 8 units above the page and is 174 high, so it ends at 166, the page's bottom.
// The arrows start at 259, where the level's edit ends (241 + 18).
const ui::DialogTemplateRegistrar g_page{{
    IDD_IMPORT_DOC_WIZARD1, u"", 292, 166, u"Verdana", 8, true, false,
    {
        {-1, ControlKind::Picture, kPicture, 0, -8, 92, 174},
        {IDC_CHOOSE_MODE, ControlKind::Static, u"Choose mode", 103, 12, 162, 22},
        {IDC_MODE_OUTLINE, ControlKind::RadioButton, u"Outline - Generate HTML topic files by outline", 103, 50, 165, 10},
        {IDC_OUTLINE_LEVEL_LABEL, ControlKind::Static, u"Create HTML files for Outline Level", 123, 65, 115, 10},
        {IDC_OUTLINE_LEVEL, ControlKind::NumberEdit, u"", 241, 63, 18, 12},
        {IDC_OUTLINE_LEVEL_SPIN, ControlKind::UpDown, u"", 259, 61, 9, 14},
        {IDC_MODE_PAGE, ControlKind::RadioButton, u"Page - Generate HTML topic files by page range", 103, 82, 169, 11},
        {IDC_MODE_CONTINUOUS, ControlKind::RadioButton, u"Continuous - Generate a continuous HTML topic file", 103, 108, 186, 15},
    },
}};

// Both prompts have a caption but no close box and no buttons.
const ui::DialogTemplateRegistrar g_loadPrompt{{
    IDD_LOAD_DOC_PROMPT, u"Prompt", 219, 36, u"Verdana", 8, false, false,
    {
        {IDC_PROMPT_TEXT, ControlKind::Static, u"", 7, 14, 205, 8},
    },
}};

// The text is 34 units high, against 8 in the load prompt, because it also shows a file's path
// below its first line.
const ui::DialogTemplateRegistrar g_splitProgress{{
    IDD_SPLIT_DOC_PROGRESS, u"Prompt", 219, 54, u"Verdana", 8, false, false,
    {
        {IDC_PROMPT_TEXT, ControlKind::Static, u"", 7, 14, 205, 34},
    },
}};

}  // namespace
}  // namespace lumora::wordimport
