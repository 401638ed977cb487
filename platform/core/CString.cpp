#include "platform/core/CString.h"

#include "platform/core/CodePage.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace lumora {

int WideLength(const WCHAR* text) {
    return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    codepage::Encode(codepage::kUtf8, text, out);
    return out;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    codepage::Decode(codepage::kUtf8, bytes, out);
    return out;
}

WCHAR ToUpper(WCHAR ch) {
    const UChar32 mapped = u_toupper(ch);
    return mapped <= 0xFFFF ? static_cast<WCHAR>(mapped) : ch;
}

WCHAR ToLower(WCHAR ch) {
    if (ch < 0x80) return ch >= u'A' && ch <= u'Z' ? static_cast<WCHAR>(ch + (u'a' - u'A')) : ch;  // as u_tolower maps them
    const UChar32 mapped = u_tolower(ch);
    return mapped <= 0xFFFF ? static_cast<WCHAR>(mapped) : ch;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const WCHAR x = ToLower(a[i]);
        const WCHAR y = ToLower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::u16string ItemName(std::u16string_view text) {
    std::u16string name;
    name.reserve(text.size());
    for (const char16_t c : text) {
        if (c == 0x0B || c == 0x0C || c == u'\r' || c == 0x07 || c == u'\t') name += u' ';
        else if (c >= 0x20) name += c;
    }
    const std::size_t first = name.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    return name.substr(first, name.find_last_not_of(u' ') - first + 1);
}

}  // namespace lumora

namespace {

std::u16string_view ViewOf(const WCHAR* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

bool InSet(WCHAR ch, std::u16string_view set) { return set.find(ch) != std::u16string_view::npos; }

bool IsSpace(WCHAR ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r') || u_isUWhiteSpace(ch); }

}  // namespace

CString::CString(const WCHAR* text) : m_str(ViewOf(text)) {}

CString::CString(const WCHAR* text, int length) {
    if (text && length > 0) m_str.assign(text, static_cast<std::size_t>(length));
}

CString::CString(WCHAR ch, int repeat) {
    if (repeat > 0) m_str.assign(static_cast<std::size_t>(repeat), ch);
}

CString::CString(const char* ansi) {
    if (ansi) lumora::codepage::Decode(lumora::codepage::kAnsi, ansi, m_str);
}

CString& CString::operator=(const WCHAR* text) {
    m_str = ViewOf(text);
    return *this;
}

CString& CString::operator=(WCHAR ch) {
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator=(std::u16string_view text) {
    m_str = text;
    return *this;
}

WCHAR CString::GetAt(int index) const {
    return index >= 0 && index < GetLength() ? m_str[static_cast<std::size_t>(index)] : WCHAR(0);
}

void CString::SetAt(int index, WCHAR ch) {
    if (index >= 0 && index < GetLength()) m_str[static_cast<std::size_t>(index)] = ch;
}

WCHAR* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_str.resize(static_cast<std::size_t>(minLength));
    return m_str.data();
}

WCHAR* CString::GetBufferSetLength(int length) {
    m_str.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        const std::size_t nul = m_str.find(u'\0');
        if (nul != std::u16string::npos) m_str.resize(nul);
    } else if (newLength <= GetLength()) {
        m_str.resize(static_cast<std::size_t>(newLength));
    }
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(m_str.size() - static_cast<std::size_t>(count)));
}

CString CString::SpanIncluding(const WCHAR* charSet) const {
    const std::size_t end = m_str.find_first_not_of(ViewOf(charSet));
    return CString(m_str.substr(0, end));
}

CString CString::SpanExcluding(const WCHAR* charSet) const {
    const std::size_t end = m_str.find_first_of(ViewOf(charSet));
    return CString(m_str.substr(0, end));
}

