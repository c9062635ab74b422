// A supplier's CSV feed, read as `brovix-catalog build` reads it and checked
// as the writer checks it. A feed is refused with CsvError (or, at the
// writer's checks, WriteError), or read into a table whose every value has
// its column's type, and which, written out as CSV again, reads back the
// same.
#include "catalog/csv_import.h"
#include "catalog/jet4_checks.h"
#include "catalog/jet4_writer.h"
#include "catalog/values.h"
#include "demo/csv_export.h"
#include "fuzz/fuzz_support.h"

#include <cstdint>
#include <variant>

namespace catalog = brovix::catalog;
using brovix::fuzz::check;

namespace {

// An empty value (monostate) fits a column of any type; otherwise the alternative must match, Text
// and Memo both holding strings. A type outside the listed cases gives false.
bool hasType(const catalog::Value& value, catalog::ColumnType type) {
    using T = catalog::ColumnType;
    if (std::holds_alternative<std::monostate>(value))
        return true;
    switch (type) {
    case T::Text:
    case T::Memo:
        return std::holds_alternative<std::string>(value);
    case T::Long:
        return std::holds_alternative<std::int32_t>(value);
    case T::Double:
        return std::holds_alternative<double>(value);
    case T::Currency:
        return std::holds_alternative<catalog::Currency>(value);
    case T::DateTime:
        return std::holds_alternative<catalog::DateTime>(value);
    case T::Boolean:
        return std::holds_alternative<bool>(value);
    }
    return false;
}

// Rows are compared whole; columns are compared by name and type at each index, in order.
bool sameTable(const catalog::Table& a, const catalog::Table& b) {
    if (a.name != b.name || a.columns.size() != b.columns.size() || a.rows != b.rows)
        return false;
    for (std::size_t c = 0; c < a.columns.size(); ++c)
        if (a.columns[c].name != b.columns[c].name || a.columns[c].type != b.columns[c].type)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = brovix::fuzz::ScratchDir::path() / "feed.csv";
    brovix::fuzz::writeFile(file, brovix::fuzz::asText(data, size));
    catalog::Table table;
    try {
        table = catalog::readCsvTable(file);
    } catch (const catalog::CsvError&) {
        return 0;
    }
    // The reader names the table after its file, here "feed" from feed.csv.
    check(table.name == "feed", "a table named otherwise than its file");
    check(!table.columns.empty(), "a table without columns");
    for (const auto& row : table.rows) {
        check(row.size() == table.columns.size(), "a row of another width");
        for (std::size_t c = 0; c < row.size(); ++c) {
            check(hasType(row[c], table.columns[c].type), "a value of another type than its column");
            // Text must also have a UTF-16 length, so it has to be valid UTF-8.
            if (const auto* s = std::get_if<std::string>(&row[c]))
                check(catalog::utf16Length(*s).has_value(), "text that is not UTF-8");
        }
    }
    // The writer's checks may refuse the table with WriteError, which passes; their result is
    // discarded, and any other exception escapes as a fault.
    try {
        (void)catalog::jet4::checkTables({table});
    } catch (const catalog::WriteError&) {
    }
    // The same file is overwritten, so the table read back is again named "feed" and sameTable can
    // compare names.
    brovix::fuzz::writeFile(file, brovix::demo::tableCsv(table));
    try {
        check(sameTable(catalog::readCsvTable(file), table),
              "a table written out as CSV reads back otherwise");
    } catch (const catalog::CsvError& e) {
        // The reader refusing a table the CSV writer produced counts as a fault, not as a pass.
        brovix::fuzz::fail(std::string("a table written out as CSV is refused: ") + e.what());
    }
    return 0;
}
