#include "common/atomic_file.h"

#include "common/text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brovix {
namespace fs = std::filesystem;

namespace {

std::string systemText(int error) {
    return std::strerror(error);
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Moves `from` to `to` only if `to` does not exist, atomically. Returns false
// when `to` was made a second link to `from`, whose name is still to be removed.
bool moveNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without RENAME_NOREPLACE: a hard link fails just the same
    // when the name is taken.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(from.c_str(), to.c_str()) == 0)
        return false;
    const int error = errno;
    if (error == EEXIST)
        throw FileError(text::quoted(to.string()) + " already exists");
    throw FileError("cannot create " + text::quoted(to.string()) + ": " + systemText(error));
}

// The rename itself survives a power cut only once the folder is flushed;
// best effort, as the file's data is already on disk.
void syncFolder(const fs::path& file) {
    const UniqueFd folder(::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
}

} // namespace

AtomicFile::AtomicFile(fs::path target, std::optional<mode_t> mode) : m_target(std::move(target)) {
    const fs::path folder = folderOf(m_target);
    const std::string stem = "." + m_target.filename().string() + ".";
    for (unsigned attempt = 0; !m_fd.valid(); ++attempt) {
        m_path = folder / (stem + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp");
        m_fd.reset(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!m_fd.valid() && (errno != EEXIST || attempt >= 100)) {
            const int error = errno;
            m_path.clear();
            throw FileError("cannot create a temporary file in " + text::quoted(folder.string()) + ": " +
                            systemText(error));
        }
    }
    if (mode && ::fchmod(m_fd.get(), *mode) != 0) {
        const int error = errno;
        // No destructor runs for an object whose constructor throws.
        ::unlink(m_path.c_str());
        throw FileError("cannot set the permissions of " + text::quoted(m_path.string()) + ": " +
                        systemText(error));
    }
}

AtomicFile::~AtomicFile() {
    m_fd.reset();
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

void AtomicFile::write(std::span<const std::byte> data) {
    while (!data.empty()) {
        const ssize_t written = ::write(m_fd.get(), data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fail("cannot write");
        data = data.subspan(static_cast<std::size_t>(written));
    }
}

void AtomicFile::commit(Replace replace) {
    if (::fsync(m_fd.get()) != 0 || ::close(m_fd.release()) != 0)
        fail("cannot write");
    if (replace == Replace::Allowed) {
        if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
            const int error = errno;
            throw FileError("cannot put " + text::quoted(m_target.string()) +
                            " in place: " + systemText(error));
        }
        m_path.clear();
    } else if (moveNoReplace(m_path, m_target)) {
        m_path.clear();
    }
    syncFolder(m_target);
}

void AtomicFile::fail(const char* what) const {
    const int error = errno;
    throw FileError(std::string(what) + " " + text::quoted(m_path.string()) + ": " + systemText(error));
}

} // namespace brovix
