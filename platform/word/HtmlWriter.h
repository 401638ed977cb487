#pragma once
// Writes the document model as clean HTML5 in UTF-8 (what SaveAs with the filtered
// HTML format gives): headings by outline level, lists with the numbers Word shows,
// tables, pictures in a "<name>_files" folder beside the page, notes at the end.

#include "platform/word/DocModel.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::word {

struct HtmlCompanionFile {
    std::string name;  // "image1.png", inside the companion folder
    std::shared_ptr<const std::string> bytes;
};

struct HtmlPage {
    std::string html;
    std::string folder;  // the companion folder's name, "<name>_files"
    std::vector<HtmlCompanionFile> files;
};

// `title` is used when the document has no heading; `pageName` is the page's file
// name without extension.
HtmlPage WriteHtml(const DocContent& content, const std::u16string& title, const std::string& pageName);

// Writes `bytes` as the whole file at `file`, never over one of `inputs`.
// Throws DocxError when not all of them reach it, a full disk found only on
// closing included.
void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::span<const std::filesystem::path> inputs = {});

// Writes the page at `path` and its pictures into "<name>_files" beside it,
// making the page's folder when it is missing. Never writes over one of
// `inputs`, nor through a link in the way. Throws DocxError when a file cannot
// be written; a pictures folder made for the page is then removed again.
// Inside a job's output route the files go through its sink instead: the
// pictures that were written stay, whole, and the page is not written.
void SaveHtml(const DocContent& content, const std::string& path, std::span<const std::filesystem::path> inputs = {});

}  // namespace lumora::word
