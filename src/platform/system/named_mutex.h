#pragma once

#include "common/unique_fd.h"
#include "platform/system/lock_directory.h"
#include "platform/system/win_types.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace brovix::win {

/// A handle to a named mutex: a lock file in the session's lock directory
/// (see LockDirectory), locked with flock(). The kernel drops the lock when the
/// last descriptor closes, so a holder that dies, even by SIGKILL, frees it.
///
/// Abandonment: while a handle owns the mutex, the file holds a holder record
/// (the owner's pid). Releasing the mutex, or destroying the owning handle,
/// clears the record. A wait that finds a record left behind knows the
/// previous owner ended without releasing and reports WAIT_ABANDONED. A process
/// that ends without destroying its handle (exit() skips local destructors)
/// therefore counts as abandoned too, as on Windows.
///
/// The descriptor is close-on-exec, so child processes never inherit the lock.
/// Move-only; an invalid handle stands for a mutex that could not be created.
class MutexHandle {
public:
    MutexHandle() = default;
    MutexHandle(MutexHandle&& other) noexcept;
    MutexHandle& operator=(MutexHandle&& other) noexcept;
    MutexHandle(const MutexHandle&) = delete;
    MutexHandle& operator=(const MutexHandle&) = delete;
    /// Releases the mutex cleanly if this handle owns it.
    ~MutexHandle();

    [[nodiscard]] explicit operator bool() const { return m_fd.valid(); }
    [[nodiscard]] bool owned() const { return m_ownCount > 0; }
    /// The lock file's descriptor (-1 when invalid).
    [[nodiscard]] int fd() const { return m_fd.get(); }
    /// The lock file's path.
    [[nodiscard]] const std::string& path() const { return m_path; }
    /// Why the mutex could not be created or waited on; empty otherwise.
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    friend MutexHandle createNamedMutex(std::string_view name, bool initialOwner, const LockPlaces& places);
    friend MutexHandle CreateMutexA(const SECURITY_ATTRIBUTES* attributes, bool initialOwner,
                                    const char* name);
    friend DWORD WaitForSingleObject(MutexHandle& handle, DWORD milliseconds);
    friend bool ReleaseMutex(MutexHandle& handle);

    void releaseCompletely();

    UniqueFd m_fd;
    std::string m_path;
    std::string m_error;
    int m_ownCount = 0;
    pid_t m_ownerPid = 0;
};

using HANDLE = MutexHandle;

/// The lock file's name for a mutex name: "brovix-<name>.lock", with every byte
/// outside [A-Za-z0-9._-] written as %XX. Empty for a name that cannot be used
/// (empty, or longer than 200 bytes).
std::string lockFileName(std::string_view mutexName);

/// Creates or opens the named mutex in the lock directory chosen from `places`.
/// On failure the handle is invalid and error() says why. With `initialOwner`
/// the mutex is taken at once if it is free (as a wait with time-out 0).
MutexHandle createNamedMutex(std::string_view name, bool initialOwner, const LockPlaces& places);

/// Win32 CreateMutexA: `attributes` must be nullptr (default security);
/// `name` must not be null. The lock directory comes from the environment
/// (LockPlaces::fromEnvironment()).
MutexHandle CreateMutexA(const SECURITY_ATTRIBUTES* attributes, bool initialOwner, const char* name);

/// Win32 WaitForSingleObject on a mutex: WAIT_OBJECT_0 when ownership was
/// taken, WAIT_ABANDONED when it was taken from an owner that ended without
/// releasing, WAIT_TIMEOUT when another handle still owns it after
/// `milliseconds` (0: do not wait; INFINITE: wait for ever), WAIT_FAILED for
/// an invalid handle or a system error (see error()). A handle that already
/// owns the mutex takes it again (ownership counts, as on Windows).
DWORD WaitForSingleObject(MutexHandle& handle, DWORD milliseconds);

/// Win32 ReleaseMutex: gives up one level of ownership; false when the handle
/// does not own the mutex.
bool ReleaseMutex(MutexHandle& handle);

} // namespace brovix::win
