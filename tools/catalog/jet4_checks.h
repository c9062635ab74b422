#pragma once

#include "catalog/catalog_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace brovix::catalog::jet4 {

/// Longest table or column name, in UTF-16 units.
inline constexpr std::size_t kMaxNameLength = 64;
/// Most columns a table can have.
inline constexpr std::size_t kMaxColumns = 255;
/// Date/Time values Access accepts: 100-01-01 up to 9999-12-31 23:59:59.
inline constexpr double kMinDateDays = -657434.0;
inline constexpr double kMaxDateDays = 2958466.0;

/// Checks the table and column names and the column counts the way Access
/// does; throws WriteError naming the table and column.
/// Returns the names in UTF-16: per table, its name then its column names.
std::vector<std::vector<std::u16string>> checkTables(const std::vector<Table>& tables);

/// Checks a database password; returns it in UTF-16.
std::u16string checkPassword(std::string_view password);

/// Checks the creation date of the header.
void checkCreationDate(double days);

} // namespace brovix::catalog::jet4
