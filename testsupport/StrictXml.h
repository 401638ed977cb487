#pragma once
// Whether text is well-formed XML 1.0, as a strict parser (libxml2 without
// recovery) reads it. Tests that include this link LibXml2.

#include <libxml/parser.h>

#include <string>
#include <string_view>

namespace lumora::test {

// Empty when the text parses, else libxml2's first error.
inline std::string StrictXmlError(std::string_view text) {
    xmlResetLastError();
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    std::string error;
    if (!doc) {
        const xmlError* last = xmlGetLastError();
        error = last && last->message ? last->message : "not well-formed";
        if (error.empty()) error = "not well-formed";
    }
    xmlFreeDoc(doc);
    return error;
}

}  // namespace lumora::test
