#pragma once
// A UTF-16 string with the operations of MFC's CString that the system uses.
// Indexes and lengths are ints, as in MFC; out-of-range arguments are clamped
// the way MFC clamps them rather than being undefined.

#include "platform/core/Format.h"
#include "platform/core/WinTypes.h"

#include <compare>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const WCHAR* text);  // NOLINT: implicit like MFC; null gives an empty string
    CString(const WCHAR* text, int length);
    CString(WCHAR ch, int repeat = 1);
    CString(std::u16string_view text) : m_str(text) {}  // NOLINT
    CString(const std::u16string& text) : m_str(text) {}  // NOLINT
    CString(std::u16string&& text) noexcept : m_str(std::move(text)) {}  // NOLINT
    // Bytes in the ANSI code page.
    explicit CString(const char* ansi);

    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const WCHAR* text);
    CString& operator=(WCHAR ch);
    CString& operator=(std::u16string_view text);
    ~CString() = default;

    // Size and access
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    WCHAR GetAt(int index) const;
    void SetAt(int index, WCHAR ch);
    WCHAR operator[](int index) const { return GetAt(index); }
    operator const WCHAR*() const { return m_str.c_str(); }  // NOLINT
    const WCHAR* GetString() const { return m_str.c_str(); }
    std::u16string_view View() const { return m_str; }
    const std::u16string& Str() const { return m_str; }
    std::u16string& Str() { return m_str; }

    // Direct buffer access: GetBuffer(n) gives room for at least n units plus a
    // terminator; ReleaseBuffer(-1) takes the length up to the first NUL.
    WCHAR* GetBuffer(int minLength = 0);
    WCHAR* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Extraction
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const WCHAR* charSet) const;
    CString SpanExcluding(const WCHAR* charSet) const;
    CString Tokenize(const WCHAR* delimiters, int& start) const;

    // Searching: -1 when nothing is found
    int Find(WCHAR ch, int start = 0) const;
    int Find(const WCHAR* sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;
    int FindOneOf(const WCHAR* charSet) const;

    // Editing; each returns what MFC returns
    int Replace(WCHAR oldCh, WCHAR newCh);
    int Replace(const WCHAR* oldText, const WCHAR* newText);
    int Remove(WCHAR ch);
    int Insert(int index, WCHAR ch);
    int Insert(int index, const WCHAR* text);
    int Delete(int index, int count = 1);
    void Append(const WCHAR* text) { if (text) m_str += text; }
    void Append(const CString& text) { m_str += text.m_str; }
    void AppendChar(WCHAR ch) { m_str += ch; }
    void Truncate(int length);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    CString& Trim();
    CString& Trim(WCHAR ch);
    CString& Trim(const WCHAR* charSet);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR ch);
    CString& TrimLeft(const WCHAR* charSet);
    CString& TrimRight();
    CString& TrimRight(WCHAR ch);
    CString& TrimRight(const WCHAR* charSet);

    // Comparison: <0, 0, >0
    int Compare(const WCHAR* other) const;
    int CompareNoCase(const WCHAR* other) const;

    // printf-style formatting; the arguments are checked by type, not trusted.
    template <typename... Args>
    void Format(const WCHAR* format, const Args&... args) {
        const lumora::FormatArg list[] = {lumora::FormatArg(args)..., lumora::FormatArg()};
        m_str = lumora::FormatString(format, std::span(list, sizeof...(Args)));
    }
    template <typename... Args>
    void AppendFormat(const WCHAR* format, const Args&... args) {
        const lumora::FormatArg list[] = {lumora::FormatArg(args)..., lumora::FormatArg()};
        m_str += lumora::FormatString(format, std::span(list, sizeof...(Args)));
    }

    CString& operator+=(const CString& text) { m_str += text.m_str; return *this; }
    CString& operator+=(const WCHAR* text) { Append(text); return *this; }
    CString& operator+=(WCHAR ch) { m_str += ch; return *this; }
    CString& operator+=(std::u16string_view text) { m_str += text; return *this; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const WCHAR* b) { return a.View() == std::u16string_view(b ? b : u""); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }
    friend std::strong_ordering operator<=>(const CString& a, const WCHAR* b) {
        return a.View() <=> std::u16string_view(b ? b : u"");
    }

private:
    std::u16string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const WCHAR* b);
CString operator+(const WCHAR* a, const CString& b);
CString operator+(const CString& a, WCHAR b);
CString operator+(WCHAR a, const CString& b);

namespace lumora {
// Length of a NUL-terminated UTF-16 text; 0 for null.
int WideLength(const WCHAR* text);
// UTF-8 form of a UTF-16 text, for messages, file names and logs.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);
// Simple (length-keeping) case mapping of one code unit, as Windows' CharUpper does.
WCHAR ToUpper(WCHAR ch);
WCHAR ToLower(WCHAR ch);
// Case-insensitive comparison of two texts, as _wcsicmp does.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
// A text as the name of an item: Word's break characters (U+000B, U+000C,
// U+000D, U+0007) and tabs become spaces, other C0 controls go, and the ends
// are trimmed of spaces.
std::u16string ItemName(std::u16string_view text);
}  // namespace lumora

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.Str()); }
};
