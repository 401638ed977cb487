/*
 * Converts between UTF-16 and code-page bytes, and works out which page serves as the process's
 * ANSI page. Decode and Encode first turn the aliases 0 and 1 into real page numbers, then pick a
 * route: the small IA5 tables, a direct path for UTF-8 (and, when decoding, for plain ASCII), or
 * an ICU converter. ConverterName supplies the ICU name, and a per-thread cache keeps the opened
 * converters, so a conversion resets the one it borrows and installs its own callback. The ANSI
 * page is derived from environment variables at first use and then stays fixed.
 */
#include "platform/core/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace lumora::codepage {
namespace {

struct NamedPage {
    unsigned codePage;
    const char* icuName;
};

// Windows code page numbers and the ICU converters that implement them.
constexpr NamedPage kPages[] = {
    {37, "ibm-37"},           {437, "ibm-437"},         {500, "ibm-500"},        {708, "ISO-8859-6"},
    {720, "ibm-720"},         {737, "ibm-737"},         {775, "ibm-775"},        {850, "ibm-850"},
    {852, "ibm-852"},         {855, "ibm-855"},         {857, "ibm-857"},        {858, "ibm-858"},
    {860, "ibm-860"},         {861, "ibm-861"},         {862, "ibm-862"},        {863, "ibm-863"},
    {864, "ibm-864"},         {865, "ibm-865"},         {866, "ibm-866"},        {869, "ibm-869"},
    {874, "windows-874"},     {932, "windows-932"},     {936, "windows-936"},    {949, "windows-949"},
    {950, "windows-950"},     {1200, "UTF-16LE"},       {1201, "UTF-16BE"},      {1250, "windows-1250"},
    {1251, "windows-1251"},   {1252, "windows-1252"},   {1253, "windows-1253"},  {1254, "windows-1254"},
    {1255, "windows-1255"},   {1256, "windows-1256"},   {1257, "windows-1257"},  {1258, "windows-1258"},
    {1361, "ibm-1363"},       {10000, "macintosh"},     {10007, "x-mac-cyrillic"}, {12000, "UTF-32LE"},
    {12001, "UTF-32BE"},      {20127, "US-ASCII"},      {20866, "KOI8-R"},       {20932, "EUC-JP"},
    {20936, "GB2312"},        {21866, "KOI8-U"},        {28591, "ISO-8859-1"},   {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},    {28594, "ISO-8859-4"},    {28595, "ISO-8859-5"},   {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},    {28598, "ISO-8859-8"},    {28599, "ISO-8859-9"},   {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},   {38598, "ISO-8859-8"},    {50220, "ISO-2022-JP"},  {50221, "ISO-2022-JP"},
    {50222, "ISO-2022-JP"},   {50225, "ISO-2022-KR"},   {50227, "ISO-2022-CN"},  {51932, "EUC-JP"},
    {51936, "GB2312"},        {51949, "EUC-KR"},        {52936, "HZ"},           {54936, "GB18030"},
    {65000, "UTF-7"},         {65001, "UTF-8"},
};

// The IA5 national variants of ISO 646: ASCII with a few positions changed.
struct Ia5Page {
    unsigned codePage;
    // Pairs of an ASCII position and the character that replaces it: in 20106 the byte 0x5B, '['
    // in ASCII, stands for U+00C4.
    std::array<std::pair<char, char16_t>, 7> changes;
};
constexpr Ia5Page kIa5Pages[] = {
    {20106, {{{'@', u'\u00A7'}, {'[', u'\u00C4'}, {'\\', u'\u00D6'}, {']', u'\u00DC'}, {'{', u'\u00E4'}, {'|', u'\u00F6'}, {'}', u'\u00FC'}}}},
    {20107, {{{'@', u'\u00C9'}, {'[', u'\u00C4'}, {'\\', u'\u00D6'}, {']', u'\u00C5'}, {'{', u'\u00E4'}, {'|', u'\u00F6'}, {'}', u'\u00E5'}}}},
    {20108, {{{'[', u'\u00C6'}, {'\\', u'\u00D8'}, {']', u'\u00C5'}, {'{', u'\u00E6'}, {'|', u'\u00F8'}, {'}', u'\u00E5'}, {'~', u'\u00AF'}}}},
};

// Null means the page is not an IA5 variant. IsSupported, Decode and Encode ask here before they
// turn to ICU, so these pages need no converter.
const Ia5Page* FindIa5(unsigned codePage) {
    for (const Ia5Page& p : kIa5Pages)
        if (p.codePage == codePage) return &p;
    return nullptr;
}

// Code pages whose bytes 0x00-0x7F decode as ASCII: ASCII text needs no
// converter there. (ICU's IBM pages, 932's among them, swap 0x1A, 0x1C and 0x7F.)
constexpr unsigned kAsciiCompatible[] = {874,   936,   949,   950,   1250,  1251,  1252,  1253,  1254,  1255,
                                         1256,  1257,  1258,  20127, 20866, 21866, 28591, 28592, 28593, 28594,
                                         28595, 28596, 28597, 28598, 28599, 28603, 28605, 38598, 51932, 51936,
                                         51949, 54936};

bool IsAscii(std::string_view bytes) {
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // as ASCII. Empty input counts as ASCII.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// One converter per code page and thread: opening a converter costs far more than a conversion.
UConverter* ConverterFor(unsigned codePage) {
    // Converters carry shift state and callbacks, so threads must not share one. The cache owns
    // them; callers borrow the pointer and must not close it.
    thread_local std::unordered_map<unsigned, ConverterPtr> cache;
    auto it = cache.find(codePage);
    if (it != cache.end()) return it->second.get();
    const std::string name = ConverterName(codePage);
    // A page without a name is not cached, so the lookup runs again on the next request.
    if (name.empty()) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr cnv(ucnv_open(name.c_str(), &status));
    // A failed open is stored as a null entry, so this thread does not try that page again.
    if (U_FAILURE(status)) cnv.reset();
    return cache.emplace(codePage, std::move(cnv)).first->second.get();
}

// Takes its argument by value to normalise it in place: "ISO-8859-15" becomes "iso885915", the
// digits after the seventh character give 15, and the result is 28605. Returns 0 for a codeset it
// does not recognise.
unsigned CodePageOfCodeset(std::string codeset) {
    for (char& c : codeset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::erase(codeset, '-');
    std::erase(codeset, '_');
    if (codeset == "utf8") return kUtf8;
    if (codeset.rfind("iso8859", 0) == 0) {
        const int part = std::atoi(codeset.c_str() + 7);
        if (part >= 1 && part <= 9) return 28590 + static_cast<unsigned>(part);
        if (part == 13) return 28603;
        if (part == 15) return 28605;
    }
    if (codeset.rfind("cp", 0) == 0) return static_cast<unsigned>(std::atoi(codeset.c_str() + 2));
    if (codeset == "koi8r") return 20866;
    if (codeset == "koi8u") return 21866;
    if (codeset == "gb2312" || codeset == "gbk") return 936;
    if (codeset == "gb18030") return 54936;
    if (codeset == "big5" || codeset == "big5hkscs") return 950;
    if (codeset == "eucjp") return 51932;
    if (codeset == "euckr") return 949;
    if (codeset == "sjis" || codeset == "shiftjis") return 932;
    if (codeset == "tis620") return 874;
    return 0;
}

// The ANSI code page Windows gives a language, for locales that name no codeset.
unsigned CodePageOfLanguage(const std::string& locale) {
    const std::string lang = locale.substr(0, locale.find_first_of("_.@"));
    if (lang == "ja") return 932;
    if (lang == "ko") return 949;
    // The region decides for Chinese: "zh_TW" and "zh_HK" give 950, "zh_CN" or a bare "zh" gives
    // 936.
    if (lang == "zh") return locale.find("TW") != std::string::npos || locale.find("HK") != std::string::npos ? 950 : 936;
    if (lang == "th") return 874;
    if (lang == "ru" || lang == "uk" || lang == "be" || lang == "bg" || lang == "sr" || lang == "mk") return 1251;
    if (lang == "pl" || lang == "cs" || lang == "sk" || lang == "hu" || lang == "sl" || lang == "hr" || lang == "ro") return 1250;
    if (lang == "el") return 1253;
    if (lang == "tr" || lang == "az") return 1254;
    if (lang == "he") return 1255;
    if (lang == "ar" || lang == "fa" || lang == "ur") return 1256;
    if (lang == "lt" || lang == "lv" || lang == "et") return 1257;
    if (lang == "vi") return 1258;
    return 1252;
}

// Tries the explicit setting, then the codeset named in the locale, then the locale's language. A
// setting or codeset that is unknown or unsupported falls through to the next source instead of
// failing.
unsigned AnsiFromEnvironment() {
    if (const char* setting = std::getenv("LUMORA_ANSI_CODEPAGE"); setting && *setting) {
        const unsigned cp = static_cast<unsigned>(std::strtoul(setting, nullptr, 10));
        // Text without leading digits parses as 0 and is dropped here. Zero must not reach
        // IsSupported: Resolve would call AnsiCodePage again while its static is still being
        // initialised by this very function.
        if (cp > 1 && IsSupported(cp)) return cp;
    }
    std::string locale;
    // The order is the POSIX precedence for character handling; a variable set to an empty string
    // counts as unset.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* v = std::getenv(var); v && *v) {
            locale = v;
            break;
        }
    }
    if (locale.empty() || locale == "C" || locale == "POSIX") return 1252;
    const std::size_t dot = locale.find('.');
    if (dot != std::string::npos) {
        // Cuts out the part between the dot and any modifier: in "de_DE.ISO-8859-15@euro" the dot
        // is at 5 and the '@' at 17, so 11 characters remain. Without an '@' the count is huge and
        // substr stops at the end of the string.
        const std::string codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
        if (const unsigned cp = CodePageOfCodeset(codeset); cp && IsSupported(cp)) return cp;
    }
    return CodePageOfLanguage(locale);
}

// Lives on Encode's stack while the cached converter keeps its address as callback context, so
// each Encode must install a fresh one before it converts.
struct ReplacementFlag {
    bool replaced = false;
};

void NoteReplacement(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                              UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* status) {
    // ICU also calls back when a converter is reset or closed, with reasons above UCNV_IRREGULAR.
    // By then the context may point to the flag of an Encode that has already returned, so it must
    // not be touched for those reasons.
    if (reason <= UCNV_IRREGULAR) static_cast<ReplacementFlag*>(const_cast<void*>(context))->replaced = true;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, status);
}

