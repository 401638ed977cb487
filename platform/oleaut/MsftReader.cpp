// Reads the MSFT type-library format into the model. Every offset, count and
// length is checked against the segment it points into before it is used;
// any violation makes the whole library unreadable (TYPE_E_INVDATAREAD).

#include "platform/core/CodePage.h"
#include "platform/core/LittleEndian.h"
#include "platform/oleaut/TypeLibModel.h"

#include <cstring>
#include <limits>
#include <map>

namespace lumora::typelib {
namespace {

constexpr std::uint32_t kMagicMsft = 0x5446534D;  // "MSFT"
constexpr std::uint32_t kMagicVersion = 0x00010002;
constexpr std::size_t kHeaderSize = 0x54;
constexpr std::uint32_t kHasHelpStringDll = 0x100;
constexpr std::size_t kTypeInfoSize = 0x64;
constexpr int kSegmentCount = 15;
constexpr std::uint32_t kImportByGuid = 0x10000;
constexpr int kFuncHasDefaults = 0x1000;
constexpr int kFuncEntryIsOrdinal = 0x2000;
// Limits the recursion in Type, so that a long chain of pointers to pointers cannot exhaust the
// stack. Depths 0 to 64 pass and 65 throws.
constexpr int kMaxTypeDepth = 64;

// Thrown from any depth, so the nested readers need no error returns; ReadMsft turns it into an
// HRESULT.
struct BadData {};      // the file breaks the format
struct Unsupported {};  // a version of the format this reader does not know

// The order is that of the segment table in the file: ReadHeader stores entry i in m_segments[i],
// so inserting or moving a name would make In look in the wrong segment. The names must number
// kSegmentCount.
enum Segment {
    kTypeInfoTab, kImpInfo, kImpFiles, kRefTab, kGuidHashTab, kGuidTab, kNameHashTab, kNameTab,
    kStringTab, kTypeDescTab, kArrayDescTab, kCustData, kCustDataGuids, kReserved1, kReserved2
};

// Reads one library in one pass, so an instance is used once. The header comes first because it
// fills the segment table and the code page on which the other readers depend; then come the
// imports and last the types. Entries refer to each other by byte offset within a segment, and for
// the optional parts a negative offset means that there is nothing.
class MsftParser {
public:
    MsftParser(std::span<const BYTE> bytes, LibraryModel& model)
        : m_bytes(bytes), m_model(model), m_budget(bytes.size() * 2) {}

    void Parse() {
        ReadHeader();
        ReadImports();
        m_model.types.reserve(m_typeInfoOffsets.size());
        // Maps the offset of each type to its future index in m_model.types. The loop after it
        // adds the types in the same order, which keeps these indexes right.
        for (std::size_t i = 0; i < m_typeInfoOffsets.size(); ++i) {
            m_model.localTypes[static_cast<HREFTYPE>(m_typeInfoOffsets[i])] = static_cast<int>(i);
        }
        for (std::int32_t offset : m_typeInfoOffsets) m_model.types.push_back(ReadTypeInfo(offset));
    }

private:
    struct SegmentEntry {
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    // Little-endian reads at absolute file positions.
    void Need(std::size_t pos, std::size_t length) const {
        // Compares by subtraction, because pos + length could wrap around for a huge length and
        // pass the test.
        if (pos > m_bytes.size() || length > m_bytes.size() - pos) throw BadData{};
    }
    template <typename T>
    T Read(std::size_t pos) const {
        const std::optional<T> value = ReadLittleEndian<T>(m_bytes, pos);
        if (!value) throw BadData{};
        return *value;
    }
    std::uint32_t U32(std::size_t pos) const { return Read<std::uint32_t>(pos); }
    std::int32_t I32(std::size_t pos) const { return static_cast<std::int32_t>(U32(pos)); }
    std::uint16_t U16(std::size_t pos) const { return Read<std::uint16_t>(pos); }

    // The file position of `length` bytes at `offset` inside a segment.
    std::size_t In(Segment segment, std::int64_t offset, std::size_t length) const {
        // Checking against the segment is enough, since ReadHeader has already checked that the
        // segment lies inside the file. An absent segment has length 0, so a request for even one
        // byte throws.
        const SegmentEntry& s = m_segments[segment];
        if (offset < 0 || static_cast<std::uint64_t>(offset) > s.length || length > s.length - offset) throw BadData{};
        return s.offset + static_cast<std::size_t>(offset);
    }

