#pragma once
// Writes an embedded resource (see lumora_embed_resources) to a file.

#include "platform/core/CString.h"
#include "platform/core/Resources.h"

class CXResource {
public:
    // The module of the application's executable, taken for a null module.
    static constexpr const WCHAR* kApplicationModule = u"lumora";

    void SetResParam(const CString& type, const CString& name, HINSTANCE module = nullptr);
    // Writes the resource's bytes to path, replacing the file. FALSE, with the
    // error in GetLastError() (2 when there is no such resource), when that fails.
    BOOL ExtractTo(const CString& path) const;

private:
    CString m_strType;
    CString m_strName;
    HINSTANCE m_hModule = nullptr;
};