// Bytes that are malformed or unassigned become U+FFFD, as Windows decodes them.
void SubstituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                    UConverterCallbackReason reason, UErrorCode* status) {
    // Reset and close notifications carry no bad input, so nothing may be written for them.
    if (reason > UCNV_IRREGULAR) return;
    static const UChar replacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

// Works byte for unit, so the output is as long as the input. Bytes from 0x80 up become U+FFFD; a
// changed position overrides its ASCII meaning, so 0x5B in page 20106 starts as '[' and ends as
// U+00C4.
bool DecodeIa5(const Ia5Page& page, std::string_view bytes, std::u16string& out) {
    out.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b < 0x80 ? b : u'\uFFFD';
        for (const auto& [ascii, mapped] : page.changes)
            if (b == static_cast<unsigned char>(ascii)) c = mapped;
        out[i] = c;
    }
    return true;
}

// The first inner loop removes ASCII characters the variant has displaced, the second places the
// national letters. In page 20106 '[' ends as the replacement, while U+00C4 becomes 0x5B. Text is
// taken unit by unit, so a surrogate pair yields two replacements.
EncodeResult EncodeIa5(const Ia5Page& page, std::u16string_view text, std::string& out, char replacement) {
    EncodeResult result{true, false};
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A national letter takes its ASCII position; the ASCII character that had it is lost.
        int byte = c < 0x80 ? c : -1;
        for (const auto& [ascii, mapped] : page.changes) {
            if (c == static_cast<unsigned char>(ascii)) byte = -1;
        }
        for (const auto& [ascii, mapped] : page.changes) {
            if (c == mapped) byte = static_cast<unsigned char>(ascii);
        }
        if (byte < 0) {
            byte = static_cast<unsigned char>(replacement ? replacement : '?');
            result.replaced = true;
        }
        out[i] = static_cast<char>(byte);
    }
    return result;
}