    // The length counts bytes, not characters. m_codePage has to be set before the first call,
    // otherwise the text is decoded with the default.
    std::u16string Decode(std::size_t pos, std::size_t length) const {
        Need(pos, length);
        std::u16string text;
        codepage::Decode(m_codePage, std::string_view(reinterpret_cast<const char*>(m_bytes.data() + pos), length),
                         text);
        return text;
    }

    // An entry is 12 bytes of header followed by the text. Only the low byte of the third word is
    // the length, so a name has at most 255 bytes; the bits above it are masked off.
    std::u16string Name(std::int32_t offset) const {
        const std::size_t pos = In(kNameTab, offset, 12);
        const std::size_t length = U32(pos + 8) & 0xFF;
        return Decode(In(kNameTab, std::int64_t(offset) + 12, length), length);
    }
    std::optional<std::u16string> OptionalName(std::int32_t offset) const {
        if (offset < 0) return std::nullopt;
        return Name(offset);
    }

    // An entry is a 16-bit byte count followed by the text. A negative offset gives none, which
    // callers keep apart from an empty string through hasDoc.
    std::optional<std::u16string> String(std::int32_t offset) const {
        if (offset < 0) return std::nullopt;
        const std::size_t length = U16(In(kStringTab, offset, 2));
        return Decode(In(kStringTab, std::int64_t(offset) + 2, length), length);
    }

    GUID Guid(std::int32_t offset) const {
        // A missing GUID is a normal case and gives one of all zeros.
        if (offset < 0) return GUID{};
        const std::size_t pos = In(kGuidTab, offset, 16);
        GUID guid;
        guid.Data1 = U32(pos);
        guid.Data2 = U16(pos + 4);
        guid.Data3 = U16(pos + 6);
        // Data4 is an array of bytes and has no byte order, unlike the three fields before it.
        std::memcpy(guid.Data4, m_bytes.data() + pos + 8, 8);
        return guid;
    }

