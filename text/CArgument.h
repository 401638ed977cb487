#pragma once
// CPath::CArgument: one argument of a command line, as /name value or -name.

#include "text/CPath.h"

class CPath::CArgument {
public:
    CArgument() = default;
    CArgument(WCHAR switchChar, const CString& name, const CString& value)
        : m_cSwitch(switchChar), m_strName(name), m_strValue(value) {}
    CArgument(const CArgument&) = default;
    CArgument& operator=(const CArgument&) = default;
    virtual ~CArgument() = default;

    // Removes every '/', then every '-', then every space from name; the
    // switch character becomes the last of '/' and '-' that was removed, and
    // stays as it was when there was none.
    void SetCleanName(const CString& name);

    WCHAR m_cSwitch = u'/';
    CString m_strName;
    CString m_strValue;
};
