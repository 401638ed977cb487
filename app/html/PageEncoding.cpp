/*
 * Finds out which code page the bytes of a page are in and turns them into text, either UTF-16 or
 * UTF-8. The entry points that decode share one detection step, which yields a code page and the
 * length of the byte-order mark; that mark must be cut off before the bytes are decoded or handed
 * on. The UTF-8 routes first test whether decoding can be skipped because the bytes already spell
 * the same text, and only PageAsUtf8 converts when they do not. The one state kept between calls
 * is a locked table of code pages known to leave ASCII unchanged.
 */
#include "app/html/PageEncoding.h"

#include "host/CVelBase.h"

#include "platform/core/CodePage.h"
#include "platform/core/Thread.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumora::html {
namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char can hold for
// bytes from 0x80 up.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// `prefix` must be in lower case, since only the text is lowered. `at` must not exceed the text's
// size, or the unsigned subtraction wraps round.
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

// Takes what stands between "<meta" and '>'. Names are lowered before they are compared; an
// attribute without '=' gets an empty value.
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
                // An unclosed quote runs to the end of the tag. `i` then ends up one past the
                // size, which the `i < tag.size()` tests accept, so the loop stops.
                const std::size_t end = std::min(tag.find(quote, i), tag.size());
                value = tag.substr(i, end - i);
                i = end + 1;
            } else {
                const std::size_t start = i;
                while (i < tag.size() && !IsSpace(tag[i])) ++i;
                value = tag.substr(start, i - start);
            }
        }
        // The name is empty at the tag's end or where a value has no name before it; such a value
        // is dropped.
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
    // In the example above "charset" is found at 11, so `i` becomes 18, the '='; the value starts
    // at 19 and runs to the end. Blanks and quotes around the value are left out.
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
        // Comments are skipped whole so that a commented-out <meta> does not count. One that is
        // never closed hides the rest of the page, hence no declaration.
        if (bytes.compare(i, 4, "<!--") == 0) {
            const std::size_t end = bytes.find("-->", i + 4);
            if (end == std::string_view::npos) return {};
            i = end + 3;
            continue;
        }
        if (StartsWithNoCase(bytes, i, "<body")) return {};
        // The character after the name must be a blank or '/', which keeps out longer names such
        // as <metadata>. It also puts the '>' searched for below past i + 5, so the length end - i
        // - 5 cannot wrap.
        if (StartsWithNoCase(bytes, i, "<meta") && i + 5 < bytes.size() &&
            (IsSpace(bytes[i + 5]) || bytes[i + 5] == '/')) {
            const std::size_t end = std::min(bytes.find('>', i), bytes.size());
            const TagAttributes meta = ReadMetaAttributes(bytes.substr(i + 5, end - i - 5));
            if (!meta.charset.empty()) return meta.charset;
            // "content-type" has 12 characters, so prefix and size together make this an exact
            // match in any case.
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
    // IsWellFormed must run first, as it sets nonAscii. Pure ASCII gives false, leaving the choice
    // to the fallback code page.
    return lumora::utf8::IsWellFormed(bytes, nonAscii) && nonAscii;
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
    // A declaration beats the look of the bytes: a page declaring windows-1252 is read so even if
    // it is well-formed UTF-8.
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
    // The lock is held through the trial decoding too, so two threads never test the same code
    // page at once.
    const std::lock_guard lock(mutex);
    const auto found = known.find(codePage);
    if (found != known.end()) return found->second;
    std::string ascii(0x80, '\0');
    for (std::size_t c = 0; c < ascii.size(); ++c) ascii[c] = static_cast<char>(c);
    std::u16string text;
    DecodeIn(codePage, ascii, text);
    // The lengths are compared as well as the characters. UTF-16, for one, makes 64 units of the
    // 128 bytes and so fails.
    return known[codePage] = std::equal(text.begin(), text.end(), ascii.begin(), ascii.end(),
                                        [](char16_t unit, char byte) { return unit == static_cast<unsigned char>(byte); });
}

}  // namespace

DecodedPage DecodePage(std::string_view bytes, unsigned fallbackCodePage) {
    DecodedPage page;
    std::size_t mark = 0;
    page.codePage = DetectCodePage(bytes, fallbackCodePage, mark);
    DecodeIn(page.codePage, bytes.substr(mark), page.text);
    return page;
}

