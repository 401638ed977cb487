#pragma once
// GUIDs: the layout of Windows' GUID and fresh random (version 4) ones.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};

    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

inline constexpr GUID GUID_NULL{};

// 0 (S_OK) on success.
long CoCreateGuid(GUID* guid);

namespace lumora {
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as StringFromGUID2 writes it.
CString GuidToString(const GUID& guid);
// Parses the form above, with or without braces; false when it is not a GUID.
bool GuidFromString(std::u16string_view text, GUID& guid);
}  // namespace lumora
