/*
 * Implements a UTF-16 string's code page conversions, numeric character references, searching,
 * editing and field splitting. The public conversions are thin wrappers: bytes go through
 * DecodeBytes and UTF-16 through EncodeText, which keep the rules for counts and failures in one
 * place. Searches and edits work on views of the text or change the string behind Str() directly,
 * and the single-character forms mostly build a short string and call the string form. Only the
 * FirstField and NextField scan keeps state between calls, in three positions that assignment from
 * another CVelString resets.
 */
#include "text/CVelString.h"

#include "platform/core/CodePage.h"
#include "platform/core/Utf16.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

namespace codepage = lumora::codepage;

const CString CVelString::m_csNAN(u"NaN");
const CString CVelString::m_csNINF(u"-Inf");
const CString CVelString::m_csPINF(u"+Inf");

CVelString& CVelString::operator=(const CVelString& other) {
    // Assigning an object to itself leaves a running field scan where it is; any other assignment
    // ends it, since the old positions mean nothing in the new text.
    if (this != &other) {
        CString::operator=(other);
        RestartFieldScan();
    }
    return *this;
}

CVelString& CVelString::operator=(CVelString&& other) noexcept {
    CString::operator=(std::move(other));
    RestartFieldScan();
    return *this;
}

void CVelString::RestartFieldScan() {
    m_nFieldStart = 0;
    m_nNextField = 0;
    // With -1 here NextField returns empty strings until FirstField sets the value to 0.
    m_nFieldDelimiter = -1;
}

CVelString& CVelString::SetText(std::u16string text) {
    // Replaces the text but not the scan positions, unlike the assignment operators above.
    Str() = std::move(text);
    return *this;
}

// ---- Conversions ----