// The primary languages whose ANSI code page does not depend on the sublanguage.
struct LanguagePage {
    unsigned primary;
    unsigned codePage;
};
constexpr LanguagePage kLanguagePages[] = {
    {0x11, 932},  {0x12, 949},  {0x1E, 874},  {0x2A, 1258}, {0x08, 1253}, {0x1F, 1254},
    {0x0D, 1255}, {0x3D, 1255},                                                       // Hebrew, Yiddish
    {0x01, 1256}, {0x20, 1256}, {0x29, 1256}, {0x80, 1256}, {0x8C, 1256},             // Arabic, Urdu, Persian, Uyghur, Dari
    {0x25, 1257}, {0x26, 1257}, {0x27, 1257},                                         // Estonian, Latvian, Lithuanian
    {0x02, 1251}, {0x19, 1251}, {0x22, 1251}, {0x23, 1251}, {0x2F, 1251}, {0x3F, 1251},
    {0x40, 1251}, {0x44, 1251}, {0x28, 1251}, {0x6D, 1251}, {0x85, 1251},             // ... Tajik, Bashkir, Yakut
    {0x05, 1250}, {0x0E, 1250}, {0x15, 1250}, {0x18, 1250}, {0x1B, 1250}, {0x24, 1250},
    {0x1C, 1250}, {0x42, 1250},                                                       // Albanian, Turkmen
};

}  // namespace

