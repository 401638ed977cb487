#pragma once
// Opens a document file for the engine: .docx directly; .doc, .rtf, .odt and other
// formats through LibreOffice (`soffice --headless --convert-to docx`) when it is installed.

#include "platform/word/DocModel.h"
#include "platform/word/DocxPackage.h"

#include <string>

namespace lumora::word {

// Throws DocxError with the reason when the file cannot be opened.
DocContent OpenDocumentFile(const std::string& path, const ReadLimits& limits = {});

// The title property of a .docx (docProps/core.xml dc:title), trimmed; empty
// when it has none or cannot be read.
std::u16string DocumentTitle(const std::string& path);

// The path of a program on PATH, or empty.
std::string FindProgram(const std::string& name);

}  // namespace lumora::word
