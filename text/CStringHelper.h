#pragma once
// CStringHelper: the multilingual string table. The application publishes
// its texts in a shared block (see CSMemory) and calls GetStringFromSM once at
// start-up; every library then fetches its texts by entry number, or by a
// command identifier of the application through the two fixed maps. Texts
// that begin with "dl" also form the disable list. Also: UTF-8 / UTF-16
// conversions on counted buffers.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/WinTypes.h"

class CStringHelper {
public:
    CStringHelper() = default;
    ~CStringHelper() = default;

    // Size of the block that GetStringFromSM opens.
    static constexpr int kBlockSize = 0x140000;
    // Entries the application fills itself.
    static constexpr unsigned kAppRunPathEntry = 708;
    static constexpr unsigned kMainLineEntry = 709;

    // Command identifier -> entry number, searched in this order (ML_GetStringFromID).
    static const int m_ID_MLID_TABLE[24][2];
    // Command identifier -> entry number of the command's prompt (GetMLStringByID).
    static const int m_ID_PROMPT_TABLE[57][2];

    // Appends every entry of the block name to the table, in block order;
    // 1, or 0 when the block cannot be opened or is damaged (the entries
    // before the damage are kept, so entry numbers stay right).
    static int GetStringFromSM(CString name);

    // Empty when the entry does not exist.
    static CString ML_GetStringEx(unsigned entry);
    // The entry the command map pairs with id; empty when id is not in it.
    static CString ML_GetStringFromID(unsigned id);
    // When id is in the prompt map, text becomes its entry; otherwise text
    // stays. 1 when text is not empty afterwards.
    static int GetMLStringByID(unsigned id, CString& text);
    static CString GetAppRunPathString() { return ML_GetStringEx(kAppRunPathEntry); }
    static CString GetMainLine() { return ML_GetStringEx(kMainLineEntry); }
    static CStringList* GetDisableList();
    // Number of texts in the table.
    static int GetStringCount();

    // UTF-8 bytes of the first count units, stopping at a NUL: 1, 2 or 3 per
    // unit, 4 per surrogate pair. A surrogate without its partner counts as
    // U+FFFD (3 bytes).
    static unsigned UTF8Length(const WCHAR* text, unsigned count);
    // Encodes up to count units (stopping at a NUL) into out, as far as
    // outLength bytes allow whole sequences, then writes a NUL at
    // out[outLength]: out needs outLength + 1 bytes. A surrogate without its
    // partner becomes U+FFFD.
    static void UTF8FromUTF16(const WCHAR* text, unsigned count, char* out, unsigned outLength);
    // UTF-16 units of length bytes by lead byte: below 0x80 one byte, below
    // 0xE0 two bytes, 0xF0 and above four bytes and two units, else three
    // bytes. A sequence cut off by the end of the bytes is not counted.
    static unsigned UTF16Length(const char* text, unsigned length);
    // Decodes by the same classes while whole sequences and output room
    // remain; returns the units written (no NUL). A four-byte sequence needs
    // two free units; one beyond U+10FFFF becomes U+FFFD U+FFFD.
    static unsigned UTF16FromUTF8(const char* text, unsigned length, WCHAR* out, unsigned outCount);

private:
    friend struct CStringHelperTestAccess;
    static int ML_GetMLIDFromID(unsigned id);
    // The two halves of an entry "english|chinese".
    static CString ML_GetEnglishStringEx(unsigned entry);
    static CString ML_GetChineseStringEx(unsigned entry);
};
