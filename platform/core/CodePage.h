#pragma once
// Conversion between UTF-16 and the bytes of Windows code pages, by code page
// number, through ICU.

#include <string>
#include <string_view>

namespace lumora::codepage {

inline constexpr unsigned kAnsi = 0;  // CP_ACP: the process's ANSI code page
inline constexpr unsigned kOem = 1;   // CP_OEMCP
inline constexpr unsigned kUtf7 = 65000;
inline constexpr unsigned kUtf8 = 65001;
inline constexpr unsigned kUtf16LE = 1200;
inline constexpr unsigned kUtf16BE = 1201;

// The ANSI code page: LUMORA_ANSI_CODEPAGE when set, else derived from the
// locale (a UTF-8 locale gives 65001; the C locale gives 1252).
unsigned AnsiCodePage();
// The ANSI code page Windows gives a language (an LCID or LANGID): the code page
// of the texts, names and files written in it. 1252 for a language it does not
// know or that has none (those written in Unicode only).
unsigned AnsiCodePageOfLanguage(unsigned long languageId);
// 0 and 1 replaced by the code pages they stand for.
unsigned Resolve(unsigned codePage);
bool IsSupported(unsigned codePage);
// ICU's converter name for a code page, or empty when there is none.
std::string ConverterName(unsigned codePage);

// True when the page's bytes 0x00-0x7F are ASCII; Decode copies ASCII text of
// such a page as it stands.
bool IsAsciiCompatible(unsigned codePage);

// Bytes to UTF-16. Malformed bytes become U+FFFD (the single-byte pages'
// substitute for unassigned bytes likewise). False for an unknown code page.
bool Decode(unsigned codePage, std::string_view bytes, std::u16string& out);

struct EncodeResult {
    bool ok = false;        // false: unknown code page; out is empty
    bool replaced = false;  // a character could not be represented
};
// UTF-16 to bytes. A character the code page cannot hold becomes `replacement`,
// or '?' when it is 0 (U+FFFD's bytes in UTF-8, for unpaired surrogates).
EncodeResult Encode(unsigned codePage, std::u16string_view text, std::string& out, char replacement = 0);

}  // namespace lumora::codepage
