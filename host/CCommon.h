#pragma once
// The application's common functions.

#include "platform/core/CString.h"

class CCommon {
public:
    static CCommon* Instance();

    // Opens a topic of the user guide ("webhelp1.htm", optionally with
    // "#anchor") in the default browser through the shell-open hook. A topic
    // that is not a plain file name of the guide opens the guide's first
    // page. TRUE when the browser was started.
    BOOL ShowHelp(const CString& topic) const;

    // The folder of the user guide's pages: "help" in the application's folder
    // unless set.
    CString GetHelpFolder() const;
    void SetHelpFolder(const CString& folder) { m_strHelpFolder = folder; }

    // The guide's first page.
    static constexpr const WCHAR* kDefaultTopic = u"index.htm";

private:
    CCommon() = default;
    CString m_strHelpFolder;
};
