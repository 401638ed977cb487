#include "app/html/PageEncoding.h"

#include "host/CVelBase.h"

#include "platform/core/CodePage.h"
#include "platform/core/Thread.h"
#include "platform/core/Utf16.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumora::html {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[at + i]) != prefix[i]) return false;
    return true;
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
        if (StartsWithNoCase(text, i, needle)) return i;
    return std::string_view::npos;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The attributes of one start tag, from just after its name up to its '>'.
struct TagAttributes {
    std::string charset, httpEquiv, content;
};

TagAttributes ReadMetaAttributes(std::string_view tag) {
    TagAttributes result;
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '/')) ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
        std::string name(tag.substr(nameStart, i - nameStart));
        std::transform(name.begin(), name.end(), name.begin(), Lower);
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && IsSpace(tag[i])) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const std::size_t end = std::min(tag.find(quote, i), tag.size());
                value = tag.substr(i, end - i);
                i = end + 1;
            } else {
                const std::size_t start = i;
                while (i < tag.size() && !IsSpace(tag[i])) ++i;
                value = tag.substr(start, i - start);
            }
        }
        if (name.empty()) {
            ++i;
            continue;
        }
        if (name == "charset") result.charset = Trimmed(value);
        else if (name == "http-equiv") result.httpEquiv = Trimmed(value);
        else if (name == "content") result.content = value;
    }
    return result;
}

// "text/html; charset=utf-8" -> "utf-8".
std::string CharsetOfContentType(std::string_view content) {
    const std::size_t at = FindNoCase(content, "charset", 0);
    if (at == std::string_view::npos) return {};
    std::size_t i = at + 7;
    while (i < content.size() && IsSpace(content[i])) ++i;
    if (i >= content.size() || content[i] != '=') return {};
    ++i;
    while (i < content.size() && (IsSpace(content[i]) || content[i] == '"' || content[i] == '\'')) ++i;
    const std::size_t start = i;
    while (i < content.size() && !IsSpace(content[i]) && content[i] != ';' && content[i] != '"' && content[i] != '\'') ++i;
    return std::string(content.substr(start, i - start));
}

bool IsValidUtf8(std::string_view bytes, bool& hasNonAscii) {
    hasNonAscii = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        hasNonAscii = true;
        int extra;
        unsigned minimum;
        if (b >= 0xC2 && b <= 0xDF) extra = 1, minimum = 0x80;
        else if (b >= 0xE0 && b <= 0xEF) extra = 2, minimum = 0x800;
        else if (b >= 0xF0 && b <= 0xF4) extra = 3, minimum = 0x10000;
        else return false;
        if (bytes.size() - i <= static_cast<std::size_t>(extra)) return false;
        unsigned cp = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < minimum || cp > utf16::kMaxCodePoint || utf16::IsSurrogate(cp)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The code page that decodes a page declaring `charset`, or 0.
unsigned CodePageOfDeclaration(const std::string& charset) {
    if (charset.empty()) return 0;
    const unsigned codePage = CVelBase::Instance()->GetCodePageFromCharSet(CString(lumora::FromUtf8(charset)));
    switch (codePage) {
    case 28591:
    case 20127:
        return 1252;
    case codepage::kUtf16LE:
    case codepage::kUtf16BE:
        return 0;  // its own declaration was readable as ASCII, so it is not UTF-16
    default:
        return codepage::IsSupported(codePage) ? codePage : 0;
    }
}

}  // namespace

std::string DeclaredCharset(std::string_view bytes) {
    std::size_t i = 0;
    while ((i = bytes.find('<', i)) != std::string_view::npos) {
        if (bytes.compare(i, 4, "<!--") == 0) {
            const std::size_t end = bytes.find("-->", i + 4);
            if (end == std::string_view::npos) return {};
            i = end + 3;
            continue;
        }
        if (StartsWithNoCase(bytes, i, "<body")) return {};
        if (StartsWithNoCase(bytes, i, "<meta") && i + 5 < bytes.size() &&
            (IsSpace(bytes[i + 5]) || bytes[i + 5] == '/')) {
            const std::size_t end = std::min(bytes.find('>', i), bytes.size());
            const TagAttributes meta = ReadMetaAttributes(bytes.substr(i + 5, end - i - 5));
            if (!meta.charset.empty()) return meta.charset;
            if (StartsWithNoCase(meta.httpEquiv, 0, "content-type") && meta.httpEquiv.size() == 12) {
                std::string charset = CharsetOfContentType(meta.content);
                if (!charset.empty()) return charset;
            }
            i = end;
            continue;
        }
        ++i;
    }
    return {};
}

