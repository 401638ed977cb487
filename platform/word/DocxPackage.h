#pragma once
// The zip container of a .docx (Open Packaging Conventions): parts read with a
// bound on what they may expand to, and relationships resolved to part names.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct zip;

namespace lumora::word {

// Why a document cannot be read, in words for the user.
class DocxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReadLimits {
    std::uint64_t maxPartBytes = 256ull << 20;   // one part, uncompressed
    std::uint64_t maxTotalBytes = 1ull << 30;    // all parts read, uncompressed
    int maxNesting = 64;                         // tables in tables, content controls ...
};

struct Relationship {
    std::string type;    // the last segment of the type URI: "image", "hyperlink", "styles" ...
    std::string target;  // a part name ("word/media/image1.png") or, when external, the URL
    bool external = false;
};
using Relationships = std::map<std::string, Relationship>;

class DocxPackage {
public:
    // `label` names the document in messages.
    static std::unique_ptr<DocxPackage> OpenFile(const std::string& path, const ReadLimits& limits);
    static std::unique_ptr<DocxPackage> OpenMemory(std::string bytes, std::string label, const ReadLimits& limits);
    ~DocxPackage();
    DocxPackage(const DocxPackage&) = delete;
    DocxPackage& operator=(const DocxPackage&) = delete;

    const std::string& Label() const { return m_label; }
    const ReadLimits& Limits() const { return m_limits; }
    bool Has(std::string_view partName) const;
    // The part's bytes; nullopt when there is no such part. Throws DocxError when the
    // part is damaged or expands beyond the limits.
    std::optional<std::string> Read(std::string_view partName);
    // The relationships of a part ("" for the package), from its _rels part.
    Relationships RelationshipsOf(std::string_view partName);

    // "word/document.xml" + "media/a.png" -> "word/media/a.png"; never leaves the package root.
    static std::string ResolveTarget(std::string_view sourcePart, std::string_view target);

private:
    // The part an internal relationship's target names.
    std::string InternalTarget(std::string_view sourcePart, std::string_view target) const;
    DocxPackage(zip* archive, std::string label, std::string bytes, const ReadLimits& limits);

    zip* m_archive;
    std::string m_label;
    std::string m_bytes;  // the archive's bytes when opened from memory
    ReadLimits m_limits;
    std::uint64_t m_bytesRead = 0;
};

}  // namespace lumora::word
