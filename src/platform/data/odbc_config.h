#pragma once

#include "common/odbcinst.h"
#include "platform/data/connection_string.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brovix::data {

/// unixODBC's configuration library (odbcinst), loaded at run time so that a
/// machine without it is told that the data-access components are missing
/// instead of the program failing to start.
class OdbcInstLibrary {
public:
    static constexpr const char* kDefaultName = OdbcInst::kDefaultName;

    /// Loads `libraryName`; throws ComponentsMissingError when it or one of
    /// its functions cannot be loaded.
    explicit OdbcInstLibrary(const std::string& libraryName = kDefaultName);

    /// SQLGetPrivateProfileString: `key` of `section` in `file` ("odbc.ini"
    /// reads the user's and the system's data sources, "odbcinst.ini" the
    /// installed drivers), honouring ODBCINI and ODBCSYSINI as unixODBC does.
    /// An empty `key` lists the section's keys, separated by '\0'. A look-up
    /// never makes the user's odbc.ini.
    [[nodiscard]] std::string profileString(std::string_view section, std::string_view key,
                                            std::string_view file) const;

private:
    /// The file a look-up of `file` reads: `file` itself, the system's
    /// odbc.ini by its path when the user has none, or nothing to read.
    [[nodiscard]] std::optional<std::string> fileToRead(std::string_view file) const;

    OdbcInst m_library;
};

/// An ODBC data source as configured: its driver and its own settings.
struct DataSourceSettings {
    std::string driver;              ///< the Driver key: a driver name or a library path
    ConnectionAttributes attributes; ///< every key of the data source, Driver included
};

/// Looks up the data source `dsn` in odbc.ini and checks that its driver is
/// installed (registered in odbcinst.ini, or an existing library path).
/// Throws DataError with the driver manager's wording otherwise.
DataSourceSettings lookupDataSource(const OdbcInstLibrary& odbcinst, std::string_view dsn);

/// Checks that the driver named in a connection string's DRIVER key is installed.
void checkDriverInstalled(const OdbcInstLibrary& odbcinst, std::string_view driver);

} // namespace brovix::data