    // The steps depend on each other: the code page and the segment table must be in place before
    // the first GUID, name, string or custom value is looked up, so the model is filled last.
    void ReadHeader() {
        Need(0, kHeaderSize);
        if (U32(0) != kMagicMsft) throw BadData{};
        if (U32(4) != kMagicVersion) throw Unsupported{};
        const std::int32_t posGuid = I32(8);
        const LCID lcid = U32(12);
        const std::uint32_t varFlags = U32(20);
        const std::uint32_t version = U32(24);
        const std::uint32_t libFlags = U32(28);
        const std::int32_t typeInfoCount = I32(32);
        m_codePage = codepage::AnsiCodePageOfLanguage(lcid);

        std::size_t pos = kHeaderSize;
        std::int32_t helpStringDll = -1;
        // This field is present only with the flag and moves everything behind it by 4 bytes: the
        // type offsets start at 0x58 instead of 0x54.
        if (varFlags & kHasHelpStringDll) {
            helpStringDll = I32(pos);
            pos += 4;
        }
        // Each type needs a record of 100 bytes, so with 1000 bytes left a count above 10 cannot
        // be true. Checking it here keeps a damaged count from growing the list of offsets.
        if (typeInfoCount < 0 || static_cast<std::size_t>(typeInfoCount) > (m_bytes.size() - pos) / kTypeInfoSize) {
            throw BadData{};
        }
        for (std::int32_t i = 0; i < typeInfoCount; ++i, pos += 4) m_typeInfoOffsets.push_back(I32(pos));
        for (int i = 0; i < kSegmentCount; ++i, pos += 16) {
            const std::int32_t offset = I32(pos);
            const std::int32_t length = I32(pos + 4);
            // The entry is skipped, not removed: its slot keeps length 0, and the later segments
            // keep their numbers.
            if (offset < 0 || length <= 0) continue;  // an absent segment
            Need(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
            m_segments[i] = {static_cast<std::size_t>(offset), static_cast<std::size_t>(length)};
        }

        TLIBATTR& attr = m_model.attr;
        attr.guid = Guid(posGuid);
        attr.lcid = lcid;
        attr.syskind = static_cast<SYSKIND>(varFlags & 0xF);
        // The major version is in the low half: 0x00010002 is version 2.1.
        attr.wMajorVerNum = static_cast<WORD>(version & 0xFFFF);
        attr.wMinorVerNum = static_cast<WORD>(version >> 16);
        attr.wLibFlags = static_cast<WORD>(libFlags);

        Documentation& doc = m_model.doc;
        doc.name = OptionalName(I32(0x38)).value_or(u"");
        const auto helpString = String(I32(0x24));
        doc.hasDoc = helpString.has_value();
        doc.doc = helpString.value_or(u"");
        doc.helpStringContext = U32(0x28);
        doc.helpContext = U32(0x2C);
        m_model.helpFile = String(I32(0x3C)).value_or(u"");
        m_model.helpStringDll = String(helpStringDll).value_or(u"");
        m_model.custom = CustomData(I32(0x40));
        const std::int32_t dispatchPos = I32(0x4C);
        // A negative position means that the library names no such type, and dispatchHref keeps
        // its initial value.
        if (dispatchPos >= 0) m_model.dispatchHref = static_cast<HREFTYPE>(dispatchPos);
    }

    // Each entry has 12 bytes and is filed under its byte offset, so the third one has the key 24.
    // The flag decides whether the last field is the offset of a GUID or the index of a type in
    // the other library.
    void ReadImports() {
        const std::size_t count = m_segments[kImpInfo].length / 12;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t pos = In(kImpInfo, std::int64_t(i) * 12, 12);
            const std::uint32_t flags = U32(pos);
            const std::int32_t fileOffset = I32(pos + 4);
            const std::int32_t target = I32(pos + 8);
            ImportedType imported;
            imported.file = fileOffset;
            imported.byGuid = (flags & kImportByGuid) != 0;
            if (imported.byGuid) imported.guid = Guid(target);
            else imported.index = target;
            // Several imports can come from one library, whose entry is read only the first time.
            if (!m_model.importFiles.count(fileOffset)) m_model.importFiles[fileOffset] = ImportFileAt(fileOffset);
            m_model.imports[static_cast<HREFTYPE>(i * 12)] = imported;
        }
    }

    ImportFile ImportFileAt(std::int32_t offset) const {
        const std::size_t pos = In(kImpFiles, offset, 14);
        ImportFile file;
        file.libGuid = Guid(I32(pos));
        file.lcid = U32(pos + 4);
        const std::uint32_t version = U32(pos + 8);
        file.majorVersion = static_cast<WORD>(version & 0xFFFF);
        file.minorVersion = static_cast<WORD>(version >> 16);
        // The two lowest bits are not part of the length: a stored 0x32 (50) means 12 bytes.
        const std::size_t length = U16(pos + 12) >> 2;
        file.fileName = Decode(In(kImpFiles, std::int64_t(offset) + 14, length), length);
        return file;
    }

