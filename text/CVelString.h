#pragma once
// CVelString: the application family's string class. A UTF-16 CString with
// search and edit operations, field splitting, number parsing and fixed-width
// number formatting, numeric character references, and the static conversions
// between UTF-16 and the bytes of Windows code pages.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>

class CVelString : public CString {
public:
    // Texts written for non-finite numbers.
    static const CString m_csNAN;   // "NaN"
    static const CString m_csNINF;  // "-Inf"
    static const CString m_csPINF;  // "+Inf"

    CVelString() = default;
    CVelString(const CString& text) : CString(text) {}  // NOLINT: implicit like CString
    CVelString(CString&& text) noexcept : CString(std::move(text)) {}  // NOLINT
    CVelString(const CVelString& other) : CString(other) {}
    CVelString(CVelString&& other) noexcept : CString(std::move(other)) {}
    CVelString(WCHAR ch, int repeat) : CString(ch, repeat) {}
    CVelString(const WCHAR* text, int length) : CString(text, length) {}
    CVelString(const WCHAR* text) : CString(text) {}  // NOLINT
    CVelString(std::u16string_view text) : CString(text) {}  // NOLINT
    CVelString(const std::u16string& text) : CString(text) {}  // NOLINT
    CVelString(std::u16string&& text) noexcept : CString(std::move(text)) {}  // NOLINT
    // Bytes in the ANSI code page.
    explicit CVelString(const char* ansi) : CString(ansi) {}
    ~CVelString() = default;

    // Assignment copies the text only; a field scan starts again with FirstField.
    CVelString& operator=(const CVelString& other);
    CVelString& operator=(CVelString&& other) noexcept;
    using CString::operator=;
    CVelString& operator=(double x);  // PutDouble(x, 8, 'E')
    CVelString& operator=(float x);   // PutFloat(x, 8, 'E')
    CVelString& operator=(int value);   // PutLong(value, 8)
    CVelString& operator=(long value);  // PutLong(value, 8)

    // ---- Conversions. Inputs are NUL-terminated; a null input fails. ----
    // Counts are those of the system conversion: UTF-16 units or bytes
    // including the terminating NUL (which `out` does not hold); 0 on failure,
    // with `out` empty. Code page 0 is the ANSI code page.

    // Code page bytes to UTF-16. Malformed bytes become U+FFFD.
    static int ConvertStringToWString(const char* src, std::u16string& out, unsigned codePage = 0);
    static int ConvertASCIIStringToWString(const char* src, std::u16string& out, unsigned codePage = 0);
    static int ConvertASCIIStringToWString(const char* src, CString& out, unsigned codePage = 0);
    static int ConvertASCIIStringToWString(const std::string& src, std::u16string& out, unsigned codePage = 0);
    static int ConvertASCIIStringToWString(const std::string& src, CString& out, unsigned codePage = 0);
    static int ConvertUTF8StringToWString(const char* src, std::u16string& out);

