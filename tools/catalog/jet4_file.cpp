#include "catalog/jet4_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace brovix::catalog {

namespace {

std::string describe(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

std::string system_error(int error) {
    return std::strerror(error);
}

// The temporary file beside the target; removed unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
            std::filesystem::path candidate = folder / ("." + target.filename().string() + ".tmp-" + suffix);
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_path = std::move(candidate);
                m_fd = fd;
                return;
            }
            if (errno != EEXIST) {
                throw WriteError("cannot create a temporary file in " + describe(folder) + ": " +
                                 system_error(errno));
            }
        }
        throw WriteError("cannot create a temporary file in " + describe(folder));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
    }

    const std::filesystem::path& path() const { return m_path; }

    void write_all(const std::vector<std::byte>& data) {
        const std::byte* at = data.data();
        std::size_t left = data.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, at, left);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw WriteError("cannot write " + describe(m_path) + ": " + system_error(errno));
            }
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        if (::fsync(m_fd) != 0) {
            throw WriteError("cannot write " + describe(m_path) + ": " + system_error(errno));
        }
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            throw WriteError("cannot write " + describe(m_path) + ": " + system_error(errno));
        }
    }

    // The file now lives under another name: nothing to remove.
    void release() { m_path.clear(); }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};

// Moves `from` to `to` only if `to` does not exist, atomically. Returns false
// when `to` was made a second link to `from`, whose name is still to be removed.
bool move_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        const int error = errno;
        if (error == EEXIST) {
            throw WriteError(describe(to) + " already exists");
        }
        throw WriteError("cannot create " + describe(to) + ": " + system_error(error));
    }
    // File systems without RENAME_NOREPLACE: a hard link fails just the same
    // when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        if (error == EEXIST) {
            throw WriteError(describe(to) + " already exists");
        }
        throw WriteError("cannot create " + describe(to) + ": " + system_error(error));
    }
    return false;
}

void sync_folder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the file's data is already on disk
        ::close(fd);
    }
}

} // namespace

void write_database(const std::filesystem::path& file, const std::vector<Table>& tables,
                    const DatabaseOptions& options) {
    if (file.empty() || !file.has_filename()) {
        throw WriteError("no file name given for the catalog");
    }
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            throw WriteError(describe(file) + " is a folder");
        }
        if (!options.overwrite) {
            throw WriteError(describe(file) + " already exists");
        }
    }
    const std::vector<std::byte> image = build_database(tables, options);

    TemporaryFile temporary(file);
    temporary.write_all(image);
    if (options.overwrite) {
        if (::rename(temporary.path().c_str(), file.c_str()) != 0) {
            throw WriteError("cannot replace " + describe(file) + ": " + system_error(errno));
        }
        temporary.release();
    } else if (move_no_replace(temporary.path(), file)) {
        temporary.release();
    }
    sync_folder(file);
}

} // namespace brovix::catalog