    // A value of the custom-data segment, or one packed into the offset itself.
    OwnedVariant Value(std::int32_t encoded) const {
        OwnedVariant result;
        VARIANT& v = result.get();
        if (encoded < 0) {
            // Bit 31 marks a packed value, the next five bits hold the type and the low 26 the
            // number: 0x8C000005 is VT_I4 with the value 5. The number is not sign-extended.
            v.vt = static_cast<VARTYPE>((static_cast<std::uint32_t>(encoded) >> 26) & 0x1F);
            // Only numbers fit here: a string or object value packed in is a null one.
            if (v.vt != VT_BSTR && v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) v.lVal = encoded & 0x3FFFFFF;
            return result;
        }
        const std::size_t pos = In(kCustData, encoded, 2);
        const VARTYPE vt = U16(pos);
        switch (vt) {
        case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY:
            // Copied as bytes, because the value follows a 2-byte type and need not be aligned. In
            // has checked all eight bytes.
            std::memcpy(&v.llVal, m_bytes.data() + In(kCustData, std::int64_t(encoded) + 2, 8), 8);
            v.vt = vt;
            break;
        case VT_I4: case VT_R4: case VT_ERROR: case VT_BOOL: case VT_I2: case VT_UI2: case VT_I1: case VT_UI1:
        case VT_UI4: case VT_INT: case VT_UINT: case VT_VOID: case VT_HRESULT:
            // Narrower types take up four bytes in the file too, and their own union member then
            // reads the low ones.
            std::memcpy(&v.lVal, m_bytes.data() + In(kCustData, std::int64_t(encoded) + 2, 4), 4);
            v.vt = vt;
            break;
        case VT_BSTR: {
            const std::int32_t length = I32(In(kCustData, std::int64_t(encoded) + 2, 4));
            v.vt = VT_BSTR;
            // A negative length stands for a null string, whereas length 0 goes on and allocates
            // an empty one.
            if (length < 0) break;
            const std::u16string text = Decode(In(kCustData, std::int64_t(encoded) + 6, length), length);
            v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            // A null BSTR would read as an empty string, so a failed allocation must not pass
            // unnoticed.
            if (!v.bstrVal) throw std::bad_alloc{};
            break;
        }
        default: break;  // a value of a type no default or constant uses: left empty
        }
        return result;
    }

    // Follows a linked list: each entry holds the offset of a GUID, an encoded value and the
    // offset of the next entry, and a negative offset ends it.
    std::vector<CustomItem> CustomData(std::int32_t offset) {
        std::vector<CustomItem> items;
        const std::size_t limit = m_segments[kCustDataGuids].length / 12;
        while (offset >= 0) {
            // A list without repeats cannot be longer than the number of entries that fit into the
            // segment, so reaching that limit with more to come means that it runs in a circle.
            if (items.size() >= limit) throw BadData{};
            Spend(12);
            const std::size_t pos = In(kCustDataGuids, offset, 12);
            items.push_back({Guid(I32(pos)), Value(I32(pos + 4))});
            offset = I32(pos + 8);
        }
        return items;
    }

    // Work done for parts that several entries may share is charged to a
    // budget proportional to the file, so that a damaged file cannot make
    // the reader loop over the same bytes without end.
    void Spend(std::size_t bytes) {
        // Compared before subtracting, as the unsigned budget would otherwise wrap to a huge
        // number.
        if (bytes > m_budget) throw BadData{};
        m_budget -= bytes;
    }

    // Returns an index and not a pointer, because the vector moves its nodes when it grows.
    TypeRef AddNode(TypeNode node) {
        m_model.nodes.push_back(std::move(node));
        return static_cast<TypeRef>(m_model.nodes.size() - 1);
    }

    // A type encoding: a base type packed into a negative value, else the
    // offset of an entry of the type-description table.
    TypeRef Type(std::int32_t encoded, int depth = 0) {
        if (depth > kMaxTypeDepth) throw BadData{};
        if (encoded < 0) {
            const VARTYPE vt = static_cast<VARTYPE>(encoded & VT_TYPEMASK);
            // Each base type gets one node that all its uses share. Only the low 12 bits count:
            // 0x80030003 gives type 3, VT_I4.
            auto [it, inserted] = m_baseTypes.try_emplace(vt, kNoType);
            if (inserted) it->second = AddNode({vt, 0, kNoType, {}});
            return it->second;
        }
        // An offset already described gives back its node, so a shared description is read once.
        if (auto it = m_describedTypes.find(encoded); it != m_describedTypes.end()) {
            if (it->second == kNoType) throw BadData{};  // a description that contains itself
            return it->second;
        }
        // Marks the description as in progress before its element is read. If the recursion comes
        // back to this offset, it finds the marker and throws instead of looping.
        m_describedTypes[encoded] = kNoType;
        const std::size_t pos = In(kTypeDescTab, encoded, 8);
        TypeNode node;
        node.vt = static_cast<VARTYPE>(U16(pos) & VT_TYPEMASK);
        const std::int32_t payload = I32(pos + 4);
        switch (node.vt) {
        case VT_PTR:
        case VT_SAFEARRAY: node.element = Type(payload, depth + 1); break;
        case VT_CARRAY: {
            const std::size_t array = In(kArrayDescTab, payload, 8);
            const std::size_t dims = U16(array + 4);
            // Checks the bounds of all dimensions at once, 8 bytes each, before the loop reads
            // them: an element count, then a signed lower bound.
            const std::size_t bounds = In(kArrayDescTab, std::int64_t(payload) + 8, dims * 8);
            for (std::size_t d = 0; d < dims; ++d) {
                node.bounds.push_back({U32(bounds + d * 8), I32(bounds + d * 8 + 4)});
            }
            node.element = Type(I32(array), depth + 1);
            break;
        }
        case VT_USERDEFINED: node.href = static_cast<HREFTYPE>(payload); break;
        default: break;
        }
        // Added only after its element, so an element has a lower index than the type that refers
        // to it.
        const TypeRef ref = AddNode(std::move(node));
        m_describedTypes[encoded] = ref;
        return ref;
    }