namespace {

std::u16string_view WideView(const WCHAR* text) { return {text, static_cast<std::size_t>(lumora::WideLength(text))}; }

// Adding the NUL to a size of INT_MAX or more would overflow int, so such a size gives 0.
int CountWithNul(std::size_t size) { return size >= INT_MAX ? 0 : static_cast<int>(size) + 1; }

// Bytes to UTF-16 as the system conversion counts: units including the NUL.
int DecodeBytes(std::string_view src, std::u16string& out, unsigned codePage) {
    out.clear();
    // Decoding goes into a local string, so that a failure leaves out empty and not half filled. A
    // successful empty text counts 1 for its NUL, which keeps it apart from the 0 of a failure.
    std::u16string text;
    if (!codepage::Decode(codePage, src, text)) return 0;
    out = std::move(text);
    return CountWithNul(out.size());
}

int DecodeBytes(const char* src, std::u16string& out, unsigned codePage) {
    if (!src) {
        out.clear();
        return 0;
    }
    return DecodeBytes(std::string_view(src), out, codePage);
}

// UTF-16 to bytes: bytes including the NUL, 0 on failure.
int EncodeText(std::u16string_view text, std::string& out, unsigned codePage, bool* lost, char unknownChar) {
    out.clear();
    std::string bytes;
    const codepage::EncodeResult result = codepage::Encode(codePage, text, bytes, unknownChar);
    if (!result.ok) return 0;
    // The flag is only ever raised, so a caller can pass the same bool through several conversions
    // and test it once at the end. It must be set to false before the first of them.
    if (result.replaced && lost) *lost = true;
    out = std::move(bytes);
    return CountWithNul(out.size());
}

int EncodeInto(std::u16string_view text, char* out, unsigned codePage, bool* lost, char unknownChar) {
    std::string bytes;
    const int count = EncodeText(text, bytes, codePage, lost, unknownChar);
    // The extra byte is the NUL that c_str() guarantees, so exactly count bytes are written. The
    // buffer's size is not known here; a caller can pass a null out first to learn the room
    // needed.
    if (count > 0 && out) std::memcpy(out, bytes.c_str(), bytes.size() + 1);
    return count;
}

std::unique_ptr<WCHAR[]> DecodeToBuffer(const char* src, unsigned codePage) {
    std::u16string text;
    DecodeBytes(src, text, codePage);
    // make_unique zeroes the array, so the extra last unit is already the terminator. After a null
    // source or a failed conversion text is empty and the buffer holds just that NUL.
    auto buffer = std::make_unique<WCHAR[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer.get());
    return buffer;
}

std::unique_ptr<char[]> EncodeToBuffer(const WCHAR* src, unsigned codePage) {
    std::string bytes;
    // The null test belongs here because EncodeText takes a view and cannot tell a null pointer;
    // DecodeBytes does its own test for the opposite direction.
    if (src) EncodeText(WideView(src), bytes, codePage, nullptr, 0);
    auto buffer = std::make_unique<char[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    return buffer;
}

constexpr unsigned kGB2312 = 936;
constexpr unsigned kBIG5 = 950;

}  // namespace

int CVelString::ConvertStringToWString(const char* src, std::u16string& out, unsigned codePage) {
    return DecodeBytes(src, out, codePage);
}

int CVelString::ConvertASCIIStringToWString(const char* src, std::u16string& out, unsigned codePage) {
    return DecodeBytes(src, out, codePage);
}

int CVelString::ConvertASCIIStringToWString(const char* src, CString& out, unsigned codePage) {
    return DecodeBytes(src, out.Str(), codePage);
}

int CVelString::ConvertASCIIStringToWString(const std::string& src, std::u16string& out, unsigned codePage) {
    // Going through c_str() ends the text at the first NUL inside src. The string_view form of
    // ConvertStringToWString converts the whole length.
    return DecodeBytes(src.c_str(), out, codePage);
}

int CVelString::ConvertASCIIStringToWString(const std::string& src, CString& out, unsigned codePage) {
    return DecodeBytes(src.c_str(), out.Str(), codePage);
}

int CVelString::ConvertUTF8StringToWString(const char* src, std::u16string& out) {
    return DecodeBytes(src, out, codepage::kUtf8);
}

int CVelString::ConvertWStringToString(const WCHAR* src, std::string& out, unsigned codePage, bool* lost,
                                       char unknownChar) {
    if (!src) {
        out.clear();
        return 0;
    }
    return EncodeText(WideView(src), out, codePage, lost, unknownChar);
}

int CVelString::ConvertWStringToASCIIString(const WCHAR* src, std::string& out, unsigned codePage, bool* lost,
                                            char unknownChar) {
    return ConvertWStringToString(src, out, codePage, lost, unknownChar);
}

int CVelString::ConvertWStringToString(const WCHAR* src, char* out, unsigned codePage, bool* lost,
                                       char unknownChar) {
    if (!src) return 0;
    return EncodeInto(WideView(src), out, codePage, lost, unknownChar);
}

int CVelString::ConvertWStringToASCIIString(const WCHAR* src, char* out, unsigned codePage, bool* lost,
                                            char unknownChar) {
    return ConvertWStringToString(src, out, codePage, lost, unknownChar);
}

// The CString forms stop at an embedded NUL, as the C-string forms do.
int CVelString::ConvertCStringToString(const CString& src, std::string& out, unsigned codePage, bool* lost,
                                       char unknownChar) {
    return ConvertWStringToString(src.GetString(), out, codePage, lost, unknownChar);
}

int CVelString::ConvertCStringToString(const CString& src, char* out, unsigned codePage, bool* lost,
                                       char unknownChar) {
    return ConvertWStringToString(src.GetString(), out, codePage, lost, unknownChar);
}

int CVelString::ConvertWStringToUTF8String(const WCHAR* src, std::string& out, bool* /*lost*/, char /*unknownChar*/) {
    if (!src) {
        out.clear();
        return 0;
    }
    return ConvertWStringToUTF8String(WideView(src), out);
}

int CVelString::ConvertStringToWString(std::string_view src, std::u16string& out, unsigned codePage) {
    return DecodeBytes(src, out, codePage);
}

int CVelString::ConvertWStringToString(std::u16string_view src, std::string& out, unsigned codePage, bool* lost,
                                       char unknownChar) {
    return EncodeText(src, out, codePage, lost, unknownChar);
}

int CVelString::ConvertWStringToUTF8String(std::u16string_view src, std::string& out) {
    out.clear();
    if (src.empty()) return 0;
    const int count = EncodeText(src, out, codepage::kUtf8, nullptr, 0);
    // EncodeText counts the NUL and this method does not: U+00E9 takes two bytes, EncodeText
    // returns 3 and the caller gets 2. An empty text and a failure both give 0, so the result
    // cannot tell them apart.
    return count > 0 ? count - 1 : 0;
}

std::unique_ptr<WCHAR[]> CVelString::ConvertGB2312StringToWString(const char* src) {
    return DecodeToBuffer(src, kGB2312);
}

std::unique_ptr<WCHAR[]> CVelString::ConvertBIG5StringToWString(const char* src) { return DecodeToBuffer(src, kBIG5); }

std::unique_ptr<char[]> CVelString::ConvertWStringToGB2312String(const WCHAR* src) {
    return EncodeToBuffer(src, kGB2312);
}

std::unique_ptr<char[]> CVelString::ConvertWStringToBIG5String(const WCHAR* src) { return EncodeToBuffer(src, kBIG5); }

// The test sees one UTF-16 unit, so either half of a surrogate pair gives 0.
int CVelString::IsCJKChar(WCHAR ch) { return ch >= 0x4E00 && ch <= 0x9FBF ? 1 : 0; }

// ---- Numeric character references ----

namespace {

using lumora::utf16::AppendCodePoint;
using lumora::utf16::kMaxCodePoint;

// The value of a reference's digits, or -1 when a digit is bad or the value
// lies beyond Unicode. No digits give 0.
long ReferenceValue(std::u16string_view digits, int radix) {
    long value = 0;
    for (const char16_t ch : digits) {
        int digit;
        if (ch >= u'0' && ch <= u'9') digit = ch - u'0';
        else if (radix == 16 && ch >= u'a' && ch <= u'f') digit = ch - u'a' + 10;
        else if (radix == 16 && ch >= u'A' && ch <= u'F') digit = ch - u'A' + 10;
        else return -1;
        value = value * radix + digit;
        // Checking after each digit also keeps the arithmetic in range: value is at most 0x10FFFF
        // before the next step, and 0x10FFFF * 16 + 15 still fits a 32-bit long.
        if (value > static_cast<long>(kMaxCodePoint)) return -1;
    }
    return value;
}

}  // namespace

CString CVelString::NCREncode(const CString& text, int radix) {
    const std::u16string_view in = text.View();
    std::u16string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        // CodePointAt also tells how many units the character took, and i moves on by that number
        // before any continue, or the loop would stay in place. U+1F600, stored as two units,
        // becomes the single reference "&#128512;" in radix 10 and "&#x1f600;" otherwise.
        const auto [ch, units] = lumora::utf16::CodePointAt(in, i);
        i += units;
        // The '&' is copied like other ASCII characters, so a reference already present in the
        // text stays one and NCRDecode will decode it as well.
        if (ch < 0x80) {
            out += static_cast<char16_t>(ch);
            continue;
        }
        if (ch == 0xFEFF) continue;
        out += radix == 10 ? lumora::Format(u"&#%u;", static_cast<unsigned>(ch))
                           : lumora::Format(u"&#x%x;", static_cast<unsigned>(ch));
    }
    return CString(std::move(out));
}

