/*
 * Turns an OLE DB connection string into a plan for reading one data set, then reads it. The DSN
 * or Driver key is resolved into the ODBC keys in force. Any driver but MDBTools gets its command
 * run by the ODBC reader; MDBTools has its table read from the DBQ file by the catalog file's
 * reader. readCatalogTable first takes a reply the current ReadAhead already holds, then plans and
 * reads, and turns any ReaderFailure into a DataError through throwReadFailure, which picks the
 * query or file wording and masks the password in driver text.
 */
#include "platform/data/open_catalog.h"

#include "common/text.h"
#include "platform/data/command_text.h"
#include "platform/data/connection_string.h"
#include "platform/data/data_error.h"
#include "platform/data/jet_header.h"
#include "platform/data/odbc_config.h"
#include "platform/data/read_ahead.h"
#include "platform/data/wine_path.h"

#include <filesystem>

namespace brovix::data {
namespace {

/// The ODBC keys in force and the driver that reads them.
struct ResolvedConnection {
    ConnectionAttributes attributes; ///< the data source's own settings, overridden by the string's keys
    std::string driver;              ///< the data source's or the string's Driver value
};

// A non-empty DSN wins over DRIVER, and an empty value counts as absent; with neither, the request
// fails before any reader starts.
ResolvedConnection resolveConnection(const OdbcInstLibrary& odbcinst, const ConnectionAttributes& given) {
    const std::optional<std::string> dsn = given.find("DSN");
    const std::optional<std::string> driver = given.find("DRIVER");
    ResolvedConnection resolved;
    if (dsn && !dsn->empty()) {
        const DataSourceSettings settings = lookupDataSource(odbcinst, *dsn);
        // The string's keys go in first and the data source's second, with the other flag, so that
        // where both give a key the string's value stays in force.
        for (const auto& [key, value] : given.entries())
            resolved.attributes.set(key, value, true);
        for (const auto& [key, value] : settings.attributes.entries())
            resolved.attributes.set(key, value, false);
        resolved.driver = settings.driver;
        return resolved;
    }
    if (driver && !driver->empty()) {
        checkDriverInstalled(odbcinst, *driver);
        resolved.attributes = given;
        resolved.driver = *driver;
        return resolved;
    }
    // Worded with the driver manager's own prefix, as a driver-manager failure would read.
    throw DataError("[unixODBC][Driver Manager]Data source name not found and no default driver specified");
}

/// The settings in force, one `key=value` a line, for telling whether a
/// kept connection serves the same data source.
std::string settingsKey(const ResolvedConnection& resolved) {
    // The driver comes first, then one line per key in entries() order: a driver "PG" with
    // SERVER=db gives "PG\nSERVER=db". Two strings that resolve to the same settings share a key
    // even when written differently.
    std::string key = resolved.driver;
    for (const auto& [name, value] : resolved.attributes.entries()) {
        key += '\n';
        key += name;
        key += '=';
        key += value;
    }
    return key;
}

bool isCatalogFileLibrary(std::string_view library) {
    // Only the file name is compared, so any folder holding a libmdbodbc library matches.
    return std::filesystem::path(library).filename().string().starts_with("libmdbodbc");
}

/// A driver's text with the password taken out, should a driver ever quote
/// the connection string back.
std::string withoutPassword(std::string message, const std::optional<std::string>& password) {
    // An empty password is left alone: searching for "" would match at every position.
    if (!password || password->empty())
        return message;
    // The search resumes after the "***" just written, so a replacement is never scanned again:
    // password "ab" in "xabyab" gives "x***yab", then "x***y***".
    for (std::size_t at = message.find(*password); at != std::string::npos;
         at = message.find(*password, at + 3))
        message.replace(at, password->size(), "***");
    return message;
}

[[noreturn]] void throwQueryFailure(const ReaderFailure& failure, const ReaderClient& reader,
                                    const std::string& driver, const std::string& command,
                                    const std::optional<std::string>& password) {
    const std::string where = "while running " + text::quoted(command, '\'') + " through the ODBC driver " +
                              text::quoted(driver, '\'');
    using Kind = ReaderFailure::Kind;
    // Driver and timeout failures carry the driver's own text, shown as it is, with the password
    // masked; the other kinds name the command and driver.
    switch (failure.kind()) {
    case Kind::Driver:
    case Kind::ConnectTimedOut:
        throw DataError(withoutPassword(failure.detail(), password));
    case Kind::CannotStart:
        throw DataError("The catalog reader " + text::quoted(reader.queryProgram().string(), '\'') +
                        " could not be started: " + failure.detail());
    case Kind::Crashed:
        throw DataError("The catalog reader stopped with " + failure.detail() + " " + where);
    case Kind::TimedOut:
        throw DataError("The catalog reader stopped answering " + where);
    default:
        break;
    }
    // Reached for Failed and any kind not listed; its detail is masked too.
    throw DataError("The catalog reader failed " + where + " (" +
                    withoutPassword(failure.detail(), password) + ")");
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
    // None has no message of its own and falls to the generic one below.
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
    // Failed and the ODBC-only kinds share the generic message below.
    case Kind::Failed:
    case Kind::Driver:
    case Kind::ConnectTimedOut:
        break;
    }
    throw DataError("The catalog reader failed while reading " + where + " (" + failure.detail() + ")");
}

} // namespace

