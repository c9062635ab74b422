#pragma once

#include "catalog/jet4_page.h"
#include "catalog/jet4_table.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace brovix::catalog::jet4 {

/// Long values up to this many bytes stay in the row when it has room.
inline constexpr std::size_t kMaxInlineLongValue = 64;
/// The length field of a long-value reference has 24 bits.
inline constexpr std::size_t kMaxLongValueBytes = 0xFFFFFF;
/// Bytes of a long-value reference in the row.
inline constexpr std::size_t kLongValueReferenceSize = 12;

/// Stores the rows of one table: rows on data pages owned by the table's
/// definition page, long values on long-value pages of their column.
class TableRows {
public:
    TableRows(PageStore& store, const TableLayout& layout, std::uint32_t definitionPage);

    /// The reference cell bytes for long value `data` of column `column`:
    /// inline when `inlineRoom` (bytes the row can still take) allows and the
    /// value is small, else on long-value pages, in one row or a chain of rows.
    std::vector<std::uint8_t> storeLongValue(std::size_t column, std::span<const std::uint8_t> data,
                                             std::size_t inlineRoom);
    /// Stores a complete row (at most kMaxRowSize bytes).
    void addRow(std::span<const Cell> cells);

    std::uint32_t rowCount() const { return m_rowCount; }
    const std::vector<std::uint32_t>& dataPages() const { return m_rows.pages(); }
    /// Long-value pages of a column (empty if it has none).
    std::vector<std::uint32_t> longValuePages(std::size_t column) const;

private:
    PageStore& m_store;
    const TableLayout& m_layout;
    RowPages m_rows;
    std::map<std::size_t, RowPages> m_longValues;
    std::uint32_t m_rowCount = 0;
};

} // namespace brovix::catalog::jet4