CString CVelString::NCRDecode(const CString& text) {
    std::u16string_view rest = text.View();
    std::u16string out;
    out.reserve(rest.size());
    // Each round copies the text before the next '&' and cuts it off, so rest starts at that '&'.
    // What remains when the loop ends is appended after it.
    for (std::size_t amp; (amp = rest.find(u'&')) != std::u16string_view::npos;) {
        out += rest.substr(0, amp);
        rest.remove_prefix(amp);
        if (!rest.starts_with(u"&#")) {
            // Only the '&' itself: the next character may start a reference.
            out += u'&';
            rest.remove_prefix(1);
            continue;
        }
        const std::size_t semicolon = rest.find(u';');
        // Without a further semicolon no later reference can be complete either, so the remainder
        // is kept unchanged.
        if (semicolon == std::u16string_view::npos) break;
        const std::u16string_view reference = rest.substr(0, semicolon + 1);
        rest.remove_prefix(semicolon + 1);

        // The prefix counts as hexadecimal when something follows the x. For "&#x41;" the size is
        // 6, so digits takes 6 - 4 = 2 characters from index 3, "41", and the value is 65. For
        // "&#65;" it takes 5 - 3 = 2 characters from index 2.
        const bool hex = reference.size() > 3 && (reference[2] == u'x' || reference[2] == u'X');
        const std::u16string_view digits = reference.substr(hex ? 3 : 2, reference.size() - (hex ? 4 : 3));
        const long value = ReferenceValue(digits, hex ? 16 : 10);
        if (value < 0) out += reference;
        else AppendCodePoint(out, static_cast<char32_t>(value));
    }
    out += rest;
    return CString(std::move(out));
}

