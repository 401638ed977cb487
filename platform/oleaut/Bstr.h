#pragma once
// Taking over the BSTRs that calls hand back.

#include "platform/oleaut/Automation.h"

#include <string>

namespace lumora {

// The text of a BSTR the caller received, which is freed and emptied; null
// gives an empty text. Embedded NULs stay.
inline std::u16string TakeBstr(BSTR& text) {
    std::u16string value = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    text = nullptr;
    return value;
}

}  // namespace lumora
