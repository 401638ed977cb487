/*
 * Turns stored names into nested tree items. Add cleans a name with SafeRelativePath, FolderFor
 * finds or makes the folder items along it, and AddItem hangs the new item under the node it is
 * given. The map from folder path to item lets later files join a folder already made, without a
 * search of the tree.
 */
#include "app/chm/StorageTree.h"

#include "app/chm/ChmNames.h"
#include "platform/core/FileSystemPath.h"

namespace lumora::chm {
namespace {

CXML* AddItem(CXML& parent, const char16_t* tag, int type, std::string_view relativePath, bool folder) {
    CXML* item = parent.AddChild(CString(tag), CString());
    item->SetAttr(u"Type", type);
    std::string local = "/" + std::string(relativePath) + (folder ? "/" : "");
    item->SetAttr(u"Local", FromFileSystemPath(local).GetString());
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    item->SetAttr(u"Name", FromFileSystemPath(relativePath.substr(relativePath.rfind('/') + 1)).GetString());
    return item;
}

}  // namespace

CXML& StorageTree::FolderFor(std::string_view relativePath) {
    CXML* folder = &m_root;
    for (std::size_t slash = relativePath.find('/'); slash != std::string_view::npos; slash = relativePath.find('/', slash + 1)) {
        std::string path(relativePath.substr(0, slash));
        // For "a/b/c.htm" the paths tried are "a" and "a/b"; a new one gets its item under the
        // folder reached just before.
        auto [it, added] = m_folders.try_emplace(std::move(path), nullptr);
        if (added) it->second = AddItem(*folder, u"Folder", kStorageFolder, it->first, true);
        folder = it->second;
    }
    return *folder;
}

void StorageTree::Add(std::string_view storedName, long long size) {
    const std::optional<std::string> relative = SafeRelativePath(storedName);
    if (!relative) return;
    const int type = IsHtmlPageName(*relative) ? kStoragePage : kStorageFile;
    CXML* item = AddItem(FolderFor(*relative), u"File", type, *relative, false);
    item->SetAttr(u"Size", CString(FromUtf8(std::to_string(size))).GetString());
}

}  // namespace lumora::chm