// ---- Search and edit ----

namespace {

std::u16string Lowered(std::u16string_view text) {
    std::u16string out(text);
    // Mapping unit by unit keeps the length, so an index found in the copy is valid in the
    // original text. FindNoCase and FindReplaceNoCase depend on this.
    for (char16_t& ch : out) ch = lumora::ToLower(ch);
    return out;
}

char16_t AsciiLower(char16_t ch) { return ch >= u'A' && ch <= u'Z' ? ch + (u'a' - u'A') : ch; }
char16_t AsciiUpper(char16_t ch) { return ch >= u'a' && ch <= u'z' ? ch - (u'a' - u'A') : ch; }

int IndexOrNone(std::size_t at) { return at == std::u16string_view::npos ? -1 : static_cast<int>(at); }

// Positions from start (-1 or beyond the end: the last one) down to 0 where
// `matches` holds for the text of the pattern's length; -1 when none.
template <typename Matches>
int ReverseSearch(std::u16string_view text, std::u16string_view pattern, int start, Matches matches) {
    if (pattern.empty() || text.empty()) return -1;
    const int length = static_cast<int>(text.size());
    if (start == -1 || start >= length) start = length - 1;
    for (int at = start; at >= 0; --at) {
        const std::u16string_view candidate = text.substr(static_cast<std::size_t>(at), pattern.size());
        // Near the end substr returns less than the pattern's length, and the size test rejects
        // it. In "abcab" a search for "ab" from -1 starts at 4, where only "b" is left, and
        // matches at 3; from 2 it goes down to 0.
        if (candidate.size() == pattern.size() && matches(candidate, pattern)) return at;
    }
    return -1;
}

// Replaces occurrences of `find` located in `searched` (the text itself or a
// lower-case copy of the same length) by `replace`. `text` changes only at
// the end, so `searched` may view it.
int ReplaceOccurrences(std::u16string& text, std::u16string_view searched, std::u16string_view find,
                       std::u16string_view replace, bool all) {
    if (find.empty()) return 0;
    std::u16string out;
    std::size_t copied = 0;
    int count = 0;
    // The search resumes behind the match in the unchanged text, so matches do not overlap and
    // inserted text is not searched again. Replacing "aa" by "b" in "aaa" finds index 0 only and
    // gives "ba" with a count of 1.
    for (std::size_t at = searched.find(find); at != std::u16string_view::npos; at = searched.find(find, at + find.size())) {
        out.append(text, copied, at - copied);
        out += replace;
        copied = at + find.size();
        ++count;
        if (!all) break;
    }
    if (count) {
        // Adds the tail behind the last match. With no match the text is left untouched.
        out.append(text, copied);
        text = std::move(out);
    }
    return count;
}

}  // namespace

CVelString& CVelString::Insert(int index, const WCHAR* text) {
    const std::u16string_view insert = WideView(text);
    // An empty insertion returns before the padding below, so it does not lengthen the text even
    // when index lies beyond the end.
    if (insert.empty()) return *this;
    if (index < 0) index = 0;
    std::u16string& s = Str();
    if (static_cast<std::size_t>(index) >= s.size()) {
        // Pads only when index is past the end: inserting "c" at 4 into "ab" gives "ab", two
        // spaces and "c". At exactly the end the resize changes nothing.
        s.resize(static_cast<std::size_t>(index), u' ');
        s += insert;
    } else {
        s.insert(static_cast<std::size_t>(index), insert);
    }
    return *this;
}

