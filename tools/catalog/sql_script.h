#pragma once

#include "catalog/catalog_types.h"

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace brovix::catalog {

/// Tables the SQL could not load exactly; the message names the table and,
/// where it applies, the row and column.
class SqlScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The database servers a catalog can be loaded into with SQL.
enum class SqlDialect { PostgreSql, Sqlite };

/// "postgresql" or "sqlite" (any letter case), or nothing.
std::optional<SqlDialect> sqlDialectFromName(std::string_view name);

/// Writes the SQL that creates `tables` with their columns and loads their
/// rows, in one transaction: for PostgreSQL a script for psql (CREATE TABLE,
/// then one COPY ... FROM STDIN block per table), for SQLite CREATE TABLE and
/// one INSERT per row. The columns' types read back through ODBC as the
/// catalog file's do: Text varchar(255), Memo text, Long integer, Double
/// double precision, Currency numeric(19,4) (SQLite: money), Date/Time
/// timestamp, Yes/No boolean. Values are written in the forms the catalog
/// file's reader shows.
///
/// Throws SqlScriptError, before writing anything, for what either database
/// would not get back exactly: names the catalog file would refuse, names
/// PostgreSQL would shorten (over 63 bytes) or refuse (its system columns),
/// table names SQLite keeps for itself ("sqlite_..."), incomplete rows, values
/// not of their column's type, text that is not UTF-8 or holds U+0000, and
/// for SQLite amounts of money with decimals and more than 15 significant
/// digits (SQLite keeps them as floating-point numbers).
void writeSqlScript(std::ostream& out, const std::vector<Table>& tables, SqlDialect dialect);

} // namespace brovix::catalog
