/*
 * Holds one process-wide table of texts, filled from a shared-memory block, and finds them by
 * position or through two fixed identifier maps. GetStringFromSM appends the block's entries to
 * the table and copies some of them to the disable list. The getters only read, so loading has to
 * be finished before they are called, and nothing here locks the table or the list. The UTF-8 and
 * UTF-16 functions use none of this state; each length function follows the same sequence rules as
 * its converter, so it can size the converter's buffer.
 */
#include "text/CStringHelper.h"

#include "platform/core/Utf16.h"
#include "text/CSMemory.h"

#include <vector>

// The rows are not in identifier order, so the search has to stay linear. The row with -1 answers
// to the id 0xFFFFFFFF, since LookUp compares as unsigned, and gives entry 144.
const int CStringHelper::m_ID_MLID_TABLE[24][2] = {
    {32772, 138}, {32773, 139}, {32774, 140}, {32877, 463}, {-1, 144},    {32775, 145},
    {32776, 146}, {32777, 147}, {32778, 142}, {32780, 148}, {32781, 149}, {32782, 150},
    {32783, 151}, {32784, 152}, {32785, 153}, {32842, 154}, {32843, 155}, {32779, 143},
    {32786, 275}, {32787, 276}, {32788, 277}, {32789, 221}, {32876, 457}, {32974, 493},
};

// Kept apart from the other map because the same identifier can lead to different entries: 32774
// gives 461 here but 140 there.
const int CStringHelper::m_ID_PROMPT_TABLE[57][2] = {
    {32772, 81},  {32773, 80},  {32774, 461}, {32778, 82},  {32779, 90},  {32781, 87},  {32782, 83},  {32783, 84},
    {32784, 85},  {32785, 86},  {32789, 221}, {32790, 351}, {32791, 371}, {32792, 310}, {32798, 348}, {32799, 349},
    {32800, 350}, {32811, 224}, {32812, 225}, {32813, 226}, {32814, 227}, {32815, 228}, {32816, 229}, {32817, 230},
    {32818, 231}, {32819, 232}, {32820, 233}, {32821, 234}, {32822, 235}, {32823, 236}, {32824, 237}, {32825, 74},
    {32826, 75},  {32827, 76},  {32828, 77},  {32829, 78},  {32832, 72},  {32833, 71},  {32834, 73},  {32842, 89},
    {32843, 88},  {32847, 306}, {32848, 307}, {32858, 445}, {32860, 363}, {32861, 364}, {32862, 365}, {32866, 567},
    {32871, 566}, {32874, 308}, {32875, 309}, {32876, 443}, {32877, 463}, {32935, 79},  {32974, 493}, {32977, 627},
    {32985, 352},
};

