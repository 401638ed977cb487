#pragma once
// CSMemory: access to a named shared-memory block of texts, guarded across
// processes by the named semaphore name + "_Sync".
//
// Block layout (all integers 32-bit little-endian):
//   0  entry count
//   4  total size of the block in bytes
//   8  entries, each directly behind the previous one:
//        0    name, UTF-16LE, NUL-terminated, in a field of 400 units
//        800  data length n in bytes
//        804  encoded flag (non-zero: the data is encoded, see DecodeText)
//        808  n bytes of data, UTF-16LE units
//
// On POSIX the block is a shm_open object and the lock a sem_open semaphore.
// Both are private to the user: their system names carry the user id, they
// are created with mode 0600, and objects of the same name that another
// user owns or that others may open are refused (error 5). The lock is taken
// with a time-out (GetLockTimeout), so a semaphore left taken by a crashed
// process gives error 1460 instead of a hang. The creator of a block removes
// the names when it is destroyed; processes that still have it open keep
// their view.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <semaphore.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// The header of one entry as it stands in the block.
struct tagSMEntryHeader {
    WCHAR szName[400];
    DWORD dwLength;   // data length in bytes
    DWORD dwEncoded;  // non-zero: the data is encoded
};
static_assert(sizeof(tagSMEntryHeader) == 808);

// One entry with its data as UTF-16 units.
struct tagSMEntry {
    CString strName;
    std::u16string strData;
    BOOL bEncoded = FALSE;
};

// Permissions of a block and its semaphore in place of a security descriptor.
struct tagSMSecurity {
    mode_t mode = 0600;  // must grant the owner read and write; no execute or special bits
};

class CSMemory {
public:
    using OnOpenCallback = void (*)(CSMemory* memory);

    // Error codes kept in GetLastError() besides the errno of a failing system call.
    static constexpr DWORD kErrorFileNotFound = 2;        // no entry has that name
    static constexpr DWORD kErrorAccessDenied = 5;        // the objects belong to someone else
    static constexpr DWORD kErrorInvalidData = 13;        // the block's contents run past its end
    static constexpr DWORD kErrorInvalidParameter = 87;   // bad security or entry name
    static constexpr DWORD kErrorInsufficientBuffer = 122;
    static constexpr DWORD kErrorNotFound = 1168;         // no entry at that index
    static constexpr DWORD kErrorTimeout = 1460;          // the lock was not free in time
    static constexpr DWORD kErrorNotOpen = 4312;

    static constexpr int kNameUnits = 400;
    static constexpr int kHeaderSize = 8;
    static constexpr int kEntryHeaderSize = 808;
    // Longest text an entry may carry, in UTF-16 units.
    static constexpr int kMaxTextUnits = 65535;

    // Opens or creates the block name of size bytes (an opener takes the size
    // from the block) and calls onOpen, without the lock held, once it is open.
    CSMemory(const WCHAR* name, int size, OnOpenCallback onOpen = nullptr, const tagSMSecurity* security = nullptr);
    ~CSMemory();
    CSMemory(const CSMemory&) = delete;
    CSMemory& operator=(const CSMemory&) = delete;

    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsCreator() const { return m_bCreated; }
    DWORD GetLastError() const { return m_dwLastError; }
    int GetSize() const { return m_nSize; }
    const CString& GetName() const { return m_strName; }

    // Each of these takes the lock, sets the last error (0 on success) and
    // gives 0 / FALSE on failure.
    UINT GetEntryCount();
    BOOL GetEntryHeader(UINT index, tagSMEntryHeader* header);
    // The data of the first entry named name. With a null data only *length
    // is set; otherwise *length must be at least the data length (else 122)
    // and becomes it.
    BOOL GetEntryData(const WCHAR* name, BYTE* data, DWORD* length);
    // All entries in block order, read under one lock. On a damaged block
    // (error 13) entries holds those before the damage.
    BOOL GetEntries(std::vector<tagSMEntry>& entries);
    // Replaces the block's entries. Names must be shorter than 400 units
    // (else 87); everything must fit into the block (else 122, block unchanged).
    BOOL SetEntries(const std::vector<tagSMEntry>& entries);

    // An encoded entry's text: four hexadecimal digits per UTF-16 unit, most
    // significant first (other characters are skipped, a short last group is
    // ignored), then unmasked: kMaskMarker1 and kMaskMarker2 are dropped and
    // make the following unit be XOR-ed with kMaskConstant1 or kMaskConstant2.
    static CString DecodeText(std::u16string_view data);
    // The inverse: text units that are markers are masked with the first
    // marker, so every text survives the round trip.
    static std::u16string EncodeText(std::u16string_view text);
    static constexpr WCHAR kMaskMarker1 = 0x0001;
    static constexpr WCHAR kMaskMarker2 = 0x0002;
    static constexpr WCHAR kMaskConstant1 = 0x5A;
    static constexpr WCHAR kMaskConstant2 = 0xA5;

    // How long an operation waits for the lock, in milliseconds (default 30 s).
    static DWORD GetLockTimeout();
    static void SetLockTimeout(DWORD milliseconds);
    // Removes the names of a block and its semaphore (for example after a
    // crash left the lock taken); TRUE when either existed.
    static BOOL Remove(const WCHAR* name);
    // The system names of the block and of its semaphore ("/lumora-<uid>-<name>").
    static std::string SystemName(const WCHAR* name);
    static std::string SemaphoreSystemName(const WCHAR* name);

private:
    class Lock;
    void Open(const WCHAR* name, int size, OnOpenCallback onOpen, const tagSMSecurity* security);
    BOOL OpenSemaphore(const std::string& systemName, mode_t mode);
    BOOL MapBlock(const std::string& systemName, int size, mode_t mode);
    BOOL Fail(DWORD error);
    BOOL Succeed();
    DWORD ReadDword(std::size_t offset) const;
    void WriteDword(std::size_t offset, DWORD value);
    template <typename Visit>
    BOOL WalkEntries(Visit visit);
    tagSMEntryHeader ReadHeader(std::size_t offset) const;

    CString m_strName;
    DWORD m_dwLastError = 0;
    sem_t* m_pSemaphore = nullptr;
    BOOL m_bCreated = FALSE;
    BOOL m_bOpen = FALSE;
    int m_nSize = 0;
    int m_hMapping = -1;
    BYTE* m_pView = nullptr;
    std::size_t m_nViewSize = 0;
    std::string m_strSystemName;
    std::string m_strSemaphoreName;
};
