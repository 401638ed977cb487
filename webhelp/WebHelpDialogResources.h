#pragma once
// Identifiers of the WebHelp dialogs' templates, controls and artwork.

#include "platform/ui/UiTypes.h"

#include <span>
#include <utility>

class CWnd;

namespace lumora::webhelp {

inline constexpr UINT IDD_WEBHELP_WIZARD = 25002;
inline constexpr UINT IDD_WEBHELP_WIZARD1 = 25000;
inline constexpr UINT IDD_WEBHELP_WIZARD2 = 25003;
inline constexpr UINT IDD_WEBHELP_COMPILE = 25004;
inline constexpr UINT IDB_WEBHELP_WIZARD = 25001;
inline constexpr UINT IDI_WEBHELP_COMPILE = 25005;
inline constexpr const WCHAR* kModule = u"VelWebHelp";

// Wizard frame
inline constexpr int IDC_PLACEHOLDER = 25015;
inline constexpr int IDC_WIZARD_HELP = 25048;
// Page 1
inline constexpr int IDC_CHM_FILE = 25000;
inline constexpr int IDC_BROWSE_CHM = 25001;
inline constexpr int IDC_OUTPUT_FOLDER = 25002;
inline constexpr int IDC_BROWSE_FOLDER = 25003;
inline constexpr int IDC_CHARSET = 25008;
inline constexpr int IDC_TEMPLATE = 25010;
inline constexpr int IDC_TITLE = 25041;
// Page 2: check boxes
inline constexpr int IDC_SHOW_INDEX = 25016;
inline constexpr int IDC_SHOW_SEARCH = 25017;
inline constexpr int IDC_SHOW_PRINT = 25018;
inline constexpr int IDC_SHOW_PREV = 25019;
inline constexpr int IDC_SHOW_HOME = 25020;
inline constexpr int IDC_SHOW_NEXT = 25031;
// Page 2: edits
inline constexpr int IDC_HOME_URL = 25021;
inline constexpr int IDC_CONTENTS_CAPTION = 25022;
inline constexpr int IDC_INDEX_CAPTION = 25023;
inline constexpr int IDC_SEARCH_CAPTION = 25024;
inline constexpr int IDC_PRINT_TIP = 25025;
inline constexpr int IDC_PREV_TIP = 25026;
inline constexpr int IDC_HOME_TIP = 25027;
inline constexpr int IDC_NEXT_TIP = 25030;
// Progress dialog
inline constexpr int IDC_PROGRESS_LOG = 25043;
inline constexpr int IDC_VIEW_RESULT = 25045;
inline constexpr int IDC_PROGRESS_GROUP = 25046;
inline constexpr int IDC_CLOSE = 25047;
inline constexpr UINT IDC_BANNER = 0xFFF0;

// Multilingual entries shared by the dialogs
inline constexpr unsigned kCaptionEntry = 8;

// Puts the text of each (entry, control) pair into the control, where the entry's text is not empty.
void SetTextsFromEntries(CWnd& window, std::span<const std::pair<unsigned, int>> entries);
// Makes the entry's text the window's caption, where it is not empty.
void SetCaptionFromEntry(CWnd& window, unsigned entry);

}  // namespace lumora::webhelp
