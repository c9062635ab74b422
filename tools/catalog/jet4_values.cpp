/*
 * Checks each value of a table's rows against its column and encodes it into a Cell: little-endian
 * numbers, UTF-16 text, Yes/No carried in the present flag. Memo bodies are held back until the
 * row's size is known with a reference-sized placeholder, then stored through
 * TableRows::storeLongValue, and the finished row goes to addRow. Every failure is a WriteError
 * carrying a label of the form table "T", row N, column "C".
 */
#include "catalog/jet4_values.h"

#include "catalog/jet4_checks.h"
#include "catalog/jet4_text.h"
#include "catalog/jet4_writer.h"
#include "common/text.h"

#include <bit>
#include <cmath>
#include <optional>

namespace brovix::catalog::jet4 {

namespace {

const char* typeName(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return "Text";
    case ColumnType::Memo:
        return "Memo";
    case ColumnType::Long:
        return "Long Integer";
    case ColumnType::Double:
        return "Double";
    case ColumnType::Currency:
        return "Currency";
    case ColumnType::DateTime:
        return "Date/Time";
    case ColumnType::Boolean:
        return "Yes/No";
    }
    return "?";
}

// Maps the variant index to a phrase, in the order of the Value alternatives that encodeCell
// reads: none, string, int32, double, Currency, DateTime, bool; any index past 5 reads as Yes/No.
const char* valueKind(const Value& value) {
    switch (value.index()) {
    case 0:
        return "NULL";
    case 1:
        return "text";
    case 2:
        return "a Long Integer";
    case 3:
        return "a Double";
    case 4:
        return "a Currency amount";
    case 5:
        return "a Date/Time";
    default:
        return "a Yes/No value";
    }
}

// Writes the least significant byte first and drops the bits above size*8; 0x12345678 with size 4
// gives 78 56 34 12.
std::vector<std::uint8_t> leBytes(std::uint64_t bits, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return out;
}

// A memo waiting for storage: its column index in the row and its encoded text bytes.
struct PendingMemo {
    std::size_t column = 0;
    std::vector<std::uint8_t> bytes;
};

/// Where a value stands, for its errors: the row and the column.
struct CellPlace {
    // Holds references, so a CellPlace is only valid while the row label and the column it was
    // built from are alive; storeTableRows builds it as a temporary for each call.
    const std::string& rowLabel;
    const Column& column;

