#pragma once
// The context-ID maps of a help project: C headers of "#define NAME number"
// lines, and the "NAME=topic" lines of [ALIAS] and of alias files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::project {

struct MapDefine {
    std::u16string name;
    std::uint32_t value = 0;
};

// One "#define NAME value" line: the value decimal or hexadecimal (0x), with
// u, l, ul, lu, ll, ull suffixes in any case and any parentheses around it,
// followed by nothing but blanks or a comment. Any other line gives nothing,
// as does a value beyond 32 bits.
std::optional<MapDefine> ParseDefineLine(std::u16string_view line);

// Every define of a header's text, in order; block and line comments hide
// what they enclose.
std::vector<MapDefine> ParseMapHeader(std::u16string_view text);

struct MapAlias {
    std::u16string name;
    std::u16string topic;
};
// "NAME=topic" (blanks around both allowed); nothing for comments (';') and other lines.
std::optional<MapAlias> ParseAliasLine(std::u16string_view line);

// "#include file" (the file name may be quoted or in angle brackets); nothing for other lines.
std::optional<std::u16string> ParseIncludeLine(std::u16string_view line);

}  // namespace lumora::project
