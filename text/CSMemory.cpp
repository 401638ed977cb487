#include "text/CSMemory.h"

#include "platform/core/Hooks.h"
#include "platform/core/LittleEndian.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

std::atomic<DWORD> g_lockTimeout{30000};

constexpr int kLengthOffset = 800;
constexpr int kEncodedOffset = 804;

// A name as the system takes it: one path component without control characters.
std::string SystemComponent(const WCHAR* name) {
    std::string component = lumora::ToUtf8(name ? std::u16string_view(name) : std::u16string_view());
    for (char& c : component) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    return component;
}

// True when the object is the user's own and closed to everyone else.
bool IsPrivateObject(const struct stat& st) { return st.st_uid == geteuid() && (st.st_mode & 077) == 0; }

bool IsValidSecurity(const tagSMSecurity& security) {
    return (security.mode & ~static_cast<mode_t>(0666)) == 0 && (security.mode & 0600) == 0600;
}

}  // namespace

// Holds the block's semaphore for one operation, waiting at most the lock time-out.
class CSMemory::Lock {
public:
    explicit Lock(sem_t* semaphore) : m_semaphore(semaphore) {
        timespec deadline{};
        clock_gettime(CLOCK_REALTIME, &deadline);
        const DWORD timeout = g_lockTimeout.load();
        deadline.tv_sec += static_cast<time_t>(timeout / 1000);
        deadline.tv_nsec += static_cast<long>(timeout % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        int rc;
        do {
            rc = sem_timedwait(m_semaphore, &deadline);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            m_held = true;
        } else {
            m_error = errno == ETIMEDOUT ? kErrorTimeout : static_cast<DWORD>(errno);
        }
    }
    ~Lock() {
        if (m_held) sem_post(m_semaphore);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool Held() const { return m_held; }
    DWORD Error() const { return m_error; }
    void Release() {
        if (m_held) sem_post(m_semaphore);
        m_held = false;
    }

private:
    sem_t* m_semaphore;
    bool m_held = false;
    DWORD m_error = 0;
};

DWORD CSMemory::GetLockTimeout() { return g_lockTimeout.load(); }

void CSMemory::SetLockTimeout(DWORD milliseconds) { g_lockTimeout.store(milliseconds); }

std::string CSMemory::SystemName(const WCHAR* name) {
    return "/lumora-" + std::to_string(geteuid()) + "-" + SystemComponent(name);
}

std::string CSMemory::SemaphoreSystemName(const WCHAR* name) { return SystemName(name) + "_Sync"; }

BOOL CSMemory::Remove(const WCHAR* name) {
    const bool block = shm_unlink(SystemName(name).c_str()) == 0;
    const bool semaphore = sem_unlink(SemaphoreSystemName(name).c_str()) == 0;
    return block || semaphore;
}

CSMemory::CSMemory(const WCHAR* name, int size, OnOpenCallback onOpen, const tagSMSecurity* security) {
    Open(name, size, onOpen, security);
    ::SetLastError(m_dwLastError);
}

void CSMemory::Open(const WCHAR* name, int size, OnOpenCallback onOpen, const tagSMSecurity* security) {
    const tagSMSecurity permissions = security ? *security : tagSMSecurity{};
    if (!IsValidSecurity(permissions)) {
        Fail(kErrorInvalidParameter);
        return;
    }
    m_strSystemName = SystemName(name);
    m_strSemaphoreName = SemaphoreSystemName(name);
    if (!OpenSemaphore(m_strSemaphoreName, permissions.mode)) return;

    Lock lock(m_pSemaphore);
    if (!lock.Held()) {
        Fail(lock.Error());
        return;
    }
    if (!MapBlock(m_strSystemName, size, permissions.mode)) return;
    m_strName = name;
    m_bOpen = TRUE;
    Succeed();
    if (onOpen) {
        lock.Release();  // the callback works through the locking operations
        onOpen(this);
    }
}

BOOL CSMemory::OpenSemaphore(const std::string& systemName, mode_t mode) {
    sem_t* semaphore = sem_open(systemName.c_str(), O_CREAT, mode, 1U);
    if (semaphore == SEM_FAILED) return Fail(static_cast<DWORD>(errno));
    m_pSemaphore = semaphore;
    // glibc keeps named semaphores as files in /dev/shm; refuse one that someone else could post.
    struct stat st{};
    if (stat(("/dev/shm/sem." + systemName.substr(1)).c_str(), &st) == 0 && !IsPrivateObject(st)) {
        return Fail(kErrorAccessDenied);
    }
    return TRUE;
}

BOOL CSMemory::MapBlock(const std::string& systemName, int size, mode_t mode) {
    int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    bool created = fd >= 0;
    if (!created && errno == EEXIST) fd = shm_open(systemName.c_str(), O_RDWR, 0);
    if (fd < 0) return Fail(static_cast<DWORD>(errno));
    m_hMapping = fd;

    struct stat st{};
    if (fstat(fd, &st) != 0) return Fail(static_cast<DWORD>(errno));
    if (created) {
        if (fchmod(fd, mode) != 0) return Fail(static_cast<DWORD>(errno));  // whatever the umask
    } else if (!IsPrivateObject(st)) {
        return Fail(kErrorAccessDenied);
    }
    // A block whose creator died before it had a size is made again.
    const bool initialise = created || st.st_size < kHeaderSize;
    if (initialise) {
        if (size < kHeaderSize) return Fail(kErrorInvalidParameter);
        // Reserve the pages now: a full /dev/shm must fail here, not fault later.
        if (ftruncate(fd, size) != 0) return Fail(static_cast<DWORD>(errno));
        if (const int rc = posix_fallocate(fd, 0, size); rc != 0) return Fail(static_cast<DWORD>(rc));
        m_nViewSize = static_cast<std::size_t>(size);
    } else {
        m_nViewSize = static_cast<std::size_t>(st.st_size);
    }
    void* view = mmap(nullptr, m_nViewSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        m_nViewSize = 0;
        return Fail(static_cast<DWORD>(errno));
    }
    m_pView = static_cast<BYTE*>(view);
    m_bCreated = created ? TRUE : FALSE;
    if (initialise) {
        // The pages of a new or extended object are zero already; only the header may not be.
        std::memset(m_pView, 0, kHeaderSize);
        WriteDword(4, static_cast<DWORD>(m_nViewSize));
        m_nSize = static_cast<int>(m_nViewSize);
    } else {
        // The stored size, but never more than what is really there.
        m_nSize = static_cast<int>(std::min<std::size_t>(ReadDword(4), m_nViewSize));
    }
    return TRUE;
}

CSMemory::~CSMemory() {
    if (m_pView) munmap(m_pView, m_nViewSize);
    if (m_hMapping >= 0) close(m_hMapping);
    if (m_pSemaphore) sem_close(m_pSemaphore);
    if (m_bCreated) {
        shm_unlink(m_strSystemName.c_str());
        sem_unlink(m_strSemaphoreName.c_str());
    }
}

BOOL CSMemory::Fail(DWORD error) {
    m_dwLastError = error;
    ::SetLastError(error);
    return FALSE;
}

BOOL CSMemory::Succeed() {
    m_dwLastError = 0;
    return TRUE;
}

DWORD CSMemory::ReadDword(std::size_t offset) const {
    return lumora::LoadLittleEndian<DWORD>(m_pView + offset);
}

void CSMemory::WriteDword(std::size_t offset, DWORD value) {
    lumora::StoreLittleEndian<DWORD>(m_pView + offset, value);
}

tagSMEntryHeader CSMemory::ReadHeader(std::size_t offset) const {
    tagSMEntryHeader header{};
    for (int i = 0; i < kNameUnits; ++i) {
        header.szName[i] = lumora::LoadLittleEndian<WCHAR>(m_pView + offset + 2 * static_cast<std::size_t>(i));
    }
    header.szName[kNameUnits - 1] = 0;
    header.dwLength = ReadDword(offset + kLengthOffset);
    header.dwEncoded = ReadDword(offset + kEncodedOffset);
    return header;
}

// Calls visit(offset, header) for each entry, in block order, while it
// returns true; every entry visited lies wholly inside the block. FALSE
// (error 13) when an entry runs past the block's end before the walk ends.
template <typename Visit>
BOOL CSMemory::WalkEntries(Visit visit) {
    const std::size_t size = static_cast<std::size_t>(m_nSize);
    const UINT count = ReadDword(0);
    std::size_t offset = kHeaderSize;
    for (UINT i = 0; i < count; ++i) {
        if (offset + kEntryHeaderSize > size) return Fail(kErrorInvalidData);
        const tagSMEntryHeader header = ReadHeader(offset);
        if (header.dwLength > size - offset - kEntryHeaderSize) return Fail(kErrorInvalidData);
        if (!visit(offset, header)) break;
        offset += kEntryHeaderSize + header.dwLength;
    }
    return Succeed();
}

UINT CSMemory::GetEntryCount() {
    if (!m_bOpen) return Fail(kErrorNotOpen);
    Lock lock(m_pSemaphore);
    if (!lock.Held()) return Fail(lock.Error());
    Succeed();
    return ReadDword(0);
}

BOOL CSMemory::GetEntryHeader(UINT index, tagSMEntryHeader* header) {
    if (!m_bOpen) return Fail(kErrorNotOpen);
    Lock lock(m_pSemaphore);
    if (!lock.Held()) return Fail(lock.Error());
    if (index >= ReadDword(0)) return Fail(kErrorNotFound);
    UINT i = 0;
    return WalkEntries([&](std::size_t, const tagSMEntryHeader& found) {
        if (i++ < index) return true;
        if (header) *header = found;
        return false;
    });
}

BOOL CSMemory::GetEntryData(const WCHAR* name, BYTE* data, DWORD* length) {
    if (!m_bOpen) return Fail(kErrorNotOpen);
    if (!length) return Fail(kErrorInvalidParameter);
    Lock lock(m_pSemaphore);
    if (!lock.Held()) return Fail(lock.Error());
    const std::u16string_view wanted(name ? name : u"");
    std::size_t dataOffset = 0;
    DWORD dataLength = 0;
    const BOOL intact = WalkEntries([&](std::size_t offset, const tagSMEntryHeader& header) {
        if (wanted != std::u16string_view(header.szName)) return true;
        dataOffset = offset + kEntryHeaderSize;
        dataLength = header.dwLength;
        return false;
    });
    if (dataOffset == 0) return intact ? Fail(kErrorFileNotFound) : FALSE;
    if (data) {
        if (*length < dataLength) {
            *length = dataLength;
            return Fail(kErrorInsufficientBuffer);
        }
        std::memcpy(data, m_pView + dataOffset, dataLength);
    }
    *length = dataLength;
    return Succeed();
}

BOOL CSMemory::GetEntries(std::vector<tagSMEntry>& entries) {
    entries.clear();
    if (!m_bOpen) return Fail(kErrorNotOpen);
    Lock lock(m_pSemaphore);
    if (!lock.Held()) return Fail(lock.Error());
    return WalkEntries([&](std::size_t offset, const tagSMEntryHeader& header) {
        tagSMEntry entry;
        entry.strName = header.szName;
        entry.bEncoded = header.dwEncoded != 0 ? TRUE : FALSE;
        const BYTE* bytes = m_pView + offset + kEntryHeaderSize;
        entry.strData.resize(header.dwLength / 2);
        for (std::size_t k = 0; k < entry.strData.size(); ++k) {
            entry.strData[k] = lumora::LoadLittleEndian<WCHAR>(bytes + 2 * k);
        }
        entries.push_back(std::move(entry));
        return true;
    });
}

BOOL CSMemory::SetEntries(const std::vector<tagSMEntry>& entries) {
    if (!m_bOpen) return Fail(kErrorNotOpen);
    std::size_t needed = kHeaderSize;
    for (const tagSMEntry& entry : entries) {
        if (entry.strName.GetLength() >= kNameUnits) return Fail(kErrorInvalidParameter);
        needed += kEntryHeaderSize + 2 * entry.strData.size();
    }
    if (needed > static_cast<std::size_t>(m_nSize)) return Fail(kErrorInsufficientBuffer);

    Lock lock(m_pSemaphore);
    if (!lock.Held()) return Fail(lock.Error());
    std::size_t offset = kHeaderSize;
    for (const tagSMEntry& entry : entries) {
        std::memset(m_pView + offset, 0, kLengthOffset);
        for (int i = 0; i < entry.strName.GetLength(); ++i) {
            const WCHAR unit = entry.strName[i];
            m_pView[offset + 2 * i] = static_cast<BYTE>(unit);
            m_pView[offset + 2 * i + 1] = static_cast<BYTE>(unit >> 8);
        }
        WriteDword(offset + kLengthOffset, static_cast<DWORD>(2 * entry.strData.size()));
        WriteDword(offset + kEncodedOffset, entry.bEncoded ? 1 : 0);
        BYTE* data = m_pView + offset + kEntryHeaderSize;
        for (std::size_t k = 0; k < entry.strData.size(); ++k) {
            data[2 * k] = static_cast<BYTE>(entry.strData[k]);
            data[2 * k + 1] = static_cast<BYTE>(entry.strData[k] >> 8);
        }
        offset += kEntryHeaderSize + 2 * entry.strData.size();
    }
    WriteDword(0, static_cast<DWORD>(entries.size()));
    return Succeed();
}

CString CSMemory::DecodeText(std::u16string_view data) {
    std::u16string units;
    units.reserve(data.size() / 4);
    unsigned value = 0;
    int digits = 0;
    for (const WCHAR c : data) {
        int digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else {
            continue;
        }
        value = value << 4 | static_cast<unsigned>(digit);
        if (++digits == 4) {
            units += static_cast<WCHAR>(value);
            value = 0;
            digits = 0;
        }
    }
    CString text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const WCHAR unit = units[i];
        if (unit == kMaskMarker1 || unit == kMaskMarker2) {
            if (++i < units.size()) text += static_cast<WCHAR>(units[i] ^ (unit == kMaskMarker1 ? kMaskConstant1 : kMaskConstant2));
        } else {
            text += unit;
        }
    }
    return text;
}

std::u16string CSMemory::EncodeText(std::u16string_view text) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string out;
    out.reserve(text.size() * 4);
    const auto append = [&out](WCHAR unit) {
        for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 0xF];
    };
    for (const WCHAR unit : text) {
        if (unit == kMaskMarker1 || unit == kMaskMarker2) {
            append(kMaskMarker1);
            append(static_cast<WCHAR>(unit ^ kMaskConstant1));
        } else {
            append(unit);
        }
    }
    return out;
}
