#pragma once
// Text made safe inside a double- or single-quoted JavaScript string literal
// of a script file or a <script> element.

#include "platform/core/CString.h"

#include <string_view>

namespace lumora::webhelp {

// Appends the text to `out` with the backslash, both quotes, every control
// character and line terminator (CR, LF, U+2028, U+2029) and the '/' of "</"
// escaped, so that it reads back unchanged and can never end the string or the script.
void AppendJavaScriptStringText(std::u16string& out, std::u16string_view text);

}  // namespace lumora::webhelp
