/*
 * Walks a folder of pages and stylesheets and returns the relative links whose target is not there
 * under its exact spelling. Each file is read, decoded and searched for references, which are
 * resolved against the file's own folder; the caller's filter then decides which of the failures
 * are reported.
 */
#pragma once
// Finds the local links of a folder of pages that lead nowhere, as a browser
// on a case-sensitive file system follows them.

#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "app/project/HelpElements.h"
#include "app/project/TopicPaths.h"
#include "platform/core/FileIO.h"
#include "text/CFileHelper.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumora::project::testing {

struct BrokenLink {
    std::string page;
    std::string reference;
};

// `wasWorking` filters links: only those that also worked in the source are reported.
template <typename Filter>
std::vector<BrokenLink> BrokenLocalLinks(const std::filesystem::path& root, Filter wasWorking) {
    namespace fs = std::filesystem;
    std::vector<BrokenLink> broken;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::u16string name = lumora::FromStdPath(entry.path()).Str();
        const bool page = CFileHelper::IsHTMLFile(name);
        if (!page && entry.path().extension() != ".css") continue;
        const Expected<std::string> bytes = ReadWholeFile(entry.path());
        // A file that cannot be read counts as empty text, so it yields no links and no report.
        const std::u16string text = html::DecodePage(bytes ? *bytes : std::string(), 1252).text;
        const auto references = page ? html::HtmlDocument(text).References() : html::CssReferences(text);
        const std::u16string folder = lumora::FromStdPath(fs::relative(entry.path().parent_path(), root)).Str() + u"/";
        for (const std::u16string& reference : references) {
            if (IsExternalReference(reference)) continue;
            const std::u16string path = PercentDecoded(ReferencePath(reference));
            if (path.empty() || path.front() == u'/') continue;
            // No levels above the root are allowed here, so a link that climbs out of it has no
            // normalized path and goes on to the filter as broken.
            const auto relative = NormalizeRelative((folder == u"./" ? std::u16string() : folder) + path);
            std::error_code ec;
            // With the error code, a failed lookup counts as missing instead of throwing.
            if (relative && fs::exists(root / lumora::ToStdPath(*relative), ec)) continue;
            if (!wasWorking(relative ? *relative : path, reference)) continue;
            broken.push_back({fs::relative(entry.path(), root).string(), lumora::ToUtf8(reference)});
        }
    }
    return broken;
}

}  // namespace lumora::project::testing