bool isCatalogFileDriver(const OdbcInstLibrary& odbcinst, std::string_view driver) {
    // The name is compared without regard to case. Otherwise the installed driver's Driver library
    // is looked up in odbcinst.ini, and an empty result means no catalog file driver.
    if (text::equalsIgnoreCase(driver, "MDBTools") || isCatalogFileLibrary(driver))
        return true;
    const std::string library = odbcinst.profileString(driver, "Driver", "odbcinst.ini");
    return !library.empty() && isCatalogFileLibrary(library);
}

CatalogRead planCatalogRead(const OdbcInstLibrary& odbcinst, const CatalogRequest& request) {
    const OdbcConnection connection = parseAdoConnectionString(request.connectionString);
    const ResolvedConnection resolved = resolveConnection(odbcinst, connection.attributes);
    const ConnectionAttributes& attributes = resolved.attributes;
    CatalogRead read;
    read.maxRows = request.maxRows;
    if (!isCatalogFileDriver(odbcinst, resolved.driver)) {
        read.query = true;
        // The ODBC part of the string as written goes to the driver, not the resolved keys.
        read.connection = connection.text;
        // A request with no command text reads its whole table.
        read.command = request.commandText.empty() ? "select * from " + request.table : request.commandText;
        // The resolved settings tell kept connections and read-ahead sources apart.
        read.source = settingsKey(resolved);
        read.driver = resolved.driver;
        read.password = attributes.find("PWD");
        return read;
    }

    // With no table named, it is taken from a "select * from" command text.
    read.table = request.table.empty() ? tableOfSelectAll(request.commandText) : request.table;
    const std::optional<std::string> dbq = attributes.find("DBQ");
    if (!dbq || dbq->empty())
        throw DataError("The connection names no database file (DBQ)");
    read.shownPath = *dbq;
    // The shown path keeps the connection string's form for messages; only the mapped path is
    // opened.
    read.file = mapWindowsPath(*dbq, WinePrefix::fromEnvironment());
    // No PWD is checked as an empty password.
    const FileCheck check = checkCatalogFile(read.file, attributes.find("PWD").value_or(std::string()));
    if (check.problem != FileProblem::None)
        throwFileProblem(check, *dbq);
    return read;
}

void throwReadFailure(const CatalogRead& read, const ReaderFailure& failure, const ReaderClient& reader) {
    if (read.query)
        throwQueryFailure(failure, reader, read.driver, read.command, read.password);
    throwReaderFailure(failure, reader, read.table, read.shownPath);
}

TableData readCatalogTable(const OdbcInstLibrary& odbcinst, const ReaderClient& reader,
                           const CatalogRequest& request) {
    // take returns nothing when the request does not match a job read ahead, and the read then
    // goes on as usual; a failed job throws from there.
    if (ReadAhead* ahead = ReadAhead::current())
        if (auto table = ahead->take(request, reader.program()))
            return std::move(*table);
    const CatalogRead read = planCatalogRead(odbcinst, request);
    // Only reader failures are caught: a DataError from planning passes through as it is.
    try {
        if (read.query)
            return reader.readQuery(read.connection, read.command, read.maxRows, read.source);
        return reader.readTable(read.file, read.table, read.maxRows);
    } catch (const ReaderFailure& failure) {
        // throwReadFailure never returns, so no value follows the catch.
        throwReadFailure(read, failure, reader);
    }
}

} // namespace brovix::data