// The low 10 bits hold the primary language and the next 6 the sublanguage; higher bits, such as
// an LCID's sort order, are ignored. For example 0x0419 splits into primary 0x19 and sublanguage
// 1, which the table maps to 1251.
unsigned AnsiCodePageOfLanguage(unsigned long languageId) {
    const unsigned primary = languageId & 0x3FF;
    const unsigned sub = (languageId >> 10) & 0x3F;
    switch (primary) {
    case 0x04:  // Chinese: Simplified for the PRC, Singapore, zh-Hans (0x0004) and zh (0x7804); else Traditional
        return sub == 0x00 || sub == 0x02 || sub == 0x04 || sub == 0x1E ? 936 : 950;
    case 0x1A:  // Croatian, Serbian, Bosnian: Cyrillic for sr-Cyrl-CS, -BA, -RS, -ME, bs-Cyrl-BA, bs-Cyrl, sr-Cyrl
        return sub == 0x03 || sub == 0x07 || sub == 0x08 || sub == 0x0A || sub == 0x0C || sub == 0x19 || sub == 0x1B
                   ? 1251
                   : 1250;
    case 0x2C:  // Azeri: Cyrillic for az-Cyrl-AZ (0x082C) and az-Cyrl (0x742C), else Latin
        return sub == 0x02 || sub == 0x1D ? 1251 : 1254;
    case 0x43:  // Uzbek: Cyrillic for uz-Cyrl-UZ (0x0843) and uz-Cyrl (0x7843), else Latin
        return sub == 0x02 || sub == 0x1E ? 1251 : 1254;
    case 0x50:  // Mongolian: Cyrillic; the traditional script (0x0850, 0x7C50) has no ANSI code page
        return sub == 0x02 || sub == 0x1F ? 1252 : 1251;
    default:
        for (const LanguagePage& entry : kLanguagePages)
            if (entry.primary == primary) return entry.codePage;
        return 1252;
    }
}

unsigned AnsiCodePage() {
    // Computed once, on the first call; later changes to the environment have no effect on the
    // running process.
    static const unsigned cp = AnsiFromEnvironment();
    return cp;
}

// Must come before the table lookups and ConverterFor, which compare real page numbers. It also
// lets 1 and 437 share one cached converter.
unsigned Resolve(unsigned codePage) {
    if (codePage == kAnsi) return AnsiCodePage();
    if (codePage == kOem) return 437;
    return codePage;
}

std::string ConverterName(unsigned codePage) {
    codePage = Resolve(codePage);
    for (const NamedPage& p : kPages)
        if (p.codePage == codePage) return p.icuName;
    // Any other page ICU knows by its IBM or Windows number.
    for (const char* prefix : {"windows-", "ibm-"}) {
        std::string name = prefix + std::to_string(codePage);
        UErrorCode status = U_ZERO_ERROR;
        // A page not in the table, such as 1047, is tried as "windows-1047" and then "ibm-1047".
        // This checks that ICU knows the alias; opening the converter can still fail, which
        // ConverterFor handles.
        if (ucnv_getAlias(name.c_str(), 0, &status) && U_SUCCESS(status)) return name;
    }
    return {};
}

// Expects a resolved number, since 0 and 1 are not in the table. Neither is 65001, which is why
// Decode tests for UTF-8 separately.
bool IsAsciiCompatible(unsigned codePage) {
    return std::find(std::begin(kAsciiCompatible), std::end(kAsciiCompatible), codePage) != std::end(kAsciiCompatible);
}

bool IsSupported(unsigned codePage) {
    codePage = Resolve(codePage);
    // For a page served by ICU the test is to open its converter, which then stays cached for
    // later conversions on this thread.
    return FindIa5(codePage) != nullptr || ConverterFor(codePage) != nullptr;
}

