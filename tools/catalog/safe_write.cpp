#include "catalog/safe_write.h"

#include "catalog/setup_error.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brovix::catalog {
namespace fs = std::filesystem;

namespace {

std::string system_text(int error) {
    return std::strerror(error);
}

/// A file descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

/// A new, empty file beside `target` that is removed again unless committed.
class TempFile {
public:
    TempFile(const fs::path& target, std::optional<mode_t> mode) {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        // Hidden and named after the target, so that a crash leaves an
        // obvious leftover and never a second catalog.
        const std::string stem = "." + target.filename().string() + ".";
        for (unsigned attempt = 0; m_fd < 0; ++attempt) {
            m_path = folder / (stem + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp");
            // Permissions as for any new file (umask), unless told.
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && (errno != EEXIST || attempt > 100))
                throw SetupError("cannot create a file in " + folder.string() + ": " + system_text(errno));
        }
        if (mode && ::fchmod(m_fd, *mode) != 0)
            fail("cannot set the permissions of");
    }
    ~TempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail("cannot write");
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    /// Flushes the data to disk and renames the file to `target`.
    void commit(const fs::path& target) {
        if (::fsync(m_fd) != 0)
            fail("cannot write");
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            fail("cannot write");
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            throw SetupError("cannot put " + target.string() + " in place: " + system_text(errno));
        m_committed = true;
        // The rename itself survives a power cut only once the folder is flushed.
        Fd folder(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() >= 0)
            ::fsync(folder.get());
    }

private:
    [[noreturn]] void fail(std::string_view what) const {
        throw SetupError(std::string(what) + " " + m_path.string() + ": " + system_text(errno));
    }

    fs::path m_path;
    int m_fd = -1;
    bool m_committed = false;
};

void make_folders(const fs::path& folder) {
    if (folder.empty())
        return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw SetupError("cannot create the folder " + folder.string() + ": " + ec.message());
}

} // namespace

void copy_file_atomically(const fs::path& source, const fs::path& target) {
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        throw SetupError("cannot read " + source.string() + ": " + system_text(errno));
    make_folders(target.parent_path());
    TempFile out(target, std::nullopt);
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw SetupError("cannot read " + source.string() + ": " + system_text(errno));
        if (n == 0)
            break;
        out.write(buffer.data(), static_cast<std::size_t>(n));
    }
    out.commit(target);
}

void replace_file_contents(const fs::path& file, std::string_view text) {
    fs::path target = file;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        target = fs::weakly_canonical(file, ec);
        if (ec)
            throw SetupError("cannot follow the link " + file.string() + ": " + ec.message());
    }
    std::optional<mode_t> mode;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    make_folders(target.parent_path());
    TempFile out(target, mode);
    out.write(text.data(), text.size());
    out.commit(target);
}

} // namespace brovix::catalog
