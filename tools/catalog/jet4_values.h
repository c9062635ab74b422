#pragma once

#include "catalog/catalog_types.h"
#include "catalog/jet4_rows.h"
#include "catalog/jet4_table.h"

namespace brovix::catalog::jet4 {

/// Longest memo, in UTF-16 units, that is stored as compressed Unicode.
inline constexpr std::size_t kMaxCompressedMemo = 1024;

/// Checks every row of `table` against its columns (row width, value types,
/// valid UTF-8, Text length, Date/Time range, row size) and stores it through
/// `rows`. Throws WriteError naming the table, row (counted from 1) and column.
void storeTableRows(const Table& table, const TableLayout& layout, TableRows& rows);

} // namespace brovix::catalog::jet4
