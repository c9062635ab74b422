/*
 * Writes files through AtomicFile: both functions create the target's folders, stream the bytes
 * into an AtomicFile and commit it with replacement allowed. A FileError from AtomicFile is
 * rethrown as SetupError, so callers catch one type.
 */
#include "catalog/safe_write.h"

#include "catalog/setup_error.h"
#include "common/atomic_file.h"
#include "common/unique_fd.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brovix::catalog {
namespace fs = std::filesystem;

namespace {

void makeFolders(const fs::path& folder) {
    // A bare file name has an empty parent, so there is nothing to create.
    if (folder.empty())
        return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw SetupError("cannot create the folder " + folder.string() + ": " + ec.message());
}

} // namespace

void copyFileAtomically(const fs::path& source, const fs::path& target) {
    // The source is opened before any folder is made, so an unreadable source creates nothing on
    // the target side.
    const UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        throw SetupError("cannot read " + source.string() + ": " + std::strerror(errno));
    makeFolders(target.parent_path());
    try {
        AtomicFile out(target);
        std::array<std::byte, 1 << 16> buffer{};
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            // A read interrupted by a signal is retried rather than reported as a failure.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw SetupError("cannot read " + source.string() + ": " + std::strerror(errno));
            if (n == 0)
                break;
            out.write(std::span(buffer).first(static_cast<std::size_t>(n)));
        }
        out.commit(AtomicFile::Replace::Allowed);
    } catch (const FileError& error) {
        throw SetupError(error.what());
    }
}

void replaceFileContents(const fs::path& file, std::string_view text) {
    fs::path target = file;
    std::error_code ec;
    // The link's resolved path is written, so the link itself stays and only the file it points to
    // changes.
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        target = fs::weakly_canonical(file, ec);
        if (ec)
            throw SetupError("cannot follow the link " + file.string() + ": " + ec.message());
    }
    std::optional<mode_t> mode;
    struct stat st {};
    // An existing file's permission bits, setuid, setgid and sticky included (mask 07777), are
    // passed on; for a new file the mode stays empty.
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    makeFolders(target.parent_path());
    try {
        AtomicFile out(target, mode);
        out.write(std::as_bytes(std::span(text.data(), text.size())));
        out.commit(AtomicFile::Replace::Allowed);
    } catch (const FileError& error) {
        throw SetupError(error.what());
    }
}

} // namespace brovix::catalog