    [[noreturn]] void fail(const std::string& why) const {
        throw WriteError(rowLabel + ", column " + text::quoted(column.name) + ": " + why);
    }
};

// A Text or Memo value as stored: UTF-16, compressed where readers allow it.
std::vector<std::uint8_t> encodeTextValue(const CellPlace& place, const std::string& value) {
    const ColumnType type = place.column.type;
    // Text length is counted in UTF-16 units after conversion, so a character outside the BMP
    // counts as two.
    const auto units = text::utf8ToUtf16(value);
    if (!units) {
        place.fail("the text is not valid UTF-8");
    }
    if (type == ColumnType::Text && units->size() > kMaxTextLength) {
        place.fail("the text has " + std::to_string(units->size()) + " characters, more than the " +
                   std::to_string(kMaxTextLength) + " a Text column holds (counted in UTF-16 units)");
    }
    // Text may always be compressed; a Memo only up to kMaxCompressedMemo units, and longer memos
    // are kept as plain UTF-16LE.
    const bool mayCompress = type == ColumnType::Text || units->size() <= kMaxCompressedMemo;
    auto bytes = encodeText(*units, mayCompress);
    if (!bytes) {
        place.fail("text that begins with U+FEFF and also holds a character such as U+0100 cannot be "
                   "stored so that readers get it back");
    }
    // The memo limit is checked on the encoded bytes, so compression counts toward staying under
    // it.
    if (type == ColumnType::Memo && bytes->size() > kMaxLongValueBytes) {
        place.fail("the memo takes " + std::to_string(bytes->size()) + " bytes, more than the " +
                   std::to_string(kMaxLongValueBytes) + " a memo can hold");
    }
    return std::move(*bytes);
}

// Encodes one value into its cell. A memo's bytes are returned instead, to be
// stored apart once the row's size is known; its cell holds room for the
// reference meanwhile. Throws WriteError naming the row and column.
std::optional<std::vector<std::uint8_t>> encodeCell(const CellPlace& place, const Value& value, Cell& cell) {
    const ColumnType type = place.column.type;
    cell.present = true;
    // Cells are reused from row to row, so each call clears the old bytes and sets present again.
    cell.bytes.clear();
    if (std::holds_alternative<std::monostate>(value)) {
        if (type == ColumnType::Boolean) {
            place.fail("a Yes/No value cannot be NULL");
        }
        cell.present = false;
        return std::nullopt;
    }
    // Rejects a value of the wrong alternative before the switch, so each std::get below matches.
    if (value.index() != valueIndexOf(type)) {
        place.fail(std::string("expected a ") + typeName(type) + " value, got " + valueKind(value));
    }
    switch (type) {
    case ColumnType::Text:
        cell.bytes = encodeTextValue(place, std::get<std::string>(value));
        break;
    case ColumnType::Memo:
        // The zero placeholder makes rowSize count a reference; storeTableRows later replaces it
        // with the real one.
        cell.bytes.assign(kLongValueReferenceSize, 0);
        return encodeTextValue(place, std::get<std::string>(value));
    case ColumnType::Long:
        // The cast keeps the two's-complement bits: -1 is stored as FF FF FF FF.
        cell.bytes = leBytes(static_cast<std::uint32_t>(std::get<std::int32_t>(value)), 4);
        break;
    case ColumnType::Double: {
        const double d = std::get<double>(value);
        if (!std::isfinite(d)) {
            place.fail("a Double must be a finite number");
        }
        cell.bytes = leBytes(std::bit_cast<std::uint64_t>(d), 8);
        break;
    }
    case ColumnType::Currency:
        // The amount is a 64-bit count of ten-thousandths, so 1.5 is stored as 15000.
        cell.bytes = leBytes(static_cast<std::uint64_t>(std::get<Currency>(value).tenThousandths), 8);
        break;
    case ColumnType::DateTime: {
        const double days = std::get<DateTime>(value).days;
        // The range is half-open: kMinDateDays itself is accepted and kMaxDateDays is rejected.
        if (!std::isfinite(days) || days < kMinDateDays || days >= kMaxDateDays) {
            place.fail("the date is outside the dates Access can hold (years 100 to 9999)");
        }
        cell.bytes = leBytes(std::bit_cast<std::uint64_t>(days), 8);
        break;
    }
    case ColumnType::Boolean:
        // A Yes/No cell keeps no bytes; its value is the present flag alone.
        cell.present = std::get<bool>(value);
        break;
    }
    return std::nullopt;
}

} // namespace

void storeTableRows(const Table& table, const TableLayout& layout, TableRows& rows) {
    const std::size_t width = table.columns.size();
    std::vector<Cell> cells(width);
    std::vector<PendingMemo> memos;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        // Rows are counted from 1 in messages.
        const std::string rowLabel = "table " + text::quoted(table.name) + ", row " + std::to_string(r + 1);
        if (row.size() != width) {
            throw WriteError(rowLabel + ": " + std::to_string(row.size()) + " values for " +
                             std::to_string(width) + " columns");
        }
        memos.clear();
        for (std::size_t c = 0; c < width; ++c) {
            if (auto memo = encodeCell({rowLabel, table.columns[c]}, row[c], cells[c])) {
                memos.push_back({c, std::move(*memo)});
            }
        }
        // The size is checked with placeholders in place of memos, so a row too large even with
        // references fails before any long value is stored.
        std::size_t size = rowSize(layout, cells);
        if (size > kMaxRowSize) {
            throw WriteError(rowLabel + ": the row takes " + std::to_string(size) + " bytes, more than the " +
                             std::to_string(kMaxRowSize) + " a data page holds");
        }
        for (PendingMemo& memo : memos) {
            // The room is kMaxRowSize less the row without one reference, so storeLongValue can
            // return a cell as large as still fits; size then takes the real cell length in place
            // of the placeholder.
            const std::size_t room = kMaxRowSize - (size - kLongValueReferenceSize);
            cells[memo.column].bytes = rows.storeLongValue(memo.column, memo.bytes, room);
            size = size - kLongValueReferenceSize + cells[memo.column].bytes.size();
        }
        // Called only after every memo reference has been swapped into its cell.
        rows.addRow(cells);
    }
}

} // namespace brovix::catalog::jet4
