#pragma once

#include "platform/data/reader_client.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brovix::data {

class OdbcInstLibrary;

/// What opening one data set asks for: a table, or a command text.
struct CatalogRequest {
    std::string_view connectionString; ///< OLE DB connection string
    std::string table;                 ///< table to read; empty: the one commandText reads
    std::uint64_t maxRows = 0;         ///< 0: every row
    std::string commandText;           ///< the data set's SQL text, when it has one
};

/// Whether `driver` (a data source's or a connection string's Driver value)
/// is the MDBTools driver: its name, the path of its library, or an
/// installed driver whose library it is. That driver's catalogs are read
/// from the file at DBQ by the catalog file's reader.
bool isCatalogFileDriver(const OdbcInstLibrary& odbcinst, std::string_view driver);

/// How one request is read, as resolved from its connection string.
struct CatalogRead {
    bool query = false; ///< through the ODBC reader; else the catalog file's reader
    std::uint64_t maxRows = 0;
    // Through the ODBC reader:
    std::string connection; ///< the ODBC connection string as it stands
    std::string command;
    std::string source; ///< the settings in force, telling data sources apart
    std::string driver;
    std::optional<std::string> password; ///< kept out of the texts shown
    // From the catalog file:
    std::filesystem::path file;
    std::string table;
    std::string shownPath; ///< the file as the connection string names it
};

/// Resolves `request` (the data source, its driver, for the catalog file its
/// path, checked with its password). Throws DataError with the message the
/// user sees.
CatalogRead planCatalogRead(const OdbcInstLibrary& odbcinst, const CatalogRequest& request);

/// Throws the DataError the user sees for a reader's `failure` in `read`.
[[noreturn]] void throwReadFailure(const CatalogRead& read, const ReaderFailure& failure,
                                   const ReaderClient& reader);

/// Connects as the connection string says and reads the table. The data
/// source's driver decides how: for the MDBTools driver, DBQ mapped to a
/// Linux file, the file and its password checked, the rows read by the
/// catalog file's reader; for any other driver, the command run through
/// unixODBC by the ODBC reader with the connection string's ODBC part as it
/// stands. Throws DataError with the message the user sees; the password
/// never appears in it. A table read ahead (ReadAhead) is taken from there.
TableData readCatalogTable(const OdbcInstLibrary& odbcinst, const ReaderClient& reader,
                           const CatalogRequest& request);

} // namespace brovix::data
