/*
 * Reads the lines of context-ID headers and alias files, and gives nothing for a line that does
 * not fit instead of reporting an error. ParseMapHeader cuts a text into lines, takes the comments
 * out and hands each remaining line to ParseDefineLine, which can also be called on a line by
 * itself. Defines and includes share Directive for the part up to the keyword. The functions keep
 * no state between calls, and results are copies that do not refer to the text passed in.
 */
#include "app/project/MapHeader.h"

namespace lumora::project {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsIdentifierStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsIdentifierChar(char16_t c) { return IsIdentifierStart(c) || (c >= u'0' && c <= u'9'); }

// A preprocessor directive: '#', blanks, the keyword, then at least one blank. The rest follows.
bool Directive(std::u16string_view line, std::u16string_view keyword, std::u16string_view& rest) {
    line = Trim(line);
    if (line.empty() || line.front() != u'#') return false;
    line = Trim(line.substr(1));
    // The comparison comes first and proves that the line is at least as long as the keyword, so
    // the index is in range. "#defined X" fails on the 'd' after the keyword. As the line is
    // trimmed, a blank there also means that something follows, so `rest` is not empty on success.
    if (line.substr(0, keyword.size()) != keyword || line.size() == keyword.size() || !IsBlank(line[keyword.size()]))
        return false;
    rest = Trim(line.substr(keyword.size()));
    return true;
}

// Removes a trailing "// ..." or "/* ... */" comment.
std::u16string_view WithoutTrailingComment(std::u16string_view text) {
    // A marker that is not found gives npos, the largest value, so the minimum is the earlier
    // marker, or the whole text when there is neither.
    const std::size_t line = text.find(u"//");
    const std::size_t block = text.find(u"/*");
    return Trim(text.substr(0, std::min(line, block)));
}

// Peels off parentheses, then suffixes, then the prefix: "((0x10UL))" becomes "0x10UL", "0x10",
// "10" and gives 16. A leading zero alone does not change the base: "010" gives 10. Signs and
// expressions give nothing.
std::optional<std::uint32_t> ParseNumber(std::u16string_view text) {
    text = Trim(text);
    while (text.size() >= 2 && text.front() == u'(' && text.back() == u')') text = Trim(text.substr(1, text.size() - 2));
    const auto suffix = [](char16_t c) { return c == u'u' || c == u'U' || c == u'l' || c == u'L'; };
    std::size_t suffixes = 0;
    // Neither u nor l is a hexadecimal digit, so this cannot eat part of a number.
    while (!text.empty() && suffix(text.back()) && suffixes < 3) {
        text.remove_suffix(1);
        ++suffixes;
    }
    const bool hex = text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
    if (hex) text.remove_prefix(2);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char16_t c : text) {
        int digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so the 64-bit value cannot wrap however long the text is:
        // 4294967295 passes, 4294967296 does not.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<MapDefine> ParseDefineLine(std::u16string_view line) {
    std::u16string_view rest;
    if (!Directive(line, u"define", rest)) return std::nullopt;
    std::size_t nameEnd = 0;
    if (rest.empty() || !IsIdentifierStart(rest[0])) return std::nullopt;
    while (nameEnd < rest.size() && IsIdentifierChar(rest[nameEnd])) ++nameEnd;
    // No value, or a function-like macro.
    if (nameEnd == rest.size() || !IsBlank(rest[nameEnd])) return std::nullopt;
    const std::optional<std::uint32_t> value = ParseNumber(WithoutTrailingComment(rest.substr(nameEnd)));
    if (!value) return std::nullopt;
    return MapDefine{std::u16string(rest.substr(0, nameEnd)), *value};
}

std::vector<MapDefine> ParseMapHeader(std::u16string_view text) {
    std::vector<MapDefine> defines;
    std::u16string line;
    bool inBlockComment = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", pos);
        if (end == std::u16string_view::npos) end = text.size();
        const std::u16string_view raw = text.substr(pos, end - pos);
        // CR LF yields an extra empty line here, which holds no define.
        pos = end + 1;
        // Strip block comments, which may span lines, keeping the rest of the line.
        line.clear();
        for (std::size_t i = 0; i < raw.size();) {
            if (inBlockComment) {
                const std::size_t close = raw.find(u"*/", i);
                if (close == std::u16string_view::npos) break;
                inBlockComment = false;
                i = close + 2;
                line += u' ';
            } else if (raw.substr(i, 2) == u"/*") {
                inBlockComment = true;
                i += 2;
            } else if (raw.substr(i, 2) == u"//") {
                break;
            } else {
                line += raw[i++];
            }
        }
        // Each line is judged alone, so a value on a later line than its name is not found. Names
        // defined twice are both kept.
        if (std::optional<MapDefine> define = ParseDefineLine(line)) defines.push_back(std::move(*define));
    }
    return defines;
}

std::optional<MapAlias> ParseAliasLine(std::u16string_view line) {
    line = Trim(line);
    // Lines with '#' are directives, such as those ParseIncludeLine reads, even when they contain
    // '='.
    if (line.empty() || line.front() == u';' || line.front() == u'#') return std::nullopt;
    const std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) return std::nullopt;
    const std::u16string_view name = Trim(line.substr(0, eq));
    const std::u16string_view topic = Trim(line.substr(eq + 1));
    // The topic may be empty, the name may not: "A=" gives an alias with an empty topic.
    if (name.empty()) return std::nullopt;
    return MapAlias{std::u16string(name), std::u16string(topic)};
}

std::optional<std::u16string> ParseIncludeLine(std::u16string_view line) {
    std::u16string_view rest;
    if (!Directive(line, u"include", rest)) return std::nullopt;
    // The marks are removed when both ends match. The size check keeps a single quote character
    // from counting as both ends.
    if (rest.size() >= 2 && ((rest.front() == u'"' && rest.back() == u'"') || (rest.front() == u'<' && rest.back() == u'>')))
        rest = Trim(rest.substr(1, rest.size() - 2));
    if (rest.empty()) return std::nullopt;
    return std::u16string(rest);
}

}  // namespace lumora::project
