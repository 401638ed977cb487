/*
 * Opens one document with the Word engine and prints what it read: a line per paragraph or just
 * their number, then, if asked, an HTML copy is saved, and the page count comes last.
 * AddDocxCommand ties the options to RunDocx, which runs these steps in order. A DocxError from
 * opening or saving becomes one error line and kExitJobFailed.
 */
#include "app/cli/DocxCommand.h"

#include "platform/core/CString.h"
#include "platform/word/DocumentOpener.h"
#include "platform/word/HtmlWriter.h"
#include "platform/word/WordDocument.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace lumora::cli {
namespace {

struct DocxOptions {
    std::string file;
    bool paragraphs = false;
    std::string saveHtml;
};

// A paragraph's text on one line: marks dropped, tabs and breaks as spaces.
std::string PrintableText(std::u16string text) {
    std::u16string printable;
    for (char16_t c : text) {
        // Tested first, because these characters lie below 0x20 and the next line would drop them.
        // "A\tB\r" becomes "A B": the tab must not survive, as tabs separate the output columns.
        if (c == u'\t' || c == u'\v' || c == u'\f' || c == 0x0E) printable += u' ';
        else if (c >= 0x20) printable += c;
    }
    return ToUtf8(printable);
}

int RunDocx(const DocxOptions& options, Streams& streams) {
    // Declared outside the try block so that the document outlives it; a unique_ptr can stay empty
    // until opening succeeds.
    std::unique_ptr<word::WordDocument> document;
    try {
        document = std::make_unique<word::WordDocument>(word::OpenDocumentFile(options.file));
    } catch (const word::DocxError& e) {
        streams.err << "lumora docx: " << e.what() << "\n";
        return kExitJobFailed;
    }
    if (options.paragraphs) {
        for (int i = 0; i < document->ParagraphCount(); ++i) {
            const word::Paragraph& p = document->ParagraphAt(i);
            streams.out << p.start << '\t' << p.end << '\t' << p.outlineLevel << '\t' << p.list.type << '\t'
                        << ToUtf8(p.list.text) << '\t' << PrintableText(document->Text(p.start, p.end)) << '\n';
        }
    } else if (options.saveHtml.empty()) {
        // The bare count appears only when neither option was given.
        streams.out << "paragraphs: " << document->ParagraphCount() << "\n";
    }
    if (!options.saveHtml.empty()) {
        try {
            const std::filesystem::path input = options.file;
            // The last argument is a view of one path and points at the local input, which must
            // live until the call returns.
            word::SaveHtml(document->Content(), options.saveHtml, {&input, 1});
        } catch (const word::DocxError& e) {
            // Paragraph lines already printed stay on the output; only the page count is left out.
            streams.err << "lumora docx: " << e.what() << "\n";
            return kExitJobFailed;
        }
    }
    streams.out << "pages: " << document->PageCount(0, document->Length()) << "\n";
    return kExitSuccess;
}

}  // namespace

void AddDocxCommand(CLI::App& app, Job& run) {
    auto options = std::make_shared<DocxOptions>();
    CLI::App* sub = app.add_subcommand("docx", "Show what the Word engine reads from a .docx, or save it as HTML");
    sub->add_option("FILE", options->file, "The Word document (.docx; .doc, .rtf and .odt need LibreOffice)")
        ->required()
        ->check(NonEmpty());
    sub->add_flag("--paragraphs", options->paragraphs,
                  "One line per paragraph: start, end, outline level, list type, list string, text");
    // An empty value would look to RunDocx like the option not being given, so NonEmpty refuses
    // it.
    sub->add_option("--save-html", options->saveHtml, "Save the document as HTML (pictures go to OUT_files/)")
        ->check(NonEmpty());
    RunWhenParsed<DocxOptions>(*sub, run, options, RunDocx);
}

}  // namespace lumora::cli
