#pragma once
// Readable gtest messages for the UTF-16 types.

#include "platform/core/CString.h"

#include <ostream>
#include <string>

inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << lumora::ToUtf8(text.View()) << '"'; }
