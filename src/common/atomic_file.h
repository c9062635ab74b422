#pragma once

#include "common/unique_fd.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <sys/types.h>

namespace brovix {

/// Raised when a file cannot be written; the message names the file and the cause.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A file that takes the place of `target` only once it is complete: written
/// to a new file beside the target (hidden and named after it, so that a
/// crash leaves an obvious leftover and never a second file of the target's
/// kind), flushed to disk and renamed over the target. Whatever happens, the
/// target is either as it was or the complete new file. The new file is
/// removed again unless it is committed. Throws FileError.
class AtomicFile {
public:
    /// Whether commit() may replace a file that is at the target.
    enum class Replace { Allowed, Refused };

    /// Creates the new file in the target's folder, which must exist, with
    /// `mode` as its permissions or, without one, those of any new file (umask).
    explicit AtomicFile(std::filesystem::path target, std::optional<mode_t> mode = std::nullopt);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::span<const std::byte> data);

    /// Flushes the file to disk and puts it in place of the target. Refused:
    /// a file at the target, even one that appeared meanwhile, is kept and
    /// the commit fails with "already exists".
    void commit(Replace replace);

private:
    [[noreturn]] void fail(const char* what) const;

    std::filesystem::path m_target;
    std::filesystem::path m_path; // the new file; empty once it has the target's name
    UniqueFd m_fd;
};

} // namespace brovix
