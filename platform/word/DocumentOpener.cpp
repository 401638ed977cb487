/*
 * Turns a path into document content by looking at the file's first bytes, not at its extension. A
 * zip with a main document part goes straight to the .docx reader; an encrypted compound file is
 * refused with its reason; what remains is converted to .docx by LibreOffice in a temporary folder
 * and then read like any other .docx. Failures on this way surface as DocxError with a message for
 * the user, while the separate title lookup swallows them and returns an empty string.
 */
#include "platform/word/DocumentOpener.h"

#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"

#include "platform/word/DocxReader.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace lumora::word {
namespace fs = std::filesystem;
namespace {

enum class FileKind { Zip, CompoundFile, Other };

// Reads up to eight bytes to choose the route. The array starts zeroed, so a shorter file is still
// compared on defined values: a file holding just "P" leaves magic[1] at 0 and counts as Other.
FileKind Sniff(const std::string& path) {
    // A named pipe or a device would block the reads below or never end.
    std::error_code error;
    if (fs::exists(path, error) && !fs::is_directory(path, error))
        if (const Expected<void> regular = CheckRegularFile(path); !regular) throw DocxError(regular.GetError().message);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code error;
        if (!fs::exists(path, error)) throw DocxError("cannot open " + path + ": there is no such file");
        throw DocxError("cannot open " + path + ": " + std::strerror(errno));
    }
    // Opening a folder as a stream can succeed on some platforms, so a good stream does not yet
    // prove that this is a file.
    if (fs::is_directory(path)) throw DocxError("cannot open " + path + ": it is a folder");
    std::array<unsigned char, 8> magic{};
    in.read(reinterpret_cast<char*>(magic.data()), magic.size());
    if (in.gcount() == 0) throw DocxError("cannot open " + path + ": the file is empty");
    if (magic[0] == 'P' && magic[1] == 'K') return FileKind::Zip;
    static constexpr std::array<unsigned char, 8> kCompound{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (magic == kCompound) return FileKind::CompoundFile;
    return FileKind::Other;
}

// A password-protected .docx is a compound file holding the EncryptedPackage stream.
bool IsEncryptedPackage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The stream name as it lies in the file, in UTF-16 little-endian: 16 letters, 32 bytes. The
    // length is passed explicitly because the string would otherwise end at its first zero byte.
    static const std::string kName("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    std::string window;
    std::array<char, 1 << 16> buffer;
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        window.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (window.find(kName) != std::string::npos) return true;
        // Keeps the last 32 bytes, so a name cut by a chunk border is found with the next chunk.
        // After a first full chunk of 65536 bytes, 65504 are erased.
        window.erase(0, window.size() > kName.size() ? window.size() - kName.size() : 0);
    }
    return false;
}