bool LooksLikeUtf8(std::string_view bytes) {
    bool nonAscii = false;
    return IsValidUtf8(bytes, nonAscii) && nonAscii;
}

namespace {

// The code page of a page's bytes, with the length of its byte-order mark;
// looksLikeUtf8 is asked only when neither a mark nor a declaration tells.
template <typename LooksLikeUtf8Test>
unsigned DetectCodePage(std::string_view bytes, unsigned fallbackCodePage, std::size_t& markLength,
                        const LooksLikeUtf8Test& looksLikeUtf8) {
    markLength = 0;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        markLength = 3;
        return codepage::kUtf8;
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        markLength = 2;
        return codepage::kUtf16LE;
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
        markLength = 2;
        return codepage::kUtf16BE;
    }
    if (const unsigned declared = CodePageOfDeclaration(DeclaredCharset(bytes)); declared != 0) return declared;
    if (looksLikeUtf8()) return codepage::kUtf8;
    const unsigned codePage = codepage::Resolve(fallbackCodePage);
    return codepage::IsSupported(codePage) ? codePage : codepage::AnsiCodePage();
}

unsigned DetectCodePage(std::string_view bytes, unsigned fallbackCodePage, std::size_t& markLength) {
    return DetectCodePage(bytes, fallbackCodePage, markLength, [bytes] { return LooksLikeUtf8(bytes); });
}

void DecodeIn(unsigned codePage, std::string_view bytes, std::u16string& text) {
    if (!codepage::Decode(codePage, bytes, text)) codepage::Decode(codepage::kUtf8, bytes, text);
}

// Whether the code page decodes every ASCII byte as itself, asked once per code page.
bool KeepsAscii(unsigned codePage) {
    static std::mutex mutex;
    static std::unordered_map<unsigned, bool> known;
    const std::lock_guard lock(mutex);
    const auto found = known.find(codePage);
    if (found != known.end()) return found->second;
    std::string ascii(0x80, '\0');
    for (std::size_t c = 0; c < ascii.size(); ++c) ascii[c] = static_cast<char>(c);
    std::u16string text;
    DecodeIn(codePage, ascii, text);
    return known[codePage] = std::equal(text.begin(), text.end(), ascii.begin(), ascii.end(),
                                        [](char16_t unit, char byte) { return unit == static_cast<unsigned char>(byte); });
}

}  // namespace

namespace {

// Below this many bytes a page is decoded on one thread.
constexpr std::size_t kPieceBytes = 1 << 20;

// A large page's bytes in pieces that begin at ASCII bytes (never inside a
// UTF-8 sequence, nor inside a character of the ASCII-compatible code pages),
// with what each piece holds, scanned side by side.
struct BytePieces {
    std::vector<std::size_t> starts;  // piece i runs from starts[i] to starts[i + 1]
    std::vector<std::size_t> units;   // of piece i decoded as UTF-8, when valid
    bool ascii = true;
    bool utf8 = true;  // well-formed UTF-8