namespace {

// Pages of fewer bytes are scanned on one thread, larger ones in pieces of this size.
constexpr std::size_t kPieceBytes = 1 << 20;

struct ByteScan {
    bool utf8 = true;  // well-formed UTF-8
    bool nonAscii = false;
};

// Large pages are cut at ASCII bytes, which lie inside no UTF-8 sequence, and
// their pieces scanned side by side.
ByteScan ScanBytes(std::string_view bytes) {
    ByteScan scan;
    // Threads come in only from two pieces up, 2,097,152 bytes; below that a split would leave
    // less than a second full piece.
    const unsigned threads = bytes.size() >= 2 * kPieceBytes ? WorkerThreadCount() : 1;
    if (threads == 1) {
        scan.utf8 = lumora::utf8::IsWellFormed(bytes, scan.nonAscii);
        return scan;
    }
    std::vector<std::size_t> starts{0};
    // Each cut moves forward to the next ASCII byte, so pieces can be longer than kPieceBytes, and
    // the next cut is measured from the moved one. If no ASCII byte follows, the last piece takes
    // the rest.
    for (std::size_t at = kPieceBytes; at < bytes.size(); at += kPieceBytes) {
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x80) ++at;
        if (at >= bytes.size()) break;
        starts.push_back(at);
    }
    // The closing entry lets piece i run from starts[i] to starts[i + 1]. A 2.5 MiB ASCII page has
    // starts at 0, 1 and 2 MiB plus its end, making three pieces.
    starts.push_back(bytes.size());
    std::vector<ByteScan> pieces(starts.size() - 1);
    // Each index writes only its own element of `pieces`, which is sized beforehand, so no lock is
    // needed. The merge below relies on all of them being finished.
    ForEachIndexOnThreads(pieces.size(), threads, [&](std::size_t i) {
        pieces[i].utf8 = lumora::utf8::IsWellFormed(bytes.substr(starts[i], starts[i + 1] - starts[i]), pieces[i].nonAscii);
    });
    for (const ByteScan& piece : pieces) {
        scan.utf8 = scan.utf8 && piece.utf8;
        scan.nonAscii = scan.nonAscii || piece.nonAscii;
    }
    return scan;
}

// Whether the bytes after the mark, read as UTF-8, give the page's text; with the page's code page and mark.
bool ReadsAsUtf8(std::string_view bytes, unsigned fallbackCodePage, unsigned& codePage, std::size_t& mark) {
    std::optional<ByteScan> scan;  // of the bytes after the mark
    codePage = DetectCodePage(bytes, fallbackCodePage, mark, [&] {
        // Detection asks this only when there is no mark, so scanning all the bytes is the same as
        // scanning those after it, and the result can be kept for the test below.
        scan = ScanBytes(bytes);  // no mark
        return scan->utf8 && scan->nonAscii;
    });
    if (!scan) scan = ScanBytes(bytes.substr(mark));
    // Outside UTF-8 being well-formed is not enough: the bytes C3 A9 are "é" in UTF-8 but two
    // characters in windows-1252. Only pure ASCII in a code page that keeps it reads the same both
    // ways.
    return scan->utf8 && (codePage == codepage::kUtf8 || (!scan->nonAscii && KeepsAscii(codePage)));
}

}  // namespace

// `codePage` is set even when nothing is returned. The view points into the caller's bytes and
// lives no longer than they do.
std::optional<std::string_view> PageBytesAsUtf8(std::string_view bytes, unsigned fallbackCodePage, unsigned& codePage) {
    std::size_t mark = 0;
    if (ReadsAsUtf8(bytes, fallbackCodePage, codePage, mark)) return bytes.substr(mark);
    return std::nullopt;
}

// The result points into `bytes` or into `buffer`, so both must outlive it; `buffer` is left
// untouched when the page's own bytes serve. `codePage` tells how the page was encoded, while the
// returned text is UTF-8.
std::string_view PageAsUtf8(std::string_view bytes, unsigned fallbackCodePage, std::string& buffer, unsigned& codePage) {
    std::size_t mark = 0;
    if (ReadsAsUtf8(bytes, fallbackCodePage, codePage, mark)) return bytes.substr(mark);
    std::u16string text;
    DecodeIn(codePage, bytes.substr(mark), text);
    buffer = lumora::ToUtf8(text);
    return buffer;
}

}  // namespace lumora::html
