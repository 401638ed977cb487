#include "webhelp/SearchPageText.h"

#include "host/CHTMLHelper.h"
#include "host/CVelBase.h"
#include "host/MergeFolder.h"
#include "platform/core/CodePage.h"
#include "text/CText.h"
#include "text/CVelString.h"

#include <cstdint>
#include <cstring>

namespace lumora::webhelp {

namespace {

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
bool IsWellFormedUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        // ASCII runs eight bytes at a time.
        if (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (n - i <= static_cast<std::size_t>(extra)) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        for (int k = 2; k <= extra; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

void ReadStoredPageText(std::string_view bytes, CString& title, CString& body) {
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const TextEncoding mark = DetectByteOrderMark(std::span(data, bytes.size()));
    CHTMLHelper& html = *CHTMLHelper::Instance();
    if (mark != ENC_ASCII) {
        std::u16string text;
        CText reader;
        reader.SetTextWithBOM(data, static_cast<unsigned>(bytes.size()));
        reader.ReadAllToUTF16String(text);
        html.ParseTitleAndBodyElements(text, title, body);
        return;
    }
    // In the system code page, or in the one its declared charset names.
    unsigned codePage = CVelBase::Instance()->GetSystemCodePage();
    CString charset;
    if (html.ParseCharsetOfBytes(bytes, charset)) {
        const unsigned declared = CVelBase::Instance()->GetCodePageFromCharSet(charset);
        if (declared != 0 && codepage::IsSupported(declared)) codePage = declared;
    }
    // Well-formed UTF-8 goes to the parser as it is: decoding it would give the same bytes back.
    if (codepage::Resolve(codePage) == codepage::kUtf8 && IsWellFormedUtf8(bytes)) {
        html.ParseTitleAndBodyOfUtf8(bytes, title, body);
        return;
    }
    std::u16string text;
    codepage::Decode(codePage, bytes, text);
    html.ParseTitleAndBodyElements(text, title, body);
}

CString StoredPageEntry(const CString& storedPath, const CString& ownerFile) {
    CString entry = storedPath;
    entry.Replace(u'\\', u'/');
    if (ownerFile.IsEmpty()) return entry;
    return u"merge/" + MergeFolderName(ownerFile) + u"/" + entry;
}

void SeparateCJKWords(CString& text) {
    const std::u16string_view old = text.View();
    std::u16string result;
    result.reserve(old.size() + old.size() / 2);
    bool havePrevious = false;
    WCHAR previous = 0;
    for (const WCHAR c : old) {
        const bool cjk = CVelString::IsCJKChar(c) != 0;
        if (!havePrevious) {
            result += c;
            previous = c;
            havePrevious = true;
        } else if (cjk && CVelString::IsCJKChar(previous)) {
            result += c;
            result += u' ';
            previous = u' ';
        } else if (cjk) {
            if (previous != u' ') result += u' ';
            result += c;
            previous = c;
        } else if (CVelString::IsCJKChar(previous)) {
            result += u' ';
            result += c;
            previous = c;
        } else {
            result += c;
            previous = c;
        }
    }
    text = CString(std::move(result));
}

}  // namespace lumora::webhelp