CString CString::Tokenize(const WCHAR* delimiters, int& start) const {
    const std::u16string_view set = ViewOf(delimiters);
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return {};
    }
    const std::size_t from = set.empty() ? static_cast<std::size_t>(start) : m_str.find_first_not_of(set, static_cast<std::size_t>(start));
    if (from == std::u16string::npos) {
        start = -1;
        return {};
    }
    std::size_t to = set.empty() ? m_str.size() : m_str.find_first_of(set, from);
    if (to == std::u16string::npos) to = m_str.size();
    start = static_cast<int>(to) + 1;
    return CString(m_str.substr(from, to - from));
}

int CString::Find(WCHAR ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    const std::size_t at = m_str.find(ch, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const WCHAR* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    const std::size_t at = m_str.find(sub, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const {
    const std::size_t at = m_str.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const WCHAR* charSet) const {
    const std::size_t at = m_str.find_first_of(ViewOf(charSet));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
    int count = 0;
    for (WCHAR& c : m_str) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const WCHAR* oldText, const WCHAR* newText) {
    const std::u16string_view from = ViewOf(oldText);
    const std::u16string_view to = ViewOf(newText);
    if (from.empty()) return 0;
    int count = 0;
    std::u16string out;
    std::size_t pos = 0;
    for (std::size_t at; (at = m_str.find(from, pos)) != std::u16string::npos; pos = at + from.size()) {
        out.append(m_str, pos, at - pos);
        out += to;
        ++count;
    }
    if (count) {
        out.append(m_str, pos);
        m_str = std::move(out);
    }
    return count;
}

int CString::Remove(WCHAR ch) {
    const auto removed = std::erase(m_str, ch);
    return static_cast<int>(removed);
}

int CString::Insert(int index, WCHAR ch) {
    const WCHAR text[2] = {ch, 0};
    return Insert(index, text);
}

int CString::Insert(int index, const WCHAR* text) {
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<std::size_t>(index), ViewOf(text));
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) m_str.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return GetLength();
}

void CString::Truncate(int length) {
    if (length >= 0 && length < GetLength()) m_str.resize(static_cast<std::size_t>(length));
}

CString& CString::MakeUpper() {
    for (WCHAR& c : m_str) c = lumora::ToUpper(c);
    return *this;
}

CString& CString::MakeLower() {
    for (WCHAR& c : m_str) c = lumora::ToLower(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(WCHAR ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const WCHAR* charSet) { return TrimRight(charSet).TrimLeft(charSet); }

CString& CString::TrimLeft() {
    const auto first = std::find_if_not(m_str.begin(), m_str.end(), IsSpace);
    m_str.erase(m_str.begin(), first);
    return *this;
}

CString& CString::TrimLeft(WCHAR ch) {
    const WCHAR set[2] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const WCHAR* charSet) {
    const std::u16string_view set = ViewOf(charSet);
    const auto first = std::find_if_not(m_str.begin(), m_str.end(), [&](WCHAR c) { return InSet(c, set); });
    m_str.erase(m_str.begin(), first);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_str.empty() && IsSpace(m_str.back())) m_str.pop_back();
    return *this;
}

CString& CString::TrimRight(WCHAR ch) {
    while (!m_str.empty() && m_str.back() == ch) m_str.pop_back();
    return *this;
}

CString& CString::TrimRight(const WCHAR* charSet) {
    const std::u16string_view set = ViewOf(charSet);
    while (!m_str.empty() && InSet(m_str.back(), set)) m_str.pop_back();
    return *this;
}

int CString::Compare(const WCHAR* other) const {
    const int r = View().compare(ViewOf(other));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const WCHAR* other) const { return lumora::CompareNoCase(View(), ViewOf(other)); }

CString operator+(const CString& a, const CString& b) {
    std::u16string s;
    s.reserve(a.Str().size() + b.Str().size());
    s += a.Str();
    s += b.Str();
    return CString(std::move(s));
}

CString operator+(const CString& a, const WCHAR* b) { return a + CString(b); }
CString operator+(const WCHAR* a, const CString& b) { return CString(a) + b; }
CString operator+(const CString& a, WCHAR b) { return a + CString(b); }
CString operator+(WCHAR a, const CString& b) { return CString(a) + b; }
