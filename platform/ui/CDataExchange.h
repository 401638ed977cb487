#pragma once
// Dialog data exchange: DoDataExchange moves values between members and
// controls; UpdateData(TRUE) saves the controls' values, FALSE shows the members'.

#include "platform/core/CString.h"
#include "platform/ui/CWnd.h"

class CDialog;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}
    // Called when a value cannot be taken: the exchange stops and UpdateData returns FALSE.
    void Fail() { m_bFailed = TRUE; }
    BOOL Failed() const { return m_bFailed; }

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;

private:
    BOOL m_bFailed = FALSE;
};

// Binds `control` to the dialog's control `id` the first time.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// A number that is not one tells the user "Please enter an integer." and fails.
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
