#pragma once

#include <filesystem>
#include <string_view>

namespace brovix::catalog {

/// Copies `source` to `target` through a temporary file in the target's
/// folder that is flushed to disk and then renamed over `target`: whatever
/// happens, `target` is either the old file or the complete copy. Creates the
/// target's folders. Throws SetupError naming the file and the cause.
void copyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

/// Replaces the contents of the text file `file` the same way, keeping its
/// permissions; a symbolic link keeps pointing where it did and the file it
/// points to gets the new text. A missing file is created (folders too).
void replaceFileContents(const std::filesystem::path& file, std::string_view text);

} // namespace brovix::catalog
