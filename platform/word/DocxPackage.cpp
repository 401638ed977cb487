/*
 * Wraps a libzip archive, opened from a path or from bytes in memory, and hands out its parts as
 * strings. Reading draws on a budget that the whole package shares, so limits hold for one part
 * and for the sum of the reads. Relationship parts are parsed into maps whose internal targets are
 * already resolved to part names, ready to be passed back to the read and lookup calls. A missing
 * part is an ordinary result; a damaged, encrypted or oversized one throws DocxError.
 */
#include "platform/word/DocxPackage.h"

#include "platform/core/PercentEncoding.h"

#include <pugixml.hpp>
#include <zip.h>

#include <vector>

namespace lumora::word {
namespace {

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to `error`, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string OpenFailure(const std::string& label, int code) {
    // These two codes mean that the container itself is no usable zip; others, such as a missing
    // permission, say nothing about the format and get the plainer message.
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
        return label + " is not a Word document: its zip container is damaged or missing (" + ZipErrorText(code) + ")";
    return label + " cannot be opened: " + ZipErrorText(code);
}

}  // namespace

// Takes ownership of `archive`, which may be null: OpenMemory fills it in later.
DocxPackage::DocxPackage(zip* archive, std::string label, std::string bytes, const ReadLimits& limits)
    : m_archive(archive), m_label(std::move(label)), m_bytes(std::move(bytes)), m_limits(limits) {}

DocxPackage::~DocxPackage() {
    // Closes without writing anything back. Members are destroyed after this body, so m_bytes
    // still exists while libzip lets go of the buffer.
    if (m_archive) zip_discard(m_archive);
}

std::unique_ptr<DocxPackage> DocxPackage::OpenFile(const std::string& path, const ReadLimits& limits) {
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) throw DocxError(OpenFailure(path, code));
    // The constructor is private, which rules out std::make_unique here and in OpenMemory.
    return std::unique_ptr<DocxPackage>(new DocxPackage(archive, path, {}, limits));
}

std::unique_ptr<DocxPackage> DocxPackage::OpenMemory(std::string bytes, std::string label, const ReadLimits& limits) {
    // The package owns the bytes first: the zip source reads them in place.
    auto package = std::unique_ptr<DocxPackage>(new DocxPackage(nullptr, std::move(label), std::move(bytes), limits));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. The package lives on the heap and cannot be
    // copied or moved, so the address of m_bytes stays valid.
    zip_source_t* source = zip_source_buffer_create(package->m_bytes.data(), package->m_bytes.size(), 0, &error);
    if (source) package->m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // The code is taken out before the error object is released.
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!package->m_archive) {
        // zip_open_from_source owns the source only when it succeeds; after a failure it is still
        // ours to free.
        if (source) zip_source_free(source);
        throw DocxError(OpenFailure(package->m_label, code));
    }
    return package;
}