bool Decode(unsigned codePage, std::string_view bytes, std::u16string& out) {
    out.clear();
    codePage = Resolve(codePage);
    if (const Ia5Page* ia5 = FindIa5(codePage)) return DecodeIa5(*ia5, bytes, out);
    if ((codePage == kUtf8 || IsAsciiCompatible(codePage)) && IsAscii(bytes)) {
        out.assign(bytes.begin(), bytes.end());
        return true;
    }
    if (codePage == kUtf8) {
        UErrorCode status = U_ZERO_ERROR;
        // One unit per byte is enough: a three-byte sequence gives one unit, a four-byte one gives
        // two, and a malformed byte at most one U+FFFD.
        out.resize(bytes.size());
        int32_t length = 0;
        u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, bytes.data(),
                             static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
        // Output that fills the buffer exactly, as a lone byte 0xFF does with its single U+FFFD,
        // leaves no room for a terminator. ICU reports that as a warning, and the length is still
        // valid.
        if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
            out.clear();
            return false;
        }
        out.resize(static_cast<std::size_t>(length));
        return true;
    }
    UConverter* cnv = ConverterFor(codePage);
    if (!cnv) return false;
    // Drops shift state or a partial character left by an earlier conversion on this cached
    // converter.
    ucnv_reset(cnv);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, SubstituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
    // Two units a byte is enough for every code page (UTF-7 and the ISO-2022 pages included).
    out.resize(bytes.size() * 2 + 2);
    status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(cnv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                         static_cast<int32_t>(bytes.size()), &status);
    // Any ICU error, a full buffer included, ends the decoding with empty output; unlike Encode,
    // there is no second attempt.
    if (U_FAILURE(status)) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(length));
    return true;
}

EncodeResult Encode(unsigned codePage, std::u16string_view text, std::string& out, char replacement) {
    out.clear();
    codePage = Resolve(codePage);
    if (const Ia5Page* ia5 = FindIa5(codePage)) return EncodeIa5(*ia5, text, out, replacement);
    if (codePage == kUtf8) {
        UErrorCode status = U_ZERO_ERROR;
        // Three bytes per unit is the worst case: a surrogate pair takes four bytes for its two
        // units, and an unpaired surrogate becomes U+FFFD, which takes three.
        out.resize(text.size() * 3);
        int32_t length = 0;
        int32_t substitutions = 0;
        u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                           static_cast<int32_t>(text.size()), 0xFFFD, &substitutions, &status);
        if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
            out.clear();
            return {};
        }
        out.resize(static_cast<std::size_t>(length));
        return {true, substitutions > 0};
    }
    UConverter* cnv = ConverterFor(codePage);
    if (!cnv) return {};
    ucnv_reset(cnv);
    ReplacementFlag flag;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv, NoteReplacement, &flag, nullptr, nullptr, &status);
    const char sub = replacement ? replacement : '?';
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(cnv, &sub, 1, &status);
    // A page whose characters take at least two bytes, such as 1200, refuses a one-byte substitute
    // and keeps its own. Clearing the status stops that refusal from failing the conversion below.
    status = U_ZERO_ERROR;
    // An estimate: the largest character size for each unit, with 16 bytes to spare for escape or
    // shift sequences. Ten units in a single-byte page get 26 bytes.
    int32_t capacity = static_cast<int32_t>(text.size()) * ucnv_getMaxCharSize(cnv) + 16;
    out.resize(static_cast<std::size_t>(capacity));
    int32_t length = ucnv_fromUChars(cnv, out.data(), capacity, text.data(), static_cast<int32_t>(text.size()), &status);
    // On overflow ICU still returns the full length needed, so one retry at that size, with a byte
    // for the terminator, is enough. The flag keeps what the first pass recorded.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.resize(static_cast<std::size_t>(length) + 1);
        ucnv_reset(cnv);
        length = ucnv_fromUChars(cnv, out.data(), length + 1, text.data(), static_cast<int32_t>(text.size()), &status);
    }
    if (U_FAILURE(status)) {
        out.clear();
        return {};
    }
    out.resize(static_cast<std::size_t>(length));
    // A replaced character does not make the call fail; callers that need a lossless result must
    // check the second field too.
    return {true, flag.replaced};
}

}  // namespace lumora::codepage
