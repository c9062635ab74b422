#pragma once

#include "catalog/catalog_types.h"

#include <string_view>
#include <vector>

namespace brovix::fuzz {

/// Loads `script` as the sqlite3 shell reads it into an in-memory database
/// and checks that it holds `tables` exactly; fail() otherwise.
void loadIntoSqlite(std::string_view script, const std::vector<catalog::Table>& tables);

/// Reads `script` as psql and the server's COPY would and checks that it
/// makes `tables` exactly; fail() otherwise.
void loadIntoPostgres(std::string_view script, const std::vector<catalog::Table>& tables);

} // namespace brovix::fuzz
