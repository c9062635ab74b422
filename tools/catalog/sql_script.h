#pragma once

#include "catalog/catalog_types.h"

#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace brovix::catalog {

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
void writeSqlScript(std::ostream& out, const std::vector<Table>& tables, SqlDialect dialect);

} // namespace brovix::catalog