    // Reads the fixed 100-byte record of a type and then the lists it points to. In checks the
    // whole record up front, so the reads at base need no checks of their own against the segment.
    TypeInfoModel ReadTypeInfo(std::int32_t offset) {
        const std::size_t base = In(kTypeInfoTab, offset, kTypeInfoSize);
        TypeInfoModel info;
        const std::uint32_t kindWord = U32(base);
        // The kind takes the four lowest bits and is checked before the cast, so no value outside
        // the enumeration gets into the model. The alignment comes from bits 11 to 15 of the same
        // word.
        if ((kindWord & 0xF) >= TKIND_MAX) throw BadData{};
        info.kind = static_cast<TYPEKIND>(kindWord & 0xF);
        info.alignment = static_cast<WORD>((kindWord >> 11) & 0x1F);
        const std::int32_t memberOffset = I32(base + 4);
        // Two counts in one word: 0x00020005 means 5 functions and 2 variables.
        const std::uint32_t elements = U32(base + 0x18);
        info.guid = Guid(I32(base + 0x2C));
        info.typeFlags = static_cast<WORD>(U32(base + 0x30));
        info.doc.name = OptionalName(I32(base + 0x34)).value_or(u"");
        const std::uint32_t version = U32(base + 0x38);
        info.majorVersion = static_cast<WORD>(version & 0xFFFF);
        info.minorVersion = static_cast<WORD>(version >> 16);
        const auto docString = String(I32(base + 0x3C));
        info.doc.hasDoc = docString.has_value();
        info.doc.doc = docString.value_or(u"");
        info.doc.helpStringContext = U32(base + 0x40);
        info.doc.helpContext = U32(base + 0x44);
        info.custom = CustomData(I32(base + 0x48));
        const std::int16_t implCount = static_cast<std::int16_t>(U16(base + 0x4C));
        info.sizeVft = U16(base + 0x4E);
        info.sizeInstance = U32(base + 0x50);
        const std::int32_t datatype1 = I32(base + 0x54);

        // What datatype1 means depends on the kind: the first entry of a list for a coclass, the
        // base for an interface or dispinterface, the target type for an alias and the name of the
        // DLL for a module.
        switch (info.kind) {
        case TKIND_COCLASS: info.implTypes = CoclassMembers(datatype1, implCount); break;
        case TKIND_INTERFACE:
            if (implCount > 0 && datatype1 != -1) info.implTypes.push_back({static_cast<HREFTYPE>(datatype1), 0});
            break;
        case TKIND_DISPATCH:
            if (datatype1 != -1) info.implTypes.push_back({static_cast<HREFTYPE>(datatype1), 0});
            break;
        case TKIND_ALIAS: info.aliasOf = Type(datatype1); break;
        case TKIND_MODULE: info.dllName = String(datatype1).value_or(u""); break;
        default: break;
        }
        ReadMembers(info, memberOffset, elements & 0xFFFF, elements >> 16);
        return info;
    }

    std::vector<ImplTypeModel> CoclassMembers(std::int32_t offset, std::int16_t count) {
        std::vector<ImplTypeModel> members;
        // The list ends at the stated count or at a negative link, whichever comes first. Each
        // step is charged to the budget, as several coclasses may point to the same entries.
        for (std::int16_t i = 0; i < count && offset >= 0; ++i) {
            const std::size_t pos = In(kRefTab, offset, 16);
            Spend(16);
            members.push_back({U32(pos), I32(pos + 4)});
            offset = I32(pos + 12);
        }
        return members;
    }

