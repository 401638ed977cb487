// Walks the PE headers, section table and resource directory with every
// offset checked against the image.

#include "platform/oleaut/PeResources.h"

#include "platform/core/LittleEndian.h"

#include <optional>
#include <string_view>

namespace lumora::typelib {
namespace {

constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
// The same top bit has two meanings by field: in an entry's data offset it marks a further
// directory, in its name field (kNamed) a string instead of a number.
constexpr std::uint32_t kSubdirectory = 0x80000000;
constexpr std::uint32_t kNamed = 0x80000000;
constexpr int kResourceDirectory = 2;

// Borrows the image bytes, so they must outlive it. At and the RVA readers may be used only after
// ReadHeaders has returned true.
class PeImage {
public:
    explicit PeImage(std::span<const BYTE> bytes) : m_bytes(bytes) {}

    // Compares by subtraction because pos + length could wrap. In a 100-byte image, pos 98 with
    // length 4 fails, as 4 exceeds the 2 bytes left.
    bool Has(std::size_t pos, std::size_t length) const {
        return pos <= m_bytes.size() && length <= m_bytes.size() - pos;
    }
    std::optional<std::uint32_t> U32(std::size_t pos) const { return ReadLittleEndian<std::uint32_t>(m_bytes, pos); }
    std::optional<std::uint16_t> U16(std::size_t pos) const { return ReadLittleEndian<std::uint16_t>(m_bytes, pos); }

    // Reads the headers and the section table; false when they are damaged.
    bool ReadHeaders() {
        const auto peOffset = U32(0x3C);
        if (!peOffset || !Has(*peOffset, 24)) return false;
        const std::size_t pe = *peOffset;
        if (m_bytes[pe] != 'P' || m_bytes[pe + 1] != 'E' || m_bytes[pe + 2] != 0 || m_bytes[pe + 3] != 0) return false;
        const auto sections = U16(pe + 6);
        const auto optionalSize = U16(pe + 20);
        const std::size_t optional = pe + 24;
        const auto magic = U16(optional);
        if (!sections || !optionalSize || !magic) return false;
        // The 64-bit optional header has wider fields, which puts its directory count and table 16
        // bytes later than in the 32-bit one.
        std::size_t countField = 0;
        std::size_t directories = 0;
        if (*magic == kPe32) {
            countField = 92;
            directories = 96;
        } else if (*magic == kPe32Plus) {
            countField = 108;
            directories = 112;
        } else {
            return false;
        }
        const auto count = U32(optional + countField);
        if (!count) return false;
        // The entry must fit in the declared header size as well as the count: in the 32-bit
        // layout it ends at 96 + 3 * 8 = 120. If it is absent the RVA stays 0, which means no
        // resources rather than damage.
        const std::size_t entryEnd = directories + (kResourceDirectory + 1) * 8;
        if (*count > kResourceDirectory && entryEnd <= *optionalSize) {
            m_resourceRva = U32(optional + directories + kResourceDirectory * 8).value_or(0);
        }
        m_sectionTable = optional + *optionalSize;
        m_sectionCount = *sections;
        // Checking the whole table here is what lets At dereference its header reads without
        // testing them.
        return Has(m_sectionTable, std::size_t(m_sectionCount) * 40);
    }

    std::uint32_t ResourceRva() const { return m_resourceRva; }

    // The file position of `length` bytes at an RVA, when one section holds them all.
    std::optional<std::size_t> At(std::uint32_t rva, std::size_t length) const {
        for (std::size_t i = 0; i < m_sectionCount; ++i) {
            const std::size_t header = m_sectionTable + i * 40;
            const std::uint32_t address = *U32(header + 12);
            const std::uint32_t rawSize = *U32(header + 16);
            const std::uint32_t rawPointer = *U32(header + 20);
            // The first section whose file data covers the RVA decides. With address 0x3000, raw
            // size 0x400 and raw pointer 0x1200, RVA 0x3010 gives position 0x1210 and at most
            // 0x3F0 bytes.
            if (rva < address || rva - address >= rawSize) continue;
            const std::size_t inside = rva - address;
            if (length > rawSize - inside) return std::nullopt;
            const std::size_t pos = std::size_t(rawPointer) + inside;
            if (!Has(pos, length)) return std::nullopt;
            return pos;
        }
        return std::nullopt;
    }

    std::optional<std::uint32_t> U32AtRva(std::uint32_t rva) const {
        const auto pos = At(rva, 4);
        return pos ? U32(*pos) : std::nullopt;
    }
    std::optional<std::uint16_t> U16AtRva(std::uint32_t rva) const {
        const auto pos = At(rva, 2);
        return pos ? U16(*pos) : std::nullopt;
    }

