/*
 * Turns a stored help page into the pieces the full-text search works on. Raw bytes are decoded
 * and parsed into title and body, a page's path becomes its search entry, and CJK text gets the
 * spaces at which it is later cut into words. The functions keep no state between calls and hand
 * their text back through arguments or the return value.
 */
#include "webhelp/SearchPageText.h"

#include "host/CHTMLHelper.h"
#include "host/CVelBase.h"
#include "host/MergeFolder.h"
#include "platform/core/CodePage.h"
#include "platform/core/Utf8.h"
#include "text/CText.h"
#include "text/CVelString.h"

#include <algorithm>

namespace lumora::webhelp {

void ReadStoredPageText(std::string_view bytes, CString& title, CString& body) {
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const TextEncoding mark = DetectByteOrderMark(std::span(data, bytes.size()));
    CHTMLHelper& html = *CHTMLHelper::Instance();
    // ENC_ASCII here means that no mark was found. A mark settles the encoding, so a declared
    // charset is then not looked at.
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
    // The charset is sought in the raw bytes, since decoding needs the code page first. An unknown
    // or unsupported one leaves the system code page in force.
    if (html.ParseCharsetOfBytes(bytes, charset)) {
        const unsigned declared = CVelBase::Instance()->GetCodePageFromCharSet(charset);
        if (declared != 0 && codepage::IsSupported(declared)) codePage = declared;
    }
    // Well-formed UTF-8 goes to the parser as it is: decoding it would give the same bytes back.
    if (codepage::Resolve(codePage) == codepage::kUtf8 && lumora::utf8::IsWellFormed(bytes)) {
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

// With A, B and C as CJK characters, "xABCy" becomes "x AB C y".
void SeparateCJKWords(CString& text) {
    const std::u16string_view old = text.View();
    // Up to the first CJK character the text stays as it is.
    const auto firstCjk = std::find_if(old.begin(), old.end(), [](WCHAR c) { return CVelString::IsCJKChar(c) != 0; });
    if (firstCjk == old.end()) return;
    std::u16string result;
    result.reserve(old.size() + old.size() / 2);
    result.assign(old.begin(), firstCjk);
    bool havePrevious = firstCjk != old.begin();
    WCHAR previous = havePrevious ? firstCjk[-1] : 0;
    for (const WCHAR c : old.substr(static_cast<std::size_t>(firstCjk - old.begin()))) {
        const bool cjk = CVelString::IsCJKChar(c) != 0;
        if (!havePrevious) {
            result += c;
            previous = c;
            havePrevious = true;
        } else if (cjk && CVelString::IsCJKChar(previous)) {
            result += c;
            result += u' ';
            // The space counts as the previous character, so a third CJK character starts a new
            // pair instead of joining this one.
            previous = u' ';
        } else if (cjk) {
            if (previous != u' ') result += u' ';
            result += c;
            previous = c;
        } else if (CVelString::IsCJKChar(previous)) {
            // Only an unpaired CJK character leads here: a finished pair has left its space as the
            // previous character.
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
