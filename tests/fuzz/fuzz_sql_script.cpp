// The SQL `brovix-catalog sql` writes for a CSV feed must load exactly or be
// refused. The feed is read as the tool reads it and written as two tables
// (the second shows whether the first one's data ends where it should); a
// refusal (an exception, which the tool prints as its error) passes.
//
// SQLite: the script goes through a model of how the sqlite3 shell reads
// its input (line by line, each line a C string that ends at a NUL, a CR
// before the line end dropped, a line starting with '.' outside a statement
// run as a shell command), statement by statement into an in-memory
// database; then every value is read back.
//
// PostgreSQL: no server here. The script goes through a model of psql's
// reading (lines read as C strings; COPY data up to a line "\." that begins
// a line) and of the server's COPY text format (fields split at tabs, \N for
// NULL, backslash escapes, \. ending the data wherever it stands, a literal
// carriage return refused, text that must be UTF-8 without NUL); the
// statements must arrive as written, and every field must decode to its
// value.
#include "catalog/csv_import.h"
#include "catalog/sql_script.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/sql_models.h"

#include <cstdint>
#include <sstream>

namespace catalog = brovix::catalog;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = brovix::fuzz::ScratchDir::path() / "feed.csv";
    brovix::fuzz::writeFile(file, brovix::fuzz::asText(data, size));
    std::vector<catalog::Table> tables;
    try {
        tables.push_back(catalog::readCsvTable(file));
    } catch (const catalog::CsvError&) {
        return 0;
    }
    tables.push_back(tables.front());
    tables.back().name = "Next Feed";
    for (const auto dialect : {catalog::SqlDialect::Sqlite, catalog::SqlDialect::PostgreSql}) {
        std::ostringstream script;
        try {
            catalog::writeSqlScript(script, tables, dialect);
        } catch (const std::exception&) {
            continue; // refused with an error
        }
        if (dialect == catalog::SqlDialect::Sqlite)
            brovix::fuzz::loadIntoSqlite(script.str(), tables);
        else
            brovix::fuzz::loadIntoPostgres(script.str(), tables);
    }
    return 0;
}
