#pragma once

#include "catalog/catalog_types.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace brovix::catalog {

/// Raised for anything that stops a catalog from being written; the message
/// names the table, column or row concerned.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DatabaseOptions {
    /// Database password (UTF-8, at most kMaxPasswordLength characters); empty for none.
    std::string password;
    /// Creation time recorded in the header, as a DateTime day count. Fixed by
    /// default so that the same input always gives the same bytes.
    double createdDays = 46023.5; // 2026-01-01 12:00
    /// Replace an existing file. Without it an existing file is an error.
    bool overwrite = false;
};

/// Builds the complete Jet 4 (Access 2000-2003) database image in memory.
/// Checks every value against its column (type, Text length, valid UTF-8,
/// row width) and throws WriteError naming table, row and column on a mismatch.
std::vector<std::byte> buildDatabase(const std::vector<Table>& tables, const DatabaseOptions& options = {});

/// Writes buildDatabase() to `file`: through a temporary file in the same
/// folder that is renamed into place, so a failed write never leaves a
/// half-written catalog and, without `overwrite`, never replaces a file that
/// appeared meanwhile.
void writeDatabase(const std::filesystem::path& file, const std::vector<Table>& tables,
                   const DatabaseOptions& options = {});

} // namespace brovix::catalog
