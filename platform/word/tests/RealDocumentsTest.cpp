// Word documents that Debian ships (scripts/fetch-samples.sh): every paragraph's
// words reach the HTML in order, headings keep their level and number, and every
// picture is written and referenced.
#include "platform/core/CString.h"
#include "platform/word/DocumentOpener.h"
#include "platform/word/HtmlWriter.h"
#include "platform/word/WordDocument.h"
#include "platform/word/tests/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

namespace lumora::word {
namespace {

namespace fs = std::filesystem;

// Collects the .docx files below each package's folder. A package that is not present is skipped,
// so the result may be empty and callers have to check for that.
std::vector<fs::path> SampleDocuments(std::initializer_list<const char*> packages = {
                                           "fonts-texgyre-math", "fonts-lmodern", "forensics-samples-files", "apostrophe",
                                           "golang-github-gabriel-vasile-mimetype-dev", "previsat"}) {
    std::vector<fs::path> found;
    for (const char* package : packages) {
        const std::optional<fs::path> root = lumora::test::SamplePackage(package);
        if (!root) continue;
        std::error_code error;
        // A range-based loop would throw on a folder that cannot be read. With the error code, a
        // failure turns the iterator into the end iterator, which stops the walk for this package
        // only.
        for (auto it = fs::recursive_directory_iterator(*root, error); it != fs::recursive_directory_iterator(); it.increment(error))
            if (it->path().extension() == ".docx") found.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the runs comparable.
    std::sort(found.begin(), found.end());
    return found;
}

// Tags of text inside a line: they end no word.
bool IsInlineTag(std::string_view tag) {
    // Skips "<" as well as "</", so opening and closing tags give the same name: "</strong>" gives
    // "strong", and "<a href=...>" stops at the space and gives "a". The whole name is compared,
    // so "br" or "section" does not match "s".
    std::size_t begin = tag.find_first_not_of("</");
    std::size_t end = tag.find_first_of(" >", begin);
    const std::string_view name = tag.substr(begin, end - begin);
    for (const char* inlineTag : {"a", "strong", "em", "u", "s", "sub", "sup", "span", "mark"})
        if (name == inlineTag) return true;
    return false;
}

// The text a reader sees: tags dropped, entities decoded.
std::string VisibleText(const std::string& html) {
    std::string text;
    const std::size_t body = html.find("<body>");
    // Starting at the body leaves the title and styles out of the search. Each entity is decoded
    // in a single pass, so "&amp;lt;" becomes "&lt;" and not "<".
    for (std::size_t i = body == std::string::npos ? 0 : body; i < html.size(); ++i) {
        if (html[i] == '<') {
            const std::size_t close = html.find('>', i);
            if (close == std::string::npos) break;
            // Other tags become a space so that the words of neighbouring paragraphs stay apart,
            // while "H<sub>2</sub>O" still reads "H2O".
            if (!IsInlineTag(std::string_view(html).substr(i, close - i + 1))) text += ' ';
            // The loop's own increment steps past the ">"; the entity branches likewise add one
            // less than the entity's length.
            i = close;
        } else if (html.compare(i, 5, "&amp;") == 0) { text += '&'; i += 4; }
        else if (html.compare(i, 4, "&lt;") == 0) { text += '<'; i += 3; }
        else if (html.compare(i, 4, "&gt;") == 0) { text += '>'; i += 3; }
        else if (html.compare(i, 6, "&quot;") == 0) { text += '"'; i += 5; }
        else if (html.compare(i, 6, "&nbsp;") == 0) { text += "\u00A0"; i += 5; }
        else text += html[i];
    }
    return text;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(RealDocuments, EveryParagraphHeadingAndPictureReachesTheHtml) {
    const std::vector<fs::path> documents = SampleDocuments();
    if (documents.empty()) GTEST_SKIP() << lumora::test::MissingSample("the sample Word documents");
    const fs::path output = test::OutputFolder("real");
    for (const fs::path& path : documents) {
        SCOPED_TRACE(path.string());
        std::unique_ptr<WordDocument> document;
        // The macro's statement has a scope of its own, so the pointer is declared before it. A
        // document that fails to open ends the whole test, as the lines below need it.
        ASSERT_NO_THROW(document = std::make_unique<WordDocument>(OpenDocumentFile(path.string())));
        const fs::path page = output / (path.stem().string() + ".htm");
        SaveHtml(document->Content(), page.string());
        const std::string html = test::ReadAll(page);
        const std::string visible = VisibleText(html);

        // Where the last found word ended. It only moves forward and is kept across paragraphs,
        // which is what checks the order; extra text in between, such as list numbers, is allowed.
        std::size_t at = 0;
        for (int i = 0; i < document->ParagraphCount(); ++i) {
            const Paragraph& paragraph = document->ParagraphAt(i);
            // Tabs, breaks, pictures and the like count as a space, matching the space that
            // VisibleText puts in for their tags.
            std::u16string text;
            for (const Inline& item : paragraph.inlines)
                text += item.kind == InlineKind::Text ? item.text : u" ";
            for (const std::string& word : Words(ToUtf8(text))) {
                const std::size_t found = visible.find(word, at);
                ASSERT_NE(found, std::string::npos) << "paragraph " << i + 1 << ": '" << word << "' missing after offset " << at;
                at = found + word.size();
            }
            if (paragraph.IsHeading() && !Words(ToUtf8(text)).empty()) {
                // HTML has six heading levels, so deeper ones share h6. The tag is left open at
                // the end because attributes may follow.
                const std::string tag = "<h" + std::to_string(std::min(paragraph.outlineLevel, 6));
                EXPECT_NE(html.find(tag), std::string::npos);
                // Bullets are excluded because the page shows them through the list element, not
                // as text.
                if (!paragraph.list.bullet && !paragraph.list.text.empty()) {
                    EXPECT_NE(html.find(ToUtf8(paragraph.list.text)), std::string::npos);
                }
            }
        }
        // The base name must be the stem that was used for the saved page, or the folder checked
        // below would not be the one SaveHtml created.
        const HtmlPage written = WriteHtml(document->Content(), u"", path.stem().string());
        for (const HtmlCompanionFile& file : written.files) {
            EXPECT_TRUE(fs::exists(output / written.folder / file.name)) << file.name;
            EXPECT_NE(html.find(written.folder + "/" + file.name), std::string::npos) << file.name;
        }
    }
}

// Word's own table of contents shows each heading's number, a tab, its text, a tab and
// its page; the numbers we compute must be the same.
TEST(RealDocuments, HeadingNumbersAgreeWithWordsTableOfContents) {
    const std::vector<fs::path> documents = SampleDocuments({"previsat"});
    if (documents.empty()) GTEST_SKIP() << lumora::test::MissingSample("previsat");
    for (const fs::path& path : documents) {
        SCOPED_TRACE(path.string());
        const WordDocument document(OpenDocumentFile(path.string()));
        const DocContent& content = document.Content();
        std::map<std::string, std::u16string> tocNumbers;  // heading bookmark -> number in its entry
        // The pointers refer to paragraphs inside the document, which stays unchanged and alive
        // until the end of this iteration. A heading with several bookmarks is listed once for
        // each.
        std::vector<std::pair<std::string, const Paragraph*>> headings;
        for (int i = 0; i < document.ParagraphCount(); ++i) {
            const Paragraph& paragraph = document.ParagraphAt(i);
            // Text is gathered between tabs, beginning with one empty field. An entry "1.1", tab,
            // "Title", tab, "5" gives three fields and the number "1.1"; without a number there
            // are two.
            std::vector<std::u16string> fields(1);
            int link = -1;
            for (const Inline& item : paragraph.inlines) {
                if (item.kind == InlineKind::Text && link < 0) link = item.hyperlink;
                if (item.kind == InlineKind::Tab) fields.emplace_back();
                else if (item.kind == InlineKind::Text) fields.back() += item.text;
                if (item.kind == InlineKind::Bookmark && paragraph.IsHeading()) headings.emplace_back(ToUtf8(item.text), &paragraph);
            }
            // A paragraph without a link cannot be an entry of the table of contents.
            if (link < 0 || link >= static_cast<int>(content.hyperlinks.size())) continue;
            const std::string& href = content.hyperlinks[static_cast<std::size_t>(link)];
            // Matches links that begin with "#_Toc"; dropping the "#" leaves the bookmark's name.
            // If a bookmark is linked more than once, the first entry is kept.
            if (href.rfind("#_Toc", 0) == 0) tocNumbers.emplace(href.substr(1), fields.size() >= 3 ? fields.front() : u"");
        }
        int compared = 0;
        // The comparison waits until all paragraphs are read, so it does not matter whether the
        // table of contents stands before or after the headings.
        for (const auto& [bookmark, heading] : headings) {
            const auto entry = tocNumbers.find(bookmark);
            // Headings may carry bookmarks that the table of contents does not link to; these have
            // nothing to compare with.
            if (entry == tocNumbers.end()) continue;
            EXPECT_EQ(ToUtf8(heading->list.text), ToUtf8(entry->second)) << bookmark;
            ++compared;
        }
        // Without this the test would also pass if no heading matched an entry at all.
        EXPECT_GT(compared, 20);
    }
}

}  // namespace
}  // namespace lumora::word
