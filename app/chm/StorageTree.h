#pragma once
// The storage information of a compiled-help file as a CXML tree.

#include "host/CXML.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace lumora::chm {

// Item types of the storage tree.
inline constexpr int kStorageFolder = 0;
inline constexpr int kStorageFile = 1;
inline constexpr int kStoragePage = 3;

// Adds stored files below a node, creating a "Folder" item for each folder
// on the way; names that would leave an extraction folder are left out.
class StorageTree {
public:
    explicit StorageTree(CXML& root) : m_root(root) {}
    void Add(std::string_view storedName, long long size);

private:
    CXML& FolderFor(std::string_view relativePath);

    CXML& m_root;
    std::unordered_map<std::string, CXML*> m_folders;  // by relative path without the final slash
};

}  // namespace lumora::chm
