#include "platform/data/open_catalog.h"

#include "common/text.h"
#include "platform/data/connection_string.h"
#include "platform/data/data_error.h"
#include "platform/data/jet_header.h"
#include "platform/data/odbc_config.h"
#include "platform/data/wine_path.h"

namespace brovix::data {
namespace {

/// The ODBC keys in force: the data source's own settings, overridden by
/// the connection string's keys.
ConnectionAttributes effectiveAttributes(const OdbcInstLibrary& odbcinst, const ConnectionAttributes& given) {
    const std::optional<std::string> dsn = given.find("DSN");
    const std::optional<std::string> driver = given.find("DRIVER");
    ConnectionAttributes merged;
    if (dsn && !dsn->empty()) {
        const DataSourceSettings settings = lookupDataSource(odbcinst, *dsn);
        for (const auto& [key, value] : given.entries())
            merged.set(key, value, true);
        for (const auto& [key, value] : settings.attributes.entries())
            merged.set(key, value, false);
        return merged;
    }
    if (driver && !driver->empty()) {
        checkDriverInstalled(odbcinst, *driver);
        return given;
    }
    throw DataError("[unixODBC][Driver Manager]Data source name not found and no default driver specified");
}

[[noreturn]] void throwFileProblem(const FileCheck& check, const std::string& shownPath) {
    switch (check.problem) {
    case FileProblem::Missing:
        throw DataError("Could not find file " + text::quoted(shownPath, '\''));
    case FileProblem::Folder:
        throw DataError("Could not open " + text::quoted(shownPath, '\'') +
                        ": it is a folder, not a database file");
    case FileProblem::Unreadable:
        throw DataError("Could not open file " + text::quoted(shownPath, '\'') + ": " + check.detail);
    case FileProblem::NotJet:
        throw DataError("Unrecognized database format " + text::quoted(shownPath, '\''));
    case FileProblem::Truncated:
        throw DataError("The database file " + text::quoted(shownPath, '\'') + " is truncated");
    case FileProblem::WrongPassword:
        throw DataError("Not a valid password");
    case FileProblem::None:
        break;
    }
    throw DataError("Could not open file " + text::quoted(shownPath, '\''));
}

[[noreturn]] void throwReaderFailure(const ReaderFailure& failure, const ReaderClient& reader,
                                     const std::string& table, const std::string& shownPath) {
    const std::string where = "table " + text::quoted(table, '\'') + " of " + text::quoted(shownPath, '\'');
    using Kind = ReaderFailure::Kind;
    switch (failure.kind()) {
    case Kind::CannotStart:
        throw DataError("The catalog reader " + text::quoted(reader.program().string(), '\'') +
                        " could not be started: " + failure.detail());
    case Kind::CannotOpen:
        throw DataError("The database file " + text::quoted(shownPath, '\'') +
                        " is damaged and cannot be opened");
    case Kind::NoTable:
        throw DataError("Could not find table " + text::quoted(table, '\'') + " in " +
                        text::quoted(shownPath, '\''));
    case Kind::Damaged:
        throw DataError("Could not read " + where + ": " + failure.detail() + "; the file is damaged");
    case Kind::Crashed:
        throw DataError("The catalog reader stopped with " + failure.detail() + " while reading " + where +
                        "; the file may be damaged");
    case Kind::TimedOut:
        throw DataError("The catalog reader stopped answering while reading " + where);
    case Kind::Failed:
        break;
    }
    throw DataError("The catalog reader failed while reading " + where + " (" + failure.detail() + ")");
}

} // namespace

TableData readCatalogTable(const OdbcInstLibrary& odbcinst, const ReaderClient& reader,
                           const CatalogRequest& request) {
    const OdbcConnection connection = parseAdoConnectionString(request.connectionString);
    const ConnectionAttributes attributes = effectiveAttributes(odbcinst, connection.attributes);
    const std::optional<std::string> dbq = attributes.find("DBQ");
    if (!dbq || dbq->empty())
        throw DataError("The connection names no database file (DBQ)");

    const auto file = mapWindowsPath(*dbq, WinePrefix::fromEnvironment());
    const FileCheck check = checkCatalogFile(file, attributes.find("PWD").value_or(std::string()));
    if (check.problem != FileProblem::None)
        throwFileProblem(check, *dbq);

    try {
        return reader.readTable(file, request.table, request.maxRows);
    } catch (const ReaderFailure& failure) {
        throwReaderFailure(failure, reader, request.table, *dbq);
    }
}

} // namespace brovix::data
