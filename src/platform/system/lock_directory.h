#pragma once

#include "common/unique_fd.h"

#include <string>
#include <sys/types.h>

namespace brovix::win {

/// Where the named locks of one logon session may live: the user's runtime
/// directory when it is usable, otherwise a per-user directory under
/// `fallbackParent`. `uid` is the user the directories must belong to.
struct LockPlaces {
    std::string runtimeDir;
    std::string fallbackParent = "/tmp";
    uid_t uid = 0;

    /// `$XDG_RUNTIME_DIR`, "/tmp" and the real user id of this process.
    static LockPlaces fromEnvironment();
};

/// An open directory that holds the lock files, or the reason why there is none.
///
/// The runtime directory is used when it is an absolute path to a directory
/// owned by the user and writable by no one else. Otherwise the fallback
/// `<fallbackParent>/brovix-<uid>` is created with mode 0700 and used only if it
/// is a real directory (not a symbolic link) owned by the user with no group or
/// other permissions; anything else is refused, as another user could then
/// take or fake the lock.
class LockDirectory {
public:
    static LockDirectory open(const LockPlaces& places);

    [[nodiscard]] bool valid() const { return m_fd.valid(); }
    [[nodiscard]] int fd() const { return m_fd.get(); }
    [[nodiscard]] const std::string& path() const { return m_path; }
    /// Why no directory could be used; empty when valid.
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    UniqueFd m_fd;
    std::string m_path;
    std::string m_error;
};

/// The fallback directory's path for `places`.
std::string fallbackLockDirectory(const LockPlaces& places);

/// "`what`: <the system's text for `error`>", for the lock's messages.
std::string systemError(const std::string& what, int error);

} // namespace brovix::win
