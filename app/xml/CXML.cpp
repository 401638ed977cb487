/*
 * Implements an XML element tree in which a parent owns its children and each child points back to
 * its parent. The attributes of an element are packed one after another into a single byte string:
 * two lengths, then the name, then the value. Characters take one byte until a non-ASCII name or
 * value arrives, and two from then on. Lookups walk the entries from the start, so an offset holds
 * only until the attributes change. Destruction and copying use work lists instead of recursion,
 * so that very deep trees do not exhaust the stack.
 */
#include "host/CXML.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

CXML::~CXML() {
    // Flatten the subtree into a work list so that a deep tree does not recurse.
    std::vector<std::unique_ptr<CXML>> pending = std::move(m_children);
    while (!pending.empty()) {
        // A node's children move to the list before the node dies at the end of this pass, so its
        // own destructor finds nothing left to do and the call depth stays the same for any tree.
        std::unique_ptr<CXML> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<CXML>& child : node->m_children) pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

void CXML::SetTagName(const WCHAR* name) { m_strTagName = name; }

void CXML::SetValue(const WCHAR* text) { m_strValue = text; }

namespace {

constexpr std::size_t kLengthBytes = sizeof(std::uint32_t);

bool IsAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// Writes the raw bytes of the number in the machine's own byte order. The string lives in memory
// only as far as this code goes, and EntryAt reads it back the same way.
void AppendLength(std::string& bytes, std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    char raw[kLengthBytes];
    std::memcpy(raw, &value, kLengthBytes);
    bytes.append(raw, kLengthBytes);
}

void StoreLength(std::string& bytes, std::size_t offset, std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    std::memcpy(bytes.data() + offset, &value, kLengthBytes);
}

// A null pointer counts as empty text, so setting a null value stores an empty one.
std::u16string_view Text(const WCHAR* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace

// The lengths are copied out with memcpy because an entry can start at any byte, where reading an
// integer directly could be misaligned. The offset must be the start of an entry.
CXML::Entry CXML::EntryAt(std::size_t offset) const {
    Entry entry{offset, 0, 0};
    std::memcpy(&entry.nameLength, m_attrBytes.data() + offset, kLengthBytes);
    std::memcpy(&entry.valueLength, m_attrBytes.data() + offset + kLengthBytes, kLengthBytes);
    return entry;
}

std::size_t CXML::EntryEnd(const Entry& entry) const {
    // The lengths count characters, not bytes. For the name "id" and the value "7" at offset 0
    // this gives 8 + 3 = 11 with narrow characters and 8 + 3 * 2 = 14 with wide ones. One length
    // is made a size_t first so that the sum cannot wrap at 32 bits.
    return entry.NameOffset() + (std::size_t{entry.nameLength} + entry.valueLength) * UnitSize();
}

// Compares character values, so the text given is the same UTF-16 whichever width is stored.
// Unequal lengths are ruled out before any character is read.
bool CXML::UnitsEqual(std::size_t offset, std::uint32_t length, std::u16string_view text) const {
    if (length != text.size()) return false;
    const char* units = m_attrBytes.data() + offset;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit;
        if (m_bWideAttrs) std::memcpy(&unit, units + 2 * i, 2);
        else unit = static_cast<unsigned char>(units[i]);
        if (unit != text[i]) return false;
    }
    return true;
}

CString CXML::TextAt(std::size_t offset, std::uint32_t length) const {
    std::u16string text(length, u'\0');
    const char* units = m_attrBytes.data() + offset;
    if (m_bWideAttrs) std::memcpy(text.data(), units, 2 * std::size_t{length});
    else std::transform(units, units + length, text.begin(), [](char c) { return static_cast<unsigned char>(c); });
    return CString(std::move(text));
}

// Returns the start of the entry, not of its name, so that callers can read both lengths from it.
// npos means not found.
std::size_t CXML::FindAttr(std::u16string_view name) const {
    for (std::size_t offset = 0; offset < m_attrBytes.size();) {
        const Entry entry = EntryAt(offset);
        if (UnitsEqual(entry.NameOffset(), entry.nameLength, name)) return offset;
        offset = EntryEnd(entry);
    }
    return std::string::npos;
}

std::size_t CXML::AttrOffsetAt(int index) const {
    if (index < 0 || index >= m_nAttrCount) return std::string::npos;
    std::size_t offset = 0;
    // Entries differ in size, so the way to number n leads over the n before it; a loop over all
    // indexes takes quadratic time.
    for (int i = 0; i < index; ++i) offset = EntryEnd(EntryAt(offset));
    return offset;
}

void CXML::ReserveAttrs(int count, std::size_t units) {
    // Every attribute needs 8 bytes of lengths besides its text: 3 attributes with 20 characters
    // in all reserve 24 + 20 = 44 more bytes while narrow. It only saves reallocations; a wrong
    // estimate does no harm.
    if (count > 0) m_attrBytes.reserve(m_attrBytes.size() + 2 * kLengthBytes * static_cast<std::size_t>(count) + units * UnitSize());
}

// Writes in the current width without checking. While narrow, a character above 0x7F would be cut
// to one byte, so SetAttr widens first.
void CXML::AppendUnits(std::u16string_view text) {
    if (m_bWideAttrs) {
        m_attrBytes.append(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    } else {
        const std::size_t start = m_attrBytes.size();
        m_attrBytes.resize(start + text.size());
        std::transform(text.begin(), text.end(), m_attrBytes.begin() + static_cast<std::ptrdiff_t>(start),
                       [](char16_t c) { return static_cast<char>(c); });
    }
}

void CXML::WidenAttrs() {
    if (m_bWideAttrs) return;
    std::string wide;
    wide.reserve(2 * m_attrBytes.size());
    for (std::size_t offset = 0; offset < m_attrBytes.size();) {
        const Entry entry = EntryAt(offset);
        // The two lengths are copied unchanged, as they count characters and those stay the same
        // in number. Only the text doubles: the 11 bytes of "id" and "7" become 14.
        wide.append(m_attrBytes, offset, 2 * kLengthBytes);
        const std::size_t end = EntryEnd(entry);
        for (std::size_t i = entry.NameOffset(); i < end; ++i) {
            const char16_t unit = static_cast<unsigned char>(m_attrBytes[i]);
            wide.append(reinterpret_cast<const char*>(&unit), 2);
        }
        offset = end;
    }
    m_attrBytes = std::move(wide);
    // Nothing here switches back to narrow, even if the attribute that needed wide characters is
    // removed.
    m_bWideAttrs = true;
}

void CXML::SetAttr(const WCHAR* name, const WCHAR* text) {
    const std::u16string_view key = Text(name);
    const std::u16string_view value = Text(text);
    // This must come before the search, since widening moves every entry after the first and would
    // make a found offset wrong.
    if (!m_bWideAttrs && !(IsAscii(key) && IsAscii(value))) WidenAttrs();
    const std::size_t offset = FindAttr(key);
    if (offset == std::string::npos) {
        AppendLength(m_attrBytes, key.size());
        AppendLength(m_attrBytes, value.size());
        AppendUnits(key);
        AppendUnits(value);
        ++m_nAttrCount;
        return;
    }
    // The new value takes the old one's place: its units are appended, then moved in.
    const Entry entry = EntryAt(offset);
    const std::size_t valueOffset = entry.NameOffset() + entry.nameLength * UnitSize();
    const std::size_t oldSize = entry.valueLength * UnitSize();
    const std::size_t tail = m_attrBytes.size();
    // Going through the end of the string lets AppendUnits do the encoding. The tail is cut off
    // again before the replacement, so no stray bytes remain to be taken for an entry. The stored
    // length is updated last; without it the walk would miss every later entry.
    AppendUnits(value);
    const std::string units = m_attrBytes.substr(tail);
    m_attrBytes.resize(tail);
    m_attrBytes.replace(valueOffset, oldSize, units);
    StoreLength(m_attrBytes, offset + kLengthBytes, value.size());
}

void CXML::SetAttr(const WCHAR* name, int value) { SetAttr(name, static_cast<long>(value)); }

void CXML::SetAttr(const WCHAR* name, long value) {
    // to_chars writes no terminator, so one is added after the copied digits. A 64-bit long needs
    // at most 20 characters with its sign, which leaves room for it.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    WCHAR text[24];
    *std::copy(digits, end, text) = u'\0';
    SetAttr(name, text);
}

CXMLString CXML::GetAttr(const WCHAR* name) const {
    const std::size_t offset = FindAttr(Text(name));
    if (offset == std::string::npos) return CXMLString();
    const Entry entry = EntryAt(offset);
    return CXMLString(TextAt(entry.NameOffset() + entry.nameLength * UnitSize(), entry.valueLength));
}

// Reads like atoi: leading blanks, one sign, then digits up to the first other character, so "
// -12px" gives -12. A missing attribute and a value without digits both give 0.
int CXML::GetAttrInt(const WCHAR* name) const {
    if (!HasAttr(name)) return 0;
    const CString found = GetAttr(name);
    const std::u16string_view text = found.View();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Stops growing at INT_MAX + 1, so a long run of digits cannot overflow the sum. The one
        // extra step lets "-2147483648" come out exactly, while the clamp below turns a positive
        // excess into INT_MAX.
        magnitude = std::min<long long>(magnitude * 10 + (text[i] - u'0'), static_cast<long long>(INT_MAX) + 1);
    }
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

BOOL CXML::RemoveAttr(const WCHAR* name) {
    const std::size_t offset = FindAttr(Text(name));
    if (offset == std::string::npos) return FALSE;
    // Later entries slide down into the gap, so their indexes drop by one; a loop that removes by
    // index must allow for that.
    m_attrBytes.erase(offset, EntryEnd(EntryAt(offset)) - offset);
    --m_nAttrCount;
    return TRUE;
}

CString CXML::GetAttrNameAt(int index) const {
    const std::size_t offset = AttrOffsetAt(index);
    if (offset == std::string::npos) return CString();
    const Entry entry = EntryAt(offset);
    return TextAt(entry.NameOffset(), entry.nameLength);
}

CString CXML::GetAttrValueAt(int index) const {
    const std::size_t offset = AttrOffsetAt(index);
    if (offset == std::string::npos) return CString();
    const Entry entry = EntryAt(offset);
    return TextAt(entry.NameOffset() + entry.nameLength * UnitSize(), entry.valueLength);
}

// Gives views into the packed bytes without making strings, so they hold only until the attributes
// change or the element dies. With wide storage or an index out of range both views are empty.
std::pair<std::string_view, std::string_view> CXML::GetAttrAsciiAt(int index) const {
    const std::size_t offset = m_bWideAttrs ? std::string::npos : AttrOffsetAt(index);
    if (offset == std::string::npos) return {};
    const Entry entry = EntryAt(offset);
    const std::string_view bytes = m_attrBytes;
    return {bytes.substr(entry.NameOffset(), entry.nameLength),
            bytes.substr(entry.NameOffset() + entry.nameLength, entry.valueLength)};
}

bool CXML::IsSelfOrAncestor(const CXML* node) const {
    // Most added nodes are new leaves, and this spares them the walk up to the root.
    if (node != this && node->m_children.empty()) return false;  // a leaf is nobody's ancestor
    for (const CXML* p = this; p; p = p->m_pParent) {
        if (p == node) return true;
    }
    return false;
}

CXML* CXML::AddChild(CXML* node) {
    // Taking in the element itself or one of its ancestors would close a ring of owners, so it is
    // refused and the tree stays as it was.
    if (!node || IsSelfOrAncestor(node)) return nullptr;
    // A node that already has a parent is taken from it first, so it never has two owners; one
    // added again to the same parent moves to the end. A node without a parent passes into this
    // element's ownership.
    std::unique_ptr<CXML> owned = node->m_pParent ? node->m_pParent->DetachChild(node) : std::unique_ptr<CXML>(node);
    owned->m_pParent = this;
    m_children.push_back(std::move(owned));
    return node;
}

CXML* CXML::AddChild(std::unique_ptr<CXML> node) {
    // A refused node is this one or an ancestor, so it is still alive and owned elsewhere.
    return AddChild(node.release());
}

CXML* CXML::AddChild(const CString& tag, const CString& value) {
    auto child = std::make_unique<CXML>();
    child->SetTagName(tag);
    child->SetValue(value);
    return AddChild(std::move(child));
}

CXML* CXML::GetChildAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
}

// Looks at direct children only and gives the first match in document order.
CXML* CXML::GetChildByTagName(const CString& tag) const {
    for (const std::unique_ptr<CXML>& child : m_children) {
        if (child->m_strTagName == tag) return child.get();
    }
    return nullptr;
}

int CXML::GetChildIndex(const CXML* child) const {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// Hands ownership to the caller, who frees the subtree by dropping the result. Null means that the
// node is not a direct child, and nothing has changed.
std::unique_ptr<CXML> CXML::DetachChild(CXML* child) {
    const int index = GetChildIndex(child);
    if (index < 0) return nullptr;
    std::unique_ptr<CXML> owned = std::move(m_children[static_cast<std::size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    owned->m_pParent = nullptr;
    return owned;
}

// The detached subtree is freed at the end of this statement, so pointers into it are dead once
// TRUE is returned.
BOOL CXML::DeleteChild(CXML* child) { return DetachChild(child) ? TRUE : FALSE; }

void CXML::DeleteAllChildren() {
    std::vector<std::unique_ptr<CXML>> children = std::move(m_children);
    m_children.clear();
    CXML holder;  // its destructor frees the subtrees without recursion
    holder.m_children = std::move(children);
}

CXML* CXML::Copy() const {
    auto root = std::make_unique<CXML>();
    // Pairs of a source and its still empty copy. The raw pointers stay good while the vectors
    // grow, because the nodes themselves are on the heap and do not move.
    std::vector<std::pair<const CXML*, CXML*>> pending{{this, root.get()}};
    while (!pending.empty()) {
        // Taken by value, since pop_back destroys the entry that back refers to.
        const auto [source, target] = pending.back();
        pending.pop_back();
        target->m_strTagName = source->m_strTagName;
        target->m_strValue = source->m_strValue;
        target->m_attrBytes = source->m_attrBytes;
        target->m_nAttrCount = source->m_nAttrCount;
        target->m_bWideAttrs = source->m_bWideAttrs;
        target->m_children.reserve(source->m_children.size());
        for (const std::unique_ptr<CXML>& child : source->m_children) {
            auto copy = std::make_unique<CXML>();
            copy->m_pParent = target;
            pending.emplace_back(child.get(), copy.get());
            // The copies are attached in the order of the source, so the order of children is kept
            // although the list is worked off from its end.
            target->m_children.push_back(std::move(copy));
        }
    }
    // The caller owns the returned root, which has no parent even if the source had one.
    return root.release();
}
