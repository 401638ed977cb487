/*
 * Loads one HTML file, decodes it and answers questions about its title, body text and code page.
 * SetHTMLFile must succeed first; until then the getters give empty text, FALSE and 0.
 */
#include "host/CVelHTMLFile.h"

#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"

#include <string>

struct CVelHTMLFile::Page {
    lumora::html::HtmlDocument document;
    unsigned codePage;
};

// Defaulted here, where Page is complete, because deleting m_page needs its full type.
CVelHTMLFile::CVelHTMLFile() = default;
CVelHTMLFile::~CVelHTMLFile() = default;

namespace {

constexpr int kOpenFailed = 259;

}  // namespace

int CVelHTMLFile::SetHTMLFile(const CString& path) {
    // Dropped before the read, so that after a failed open the getters do not answer from the file
    // loaded earlier.
    m_page.reset();
    const lumora::Expected<std::string> bytes = lumora::ReadWholeFile(lumora::ToStdPath(path.View()));
    if (!bytes) return kOpenFailed;
    lumora::html::DecodedPage decoded = lumora::html::DecodePage(*bytes, lumora::codepage::kAnsi);
    // The document is built from the decoded text, and the code page is kept beside it for
    // GetCodePage.
    m_page = std::make_unique<Page>(Page{lumora::html::HtmlDocument(decoded.text), decoded.codePage});
    return 0;
}

BOOL CVelHTMLFile::ParseTitleElement(CString& title) {
    std::u16string text;
    const bool found = m_page && m_page->document.Title(text);
    title = CString(std::move(text));
    return found ? TRUE : FALSE;
}

BOOL CVelHTMLFile::ParseBodyElement(CString& body) {
    std::u16string text;
    const bool found = m_page && m_page->document.BodyText(text);
    body = CString(std::move(text));
    return found ? TRUE : FALSE;
}

unsigned CVelHTMLFile::GetCodePage() const { return m_page ? m_page->codePage : 0; }
