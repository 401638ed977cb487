/*
 * Gives a test its own directory tree, from creation in the constructor to deletion in the
 * destructor. Path yields CString text for code that takes wide strings, while Native yields the
 * std::filesystem path that Write, Read and Exists work on. Both build on m_root, which stays
 * fixed after construction.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.

#include "platform/core/CString.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lumora::test {

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X's in place, so the text must be writable and becomes the root
        // only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        m_root = pattern;
    }
    ~TempFolder() {
        // The error_code overloads keep a failed clean-up from throwing out of the destructor.
        // Rights are added to a folder before the increment descends into it.
        std::error_code ignored;
        // Read-only folders left by a test must not stop the clean-up.
        for (auto it = std::filesystem::recursive_directory_iterator(m_root, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    CString Path(std::u16string_view name = u"") const {
        CString root = lumora::FromStdPath(m_root);
        return name.empty() ? root : root + u"/" + CString(name);
    }
    std::filesystem::path Native(std::u16string_view name) const { return m_root / ToUtf8(name); }

    void Write(std::u16string_view name, std::string_view bytes) const {
        const std::filesystem::path file = Native(name);
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so a test can read the bytes
        // back at once.
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(std::u16string_view name) const { return ReadFileBytes(Native(name)); }
    bool Exists(std::u16string_view name) const { return std::filesystem::exists(Native(name)); }

private:
    std::filesystem::path m_root;
};

}  // namespace lumora::test