    // Does no check of its own: the range must have passed At or Has.
    std::span<const BYTE> Bytes(std::size_t pos, std::size_t length) const { return m_bytes.subspan(pos, length); }

private:
    std::span<const BYTE> m_bytes;
    std::uint32_t m_resourceRva = 0;
    std::size_t m_sectionTable = 0;
    std::size_t m_sectionCount = 0;
};

struct Walk {
    const PeImage& image;
    std::uint32_t root;
    // Tells a plain miss from an unreadable directory; once set it is never cleared.
    bool damaged = false;

    // The stored name is a 16-bit length followed by that many UTF-16 units. Only a to z are
    // folded, so the wanted name must be upper case already.
    bool NameIs(std::uint32_t nameOffset, std::u16string_view wanted) {
        const std::uint32_t rva = root + (nameOffset & ~kNamed);
        const auto length = image.U16AtRva(rva);
        if (!length) return !(damaged = true);
        if (*length != wanted.size()) return false;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const auto c = image.U16AtRva(rva + 2 + static_cast<std::uint32_t>(i) * 2);
            if (!c) return !(damaged = true);
            char16_t ch = static_cast<char16_t>(*c);
            if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
            if (ch != wanted[i]) return false;
        }
        return true;
    }

    // The OffsetToData of the entry of a directory that matches; a named
    // entry when `name` is given, else the one with `id`, else (id < 0) the first.
    std::optional<std::uint32_t> Find(std::uint32_t directory, std::u16string_view name, long id) {
        const auto named = image.U16AtRva(root + directory + 12);
        const auto numbered = image.U16AtRva(root + directory + 14);
        if (!named || !numbered) {
            damaged = true;
            return std::nullopt;
        }
        // One table holds both groups, 8 bytes per entry from offset 16, so the entry with index 2
        // is at offset 32.
        const std::size_t count = std::size_t(*named) + *numbered;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t entry = root + directory + 16 + static_cast<std::uint32_t>(i) * 8;
            const auto entryName = image.U32AtRva(entry);
            const auto data = image.U32AtRva(entry + 4);
            if (!entryName || !data) {
                damaged = true;
                return std::nullopt;
            }
            const bool isNamed = (*entryName & kNamed) != 0;
            if (id < 0 && name.empty()) return data;
            if (!name.empty() && isNamed && NameIs(*entryName, name)) return data;
            if (name.empty() && !isNamed && *entryName == static_cast<std::uint32_t>(id)) return data;
            // Without this stop, a name that could not be read would be skipped and a later entry
            // could still match.
            if (damaged) return std::nullopt;
        }
        return std::nullopt;
    }
};

}  // namespace

bool LooksLikePe(std::span<const BYTE> image) { return image.size() >= 2 && image[0] == 'M' && image[1] == 'Z'; }

// Descends the type, name and language levels, then reads the data entry of the language found.
// The output span is written only on kFound and points into the input bytes, so it is valid no
// longer than they are.
PeLookup FindTypeLibResource(std::span<const BYTE> bytes, unsigned id, std::span<const BYTE>& data) {
    if (!LooksLikePe(bytes)) return PeLookup::kNotPe;
    PeImage image(bytes);
    if (!image.ReadHeaders()) return PeLookup::kDamaged;
    if (image.ResourceRva() == 0) return PeLookup::kNoResource;
    Walk walk{image, image.ResourceRva()};
    auto miss = [&] { return walk.damaged ? PeLookup::kDamaged : PeLookup::kNoResource; };

    const auto type = walk.Find(0, u"TYPELIB", -1);
    if (!type || !(*type & kSubdirectory)) return miss();
    const auto name = walk.Find(*type & ~kSubdirectory, {}, static_cast<long>(id));
    if (!name || !(*name & kSubdirectory)) return miss();
    const auto language = walk.Find(*name & ~kSubdirectory, {}, -1);
    // Here the test is reversed: the language level must lead to a data entry, not to another
    // directory.
    if (!language || (*language & kSubdirectory)) return miss();

    // The entry's own offset counts from the resource root, but the RVA stored in it counts from
    // the image base, so At gets it without adding root.
    const auto dataRva = image.U32AtRva(walk.root + *language);
    const auto dataSize = image.U32AtRva(walk.root + *language + 4);
    if (!dataRva || !dataSize) return PeLookup::kDamaged;
    const auto pos = image.At(*dataRva, *dataSize);
    if (!pos) return PeLookup::kDamaged;
    data = image.Bytes(*pos, *dataSize);
    return PeLookup::kFound;
}

}  // namespace lumora::typelib
