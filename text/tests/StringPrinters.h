#pragma once
// Lets GoogleTest show strings as text in failure messages.

#include "text/CVelString.h"

#include <ostream>

inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << lumora::ToUtf8(text.View()) << '"'; }
inline void PrintTo(const CVelString& text, std::ostream* os) { PrintTo(static_cast<const CString&>(text), os); }
