#pragma once
// Creating automation objects by programmatic identifier ("Word.Application"),
// the way CLSIDFromProgID and CoCreateInstance do. Engines register their classes
// here at load time; nothing is looked up outside the process.

#include "platform/oleaut/Automation.h"

#include <functional>
#include <string>

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = MakeHResult(0x80080005);

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

namespace lumora {

// Makes a new object and returns it with one reference, or a failure code.
using ClassFactory = std::function<HRESULT(REFIID iid, void** object)>;

// Registers (or replaces) a class under its programmatic identifier.
void RegisterAutomationClass(std::u16string progId, const CLSID& clsid, ClassFactory factory);

}  // namespace lumora
