#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace brovix::catalog::jet4 {

/// Column type codes in a table definition.
enum class JetType : std::uint8_t {
    Boolean = 0x01,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Double = 0x07,
    DateTime = 0x08,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
};

/// One column as the table definition and the rows lay it out.
struct ColumnLayout {
    std::u16string name;
    JetType type = JetType::Text;
    std::uint16_t number = 0;      ///< position in the table and bit in the null mask
    bool fixed = false;            ///< fixed-length part of the row (Yes/No takes no bytes there)
    std::uint16_t fixedOffset = 0; ///< offset in the fixed part
    std::uint16_t varIndex = 0;    ///< slot in the variable-column offset table
    std::uint16_t length = 0;      ///< bytes in the fixed part; Text: most bytes; long values: 0
};

/// The usage maps of one long-value column (Memo, OLE): the pages holding its values.
struct LongValueMaps {
    std::uint16_t column = 0;
    std::uint32_t usedPages = 0; ///< page/row pointer of the usage-map row
    std::uint32_t freePages = 0;
};

/// Everything a table-definition page records.
struct TableLayout {
    bool system = false;
    std::vector<ColumnLayout> columns;
    std::uint16_t variableCount = 0;
    std::uint16_t fixedSize = 0;
    std::uint32_t rowCount = 0;
    std::uint32_t usedPages = 0; ///< page/row pointer of the owned-pages map
    std::uint32_t freePages = 0; ///< page/row pointer of the free-space map
    std::vector<LongValueMaps> longValueMaps;
};

bool isLongValue(JetType type);

/// Numbers the columns and places them in the fixed part or the variable-column table.
TableLayout makeLayout(std::vector<std::pair<std::u16string, JetType>> columns, bool system);

/// The table definition, i.e. the bytes that follow the 8-byte page header.
std::vector<std::uint8_t> serializeDefinition(const TableLayout& table);

/// One value of a row, ready to be placed: `present` is false for NULL (and
/// for a Yes/No column holds the value); `bytes` is the fixed-size value, or
/// the variable-length data (text bytes, long-value reference).
struct Cell {
    bool present = false;
    std::vector<std::uint8_t> bytes;
};

/// Bytes a row of `cells` takes.
std::size_t rowSize(const TableLayout& table, std::span<const Cell> cells);
/// The row: column count, fixed part, variable data, end offset, variable
/// offsets (last column first), variable count, null mask.
std::vector<std::uint8_t> encodeRow(const TableLayout& table, std::span<const Cell> cells);

} // namespace brovix::catalog::jet4
