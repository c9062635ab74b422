/*
 * Writes a catalog database to disk. It checks the target path, builds the whole file image in
 * memory, then writes it through AtomicFile. Any FileError is rethrown as WriteError, so callers
 * catch one type.
 */
#include "catalog/jet4_writer.h"
#include "common/atomic_file.h"
#include "common/text.h"

#include <sys/stat.h>

namespace brovix::catalog {

void writeDatabase(const std::filesystem::path& file, const std::vector<Table>& tables,
                   const DatabaseOptions& options) {
    if (file.empty() || !file.has_filename()) {
        throw WriteError("no file name given for the catalog");
    }
    struct stat existing {};
    // When stat fails because nothing exists at the path, both checks are skipped.
    if (::stat(file.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            throw WriteError(text::quoted(file.string()) + " is a folder");
        }
        if (!options.overwrite) {
            throw WriteError(text::quoted(file.string()) + " already exists");
        }
    }
    // The image is built before the output is opened, so a failure while building leaves no file
    // behind.
    const std::vector<std::byte> image = buildDatabase(tables, options);
    try {
        AtomicFile out(file);
        out.write(image);
        out.commit(options.overwrite ? AtomicFile::Replace::Allowed : AtomicFile::Replace::Refused);
    } catch (const FileError& error) {
        throw WriteError(error.what());
    }
}

} // namespace brovix::catalog
