// The Word documents that Debian ships (scripts/fetch-samples.sh), imported in
// every mode: no word from the first heading on is missing from the pieces,
// in order, the file list has one topic per heading within the level, no two
// topics share a file, and the list is well-formed XML with plain names.
#include "wordimport/CVelWordHelper.h"
#include "wordimport/tests/ImportTestSupport.h"

#include "platform/core/Hooks.h"
#include "platform/word/DocumentOpener.h"
#include "platform/word/WordDocument.h"
#include "app/xml/XmlText.h"
#include "testsupport/StrictXml.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

namespace wordimport::test {
namespace {

using lumora::word::Inline;
using lumora::word::InlineKind;
using lumora::word::Paragraph;
using lumora::word::WordDocument;

// Finds the .docx files of each sample package that is present; a package without a root is
// skipped, and an empty result makes the test skip itself.
std::vector<fs::path> SampleDocuments() {
    std::vector<fs::path> found;
    for (const char* package : {"fonts-texgyre-math", "fonts-lmodern", "forensics-samples-files", "apostrophe",
                                "golang-github-gabriel-vasile-mimetype-dev", "previsat"}) {
        const std::optional<fs::path> root = lumora::test::SamplePackage(package);
        if (!root) continue;
        // A fresh error code for each package: a folder that can't be read ends the walk of that
        // package alone, without throwing.
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(*root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            if (it->path().extension() == ".docx") found.push_back(it->path());
    }
    // Directory order isn't fixed, so sorting keeps the numbered output folders tied to the same
    // documents from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

// The words of the paragraphs from position `from` on.
std::vector<std::string> WordsFrom(const WordDocument& document, int from) {
    std::vector<std::string> words;
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        const Paragraph& paragraph = document.ParagraphAt(i);
        // `end` is exclusive: with `from` at 120, a paragraph over 100 to 120 is left out and the
        // one starting at 120 is kept.
        if (paragraph.end <= from) continue;
        std::u16string text;
        // Whatever isn't text counts as a space, so the words on its two sides aren't joined into
        // one that the pieces never contain.
        for (const Inline& item : paragraph.inlines) text += item.kind == InlineKind::Text ? item.text : u" ";
        for (std::string& word : Words(text)) words.push_back(std::move(word));
    }
    return words;
}

// A heading within the level with a name, numbered or not.
bool IsTopicHeading(const Paragraph& paragraph, int level) {
    // Lower numbers are higher headings: level 2 takes outline levels 1 and 2.
    if (paragraph.outlineLevel > level) return false;
    std::u16string text;
    for (const Inline& item : paragraph.inlines)
        if (item.kind == InlineKind::Text) text += item.text;
    // A heading whose text yields no item name isn't counted, since the test expects no topic for
    // it.
    return !lumora::ItemName(text).empty();
}

// Every name of the list free of control characters.
void ExpectNamesWithoutControls(const CXML& node) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& child = *node.GetChildAt(i);
        const CString name = child.GetAttr(u"Name");
        EXPECT_TRUE(std::none_of(name.View().begin(), name.View().end(), [](char16_t c) { return c < 0x20; }))
            << Text(name);
        ExpectNamesWithoutControls(child);
    }
}

// The pieces' text in the order of the file list.
std::string PiecesText(const CXML& list) {
    std::vector<const CXML*> topics;
    CollectTopics(list, topics);
    std::string text;
    // The space keeps the last word of one piece from running into the first word of the next.
    for (const CXML* topic : topics) text += VisibleText(Attr(*topic, u"Local")) + " ";
    return text;
}

// One way to import: the split mode, the heading level and a label for failure messages. The level
// affects the expected topics only when splitting by outline.
struct Mode {
    int mode;
    int level;
    const char* name;
};

TEST(RealDocumentsImport, NoTextIsLostAndEveryHeadingIsATopic) {
    const std::vector<fs::path> documents = SampleDocuments();
    if (documents.empty()) GTEST_SKIP() << "no sample Word documents; run scripts/fetch-samples.sh";
    int index = 0;
    for (const fs::path& sample : documents) {
        // Opened apart from the importer, so the expected headings, pages and words come from the
        // document itself and not from the result under test.
        const WordDocument source(lumora::word::OpenDocumentFile(sample.string()));
        for (const Mode& m : {Mode{SPLIT_BY_OUTLINE, 1, "outline1"}, Mode{SPLIT_BY_OUTLINE, 2, "outline2"},
                              Mode{SPLIT_BY_OUTLINE, 9, "outline9"}, Mode{SPLIT_BY_PAGE, 1, "page"},
                              Mode{SPLIT_CONTINUOUS, 1, "continuous"}}) {
            SCOPED_TRACE(sample.string() + " " + m.name);
            // The index runs on across modes and documents, so each import writes to its own
            // folder: the first document gets 0 to 4, the second 5 to 9.
            const fs::path out = lumora::word::test::OutputFolder("import-real/" + std::to_string(index++));
            CXML list;
            CVelWordHelper helper;
            const lumora::JobReport report = helper.ImportDocument(&list, Path(sample), m.mode, m.level, Path(out));
            ASSERT_TRUE(report.Succeeded()) << (report.error ? Text(*report.error) : "");

            int headings = 0;
            // -1 means no heading seen yet; afterwards it holds the start position of the first
            // one.
            int first = -1;
            for (int i = 0; i < source.ParagraphCount(); ++i) {
                if (!IsTopicHeading(source.ParagraphAt(i), m.level)) continue;
                ++headings;
                if (first < 0) first = source.ParagraphAt(i).start;
            }
            std::vector<const CXML*> topics;
            CollectTopics(list, topics);
            std::set<std::string> files;
            for (const CXML* topic : topics) EXPECT_TRUE(files.insert(Attr(*topic, u"Local")).second) << Attr(*topic, u"Local");
            int from = 0;
            if (m.mode == SPLIT_BY_OUTLINE && headings > 0) {
                EXPECT_EQ(static_cast<int>(topics.size()), headings);
                from = first;  // what comes before the first heading is in no topic
            } else if (m.mode == SPLIT_BY_PAGE) {
                EXPECT_EQ(static_cast<int>(topics.size()), source.PageCount(0, source.Length()));
            } else {
                // Also reached when splitting by outline finds no heading: the whole document is
                // then expected as a single topic, checked from position 0.
                EXPECT_EQ(list.GetChildCount(), 1);
                EXPECT_EQ(topics.size(), 1u);
            }
            ExpectNamesWithoutControls(list);
            const std::string xml = lumora::xml::ToXmlText(list);
            EXPECT_EQ(lumora::test::StrictXmlError(xml), "");
            const std::vector<std::string> missing = MissingInOrder(WordsFrom(source, from), PiecesText(list));
            // The message is evaluated only when the check fails, so `front()` is never called on
            // an empty list.
            EXPECT_TRUE(missing.empty()) << missing.size() << " words missing, the first: " << missing.front();
        }
    }
}

}  // namespace
}  // namespace wordimport::test
