#pragma once
// The application's warning that some topic files had names too long for the
// target folder and were left out of a copy.

#include "platform/ui/CDialog.h"

class CDlgWarnLongFilename : public CDialog {
public:
    static constexpr UINT IDD = 1510;
    explicit CDlgWarnLongFilename(CWnd* pParentWnd);
    BOOL OnInitDialog() override;
};