CVelString& CVelString::Insert(int index, WCHAR ch) {
    const WCHAR text[2] = {ch, 0};
    return Insert(index, text);
}

CVelString& CVelString::Delete(int index, int count) {
    if (index < 0) index = 0;
    std::u16string& s = Str();
    if (static_cast<std::size_t>(index) >= s.size()) return *this;
    const std::size_t left = s.size() - static_cast<std::size_t>(index);
    // The negative count is tested before the cast, which would turn it into a huge unsigned
    // number. The erased part is limited to what is left behind index.
    s.erase(static_cast<std::size_t>(index), count < 0 ? left : std::min(left, static_cast<std::size_t>(count)));
    return *this;
}

// Deleting first lets the new text take the place of the old at the same index: Replace2(1, 2,
// "XYZ") turns "abcdef" into "adef" and then "aXYZdef". Past the end nothing is deleted and Insert
// pads.
CVelString& CVelString::Replace2(int index, int count, const WCHAR* text) { return Delete(index, count).Insert(index, text); }

int CVelString::FindNoCase(WCHAR ch, int start) const {
    const int lower = Find(AsciiLower(ch), start);
    const int upper = Find(AsciiUpper(ch), start);
    // One missing case must not win as -1 in the minimum, so it is sorted out first. In "xAa" a
    // search for 'a' finds 2 and 1 and returns 1.
    if (lower < 0) return upper;
    if (upper < 0) return lower;
    return std::min(lower, upper);
}

int CVelString::FindNoCase(const WCHAR* text, int start) const {
    // A start equal to the length is allowed; there only an empty pattern is found.
    if (!text || start < 0 || start > GetLength()) return -1;
    return IndexOrNone(Lowered(View()).find(Lowered(WideView(text)), static_cast<std::size_t>(start)));
}

int CVelString::ReverseFind(const WCHAR* text, int start) const {
    return ReverseSearch(View(), WideView(text), start, [](std::u16string_view a, std::u16string_view b) { return a == b; });
}

int CVelString::ReverseFindNoCase(const WCHAR* text, int start) const {
    return ReverseSearch(View(), WideView(text), start,
                         [](std::u16string_view a, std::u16string_view b) { return lumora::CompareNoCase(a, b) == 0; });
}

int CVelString::ReverseFindNoCase(WCHAR ch, int start) const {
    const WCHAR text[2] = {ch, 0};
    return ReverseFindNoCase(text, start);
}

int CVelString::FindReplace(const WCHAR* find, const WCHAR* replace, int all) {
    return ReplaceOccurrences(Str(), View(), WideView(find), WideView(replace), all != 0);
}

int CVelString::FindReplaceNoCase(const WCHAR* find, const WCHAR* replace, int all) {
    // Matches are located in lower-case copies while the pieces kept come from the original, so
    // the case of the remaining text survives. The temporary copies live until the call returns,
    // which keeps the views of them valid.
    return ReplaceOccurrences(Str(), Lowered(View()), Lowered(WideView(find)), WideView(replace), all != 0);
}

CVelString& CVelString::Fill(int length, WCHAR ch) {
    if (length > GetLength()) Str().resize(static_cast<std::size_t>(length), ch);
    return *this;
}

CVelString& CVelString::Trim(int length) {
    CString::Trim();
    if (length > 0 && GetLength() > length) {
        Truncate(length);
        // The cut can leave a space at the new end: "ab cd" cut to 3 is "ab ", which becomes "ab".
        // The result may therefore be shorter than length.
        TrimRight();
    }
    return *this;
}

void CVelString::NoDoubleSpace() {
    std::u16string& s = Str();
    // Keeps the first space of each run and moves the rest of the text forward; the erase then
    // drops the leftover tail. Tabs and line breaks are not merged, unless NoControlChar has
    // turned them into spaces first.
    const auto end = std::unique(s.begin(), s.end(), [](char16_t a, char16_t b) { return a == u' ' && b == u' '; });
    s.erase(end, s.end());
}

