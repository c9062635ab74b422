#pragma once

#include "catalog/catalog_types.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace brovix::catalog {

/// A CSV file that cannot become a table. The message names the file and,
/// where it applies, the line and the column ("bed_bath.csv, line 7, column
/// 4 (MSRP): not an amount of money: 'abc'").
class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads one CSV file (RFC 4180, UTF-8, optional byte-order mark) into a table
/// named after the file without its ".csv". The first record names the
/// columns, each optionally suffixed with ":type"; every further record is a
/// row. An empty field without quotes is NULL, a quoted empty field ("") is
/// empty text.
Table readCsvTable(const std::filesystem::path& file);

/// Reads every "*.csv" file of a folder, in file-name order, one table each.
std::vector<Table> readCsvFolder(const std::filesystem::path& folder);

} // namespace brovix::catalog
