#pragma once
// A topic page read from disk for its title and body text.

#include "platform/core/CString.h"

#include <memory>

class CVelHTMLFile {
public:
    CVelHTMLFile();
    ~CVelHTMLFile();
    CVelHTMLFile(const CVelHTMLFile&) = delete;
    CVelHTMLFile& operator=(const CVelHTMLFile&) = delete;

    // Reads and parses the page, decoding it by its byte-order mark, else its
    // declared charset, else as UTF-8 when it is valid UTF-8, else in the
    // system code page. 0 when the file was read, 259 when it cannot be.
    int SetHTMLFile(const CString& path);
    // As CHTMLHelper's operations, for the page last read; FALSE before any.
    BOOL ParseTitleElement(CString& title);
    BOOL ParseBodyElement(CString& body);
    // The code page the page was decoded with (0 before a page is read).
    unsigned GetCodePage() const;

private:
    struct Page;
    std::unique_ptr<Page> m_page;
};
