/*
 * Gives the Windows type names fixed widths where they matter: DWORD, LONG and ULONG stay 32 bits
 * even where the native long has 64, and WCHAR is char16_t, not wchar_t, so u"" literals fit
 * LPCWSTR.
 */
#pragma once
// The Windows scalar types the system is written in, as plain C++ types.

#include <cstddef>
#include <cstdint>

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPCTSTR = const WCHAR*;
using TCHAR = WCHAR;

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPVOID = void*;
using LPCVOID = const void*;
using HANDLE = void*;

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
// Same value as INFINITE, but this is a wait's result and that a time-out argument.
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
