#pragma once
// Reads a .docx package into the document model: the main story with its tables,
// styles resolved into outline levels and list labels, notes, pictures and links.

#include "platform/word/DocModel.h"
#include "platform/word/DocxPackage.h"

#include <optional>
#include <string>

namespace lumora::word {

// The main document part: the target of the package's officeDocument relationship,
// else word/document.xml; none when the package holds neither.
std::optional<std::string> MainDocumentPart(const DocxPackage& package, const Relationships& packageRels);

// Throws DocxError with a sentence for the user when the package cannot be read.
DocContent ReadDocx(DocxPackage& package);
DocContent ReadDocxFile(const std::string& path, const ReadLimits& limits = {});
DocContent ReadDocxMemory(std::string bytes, const ReadLimits& limits = {});

}  // namespace lumora::word
