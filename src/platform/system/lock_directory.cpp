/*
 * Chooses and opens the directory for lock files. The runtime directory is taken if it is an
 * absolute path, owned by the user and not writable by group or others. Otherwise a per-user
 * folder under the fallback parent is created if needed and held to stricter checks. A failure
 * comes back as text in the result rather than as an exception.
 */
#include "platform/system/lock_directory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brovix::win {

namespace {

std::string octalMode(mode_t mode) {
    char text[8];
    // Only the permission and special bits are kept and printed as four octal digits, e.g. a mode
    // of 040755 prints "0755"; eight bytes hold them with the terminating zero.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Empty when the directory open at `fd` is fit for lock files, else the reason.
std::string checkDirectory(int fd, const std::string& path, uid_t uid, mode_t forbiddenBits) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return systemError("cannot inspect " + path, errno);
    if (!S_ISDIR(st.st_mode))
        return path + " is not a directory";
    if (st.st_uid != uid)
        return path + " belongs to user " + std::to_string(st.st_uid) + ", not to user " +
               std::to_string(uid);
    // The caller picks the forbidden bits: write by group or others for the runtime directory, any
    // group or other bit for the fallback.
    if ((st.st_mode & forbiddenBits) != 0)
        return path + " is open to other users (mode " + octalMode(st.st_mode) + ")";
    return {};
}

} // namespace

LockPlaces LockPlaces::fromEnvironment() {
    LockPlaces places;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"))
        places.runtimeDir = dir;
    places.uid = ::getuid();
    return places;
}

std::string fallbackLockDirectory(const LockPlaces& places) {
    return places.fallbackParent + "/brovix-" + std::to_string(places.uid);
}

LockDirectory LockDirectory::open(const LockPlaces& places) {
    LockDirectory result;
    // A relative runtime path is skipped, as it would resolve against the current directory.
    if (!places.runtimeDir.empty() && places.runtimeDir.front() == '/') {
        UniqueFd fd(::open(places.runtimeDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Only write access by others matters here: the directory is the user's own by convention.
        if (fd.valid() &&
            checkDirectory(fd.get(), places.runtimeDir, places.uid, S_IWGRP | S_IWOTH).empty()) {
            result.m_fd = std::move(fd);
            result.m_path = places.runtimeDir;
            return result;
        }
    }

    const std::string path = fallbackLockDirectory(places);
    // EEXIST is accepted because an existing entry is still opened and checked below for being a
    // directory, its owner and its mode.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        result.m_error = systemError("cannot create " + path, errno);
        return result;
    }
    // O_NOFOLLOW: a link planted in a shared parent must not redirect the lock.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        result.m_error = systemError("cannot open " + path, errno);
        return result;
    }
    // A fallback that fails any check is refused outright; there is no third place to try.
    if (std::string reason = checkDirectory(fd.get(), path, places.uid, S_IRWXG | S_IRWXO); !reason.empty()) {
        result.m_error = std::move(reason);
        return result;
    }
    result.m_fd = std::move(fd);
    result.m_path = path;
    return result;
}

std::string systemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

} // namespace brovix::win
