/*
 * Win32-style named mutexes built on flock() over one lock file per name. createNamedMutex maps
 * the name to a file in the LockDirectory and opens it. WaitForSingleObject takes the flock,
 * polling for finite waits, and writes a holder record; ReleaseMutex counts down nested ownership
 * until releaseCompletely empties the record and unlocks. A record still present when the lock is
 * taken means its writer never cleared it, so the wait reports abandoned. Ownership is tied to the
 * pid that took it, so a forked child's copy of a handle cannot release it.
 */
#include "platform/system/named_mutex.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace brovix::win {

namespace {

// Each escaped byte takes three characters, so a 200-byte name gives a file name of at most 7 +
// 600 + 5 = 612 bytes.
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::string_view kHolderTag = "brovix-mutex holder pid=";

bool isPlainNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Retried only when a signal interrupts it; any other failure returns nonzero with errno left for
// the caller.
int flockRetrying(int fd, int operation) {
    int rc = 0;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// 0 when taken, EWOULDBLOCK when someone else holds the lock, another errno on failure.
int tryLock(int fd, DWORD milliseconds) {
    // An infinite wait blocks inside flock itself, and any failure is returned as its errno.
    if (milliseconds == INFINITE)
        return flockRetrying(fd, LOCK_EX) == 0 ? 0 : errno;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (flockRetrying(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EWOULDBLOCK)
            return errno;
        // With 0 ms the deadline has already passed, so one try is made. With 12 ms the tries come
        // at about 0, 5, 10 and 15 ms, and the last failure then returns EWOULDBLOCK.
        if (std::chrono::steady_clock::now() >= deadline)
            return EWOULDBLOCK;
        // flock has no timed form; a finite wait polls.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Whether the file still carries a previous owner's record; then writes ours.
bool takeOverRecord(int fd, std::string& error) {
    char buffer[64];
    ssize_t got = 0;
    do {
        got = ::pread(fd, buffer, sizeof buffer, 0);
    } while (got < 0 && errno == EINTR);
    // Bytes left from a previous holder mean it never cleared its record. An empty file reads 0
    // bytes, and a read error (-1) also counts as not abandoned.
    const bool abandoned = got > 0;

    const std::string record = std::string(kHolderTag) + std::to_string(::getpid()) + "\n";
    // Truncating first leaves no tail of a longer old record behind the new one. A failure only
    // fills `error`; the lock stays taken.
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()))
        error = systemError("cannot write the holder record", errno);
    return abandoned;
}

} // namespace

MutexHandle::MutexHandle(MutexHandle&& other) noexcept
    : m_fd(std::move(other.m_fd)), m_path(std::move(other.m_path)), m_error(std::move(other.m_error)),
      m_ownCount(std::exchange(other.m_ownCount, 0)), m_ownerPid(std::exchange(other.m_ownerPid, 0)) {}

MutexHandle& MutexHandle::operator=(MutexHandle&& other) noexcept {
    if (this != &other) {
        // Whatever this handle owned is released before it is overwritten; otherwise the flock
        // would stay held until the old descriptor closed.
        releaseCompletely();
        m_fd = std::move(other.m_fd);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_ownCount = std::exchange(other.m_ownCount, 0);
        m_ownerPid = std::exchange(other.m_ownerPid, 0);
    }
    return *this;
}

MutexHandle::~MutexHandle() {
    releaseCompletely();
}

void MutexHandle::releaseCompletely() {
    // A forked child shares the descriptor but not the ownership: only the
    // process that took the mutex clears the record.
    if (m_ownCount > 0 && m_fd.valid() && m_ownerPid == ::getpid()) {
        // The record is cleared before unlocking, so the next holder finds an empty file and gets
        // WAIT_OBJECT_0. If truncation fails, no unlock is done here.
        if (::ftruncate(m_fd.get(), 0) == 0)
            flockRetrying(m_fd.get(), LOCK_UN);
    }
    // Reset in every case, including a forked child's copy, so the handle no longer claims
    // ownership.
    m_ownCount = 0;
}

std::string lockFileName(std::string_view mutexName) {
    if (mutexName.empty() || mutexName.size() > kMaxNameBytes)
        return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string file = "brovix-";
    // Bytes outside [A-Za-z0-9._-] become '%' and two upper-case hex digits, e.g. "a b" gives
    // "brovix-a%20b.lock".
    for (const char ch : mutexName) {
        const auto c = static_cast<unsigned char>(ch);
        if (isPlainNameByte(c)) {
            file += ch;
        } else {
            file += '%';
            file += kHex[c >> 4];
            file += kHex[c & 0x0F];
        }
    }
    return file + ".lock";
}

MutexHandle createNamedMutex(std::string_view name, bool initialOwner, const LockPlaces& places) {
    MutexHandle handle;
    const std::string file = lockFileName(name);
    if (file.empty()) {
        handle.m_error = "the mutex name must have 1 to " + std::to_string(kMaxNameBytes) + " bytes";
        return handle;
    }
    const LockDirectory directory = LockDirectory::open(places);
    if (!directory.valid()) {
        handle.m_error = "no lock directory: " + directory.error();
        return handle;
    }
    handle.m_path = directory.path() + "/" + file;

    // O_NOFOLLOW refuses a symbolic link at this name. A new file gets mode 0600, and an existing
    // one is reused as it is.
    UniqueFd fd(::openat(directory.fd(), file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) {
        handle.m_error = systemError("cannot open " + handle.m_path, errno);
        return handle;
    }
    struct stat st {};
    // An existing file left by another user, or an entry that is not a regular file, is refused.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != places.uid) {
        handle.m_error = handle.m_path + " is not a lock file of user " + std::to_string(places.uid);
        return handle;
    }
    handle.m_fd = std::move(fd);
    // The result of this zero-time wait is not passed on; the caller learns from owned() whether
    // the mutex was taken.
    if (initialOwner)
        WaitForSingleObject(handle, 0);
    return handle;
}

MutexHandle CreateMutexA(const SECURITY_ATTRIBUTES* attributes, bool initialOwner, const char* name) {
    if (attributes != nullptr || name == nullptr) {
        MutexHandle handle;
        handle.m_error = attributes != nullptr ? "only default security is supported"
                                               : "unnamed mutexes are not supported";
        return handle;
    }
    return createNamedMutex(name, initialOwner, LockPlaces::fromEnvironment());
}

DWORD WaitForSingleObject(MutexHandle& handle, DWORD milliseconds) {
    if (!handle.m_fd.valid())
        return WAIT_FAILED;
    // A nested take only raises the count; no flock call is made.
    if (handle.owned() && handle.m_ownerPid == ::getpid()) {
        ++handle.m_ownCount;
        return WAIT_OBJECT_0;
    }
    if (const int error = tryLock(handle.m_fd.get(), milliseconds); error != 0) {
        if (error == EWOULDBLOCK)
            return WAIT_TIMEOUT;
        handle.m_error = systemError("cannot lock " + handle.m_path, error);
        return WAIT_FAILED;
    }
    handle.m_ownCount = 1;
    handle.m_ownerPid = ::getpid();
    // Ownership is recorded before the holder record is written, so a write failure leaves the
    // mutex owned with error() set.
    return takeOverRecord(handle.m_fd.get(), handle.m_error) ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

bool ReleaseMutex(MutexHandle& handle) {
    if (!handle.owned() || handle.m_ownerPid != ::getpid())
        return false;
    // The count is set back to 1 so that releaseCompletely's owned check passes. E.g. after two
    // waits, the first release goes 2 to 1 and keeps the lock; the second goes 1 to 0 and unlocks.
    if (--handle.m_ownCount == 0) {
        handle.m_ownCount = 1;
        handle.releaseCompletely();
    }
    return true;
}

} // namespace brovix::win
