#pragma once
// Helpers of the Word import's tests: fixtures copied into a fresh folder (the
// topics go beside the document), the file list in short form, and the text a
// reader sees in the pieces.

#include "host/CXML.h"
#include "platform/core/CString.h"
#include "platform/core/FileSystemPath.h"
#include "platform/word/tests/Fixtures.h"

#include <libxml/HTMLparser.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wordimport::test {

namespace fs = std::filesystem;

// The fixture copied into a fresh folder named after the test.
inline fs::path CopyFixture(const std::string& fixture, const std::string& folder) {
    const fs::path out = lumora::word::test::OutputFolder("import/" + folder);
    const fs::path copy = out / fixture;
    fs::copy_file(lumora::word::test::Fixture(fixture), copy);
    return copy;
}

inline CString Path(const fs::path& path) { return lumora::FromStdPath(path); }
inline std::string Text(const CString& text) { return lumora::ToUtf8(text.View()); }
inline std::string Attr(const CXML& node, const char16_t* name) { return Text(node.GetAttr(name)); }

// "Name(Type)[children]" for every item below `node`, with the file name of "Local".
inline std::string Outline(const CXML& node) {
    std::string text;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& child = *node.GetChildAt(i);
        if (!text.empty()) text += ' ';
        text += Attr(child, u"Name") + "(" + Attr(child, u"Type");
        const std::string local = Attr(child, u"Local");
        if (!local.empty()) text += " " + fs::path(local).filename().string();
        text += ")";
        if (child.GetChildCount() > 0) text += "[" + Outline(child) + "]";
    }
    return text;
}

// Every topic item below `node`, depth first.
inline void CollectTopics(const CXML& node, std::vector<const CXML*>& topics) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML* child = node.GetChildAt(i);
        if (child->GetAttrInt(u"Type") != 1) topics.push_back(child);
        CollectTopics(*child, topics);
    }
}

// Elements inside a line of text: they end no word.
inline bool IsInline(const xmlChar* name) {
    for (const char* tag : {"a", "b", "i", "u", "s", "strong", "em", "sub", "sup", "span", "mark", "small", "font", "code"})
        if (xmlStrcasecmp(name, BAD_CAST tag) == 0) return true;
    return false;
}

inline void AppendText(xmlNode* node, std::string& text) {
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE && node->content) text += reinterpret_cast<const char*>(node->content);
        else if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST "style") != 0 &&
                 xmlStrcasecmp(node->name, BAD_CAST "head") != 0) {
            AppendText(node->children, text);
            if (!IsInline(node->name)) text += ' ';
        }
    }
}

// The text of an HTML file's body, as a browser shows it (entities decoded).
inline std::string VisibleText(const fs::path& file) {
    const std::string html = lumora::word::test::ReadAll(file);
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    std::string text;
    if (doc) AppendText(xmlDocGetRootElement(doc), text);
    xmlFreeDoc(doc);
    return text;
}

inline std::vector<std::string> Words(const std::u16string& text) {
    std::vector<std::string> words;
    std::u16string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(lumora::ToUtf8(word));
        word.clear();
    };
    for (char16_t c : text) {
        if (c <= u' ' || c == 0xA0) flush();
        else word += c;
    }
    flush();
    return words;
}

// The words of `words` that are missing from `text`, looked for in order.
inline std::vector<std::string> MissingInOrder(const std::vector<std::string>& words, const std::string& text) {
    std::vector<std::string> missing;
    std::size_t at = 0;
    for (const std::string& word : words) {
        const std::size_t found = text.find(word, at);
        if (found == std::string::npos) missing.push_back(word);
        else at = found + word.size();
    }
    return missing;
}

}  // namespace wordimport::test
