// The templates of the WebHelp wizard, its pages and the progress dialog, in
// dialog units of their Verdana 8 font.

#include "webhelp/WebHelpDialogResources.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/DialogTemplate.h"
#include "text/CStringHelper.h"
#include "wizard/CNewWizDialog.h"

namespace lumora::webhelp {
namespace {

using ui::ControlKind;

// Describes the wizard frame, its two pages and the progress dialog as static data, and lets
// translated texts replace the English ones built in here. Each template is an object at namespace
// scope, constructed while the library loads, and it names its controls by the ids of the header,
// through which dialog code can reach them. The two functions at the end work on a window that
// already exists. They look up an entry and overwrite a text only when the entry has one, so the
// template texts serve as the fallback.
constexpr int kBack = static_cast<int>(ID_WIZBACK);
constexpr int kNext = static_cast<int>(ID_WIZNEXT);
constexpr int kFinish = static_cast<int>(ID_WIZFINISH);
// The number repeats the value of IDB_WEBHELP_WIZARD, so the two must change together. Both pages
// use this string while they are constructed, so it has to stay above them: objects of one source
// file are initialised from top to bottom.
const CString kPicture = CString(kModule) + u"/25001";

// The placeholder ends at y 172, above the button row, and has room for the 296 by 170 pages.
// Buttons are 45 wide with a gap of 4, so they start at 62, 111, 160, 209 and 258; the last ends
// at 303 of 306.
const ui::DialogTemplateRegistrar g_wizard{{
    IDD_WEBHELP_WIZARD, u"Wizard", 306, 199, u"Verdana", 8, false, true,
    {
        {IDC_PLACEHOLDER, ControlKind::Static, u"", 0, 0, 306, 172},
        {kBack, ControlKind::PushButton, u"< Back", 62, 178, 45, 14},
        {kNext, ControlKind::PushButton, u"Next >", 111, 178, 45, 14},
        {IDCANCEL, ControlKind::PushButton, u"Cancel", 160, 178, 45, 14},
        {kFinish, ControlKind::PushButton, u"Finish", 209, 178, 45, 14},
        {IDC_WIZARD_HELP, ControlKind::PushButton, u"Help", 258, 178, 45, 14},
    },
}};

// Rows repeat every 32 units, with labels at 10, 42, 74, 106 and 138 and each field 11 lower. The
// browse buttons run from 244 to 290, where the full-width fields end too.
const ui::DialogTemplateRegistrar g_page1{{
    IDD_WEBHELP_WIZARD1, u"", 296, 170, u"Verdana", 8, true, false,
    {
        {-1, ControlKind::Picture, kPicture, 0, 0, 92, 170},
        {25006, ControlKind::Static, u"Select an HTML Help (CHM) file:", 100, 10, 190, 8},
        {IDC_CHM_FILE, ControlKind::Edit, u"", 100, 21, 140, 12},
        {IDC_BROWSE_CHM, ControlKind::PushButton, u"Browse...", 244, 20, 46, 14},
        {25007, ControlKind::Static, u"Select Web Help output folder:", 100, 42, 190, 8},
        {IDC_OUTPUT_FOLDER, ControlKind::Edit, u"", 100, 53, 140, 12},
        {IDC_BROWSE_FOLDER, ControlKind::PushButton, u"Browse...", 244, 52, 46, 14},
        {25009, ControlKind::Static, u"Select Charset:", 100, 74, 190, 8},
        {IDC_CHARSET, ControlKind::DropDownList, u"", 100, 85, 190, 120},
        {25011, ControlKind::Static, u"Select Template:", 100, 106, 190, 8},
        {IDC_TEMPLATE, ControlKind::DropDownList, u"", 100, 117, 190, 80},
        {25042, ControlKind::Static, u"Enter Web Help Title:", 100, 138, 190, 8},
        {IDC_TITLE, ControlKind::Edit, u"", 100, 149, 190, 12},
    },
}};

// Contents has a caption but no check box, since its button cannot be hidden. Label ids do not
// follow the screen order (Prev is 25039, Next is 25038), so texts must be matched by id and not
// by position.
const ui::DialogTemplateRegistrar g_page2{{
    IDD_WEBHELP_WIZARD2, u"", 296, 170, u"Verdana", 8, true, false,
    {
        {-1, ControlKind::Picture, kPicture, 0, 0, 92, 170},
        {25028, ControlKind::GroupBox, u"Show Buttons", 98, 2, 194, 40},
        {IDC_SHOW_INDEX, ControlKind::CheckBox, u"Index", 104, 13, 58, 10},
        {IDC_SHOW_SEARCH, ControlKind::CheckBox, u"Search", 166, 13, 58, 10},
        {IDC_SHOW_HOME, ControlKind::CheckBox, u"Home", 228, 13, 58, 10},
        {IDC_SHOW_PRINT, ControlKind::CheckBox, u"Print", 104, 27, 58, 10},
        {IDC_SHOW_PREV, ControlKind::CheckBox, u"Prev", 166, 27, 58, 10},
        {IDC_SHOW_NEXT, ControlKind::CheckBox, u"Next", 228, 27, 58, 10},
        {25035, ControlKind::GroupBox, u"Button Captions", 98, 45, 194, 44},
        {25029, ControlKind::Static, u"Contents", 104, 59, 40, 8},
        {IDC_CONTENTS_CAPTION, ControlKind::Edit, u"", 146, 57, 46, 12},
        {25032, ControlKind::Static, u"Index", 198, 59, 40, 8},
        {IDC_INDEX_CAPTION, ControlKind::Edit, u"", 240, 57, 46, 12},
        {25033, ControlKind::Static, u"Search", 104, 74, 40, 8},
        {IDC_SEARCH_CAPTION, ControlKind::Edit, u"", 146, 72, 46, 12},
        {25036, ControlKind::GroupBox, u"Button Tips", 98, 92, 194, 44},
        {25037, ControlKind::Static, u"Print", 104, 106, 40, 8},
        {IDC_PRINT_TIP, ControlKind::Edit, u"", 146, 104, 46, 12},
        {25039, ControlKind::Static, u"Prev", 198, 106, 40, 8},
        {IDC_PREV_TIP, ControlKind::Edit, u"", 240, 104, 46, 12},
        {25038, ControlKind::Static, u"Next", 104, 121, 40, 8},
        {IDC_NEXT_TIP, ControlKind::Edit, u"", 146, 119, 46, 12},
        {25040, ControlKind::Static, u"Home", 198, 121, 40, 8},
        {IDC_HOME_TIP, ControlKind::Edit, u"", 240, 119, 46, 12},
        {25034, ControlKind::Static, u"Home URL", 98, 148, 46, 8},
        {IDC_HOME_URL, ControlKind::Edit, u"", 146, 146, 146, 12},
    },
}};

// Close ends at 221 + 52 = 273, flush with the group box at 7 + 266.
const ui::DialogTemplateRegistrar g_compile{{
    IDD_WEBHELP_COMPILE, u"Lumora", 280, 150, u"Verdana", 8, false, true,
    {
        {IDC_PROGRESS_GROUP, ControlKind::GroupBox, u"Compile Progress", 7, 4, 266, 120},
        {IDC_PROGRESS_LOG, ControlKind::MultiLineEdit, u"", 14, 16, 252, 100},
        {IDC_VIEW_RESULT, ControlKind::PushButton, u"View Result", 163, 130, 52, 14},
        {IDC_CLOSE, ControlKind::DefPushButton, u"Close", 221, 130, 52, 14},
    },
}};

}  // namespace

// The window's controls must exist before the call. An entry without text is no error: that
// control keeps its template text while the others are translated.
void SetTextsFromEntries(CWnd& window, std::span<const std::pair<unsigned, int>> entries) {
    for (const auto& [entry, id] : entries) {
        const CString text = CStringHelper::ML_GetStringEx(entry);
        if (!text.IsEmpty()) window.SetDlgItemText(id, text);
    }
}

void SetCaptionFromEntry(CWnd& window, unsigned entry) {
    const CString text = CStringHelper::ML_GetStringEx(entry);
    if (!text.IsEmpty()) window.SetWindowText(text);
}

}  // namespace lumora::webhelp
