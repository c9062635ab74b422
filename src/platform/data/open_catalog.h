#pragma once

#include "platform/data/reader_client.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brovix::data {

class OdbcInstLibrary;

/// What opening one data set asks for.
struct CatalogRequest {
    std::string_view connectionString; ///< OLE DB connection string
    std::string table;                 ///< table to read
    std::uint64_t maxRows = 0;         ///< 0: every row
};

/// Connects as the connection string says and reads the table: provider,
/// ODBC data source and driver, DBQ mapped to a Linux file, the file and its
/// password checked, the rows read by the reader process. Throws DataError
/// with the message the user sees; the password never appears in it.
TableData readCatalogTable(const OdbcInstLibrary& odbcinst, const ReaderClient& reader,
                           const CatalogRequest& request);

} // namespace brovix::data
