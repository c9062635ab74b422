/*
 * Lays out a table's columns, serializes its definition and encodes its rows. makeLayout numbers
 * the columns in order, packs the fixed-size types one after another into the fixed area, and
 * gives each Text, Memo or Ole column the next variable index. serializeDefinition writes a
 * header, then one descriptor per column, then the names, then the long-value map entries; it ends
 * with 0xFFFF and patches its total length into the first four bytes. encodeRow writes the column
 * count, the fixed area, the variable data, the reversed offset table, the variable count and the
 * presence mask.
 */
#include "catalog/jet4_table.h"

#include "catalog/jet4_page.h"
#include "catalog/jet4_text.h"

#include <cstring>
#include <stdexcept>

namespace brovix::catalog::jet4 {

namespace {

constexpr std::uint8_t kUserTable = 0x4E;
constexpr std::uint8_t kSystemTable = 0x53;
constexpr std::uint8_t kFlagFixed = 0x01;
constexpr std::uint8_t kFlagNullable = 0x02;
constexpr std::uint8_t kFlagCompressedUnicode = 0x01;
constexpr std::uint16_t kMaxTextBytes = 510; // 255 characters

// Boolean and any type not listed take no bytes in the fixed area, and encodeRow copies nothing
// for them.
std::uint16_t fixedLength(JetType type) {
    switch (type) {
    case JetType::Boolean:
        return 0;
    case JetType::Integer:
        return 2;
    case JetType::Long:
        return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime:
        return 8;
    default:
        return 0;
    }
}

// Every type other than Text, Memo and Ole counts as fixed, including those with a fixed length of
// 0.
bool isFixed(JetType type) {
    return type != JetType::Text && type != JetType::Memo && type != JetType::Ole;
}

bool isTextual(JetType type) {
    return type == JetType::Text || type == JetType::Memo;
}

} // namespace

bool isLongValue(JetType type) {
    return type == JetType::Memo || type == JetType::Ole;
}

// By value: the names are moved out of `columns` (through the structured
// binding, which the lint does not see).
// NOLINTNEXTLINE(performance-unnecessary-value-param)
TableLayout makeLayout(std::vector<std::pair<std::u16string, JetType>> columns, bool system) {
    TableLayout table;
    table.system = system;
    std::uint16_t number = 0;
    for (auto& [name, type] : columns) {
        ColumnLayout column;
        column.name = std::move(name);
        column.type = type;
        column.number = number++;
        // For the columns Long, Text, Double, Long goes at offset 0 with length 4, Text gets
        // variable index 0, Double goes at offset 4, and fixedSize ends at 12.
        column.fixed = isFixed(type);
        if (column.fixed) {
            column.fixedOffset = table.fixedSize;
            column.length = fixedLength(type);
            table.fixedSize = static_cast<std::uint16_t>(table.fixedSize + column.length);
        } else {
            column.varIndex = table.variableCount++;
            // A Text column's length is its maximum of 510 bytes; Memo and Ole get 0.
            column.length = type == JetType::Text ? kMaxTextBytes : 0;
        }
        table.columns.push_back(std::move(column));
    }
    return table;
}

std::vector<std::uint8_t> serializeDefinition(const TableLayout& table) {
    const auto columnCount = static_cast<std::uint16_t>(table.columns.size());
    std::vector<std::uint8_t> out;
    append32(out, 0); // definition length, filled in below
    append32(out, 0);
    append32(out, table.rowCount);
    append32(out, 0); // next autonumber value: no autonumber column
    out.push_back(1); // autonumber flag
    out.insert(out.end(), 3, 0);
    append32(out, 0); // complex-column autonumber
    out.insert(out.end(), 8, 0);
    out.push_back(table.system ? kSystemTable : kUserTable);
    append16(out, columnCount); // most columns a row has
    append16(out, table.variableCount);
    append16(out, columnCount);
    append32(out, 0); // logical indexes
    append32(out, 0); // index entries
    append32(out, table.usedPages);
    append32(out, table.freePages);

    for (const ColumnLayout& column : table.columns) {
        // Each descriptor holds the type, 4 zero bytes, the number, the variable index, the number
        // again, the sort order or 4 zeros, the two flag bytes, 4 zeros, the fixed offset and the
        // length.
        out.push_back(static_cast<std::uint8_t>(column.type));
        append32(out, 0);
        append16(out, column.number);
        append16(out, column.varIndex);
        append16(out, column.number);
        if (isTextual(column.type)) {
            append16(out, kSortOrderGeneral);
            append16(out, 0); // sort order version 0: General (legacy)
        } else {
            append32(out, 0);
        }
        // Every column is marked nullable; only the fixed flag depends on the type.
        out.push_back(static_cast<std::uint8_t>(kFlagNullable | (column.fixed ? kFlagFixed : 0)));
        out.push_back(isTextual(column.type) ? kFlagCompressedUnicode : 0);
        append32(out, 0);
        append16(out, column.fixedOffset);
        // A Boolean is described with length 1 even though it occupies no bytes of the fixed area.
        append16(out, column.type == JetType::Boolean ? 1 : column.length);
    }
    for (const ColumnLayout& column : table.columns) {
        const std::vector<std::uint8_t> name = utf16leBytes(column.name);
        // The length prefix counts bytes, not characters.
        append16(out, static_cast<std::uint16_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    for (const LongValueMaps& maps : table.longValueMaps) {
        append16(out, maps.column);
        append32(out, maps.usedPages);
        append32(out, maps.freePages);
    }
    append16(out, 0xFFFF);
    // The patched length includes the 4 length bytes themselves.
    put32(out, 0, static_cast<std::uint32_t>(out.size()));
    return out;
}

namespace {

std::size_t nullMaskSize(const TableLayout& table) {
    // There is one bit per column, rounded up: 9 columns need 2 bytes.
    return (table.columns.size() + 7) / 8;
}

std::size_t variableOverhead(const TableLayout& table) {
    // end offset, one offset per variable column, variable count
    return table.variableCount == 0 ? 0 : 2 + 2 * std::size_t{table.variableCount} + 2;
}

} // namespace

// `cells` needs an entry per column, and encodeRow checks this before calling. Fixed values count
// through fixedSize whether or not they are present; only present variable cells add their bytes.
std::size_t rowSize(const TableLayout& table, std::span<const Cell> cells) {
    std::size_t size = 2 + table.fixedSize + variableOverhead(table) + nullMaskSize(table);
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!table.columns[i].fixed && cells[i].present) {
            size += cells[i].bytes.size();
        }
    }
    return size;
}

std::vector<std::uint8_t> encodeRow(const TableLayout& table, std::span<const Cell> cells) {
    if (cells.size() != table.columns.size()) {
        throw std::logic_error("row width differs from the table's");
    }
    std::vector<std::uint8_t> row;
    row.reserve(rowSize(table, cells));
    append16(row, static_cast<std::uint16_t>(table.columns.size()));
    // The fixed area starts zeroed, so absent fixed values are left as zero bytes.
    row.resize(2 + table.fixedSize, 0);
    std::vector<std::uint16_t> offsets(table.variableCount, 0);
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnLayout& column = table.columns[i];
        // A column with length 0, such as Boolean, is skipped and has only its mask bit.
        if (column.fixed && cells[i].present && column.length > 0) {
            if (cells[i].bytes.size() != column.length) {
                throw std::logic_error("fixed value of the wrong size");
            }
            std::memcpy(row.data() + 2 + column.fixedOffset, cells[i].bytes.data(), column.length);
        }
    }
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnLayout& column = table.columns[i];
        if (column.fixed) {
            continue;
        }
        // An absent variable cell gets the same offset as the cell after it, so its length works
        // out to zero.
        offsets[column.varIndex] = static_cast<std::uint16_t>(row.size());
        if (cells[i].present) {
            row.insert(row.end(), cells[i].bytes.begin(), cells[i].bytes.end());
        }
    }
    if (table.variableCount > 0) {
        append16(row, static_cast<std::uint16_t>(row.size())); // end of the variable data
        // The offsets are written last column first.
        for (std::size_t k = offsets.size(); k > 0; --k) {
            append16(row, offsets[k - 1]);
        }
        append16(row, table.variableCount);
    }
    const std::size_t maskAt = row.size();
    row.resize(maskAt + nullMaskSize(table), 0);
    // A set bit marks a present value, and a clear bit marks NULL. For a Long and a 6-byte Text,
    // both present, the row is 2 + 4 + 6 + 2 + 2 + 2 + 1 = 19 bytes, which matches rowSize.
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (cells[i].present) {
            const std::uint16_t bit = table.columns[i].number;
            row[maskAt + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
    }
    return row;
}

} // namespace brovix::catalog::jet4
