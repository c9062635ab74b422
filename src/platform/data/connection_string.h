#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brovix::data {

/// Key/value pairs of a connection string in the order they stand. Keys keep
/// their spelling; lookups ignore letter case.
class ConnectionAttributes {
public:
    /// Value of `key` (any letter case), or nothing when the key is absent.
    [[nodiscard]] std::optional<std::string> find(std::string_view key) const;
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& entries() const {
        return m_entries;
    }

    /// Adds a key; when it is already there, `replace` says whether the new
    /// value wins (OLE DB: the last one wins; ODBC: the first one wins).
    void set(std::string key, std::string value, bool replace);

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
};

/// Parses an OLE DB connection string: `key=value` pairs separated by ';',
/// blanks around keys and values ignored, values optionally enclosed in double
/// or single quotes (a doubled quote stands for one). Throws DataError naming
/// the fault for a malformed string.
ConnectionAttributes parseOleDbConnectionString(std::string_view text);

/// Parses an ODBC connection string: `key=value` pairs separated by ';', values
/// optionally enclosed in braces (a doubled '}' stands for one). As with the
/// driver manager, the first occurrence of a key counts. Throws DataError for a
/// malformed string.
ConnectionAttributes parseOdbcConnectionString(std::string_view text);

/// The parts of the ODBC connection a data set needs.
struct OdbcConnection {
    std::string text;                ///< the ODBC string itself, as the connection string holds it
    ConnectionAttributes attributes; ///< the ODBC string's keys (DSN, DBQ, UID, PWD, ...)
};

/// Checks the provider (only the OLE DB provider for ODBC drivers, "MSDASQL.1"
/// or "MSDASQL", is available) and returns the ODBC string of its
/// `Extended Properties`. Throws DataError otherwise.
OdbcConnection parseAdoConnectionString(std::string_view text);

} // namespace brovix::data