namespace {

// The process's table and disable list: filled at start-up, read afterwards.
CStringArray& StringTable() {
    static CStringArray table;
    return table;
}

CStringList& DisableList() {
    static CStringList list(10);
    return list;
}

// The first matching row wins. No row holds a negative entry number, so -1 can only mean that the
// id is not in the map.
template <std::size_t N>
int LookUp(const int (&map)[N][2], unsigned id) {
    for (const auto& pair : map) {
        if (static_cast<unsigned>(pair[0]) == id) return pair[1];
    }
    return -1;
}

// The text of an entry as the block holds it: the low byte of each unit, decoded when encoded.
CString EntryText(const tagSMEntry& entry) {
    // The length is set first because SetAt writes into existing positions. A unit of 0x0141
    // becomes 0x41, so unencoded text keeps only characters up to U+00FF; the hexadecimal digits
    // of an encoded entry lose nothing.
    CString text;
    text.GetBufferSetLength(static_cast<int>(entry.strData.size()));
    for (std::size_t i = 0; i < entry.strData.size(); ++i) {
        text.SetAt(static_cast<int>(i), static_cast<WCHAR>(entry.strData[i] & 0xFF));
    }
    return entry.bEncoded ? CSMemory::DecodeText(text.View()) : text;
}

// The code point at text[i] and how many units it takes; a lone surrogate reads as U+FFFD.
std::pair<char32_t, unsigned> CodePointAt(const WCHAR* text, unsigned i, unsigned count) {
    const auto [value, units] = lumora::utf16::CodePointAt(std::u16string_view(text, count), i);
    return {lumora::utf16::IsSurrogate(value) ? lumora::utf16::kReplacementCharacter : value, static_cast<unsigned>(units)};
}

// The size also picks the case in UTF8FromUTF16, so these limits and that switch must change
// together.
unsigned Utf8Size(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Bytes of a sequence by its lead byte, as the conversions classify them.
unsigned SequenceSize(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead >= 0xF0 ? 4 : 3; }

}  // namespace

int CStringHelper::GetStringFromSM(CString name) {
    // kBlockSize counts only when the block has to be created; an existing block brings its own
    // size.
    CSMemory memory(name, kBlockSize);
    if (!memory.IsOpen()) return 0;
    std::vector<tagSMEntry> entries;
    // On a damaged block the entries read so far are still added below, although the result is 0.
    // A second call appends behind the first, so its entries get higher numbers.
    const BOOL intact = memory.GetEntries(entries);
    // Entries are read by position, not by name: names need not be unique.
    for (const tagSMEntry& entry : entries) {
        const CString text = EntryText(entry);
        StringTable().Add(text);
        // The prefix is compared without regard to case. A matching text stands in the table as
        // well, so the numbers of later entries do not shift.
        if (text.GetLength() >= 2 && lumora::CompareNoCase(text.View().substr(0, 2), u"dl") == 0) {
            DisableList().AddTail(text);
        }
    }
    return intact ? 1 : 0;
}

CString CStringHelper::ML_GetStringEx(unsigned entry) {
    const CStringArray& table = StringTable();
    return entry < static_cast<unsigned>(table.GetSize()) ? table[static_cast<int>(entry)] : CString();
}

int CStringHelper::ML_GetMLIDFromID(unsigned id) { return LookUp(m_ID_MLID_TABLE, id); }

CString CStringHelper::ML_GetStringFromID(unsigned id) {
    const int entry = ML_GetMLIDFromID(id);
    return entry < 0 ? CString() : ML_GetStringEx(static_cast<unsigned>(entry));
}

// An unknown id leaves text alone, so a caller's default such as "Open" survives and gives 1. A
// known id whose entry is not in the table empties text and gives 0.
int CStringHelper::GetMLStringByID(unsigned id, CString& text) {
    const int entry = LookUp(m_ID_PROMPT_TABLE, id);
    if (entry >= 0) text = ML_GetStringEx(static_cast<unsigned>(entry));
    return text.IsEmpty() ? 0 : 1;
}

CString CStringHelper::ML_GetEnglishStringEx(unsigned entry) {
    const CString text = ML_GetStringEx(entry);
    // Only the first bar divides: "a|b|c" has bar 1, giving "a" here and "b|c" as the other half.
    // Without a bar, or with one at position 0, both halves are empty.
    const int bar = text.Find(u'|');
    return bar > 0 ? text.Left(bar) : CString();
}

CString CStringHelper::ML_GetChineseStringEx(unsigned entry) {
    const CString text = ML_GetStringEx(entry);
    const int bar = text.Find(u'|');
    return bar > 0 ? text.Mid(bar + 1) : CString();
}

CStringList* CStringHelper::GetDisableList() { return &DisableList(); }

int CStringHelper::GetStringCount() { return StringTable().GetSize(); }

unsigned CStringHelper::UTF8Length(const WCHAR* text, unsigned count) {
    if (!text) return 0;
    unsigned bytes = 0;
    for (unsigned i = 0; i < count && text[i] != 0;) {
        const auto [c, units] = CodePointAt(text, i, count);
        bytes += Utf8Size(c);
        i += units;
    }
    return bytes;
}

// Pass the result of UTF8Length as outLength. The NUL goes to out[outLength] and not behind the
// last byte written, so any bytes between them keep their old contents.
void CStringHelper::UTF8FromUTF16(const WCHAR* text, unsigned count, char* out, unsigned outLength) {
    if (!out) return;
    unsigned n = 0;
    for (unsigned i = 0; text && i < count && text[i] != 0;) {
        const auto [c, units] = CodePointAt(text, i, count);
        const unsigned size = Utf8Size(c);
        if (n + size > outLength) break;
        auto put = [&](unsigned value) { out[n++] = static_cast<char>(value); };
        switch (size) {
        case 1: put(c); break;
        case 2: put(0xC0 | c >> 6); put(0x80 | (c & 0x3F)); break;
        // U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC.
        case 3: put(0xE0 | c >> 12); put(0x80 | (c >> 6 & 0x3F)); put(0x80 | (c & 0x3F)); break;
        default:
            put(0xF0 | c >> 18); put(0x80 | (c >> 12 & 0x3F)); put(0x80 | (c >> 6 & 0x3F)); put(0x80 | (c & 0x3F));
        }
        i += units;
    }
    out[outLength] = 0;
}

unsigned CStringHelper::UTF16Length(const char* text, unsigned length) {
    if (!text) return 0;
    unsigned units = 0;
    for (unsigned i = 0; i < length;) {
        // Trailing bytes are not checked; the lead byte alone decides. C3 A9 F0 9F 98 80 counts 1
        // + 2 = 3 units.
        const unsigned size = SequenceSize(static_cast<unsigned char>(text[i]));
        if (i + size > length) break;
        units += size == 4 ? 2 : 1;
        i += size;
    }
    return units;
}

unsigned CStringHelper::UTF16FromUTF8(const char* text, unsigned length, WCHAR* out, unsigned outCount) {
    if (!text || !out) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    unsigned written = 0;
    for (unsigned i = 0; i < length && written < outCount;) {
        const unsigned size = SequenceSize(bytes[i]);
        if (i + size > length) break;
        const auto tail = [&](unsigned k) { return static_cast<char32_t>(bytes[i + k] & 0x3F); };
        char32_t c;
        switch (size) {
        case 1: c = bytes[i]; break;
        case 2: c = static_cast<char32_t>(bytes[i] & 0x1F) << 6 | tail(1); break;
        case 3: c = static_cast<char32_t>(bytes[i] & 0x0F) << 12 | tail(1) << 6 | tail(2); break;
        default: c = static_cast<char32_t>(bytes[i] & 0x07) << 18 | tail(1) << 12 | tail(2) << 6 | tail(3);
        }
        if (size == 4) {
            if (written + 2 > outCount) break;
            // A four-byte sequence whose value needs no surrogate pair also gives two replacement
            // units, so the number written still agrees with UTF16Length.
            if (c < 0x10000 || c > 0x10FFFF) {
                out[written++] = 0xFFFD;
                out[written++] = 0xFFFD;
            } else {
                out[written++] = lumora::utf16::HighSurrogateOf(c);
                out[written++] = lumora::utf16::LowSurrogateOf(c);
            }
        } else {
            out[written++] = static_cast<WCHAR>(c);
        }
        i += size;
    }
    return written;
}