    // The member block: its length, the records, then the member IDs, the
    // name offsets and the record offsets of all functions and variables.
    void ReadMembers(TypeInfoModel& info, std::int32_t offset, std::size_t funcCount, std::size_t varCount) {
        const std::size_t count = funcCount + varCount;
        // A type without members may have any offset here, so it is not looked at.
        if (count == 0) return;
        if (offset < 0) throw BadData{};
        const std::size_t start = static_cast<std::size_t>(offset);
        // This offset counts from the start of the file and not from a segment, so the block is
        // checked with Need instead of In.
        const std::size_t recordsLength = U32(start);
        const std::size_t records = start + 4;
        Need(records, recordsLength);
        const std::size_t ids = records + recordsLength;
        // Three arrays of 4-byte entries follow the records. For 2 functions and 1 variable they
        // take 36 bytes: the IDs at 0, the names at 12 and the record offsets at 24.
        Need(ids, count * 12);
        // Charged for each type, since several types could name the same block and have it read
        // again.
        Spend(recordsLength + count * 12);
        const std::size_t names = ids + count * 4;
        const std::size_t offsets = names + count * 4;
        info.funcs.reserve(funcCount);
        info.vars.reserve(varCount);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t recordOffset = U32(offsets + i * 4);
            // For fewer than 4 bytes of records the subtraction wraps to a huge number and the
            // first test lets everything pass; the second one then catches it.
            if (recordOffset > recordsLength - 4 || recordsLength < 4) throw BadData{};
            const std::size_t record = records + recordOffset;
            const std::size_t length = U16(record);
            // A record states its own length, which must not reach beyond the records. ReadFunc
            // and ReadVar rely on this for all they read inside it.
            if (length > recordsLength - recordOffset) throw BadData{};
            const MEMBERID memid = I32(ids + i * 4);
            const std::int32_t name = I32(names + i * 4);
            // Functions come first in all three arrays, so the index alone tells a function from a
            // variable.
            if (i < funcCount) info.funcs.push_back(ReadFunc(info, record, length, memid, name));
            else info.vars.push_back(ReadVar(record, length, memid, name));
        }
    }

    // A record has 24 fixed bytes, then optional fields that may stop early, then the defaults if
    // there are any, and the parameters at the very end. The last two are therefore located from
    // the end of the record.
    FuncModel ReadFunc(const TypeInfoModel& info, std::size_t record, std::size_t length, MEMBERID memid,
                       std::int32_t name) {
        if (length < 24) throw BadData{};
        FuncModel func;
        func.memid = memid;
        func.doc.name = OptionalName(name).value_or(u"");
        func.result = Type(I32(record + 4));
        func.flags = static_cast<WORD>(U32(record + 8));
        // The lowest bit does not belong to the vtable offset and is cleared.
        func.oVft = static_cast<SHORT>(U16(record + 12) & ~1u);
        const std::uint32_t kinds = U32(record + 16);
        // Three enumerations share one word: 0x409 gives funckind 1, invkind 1 and callconv 4.
        func.funckind = static_cast<FUNCKIND>(kinds & 0x7);
        func.invkind = static_cast<INVOKEKIND>((kinds >> 3) & 0xF);
        func.callconv = static_cast<CALLCONV>((kinds >> 8) & 0xF);
        const std::size_t paramCount = U16(record + 20);
        func.cParamsOpt = static_cast<SHORT>(U16(record + 22));
        const bool hasDefaults = (kinds & kFuncHasDefaults) != 0;
        const std::size_t tail = paramCount * (hasDefaults ? 16 : 12);
        if (24 + tail > length) throw BadData{};
        // Optional fields must end before the tail. With 2 parameters, defaults and a length of
        // 60, the tail takes 32 bytes and this is 28: the field at 24 is read, while the one at 28
        // counts as absent instead of being taken from the defaults.
        const std::size_t optionalEnd = length - tail;
        auto optional = [&](std::size_t field) -> std::optional<std::int32_t> {
            if (field + 4 > optionalEnd) return std::nullopt;
            return I32(record + field);
        };
        func.doc.helpContext = static_cast<DWORD>(optional(24).value_or(0));
        const auto docString = String(optional(28).value_or(-1));
        func.doc.hasDoc = docString.has_value();
        func.doc.doc = docString.value_or(u"");
        // Only functions of a module have an entry point; for other kinds the field is ignored.
        // The flag tells an ordinal from the offset of a name.
        if (auto entry = optional(32); entry && info.kind == TKIND_MODULE) {
            if (kinds & kFuncEntryIsOrdinal) func.entryOrdinal = static_cast<WORD>(*entry);
            else func.entryName = String(*entry);
        }
        func.doc.helpStringContext = static_cast<DWORD>(optional(44).value_or(0));

        const std::size_t params = record + length - paramCount * 12;
        // One 4-byte slot for each parameter, right before the parameters. For a length of 60 and
        // 2 parameters these start at 36 and the defaults at 28. Without hasDefaults there are no
        // such slots, and this position must not be read.
        const std::size_t defaults = params - paramCount * 4;
        func.params.reserve(paramCount);
        for (std::size_t j = 0; j < paramCount; ++j) {
            const std::size_t p = params + j * 12;
            ParamModel param;
            param.type = Type(I32(p));
            param.name = OptionalName(I32(p + 4));
            param.flags = static_cast<USHORT>(U32(p + 8));
            // The function has slots for all its parameters once one has a default, so the
            // parameter's own flag decides whether its slot counts.
            if (hasDefaults && (param.flags & PARAMFLAG_FHASDEFAULT)) param.defaultValue = Value(I32(defaults + j * 4));
            func.params.push_back(std::move(param));
        }
        return func;
    }

