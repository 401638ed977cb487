/*
 * Writes an embedded resource to a file: SetResParam names the resource, and ExtractTo then finds
 * it and copies its bytes.
 */
#include "host/CXResource.h"

#include "platform/core/CFile.h"
#include "platform/core/Hooks.h"

void CXResource::SetResParam(const CString& type, const CString& name, HINSTANCE module) {
    m_strType = type;
    m_strName = name;
    m_hModule = module;
}

BOOL CXResource::ExtractTo(const CString& path) const {
    HMODULE module = m_hModule ? m_hModule : GetModuleHandleW(kApplicationModule);
    HRSRC resource = FindResourceW(module, m_strName, m_strType);
    // Checked before the output is opened, so a missing resource creates no file; GetLastError()
    // then gives 2.
    if (!resource) {
        SetLastError(2);
        return FALSE;
    }
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    const DWORD size = SizeofResource(module, resource);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
    if (!file.Write(data, size)) {
        file.Abort();
        return FALSE;
    }
    return file.Commit();
}
