#pragma once
// The application's code-page services.

#include "platform/core/CString.h"

class CVelBase {
public:
    static CVelBase* Instance();

    // The Windows code page of a charset name as web pages and Windows name
    // them ("utf-8" 65001, "iso-8859-1" 28591, "shift_jis" 932 ...), compared
    // without regard to case or punctuation; other aliases are resolved
    // through ICU's alias table, and "cpNNN" / "windows-NNN" give NNN when that
    // code page is supported. 0 for an unknown name.
    UINT GetCodePageFromCharSet(const CString& name) const;
    // The system's ANSI code page.
    UINT GetSystemCodePage() const;

private:
    CVelBase() = default;
};
