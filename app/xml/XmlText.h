#pragma once
// The text form of a CXML tree: UTF-8 XML written and read with pugixml.
//
// An element carries the node's tag name, its attributes in order, its value
// as text, then its children. Tag and attribute names that are not XML names
// are written with the _xHHHH_ escapes of .NET's XmlConvert.EncodeName (one
// escape per UTF-16 unit; an empty name is written as "_"), so every tree
// gives well-formed XML and reads back as the same tree. Reading takes a
// node's value from the text and CDATA directly inside its element and
// ignores comments, processing instructions and the DOCTYPE.

#include "host/CXML.h"

#include <memory>
#include <string>
#include <string_view>

namespace lumora::xml {

struct WriteOptions {
    bool indent = true;        // one element per line, two spaces a level
    bool declaration = true;   // <?xml version="1.0" encoding="UTF-8"?>
    bool sync = true;          // SaveXmlFile forces the file to disk (off for output that is rebuilt)
};

std::string ToXmlText(const CXML& root, const WriteOptions& options = {});
// False with a message in error when the file cannot be written.
bool SaveXmlFile(const CXML& root, const CString& path, CString* error = nullptr,
                 const WriteOptions& options = {});

// The document element as a tree; null with a message ("line 3, column 7: ...") in error.
std::unique_ptr<CXML> ParseXmlText(std::string_view utf8, CString* error = nullptr);
std::unique_ptr<CXML> LoadXmlFile(const CString& path, CString* error = nullptr);

// The name escapes described above.
std::u16string EncodeXmlName(std::u16string_view name);
std::u16string DecodeXmlName(std::u16string_view name);

}  // namespace lumora::xml
