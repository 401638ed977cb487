#include "platform/ui/ImageResources.h"

#include "platform/core/Resources.h"

#include <cstdlib>
#include <string>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

struct IconRecord {
    QIcon icon;
};

namespace lumora::ui {
namespace {

QPixmap PixmapOf(const WCHAR* module, const WCHAR* type, UINT id) {
    CString name;
    name.Format(u"%u", id);
    const std::span<const BYTE> bytes = lumora::ResourceBytes(module, type, name);
    QPixmap pixmap;
    if (!bytes.empty()) pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    return pixmap;
}

}  // namespace

QPixmap LoadBitmapResource(const WCHAR* module, UINT id) {
    return PixmapOf(module, u"BITMAP", id);
}

QPixmap LoadBitmapResource(const CString& moduleAndId) {
    const int slash = moduleAndId.Find(u'/');
    if (slash <= 0) return QPixmap();
    const CString module = moduleAndId.Left(slash);
    const std::string digits = lumora::ToUtf8(moduleAndId.Mid(slash + 1).View());
    return LoadBitmapResource(module, static_cast<UINT>(std::strtoul(digits.c_str(), nullptr, 10)));
}

HICON LoadIconResource(const WCHAR* module, UINT id) {
    static std::mutex mutex;
    static std::map<std::pair<CString, UINT>, std::unique_ptr<IconRecord>> icons;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(CString(module), id);
    if (const auto it = icons.find(key); it != icons.end()) return it->second.get();
    const QPixmap pixmap = PixmapOf(module, u"ICON", id);
    if (pixmap.isNull()) return nullptr;
    auto record = std::make_unique<IconRecord>(IconRecord{QIcon(pixmap)});
    const HICON icon = record.get();
    icons.emplace(std::move(key), std::move(record));
    return icon;
}

QIcon IconOf(HICON icon) {
    return icon ? icon->icon : QIcon();
}

}  // namespace lumora::ui