    // UTF-16 to code page bytes. A character the code page cannot hold becomes
    // `unknownChar` (or '?' when it is 0) and sets *lost to true when `lost` is
    // given; *lost is never set to false.
    static int ConvertWStringToString(const WCHAR* src, std::string& out, unsigned codePage = 0, bool* lost = nullptr,
                                      char unknownChar = 0);
    static int ConvertWStringToASCIIString(const WCHAR* src, std::string& out, unsigned codePage = 0,
                                           bool* lost = nullptr, char unknownChar = 0);
    // The same into the caller's buffer, which must have room for the returned
    // count (bytes and NUL). With a null `out` nothing is written and the count
    // tells the room needed.
    static int ConvertWStringToString(const WCHAR* src, char* out, unsigned codePage = 0, bool* lost = nullptr,
                                      char unknownChar = 0);
    static int ConvertWStringToASCIIString(const WCHAR* src, char* out, unsigned codePage = 0, bool* lost = nullptr,
                                           char unknownChar = 0);
    static int ConvertCStringToString(const CString& src, std::string& out, unsigned codePage = 0,
                                      bool* lost = nullptr, char unknownChar = 0);
    static int ConvertCStringToString(const CString& src, char* out, unsigned codePage = 0, bool* lost = nullptr,
                                      char unknownChar = 0);
    // UTF-16 to UTF-8; returns the byte length without any NUL (0 for an empty
    // text or a failure). `lost` and `unknownChar` are not used: an unpaired
    // surrogate becomes U+FFFD.
    static int ConvertWStringToUTF8String(const WCHAR* src, std::string& out, bool* lost = nullptr,
                                          char unknownChar = 0);
    // Counted forms of ConvertStringToWString, ConvertWStringToString and
    // ConvertWStringToUTF8String, for text that is already measured and may
    // hold NULs, which are converted like any other character.
    static int ConvertStringToWString(std::string_view src, std::u16string& out, unsigned codePage = 0);
    static int ConvertWStringToString(std::u16string_view src, std::string& out, unsigned codePage = 0,
                                      bool* lost = nullptr, char unknownChar = 0);
    static int ConvertWStringToUTF8String(std::u16string_view src, std::string& out);

    // GB2312 (936) and BIG5 (950) in new NUL-terminated buffers; a failure
    // gives an empty one.
    static std::unique_ptr<WCHAR[]> ConvertGB2312StringToWString(const char* src);
    static std::unique_ptr<WCHAR[]> ConvertBIG5StringToWString(const char* src);
    static std::unique_ptr<char[]> ConvertWStringToGB2312String(const WCHAR* src);
    static std::unique_ptr<char[]> ConvertWStringToBIG5String(const WCHAR* src);

    // 1 for U+4E00 to U+9FBF, else 0.
    static int IsCJKChar(WCHAR ch);

    // ---- Numeric character references ----
    // Characters below U+0080 are copied, U+FEFF is dropped, every other
    // character becomes "&#N;" (radix 10) or "&#xN;" (lower-case hexadecimal,
    // any other radix). A surrogate pair is one reference of its code point.
    static CString NCREncode(const CString& text, int radix);
    // Replaces decimal and hexadecimal references by their characters (code
    // points above U+FFFF as surrogate pairs); a reference with a bad digit or
    // a value above U+10FFFF is kept as it stands; "&#;" gives U+0000.
    static CString NCRDecode(const CString& text);

    // ---- Search and edit (0-based indexes) ----
    // Inserting at or beyond the end first pads with spaces up to the index.
    CVelString& Insert(int index, const WCHAR* text);
    CVelString& Insert(int index, WCHAR ch);
    // A negative count or one beyond the end removes everything from index on.
    CVelString& Delete(int index, int count = 1);
    CVelString& Replace2(int index, int count, const WCHAR* text);

    using CString::Find;
    using CString::ReverseFind;
    // ASCII case mapping of ch.
    int FindNoCase(WCHAR ch, int start = 0) const;
    int FindNoCase(const WCHAR* text, int start = 0) const;
    // From start (-1 or beyond the end: the last character) down to 0; -1 when
    // there is no match or text or this is empty.
    int ReverseFind(const WCHAR* text, int start) const;
    int ReverseFindNoCase(const WCHAR* text, int start = -1) const;
    int ReverseFindNoCase(WCHAR ch, int start = -1) const;

    // Replaces the first occurrence, or every one when `all` is non-zero;
    // returns the number of replacements.
    int FindReplace(const WCHAR* find, const WCHAR* replace, int all = 1);
    int FindReplaceNoCase(const WCHAR* find, const WCHAR* replace, int all = 1);

    // Pads on the right with ch up to length characters; never shortens.
    CVelString& Fill(int length, WCHAR ch = u' ');
    using CString::Trim;
    // Trims both sides; a length above 0 then cuts the text to length and
    // trims the right side again.
    CVelString& Trim(int length);
    void NoDoubleSpace();
    void NoControlChar();