    std::size_t Count() const { return units.size(); }
    std::string_view Piece(std::string_view bytes, std::size_t i) const {
        return bytes.substr(starts[i], starts[i + 1] - starts[i]);
    }
};

BytePieces CutAtAsciiBytes(std::string_view bytes, unsigned threads) {
    BytePieces pieces;
    pieces.starts.push_back(0);
    for (std::size_t at = kPieceBytes; at < bytes.size(); at += kPieceBytes) {
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x80) ++at;
        if (at >= bytes.size()) break;
        pieces.starts.push_back(at);
    }
    pieces.starts.push_back(bytes.size());
    const std::size_t count = pieces.starts.size() - 1;
    pieces.units.resize(count);
    std::vector<char> ascii(count), utf8(count);
    ForEachIndexOnThreads(count, threads, [&](std::size_t i) {
        const std::string_view piece = pieces.Piece(bytes, i);
        bool nonAscii = false;
        utf8[i] = IsValidUtf8(piece, nonAscii);
        ascii[i] = !nonAscii;
        if (!utf8[i]) return;
        // A unit for each sequence, two for those of four bytes.
        std::size_t units = 0;
        for (const char c : piece) {
            const unsigned char b = static_cast<unsigned char>(c);
            units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
        }
        pieces.units[i] = units;
    });
    pieces.ascii = std::all_of(ascii.begin(), ascii.end(), [](char a) { return a != 0; });
    pieces.utf8 = std::all_of(utf8.begin(), utf8.end(), [](char u) { return u != 0; });
    return pieces;
}

// ASCII, or well-formed UTF-8 in UTF-8, decoded piece by piece side by side:
// the same text as decoding the whole. False, leaving `text` alone, for other bytes.
bool DecodeInPieces(unsigned codePage, std::string_view bytes, const BytePieces& pieces, unsigned threads, std::u16string& text) {
    codePage = codepage::Resolve(codePage);
    const bool ascii = pieces.ascii && (codePage == codepage::kUtf8 || codepage::IsAsciiCompatible(codePage));
    if (!ascii && !(pieces.utf8 && codePage == codepage::kUtf8)) return false;
    std::vector<std::size_t> offsets(pieces.Count() + 1, 0);
    for (std::size_t i = 0; i < pieces.Count(); ++i) offsets[i + 1] = offsets[i] + pieces.units[i];
    text.resize(offsets.back());
    ForEachIndexOnThreads(pieces.Count(), threads, [&](std::size_t i) {
        const std::string_view piece = pieces.Piece(bytes, i);
        if (ascii) {
            std::copy(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(offsets[i]));
            return;
        }
        std::u16string decoded;
        codepage::Decode(codepage::kUtf8, piece, decoded);
        std::copy(decoded.begin(), decoded.end(), text.begin() + static_cast<std::ptrdiff_t>(offsets[i]));
    });
    return true;
}

}  // namespace

DecodedPage DecodePage(std::string_view bytes, unsigned fallbackCodePage) {
    DecodedPage page;
    std::size_t mark = 0;
    const unsigned threads = bytes.size() >= 2 * kPieceBytes ? WorkerThreadCount() : 1;
    if (threads == 1) {
        page.codePage = DetectCodePage(bytes, fallbackCodePage, mark);
        DecodeIn(page.codePage, bytes.substr(mark), page.text);
        return page;
    }
    std::optional<BytePieces> pieces;
    const auto scanned = [&](std::string_view text) -> const BytePieces& {
        if (!pieces) pieces = CutAtAsciiBytes(text, threads);
        return *pieces;
    };
    page.codePage = DetectCodePage(bytes, fallbackCodePage, mark, [&] {
        const BytePieces& scan = scanned(bytes);
        return scan.utf8 && !scan.ascii;
    });
    const std::string_view text = bytes.substr(mark);
    if (!DecodeInPieces(page.codePage, text, scanned(text), threads, page.text)) DecodeIn(page.codePage, text, page.text);
    return page;
}

std::string_view PageAsUtf8(std::string_view bytes, unsigned fallbackCodePage, std::string& buffer, unsigned& codePage) {
    std::size_t mark = 0;
    codePage = DetectCodePage(bytes, fallbackCodePage, mark);
    bytes.remove_prefix(mark);
    bool nonAscii = false;
    const bool utf8 = IsValidUtf8(bytes, nonAscii);
    if (utf8 && (codePage == codepage::kUtf8 || (!nonAscii && KeepsAscii(codePage)))) return bytes;
    std::u16string text;
    DecodeIn(codePage, bytes, text);
    buffer = lumora::ToUtf8(text);
    return buffer;
}

}  // namespace lumora::html