void CVelString::NoControlChar() {
    for (char16_t& ch : Str())
        if (ch < 0x20) ch = u' ';
}

// ---- Fields ----

CVelString CVelString::GetField(const WCHAR* delimiter, int n) const {
    if (n < 0) return {};
    const std::u16string_view text = View();
    const std::u16string_view delim = WideView(delimiter);
    if (delim.empty()) return n == 0 ? CVelString(text) : CVelString();
    std::size_t start = 0;
    // Skips n delimiters, so start ends up at the n-th field. In "a,b,c" field 1 starts at 2 and
    // ends at 3, giving "b", while n = 3 looks for a third delimiter and returns empty. Adjacent
    // delimiters enclose an empty field, which looks the same as one past the last.
    for (int i = 0; i < n; ++i) {
        const std::size_t at = text.find(delim, start);
        if (at == std::u16string_view::npos) return {};
        start = at + delim.size();
    }
    const std::size_t end = text.find(delim, start);
    return CVelString(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
}

CVelString CVelString::GetField(WCHAR delimiter, int n) const {
    const WCHAR delim[2] = {delimiter, 0};
    return GetField(delim, n);
}

int CVelString::GetFieldCount(const WCHAR* delimiter) const {
    const std::u16string_view text = View();
    const std::u16string_view delim = WideView(delimiter);
    if (delim.empty()) return 1;
    // There is one field more than there are delimiters, so an empty text has one field and valid
    // numbers for GetField run from 0 to the count minus 1.
    int count = 1;
    for (std::size_t at = text.find(delim); at != std::u16string_view::npos; at = text.find(delim, at + delim.size()))
        ++count;
    return count;
}

int CVelString::GetFieldCount(WCHAR delimiter) const {
    const WCHAR delim[2] = {delimiter, 0};
    return GetFieldCount(delim);
}

CVelString CVelString::GetDelimitedField(const WCHAR* open, const WCHAR* close, int n) const {
    if (n < 0) return {};
    const std::u16string_view text = View();
    const std::u16string_view openText = WideView(open);
    const std::u16string_view closeText = WideView(close);
    // The scan moves on by the length of close, and by at least one
    // character so that empty delimiters cannot hold it in place.
    const std::size_t step = std::max<std::size_t>(closeText.size(), 1);
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        // An opening inside an earlier field counts as well. With one-character brackets "(a(b)c)"
        // gives "a(b" for n = 0 and "b" for n = 1, since each field ends at the first close after
        // its opening.
        const std::size_t at = text.find(openText, pos);
        if (at == std::u16string_view::npos) return {};
        const std::size_t inside = at + openText.size();
        const std::size_t end = text.find(closeText, inside);
        if (end == std::u16string_view::npos) return {};
        if (i == n) return CVelString(text.substr(inside, end - inside));
        pos = at + step;
        if (pos > text.size()) return {};
    }
}

CVelString CVelString::FirstField(WCHAR delimiter) {
    m_nFieldStart = 0;
    m_nNextField = 0;
    // Any value from 0 up marks the scan as running; without it NextField would return at once.
    m_nFieldDelimiter = 0;
    return NextField(delimiter);
}

CVelString CVelString::NextField(WCHAR delimiter) {
    const int length = GetLength();
    // The second test covers a text shortened since the last call, where the stored start would
    // lie beyond the end. A start equal to the length passes, so a trailing delimiter yields one
    // last empty field.
    if (m_nFieldDelimiter < 0 || m_nNextField > length) {
        m_nFieldDelimiter = -1;
        return {};
    }
    m_nFieldStart = m_nNextField;
    const int at = Find(delimiter, m_nFieldStart);
    // In "a,b" the first call stores 1 here and 2 as the next start, and returns "a". The second
    // finds no delimiter, stores -1 and returns "b", and the third returns empty. A caller that
    // must tell an empty field from the end can use GetFieldCount.
    m_nFieldDelimiter = at;
    m_nNextField = at < 0 ? length : at + 1;
    return CVelString(View().substr(static_cast<std::size_t>(m_nFieldStart),
                                    static_cast<std::size_t>((at < 0 ? length : at) - m_nFieldStart)));
}
