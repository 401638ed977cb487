#pragma once
// Asks how a Word document is to be cut into topics: by headings down to a
// level, by page, or as one file.

#include "platform/ui/CDialog.h"

inline constexpr UINT IDD_IMPORT_MODE = 23100;
inline constexpr UINT IDC_IMPORT_MODE = 23101;
inline constexpr UINT IDC_IMPORT_LEVEL = 23102;
inline constexpr UINT IDC_IMPORT_LEVEL_SPIN = 23103;

class CDlgImportMode : public CDialog {
public:
    explicit CDlgImportMode(CWnd* pParent = nullptr);

    int m_nSplitMode = 0;     // SPLIT_BY_OUTLINE, SPLIT_BY_PAGE or SPLIT_CONTINUOUS
    int m_nOutlineLevel = 2;  // 1 to 9

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void EnableLevel();
};
