#pragma once
// Takes the text of the topic pages that copying a help reads anyway, so that
// the full-text search need not read them again. Called from the copy's
// worker threads, each page once or more.

#include <filesystem>
#include <string>

class TopicTextSink {
public:
    virtual ~TopicTextSink() = default;
    // Whether the page's title and body text are wanted.
    virtual bool WantsText(const std::filesystem::path& onDisk) = 0;
    // The page's title and body text, as CHTMLHelper reads them from the page
    // decoded as CVelHTMLFile decodes it.
    virtual void TakeText(const std::filesystem::path& onDisk, std::u16string title, std::u16string body) = 0;
};
