#include "platform/ui/CDataExchange.h"

#include "platform/ui/StandardControls.h"

#include <cerrno>
#include <cstdlib>
#include <string>

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    if (control.GetSafeHwnd() || !pDX->m_pDlgWnd) return;
    control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    if (pDX->Failed()) return;
    if (pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->GetDlgItemText(id, value);
    } else {
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
    }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    if (pDX->Failed()) return;
    if (!pDX->m_pDlgWnd->GetDlgItem(id)) return;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format(u"%d", value);
        pDX->m_pDlgWnd->SetDlgItemText(id, text);
        return;
    }
    CString text;
    pDX->m_pDlgWnd->GetDlgItemText(id, text);
    const std::string digits = lumora::ToUtf8(text.Trim().View());
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
        AfxMessageBox(u"Please enter an integer.", MB_ICONEXCLAMATION);
        if (CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id)) control->SetFocus();
        pDX->Fail();
        return;
    }
    value = static_cast<int>(number);
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    if (pDX->Failed()) return;
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(id));
    } else {
        pDX->m_pDlgWnd->CheckDlgButton(id, value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
    if (pDX->Failed()) return;
    auto* combo = dynamic_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!combo) return;
    if (pDX->m_bSaveAndValidate) {
        index = combo->GetCurSel();
    } else {
        combo->SetCurSel(index);
    }
}
