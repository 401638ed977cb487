/*
 * Turns a charset name into a Windows code page number. GetCodePageFromCharSet tries three sources
 * in turn: the names in kCharsets, then a table entry that shares the name's ICU converter, then a
 * number spelt out in the name itself. The first hit wins, and 0 means that no code page was
 * found. The converter names of the table are worked out once, on first need.
 */
#include "host/CVelBase.h"

#include "platform/core/CodePage.h"

#include <unicode/ucnv.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

struct CharsetName {
    const char* name;
    UINT codePage;
};

// Windows' names of its code pages. Where ICU maps several names to one
// converter, the first entry of that converter wins, so the preferred name of
// a code page comes before any other entry that shares its converter.
constexpr CharsetName kCharsets[] = {
    {"utf-8", 65001},
    {"utf-7", 65000},
    {"unicode", 1200},          {"utf-16", 1200},       {"utf-16le", 1200},     {"ucs-2", 1200},
    {"unicodeFFFE", 1201},      {"utf-16be", 1201},
    {"utf-32", 12000},          {"utf-32le", 12000},    {"utf-32be", 12001},
    {"us-ascii", 20127},
    {"iso-8859-1", 28591},      {"iso-8859-2", 28592},  {"iso-8859-3", 28593},  {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},      {"iso-8859-6", 28596},  {"iso-8859-7", 28597},  {"iso-8859-8", 28598},
    {"iso-8859-9", 28599},      {"iso-8859-13", 28603}, {"iso-8859-15", 28605}, {"iso-8859-8-i", 38598},
    {"asmo-708", 708},
    {"windows-1250", 1250},     {"windows-1251", 1251}, {"windows-1252", 1252}, {"windows-1253", 1253},
    {"windows-1254", 1254},     {"windows-1255", 1255}, {"windows-1256", 1256}, {"windows-1257", 1257},
    {"windows-1258", 1258},     {"windows-874", 874},
    {"koi8-r", 20866},          {"koi8-u", 21866},
    {"shift_jis", 932},         {"euc-jp", 51932},      {"iso-2022-jp", 50220}, {"csISO2022JP", 50221},
    {"gb2312", 936},            {"gbk", 936},           {"hz-gb-2312", 52936},  {"gb18030", 54936},
    {"big5", 950},
    {"ks_c_5601-1987", 949},    {"ks_c_5601", 949},     {"korean", 949},        {"cp949", 949},
    {"euc-kr", 51949},          {"iso-2022-kr", 50225},
    {"x-IA5", 20105},           {"x-IA5-German", 20106}, {"x-IA5-Swedish", 20107}, {"x-IA5-Norwegian", 20108},
    {"ibm437", 437},            {"ibm850", 850},        {"ibm852", 852},        {"cp866", 866},
    {"macintosh", 10000},       {"x-mac-cyrillic", 10007},
};

// ICU's name of the converter an alias stands for, or empty.
std::string CanonicalName(const char* alias) {
    // ICU reports an unknown alias by a null name, not necessarily by a failing status, so both
    // are tested.
    UErrorCode status = U_ZERO_ERROR;
    const char* name = ucnv_getAlias(alias, 0, &status);
    return U_SUCCESS(status) && name ? std::string(name) : std::string();
}

const std::vector<std::string>& CanonicalNames() {
    // Entry i belongs to kCharsets[i], so a name unknown to ICU still takes a place, as an empty
    // string.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const CharsetName& c : kCharsets) list.push_back(CanonicalName(c.name));
        return list;
    }();
    return names;
}

// "cp1252", "windows-1252", "x-cp1252", "ibm850", "ms932": a code page number spelt out.
UINT NumberedCodePage(std::string_view name) {
    // For "x-cp1251" the prefix "x-cp" leaves "1251". A name that is only a prefix, such as
    // "windows-", has no digits and is passed over.
    for (const std::string_view prefix : {"windows-", "x-cp", "cp", "ibm", "ms"}) {
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = name.substr(prefix.size());
        UINT number = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The whole rest must be digits: "cp1252a" stops before the end and is refused. The values
        // 0 and 1 are refused too, as is any number the conversions do not support.
        if (ec == std::errc() && end == digits.data() + digits.size() && number > 1 &&
            lumora::codepage::IsSupported(number)) {
            return number;
        }
    }
    return 0;
}

}  // namespace

CVelBase* CVelBase::Instance() {
    static CVelBase instance;
    return &instance;
}

UINT CVelBase::GetCodePageFromCharSet(const CString& name) const {
    CString trimmed = name;
    trimmed.Trim();
    // Charset names are ASCII; anything else is no name ICU or Windows knows.
    std::string ascii;
    for (const WCHAR unit : trimmed.View()) {
        // A zero unit would end the string early for the ICU calls below, which take C strings.
        if (unit == 0 || unit > 0x7E) return 0;
        ascii += static_cast<char>(lumora::ToLower(unit));
    }
    if (ascii.empty() || ascii.size() > UCNV_MAX_CONVERTER_NAME_LENGTH) return 0;

    // ucnv_compareNames ignores case, hyphens and underscores, so "Shift_JIS", "shift-jis" and
    // "shift_jis" are one name here.
    for (const CharsetName& c : kCharsets) {
        if (ucnv_compareNames(ascii.c_str(), c.name) == 0) return c.codePage;
    }
    // Catches aliases the table does not spell out: "latin1" and "iso-8859-1" share a converter,
    // so the result is 28591. An empty canonical name must not get this far, or it would match the
    // empty entries of the list.
    if (const std::string canonical = CanonicalName(ascii.c_str()); !canonical.empty()) {
        const std::vector<std::string>& names = CanonicalNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == canonical) return kCharsets[i].codePage;
        }
    }
    return NumberedCodePage(ascii);
}

UINT CVelBase::GetSystemCodePage() const { return lumora::codepage::AnsiCodePage(); }
