#include "app/project/SitemapWriter.h"

#include "platform/core/CString.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"

#include <algorithm>

namespace lumora::sitemap {
namespace {

// Past this depth the lines are indented no further, so a deep tree stays linear in size.
constexpr int kDeepestIndent = 16;

void AppendAttributeText(std::string& out, std::u16string_view text) {
    for (const char c : ToUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
}

void Indent(std::string& out, int level) { out.append(static_cast<std::size_t>(std::clamp(level, 0, kDeepestIndent)), '\t'); }

void AppendParam(std::string& out, int level, const char* name, std::u16string_view value) {
    Indent(out, level + 2);
    out += "<param name=\"";
    out += name;
    out += "\" value=\"";
    AppendAttributeText(out, value);
    out += "\">\r\n";
}

std::string Header(bool contents) {
    std::string out =
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
        "<!-- Sitemap 1.0 -->\r\n</HEAD><BODY>\r\n";
    if (contents) out += "<OBJECT type=\"text/site properties\">\r\n\t<param name=\"ImageType\" value=\"Folder\">\r\n</OBJECT>\r\n";
    return out;
}

// Opens and closes the lists around items at `level`, from the current depth `open`.
void MoveToLevel(std::string& out, int& open, int level) {
    while (open < level + 1) {
        Indent(out, open);
        out += "<UL>\r\n";
        ++open;
    }
    while (open > level + 1) {
        --open;
        Indent(out, open);
        out += "</UL>\r\n";
    }
}

void CloseLists(std::string& out, int& open) { MoveToLevel(out, open, -1); }

// "<LI> <OBJECT ...>" with the Name and Local parameters of an item at `level`.
void OpenItem(std::string& out, int& open, int level, std::u16string_view name, std::u16string_view local) {
    MoveToLevel(out, open, level);
    Indent(out, level + 1);
    out += "<LI> <OBJECT type=\"text/sitemap\">\r\n";
    AppendParam(out, level, "Name", name);
    if (!local.empty()) AppendParam(out, level, "Local", local);
}

// Levels as a tree can nest them: never below 0, never more than one deeper than the item before.
template <typename Item>
int NestedLevel(const Item& item, int previous) {
    return std::clamp(item.level, 0, previous + 1);
}

}  // namespace

std::string WriteContents(const std::vector<ContentsItem>& items, const std::vector<std::u16string>& mergeReferences) {
    std::string out = Header(true);
    int open = 0;
    int previous = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ContentsItem& item = items[i];
        const int level = NestedLevel(item, previous);
        OpenItem(out, open, level, item.name, item.local);
        // Written only where it is not what reading gives by itself: a book with children, a page without.
        const bool hasChildren = i + 1 < items.size() && items[i + 1].level > item.level;
        if (item.imageNumber != (hasChildren ? 0 : -1))
            AppendParam(out, level, "ImageNumber", FromUtf8(std::to_string(item.imageNumber + 1)));
        Indent(out, level + 2);
        out += "</OBJECT>\r\n";
        previous = level;
    }
    for (const std::u16string& merge : mergeReferences) {
        MoveToLevel(out, open, 0);
        out += "\t<LI> <OBJECT type=\"text/sitemap\">\r\n";
        AppendParam(out, 0, "Merge", merge);
        out += "\t\t</OBJECT>\r\n";
    }
    CloseLists(out, open);
    out += "</BODY></HTML>\r\n";
    return out;
}

std::string WriteIndex(const std::vector<IndexItem>& items) {
    std::string out = Header(false);
    int open = 0;
    int previous = -1;
    for (const IndexItem& item : items) {
        const int level = NestedLevel(item, previous);
        OpenItem(out, open, level, item.name, item.local);
        Indent(out, level + 2);
        out += "</OBJECT>\r\n";
        previous = level;
    }
    CloseLists(out, open);
    out += "</BODY></HTML>\r\n";
    return out;
}

bool SaveSitemapFile(const CString& path, const std::string& text, CString* error) {
    const Expected<void> written = WriteFileAtomically(ToStdPath(path.View()), text);
    if (written) return true;
    if (error) *error = FromFileSystemPath(written.GetError().message);
    return false;
}

}  // namespace lumora::sitemap
