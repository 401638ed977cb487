#pragma once
// The settings of a WebHelp build: one record per process (the static
// CWebHelpHelper::m_WebHelpSettings), kept in memory only. The wizard edits
// it; the build driver and the page and image stages read it.

#include "platform/core/CString.h"

struct tagWebHelpSettings {
    CString strCHMFile;       // compiled help file of a compiled-help build
    CString strProjectPath;   // the open project's folder, to propose an output folder
    CString strOutputFolder;  // where the WebHelp is written
    int nTemplate = 0;        // index into CWebHelpHelper::m_strWHTemplates
    int bIndex = 0;           // switches: 0 off, 1 on
    int bSearch = 0;
    int bHome = 0;
    int bPrev = 0;
    int bNext = 0;
    int bPrint = 0;
    int nCharset = 0;  // index into CWebHelpHelper::m_strCharset; shown by the wizard only
    CString strSourceFolderName;
    CString strContentsCaption;
    CString strIndexCaption;
    CString strSearchCaption;
    CString strHomeTip;
    CString strPrevTip;
    CString strNextTip;
    CString strPrintTip;
    CString strTitle;
    CString strHomeURL;
    int nMode = 0;  // non-zero: a project build; 0: a compiled-help build
};