    // Works like ReadFunc, but nothing is stored at the end of the record, so its length alone
    // limits the optional fields.
    VarModel ReadVar(std::size_t record, std::size_t length, MEMBERID memid, std::int32_t name) {
        if (length < 20) throw BadData{};
        VarModel var;
        var.memid = memid;
        var.doc.name = OptionalName(name).value_or(u"");
        var.type = Type(I32(record + 4));
        var.flags = static_cast<WORD>(U32(record + 8));
        var.varkind = static_cast<VARKIND>(U16(record + 12) & 0xF);
        const std::int32_t value = I32(record + 16);
        // One field with two uses: an encoded value for a constant, otherwise the offset of the
        // variable in its instance.
        if (var.varkind == VAR_CONST) var.value = Value(value);
        else var.oInst = static_cast<ULONG>(value);
        auto optional = [&](std::size_t field) -> std::optional<std::int32_t> {
            if (field + 4 > length) return std::nullopt;
            return I32(record + field);
        };
        var.doc.helpContext = static_cast<DWORD>(optional(20).value_or(0));
        const auto docString = String(optional(24).value_or(-1));
        var.doc.hasDoc = docString.has_value();
        var.doc.doc = docString.value_or(u"");
        var.doc.helpStringContext = static_cast<DWORD>(optional(36).value_or(0));
        return var;
    }

    // A view only: the bytes must stay alive and unchanged while the parser runs.
    std::span<const BYTE> m_bytes;
    LibraryModel& m_model;
    std::size_t m_budget;
    unsigned m_codePage = 1252;
    std::vector<std::int32_t> m_typeInfoOffsets;
    SegmentEntry m_segments[kSegmentCount];
    // These two maps let types share nodes. In m_describedTypes, kNoType marks a description that
    // is still being read.
    std::map<VARTYPE, TypeRef> m_baseTypes;
    std::map<std::int32_t, TypeRef> m_describedTypes;
};

}  // namespace

// The only way into the parser. The model is filled as the parsing goes on, so after a failure it
// may hold part of the library and must not be used.
HRESULT ReadMsft(std::span<const BYTE> bytes, LibraryModel& model) {
    try {
        MsftParser(bytes, model).Parse();
        return S_OK;
    } catch (const BadData&) {
        return TYPE_E_INVDATAREAD;
    } catch (const Unsupported&) {
        // Kept apart from damaged data, so a caller can tell a file of another format version from
        // a broken one.
        return TYPE_E_UNSUPFORMAT;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace lumora::typelib