    // ---- Fields ----
    // The n-th field (from 0) between delimiters; empty past the last.
    CVelString GetField(const WCHAR* delimiter, int n) const;
    CVelString GetField(WCHAR delimiter, int n) const;
    int GetFieldCount(const WCHAR* delimiter) const;
    int GetFieldCount(WCHAR delimiter) const;
    // The text between the n-th occurrence of open and the next close.
    CVelString GetDelimitedField(const WCHAR* open, const WCHAR* close, int n) const;
    // A scan over the fields: FirstField starts it, NextField goes on and
    // gives empty strings once the end is reached.
    CVelString FirstField(WCHAR delimiter);
    CVelString NextField(WCHAR delimiter);

    // ---- Numbers: parsing ----
    // -1 for null or for text that is not wholly a number in the radix; 0 for
    // an empty text.
    static long StringToNumber(const WCHAR* text, int radix);
    static int StringToInt(const WCHAR* text);
    static int StringToHex(const WCHAR* text);
    // scanf-style reads of a number from at most the first `length` (and 32)
    // characters; 0 when nothing is read.
    static int StringToInt(const WCHAR* text, int length);
    static long StringToLong(const WCHAR* text, int length);  // 0 when length is above 31
    static float StringToFloat(const WCHAR* text, int length);
    static double StringToDouble(const WCHAR* text, int length);
    int GetInt() const;
    long GetLong() const;
    // These first apply TestExp.
    float GetFloat();
    double GetDouble();
    // Inserts 'E' before a trailing exponent sign written without it (1.5-3).
    void TestExp();
    // The whole text, white space around it aside, is a decimal integer
    // (optional sign, digits)...
    BOOL IsInt() const;
    // ...or a decimal real number: optional sign, digits with an optional
    // point (at least one digit), optional exponent. Every integer is a float.
    BOOL IsFloat() const;

    // ---- Numbers: formatting ----
    // Right-aligned in width characters; "Error" when the value does not fit.
    void PutLong(long value, int width);
    void PutInt(int value, int width);
    // In at most width characters (see DoubleToString); width 17 or more keeps
    // 16 significant digits and zeroes the rest. expChar replaces the 'E'.
    void PutDouble(double x, int width, WCHAR expChar = u'E');
    void PutFloat(float x, int width, WCHAR expChar = u'E');
    // With `digits` significant digits, as 1235., 1234.57, 1.23E5 or 0.0500.
    void PutDoubleS(double x, int digits, WCHAR expChar = u'E');
    void PutFloatS(float x, int digits, WCHAR expChar = u'E');
    // Keeps `digits` significant characters and turns the rest into '0'.
    void Accuracy(int digits, WCHAR expChar = u'E');
    // The text as a currency amount with two decimals; empty below 0.01.
    void UsCur();

    // Writes x in at most width characters and a NUL, so `buffer` must hold
    // width + 1 units. The fixed form is used when it fits; when rounding
    // carries into a new leading digit it gives up a decimal to stay within
    // width. The exponential form drops mantissa digits to fit, and is "ERR"
    // when even three mantissa characters do not fit. A width below 4 shows a
    // message and leaves the buffer untouched.
    static void DoubleToString(WCHAR* buffer, double x, int width);
    // The last width digits of value (0 or more) right-aligned in
    // buffer[0..width-1], leading zeros as spaces; no terminator.
    static void IntToString(WCHAR* buffer, int value, int width);
    // The same; 1 when the value fitted into width digits, else 0 (always 0
    // for a negative value, whose magnitude is written).
    static int LongToString(WCHAR* buffer, long value, int width);
    static CString IntToString(int value);

private:
    void RestartFieldScan();
    CVelString& SetText(std::u16string text);

    // Field scan: start of the current field, start of the next one and the
    // delimiter that ended the current one (-1: none, the scan is at its end).
    int m_nFieldStart = 0;
    int m_nNextField = 0;
    int m_nFieldDelimiter = -1;
};