// Owns a fresh folder for one conversion and deletes it with its contents when the scope ends,
// also when an exception leaves it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "lumora-convert-XXXXXX").string();
        // mkdtemp writes the chosen name over the XXXXXX in place, so `pattern` holds the real
        // path afterwards.
        if (!mkdtemp(pattern.data())) throw DocxError(std::string("cannot create a temporary folder: ") + std::strerror(errno));
        m_path = pattern;
    }
    ~TemporaryFolder() {
        // The error code overload keeps remove_all from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// `why` is the middle of the user's message, saying what the file is instead of a .docx. The
// limits apply to the converted file.
DocContent ConvertAndRead(const std::string& path, const std::string& why, const ReadLimits& limits) {
    const std::string soffice = FindProgram("soffice");
    if (soffice.empty())
        throw DocxError("cannot open " + path + ": " + why +
                        "; converting it to .docx needs LibreOffice (soffice), which is not installed");
    TemporaryFolder folder;
    // A profile of its own keeps this run apart from a LibreOffice the user already has open,
    // which would otherwise take over the request or hold the profile lock.
    const std::string profile = "-env:UserInstallation=file://" + (folder.Path() / "profile").string();
    const std::string outdir = (folder.Path() / "out").string();
    std::vector<std::string> args{soffice, profile, "--headless", "--convert-to", "docx", "--outdir", outdir, path};
    // argv points into the strings of `args`, so `args` must stay unchanged until the spawn. The
    // null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, soffice.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and need not set errno.
    if (spawned != 0) throw DocxError("cannot open " + path + ": LibreOffice could not be started (" + std::strerror(spawned) + ")");
    // A conversion that hangs (a dialog, a locked profile) is ended after a while.
    int status = 0;
    constexpr int kTimeoutMs = 300 * 1000;
    for (int waited = 0;; waited += 100) {
        // WNOHANG gives 0 while the child still runs, so the loop polls every 100 ms, about 3000
        // times before the timeout. The waitpid after the kill collects the child, which would
        // otherwise stay as a zombie.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) break;
        if (waited >= kTimeoutMs) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            throw DocxError("cannot open " + path + ": LibreOffice did not finish converting it within 5 minutes");
        }
        usleep(100 * 1000);
    }
    // The output keeps the input's stem: "a.b.doc" becomes "a.b.docx". Both a zero exit status and
    // this file are required below.
    const fs::path converted = fs::path(outdir) / (fs::path(path).stem().string() + ".docx");
    std::error_code error;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(converted, error))
        throw DocxError("cannot open " + path + ": " + why + ", and LibreOffice could not convert it");
    // Must finish before `folder` is destroyed. Calling the .docx reader and not OpenDocumentFile
    // also means that a result is never converted again.
    return ReadDocxFile(converted.string(), limits);
}

}  // namespace

// The first match in PATH order wins; an unset PATH gives an empty result.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    for (const std::string& folder : lumora::SplitSearchPath(path)) {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::u16string DocumentTitle(const std::string& path) {
    try {
        const std::unique_ptr<DocxPackage> package = DocxPackage::OpenFile(path, ReadLimits{});
        const std::optional<std::string> core = package->Read("docProps/core.xml");
        if (!core) return {};
        pugi::xml_document document;
        if (!document.load_buffer(core->data(), core->size())) return {};
        for (pugi::xml_node child : document.document_element().children()) {
            const std::string_view name = child.name();
            // Accepts other prefixes, or none, for the title element; the first match wins even if
            // its text is empty.
            if (name == "dc:title" || name.ends_with(":title") || name == "title") {
                CString title(FromUtf8(child.text().get()));
                return title.Trim().Str();
            }
        }
    } catch (const std::exception&) {
        // No title to be had; the caller falls back on the file's name.
    }
    return {};
}

DocContent OpenDocumentFile(const std::string& path, const ReadLimits& limits) {
    switch (Sniff(path)) {
    case FileKind::Zip: {
        auto package = DocxPackage::OpenFile(path, limits);
        // Asked first, so a zip that has a main document part is read as Word even if it also
        // holds a "mimetype" entry.
        if (MainDocumentPart(*package, package->RelationshipsOf(""))) return ReadDocx(*package);
        if (package->Has("mimetype") || package->Has("content.xml"))
            return ConvertAndRead(path, "it is an OpenDocument file, not a .docx", limits);
        throw DocxError(path + " is not a Word document: it has no main document part (word/document.xml)");
    }
    case FileKind::CompoundFile:
        // Tested before the conversion, so an encrypted document gets this message and LibreOffice
        // is not started for it.
        if (IsEncryptedPackage(path))
            throw DocxError("cannot open " + path + ": the document is encrypted with a password; "
                            "open it in Word, remove the password and save it again");
        return ConvertAndRead(path, "it is a Word 97-2003 (.doc) file, not a .docx", limits);
    case FileKind::Other: break;
    }
    return ConvertAndRead(path, "it is not a .docx file", limits);
}

}  // namespace lumora::word
