#pragma once

#include "catalog/catalog_types.h"

#include <filesystem>
#include <string>

namespace brovix::demo {

/// The table as CSV text that `brovix-catalog build` reads back to the same
/// table: ":type" suffixes on the header, NULL as an unquoted empty field,
/// empty text as "", every text field quoted.
std::string tableCsv(const catalog::Table& table);

/// Writes one "<table name>.csv" per table into `folder` (created if needed).
void writeCsvFolder(const std::filesystem::path& folder, const std::vector<catalog::Table>& tables);

} // namespace brovix::demo
