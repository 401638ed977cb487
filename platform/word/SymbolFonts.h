#pragma once
// Characters of w:sym: a code in a symbol font (Symbol, Wingdings ...) turned into
// the Unicode character it shows where that is known.

#include <string>
#include <string_view>

namespace lumora::word {

struct SymbolCharacter {
    char16_t character = 0;  // 0: nothing to show
    bool needsFont = false;  // a private-use code that only the font itself draws
};

// `code` is w:char: symbol fonts keep their characters at F020 to F0FF (or 20 to FF).
SymbolCharacter SymbolFontCharacter(std::string_view font, unsigned code);

}  // namespace lumora::word