bool DocxPackage::Has(std::string_view partName) const {
    // The view need not end in a zero byte, so it is copied first. Upper and lower case are not
    // told apart, here and in Read.
    return zip_name_locate(m_archive, std::string(partName).c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> DocxPackage::Read(std::string_view partName) {
    const std::string name(partName);
    const zip_int64_t index = zip_name_locate(m_archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        throw DocxError(m_label + ": the part " + name + " is damaged");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw DocxError(m_label + " is encrypted; open it in Word, remove the password and save it again");
    // The smaller of the part limit and what is left of the total. With the defaults and 900 MB
    // already read, 1024 - 900 = 124 MB remain, less than the 256 MB for one part. The inner min
    // keeps the unsigned subtraction from wrapping below zero.
    const std::uint64_t allowed = std::min(m_limits.maxPartBytes, m_limits.maxTotalBytes - std::min(m_limits.maxTotalBytes, m_bytesRead));
    auto tooLarge = [&] {
        return DocxError(m_label + ": the part " + name + " expands to more than " +
                         std::to_string(allowed >> 20) + " MB; the document looks like a zip bomb and is not read");
    };
    // An early refusal by the size the archive states. That figure is just a claim, so the loop
    // below counts the real bytes as well.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > allowed) throw tooLarge();

    zip_file_t* file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw DocxError(m_label + ": the part " + name + " cannot be read (" + zip_strerror(m_archive) + ")");
    std::string bytes;
    if (stat.valid & ZIP_STAT_SIZE) bytes.reserve(static_cast<std::size_t>(stat.size));
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            // The message belongs to `file` and is copied before the close.
            const std::string why = zip_file_strerror(file);
            zip_fclose(file);
            throw DocxError(m_label + ": the part " + name + " is damaged (" + why + ")");
        }
        if (n == 0) break;
        // Checked before appending, so `bytes` never grows past `allowed`.
        if (bytes.size() + static_cast<std::uint64_t>(n) > allowed) {
            zip_fclose(file);
            throw tooLarge();
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    zip_fclose(file);
    // Counted per read: a part read twice uses the budget twice. A read that throws adds nothing.
    m_bytesRead += bytes.size();
    return bytes;
}

// Purely textual; whether the part exists is not asked. "word/document.xml" with
// "../customXml/a.xml" joins to "word/../customXml/a.xml" and gives "customXml/a.xml". A leading
// slash starts at the root instead.
std::string DocxPackage::ResolveTarget(std::string_view sourcePart, std::string_view target) {
    std::string joined;
    if (!target.empty() && target.front() == '/') {
        joined = target;
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        joined = std::string(slash == std::string_view::npos ? "" : sourcePart.substr(0, slash + 1)) + std::string(target);
    }
    std::vector<std::string> segments;
    std::size_t begin = 0;
    while (begin <= joined.size()) {
        std::size_t end = joined.find('/', begin);
        if (end == std::string::npos) end = joined.size();
        const std::string segment = joined.substr(begin, end - begin);
        if (segment == "..") {
            // At the root there is nothing left to drop, so a surplus ".." is ignored.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        begin = end + 1;
    }
    std::string result;
    for (const std::string& segment : segments) result += (result.empty() ? "" : "/") + segment;
    return result;
}

std::string DocxPackage::InternalTarget(std::string_view sourcePart, std::string_view target) const {
    // A target is a URI: media/my%20pic.png names the part "media/my pic.png". Decoded
    // before it is resolved, so an escaped ".." cannot leave the root either. A package
    // that stored the escaped name itself is read as it stands.
    std::string decoded = ResolveTarget(sourcePart, lumora::PercentDecode(target));
    if (!Has(decoded)) {
        std::string raw = ResolveTarget(sourcePart, target);
        if (Has(raw)) return raw;
    }
    // When neither spelling exists the decoded one is returned, and a later Read of it gives
    // nullopt.
    return decoded;
}

Relationships DocxPackage::RelationshipsOf(std::string_view partName) {
    const std::size_t slash = partName.rfind('/');
    const std::string folder = slash == std::string_view::npos ? "" : std::string(partName.substr(0, slash + 1));
    const std::string file = slash == std::string_view::npos ? std::string(partName) : std::string(partName.substr(slash + 1));
    // "word/document.xml" gives "word/_rels/document.xml.rels", and the empty name of the package
    // gives "_rels/.rels".
    const std::string relsName = folder + "_rels/" + file + ".rels";
    Relationships relationships;
    const std::optional<std::string> bytes = Read(relsName);
    // A part without relationships has no such file, so the map is simply empty.
    if (!bytes) return relationships;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes->data(), bytes->size());
    if (!parsed) throw DocxError(m_label + ": " + relsName + " is not well-formed XML (" + parsed.description() + ")");
    for (pugi::xml_node rel : doc.child("Relationships").children("Relationship")) {
        Relationship r;
        const std::string_view type = rel.attribute("Type").value();
        const std::size_t last = type.rfind('/');
        // Keeping the last segment lets the transitional and the strict form of a type URI compare
        // equal.
        r.type = std::string(last == std::string_view::npos ? type : type.substr(last + 1));
        r.external = std::string_view(rel.attribute("TargetMode").value()) == "External";
        const std::string_view target = rel.attribute("Target").value();
        // An external target is a URL and stays as written; resolving it would collapse its
        // slashes.
        r.target = r.external ? std::string(target) : InternalTarget(partName, target);
        // emplace keeps the first of two relationships with the same Id.
        relationships.emplace(rel.attribute("Id").value(), std::move(r));
    }
    return relationships;
}

}  // namespace lumora::word
