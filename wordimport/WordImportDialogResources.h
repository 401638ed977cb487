#pragma once
// Identifiers of the Word import's dialog templates, controls and artwork.

#include "platform/ui/UiTypes.h"

namespace lumora::wordimport {

inline constexpr UINT IDD_IMPORT_DOC_WIZARD = 125;
inline constexpr UINT IDD_IMPORT_DOC_WIZARD1 = 126;
inline constexpr UINT IDD_LOAD_DOC_PROMPT = 127;
inline constexpr UINT IDD_SPLIT_DOC_PROGRESS = 128;
inline constexpr UINT IDB_IMPORT_DOC_WIZARD = 129;
inline constexpr const WCHAR* kModule = u"VelWordImport";

// Wizard frame
inline constexpr int IDC_PLACEHOLDER = 1000;
inline constexpr int IDC_WIZARD_HELP = 1001;
// Both prompts
inline constexpr int IDC_PROMPT_TEXT = 1002;
// Wizard page
inline constexpr int IDC_CHOOSE_MODE = 1003;
inline constexpr int IDC_MODE_OUTLINE = 1004;
inline constexpr int IDC_MODE_PAGE = 1005;
inline constexpr int IDC_MODE_CONTINUOUS = 1006;
inline constexpr int IDC_OUTLINE_LEVEL_LABEL = 1008;
inline constexpr int IDC_OUTLINE_LEVEL_SPIN = 1009;
inline constexpr int IDC_OUTLINE_LEVEL = 1010;

}  // namespace lumora::wordimport
