/*
 * Builds the status report as lines: the catalog file's facts when the data source's driver reads
 * a file, then the data source and its driver registration, then a read of every program table
 * through the program's reading code. catalogStatus decides from the data source's Driver line
 * whether the file lines apply, and sets ok only when every table was read. Each describe function
 * catches its own failures and turns them into lines, so the report goes on after one part fails.
 */
#include "catalog/setup_status.h"

#include "catalog/odbc_ini_files.h"
#include "catalog/program_catalog.h"
#include "common/text.h"
#include "platform/data/data_error.h"
#include "platform/data/jet_header.h"
#include "platform/data/odbc_config.h"
#include "platform/data/open_catalog.h"
#include "platform/data/read_ahead.h"

#include <map>
#include <optional>

namespace brovix::catalog {
namespace fs = std::filesystem;

namespace {

std::string count(std::uint64_t n, std::string_view one, std::string_view many) {
    // For example, count(1, "row", "rows") gives "1 row" and count(0, ...) gives "0 rows".
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string fileLine(const ProgramCatalog& program, const data::FileCheck& check) {
    switch (check.problem) {
    case data::FileProblem::None:
    // A wrong password still means a file is there, so it shares the size line; the password
    // verdict follows on its own line.
    case data::FileProblem::WrongPassword: {
        std::error_code ec;
        const auto size = fs::file_size(program.linuxPath, ec);
        // If the size cannot be read, the line stops at "present".
        return "Catalog file: present" + (ec ? std::string() : ", " + count(size, "byte", "bytes"));
    }
    case data::FileProblem::Missing:
        return "Catalog file: missing (brovix-catalog install puts one there)";
    case data::FileProblem::Folder:
        return "Catalog file: a folder is there, not a file";
    case data::FileProblem::Unreadable:
        return "Catalog file: cannot be read (" + check.detail + ")";
    case data::FileProblem::NotJet:
        return "Catalog file: not an Access database";
    case data::FileProblem::Truncated:
        return "Catalog file: an Access database cut short";
    }
    // Reached only for a problem value that none of the cases name.
    return "Catalog file: cannot be used";
}

void describeFile(const ProgramCatalog& program, std::vector<std::string>& lines) {
    lines.push_back("Catalog (Windows path): " + program.windowsPath);
    lines.push_back("Wine prefix: " + program.winePrefix.string());
    lines.push_back("Catalog (Linux path): " + program.linuxPath.string());
    const data::FileCheck check = data::checkCatalogFile(program.linuxPath, program.password);
    lines.push_back(fileLine(program, check));
    // Only the outcomes where the file was opened far enough to test the password get a password
    // line.
    if (check.problem == data::FileProblem::None)
        lines.emplace_back("Password: accepted");
    else if (check.problem == data::FileProblem::WrongPassword)
        lines.emplace_back(
            "Password: not accepted (the file's database password is not the one Brovix uses)");
}

void describeDataSource(const ProgramCatalog& program, std::vector<std::string>& lines) {
    const std::string name = text::quoted(program.dataSource);
    std::optional<fs::path> definedIn;
    try {
        // Constructing OdbcIniFiles throws when unixODBC's library or an entry point is missing;
        // the outer catch turns that into one data-source line.
        const OdbcIniFiles files;
        definedIn = files.definitionOf(program.dataSource);
        if (!definedIn) {
            lines.push_back("Data source: " + name + " is not defined in " + files.userIni().string() +
                            " or " + files.systemIni().string() + " (brovix-catalog install adds it)");
            return;
        }
        lines.push_back("Data source: " + name + ", defined in " + definedIn->string());

        const data::OdbcInstLibrary odbcinst;
        // First the data source's Driver key; the driver's own Driver key in odbcinst.ini then
        // gives its library.
        const std::string driver = odbcinst.profileString(program.dataSource, "Driver", "odbc.ini");
        if (driver.empty()) {
            lines.emplace_back("Driver: none named (the data source has no Driver line)");
            return;
        }
        lines.push_back("Driver: " + driver);
        const std::string library = odbcinst.profileString(driver, "Driver", "odbcinst.ini");
        try {
            data::checkDriverInstalled(odbcinst, driver);
            // An empty registered library means the data source's Driver line is shown as a
            // library path.
            lines.push_back("Driver library: " + (library.empty() ? driver + " (a library path)"
                                                                  : library + " (registered in " +
                                                                        files.driversIni().string() + ")"));
        } catch (const data::DataError& e) {
            // Only a DataError from the driver check is caught here; any other exception goes to
            // the outer catch and replaces the driver library line.
            lines.push_back("Driver library: not installed (" + std::string(e.what()) + ")");
        }
    } catch (const std::exception& e) {
        lines.push_back("Data source: " + name + " cannot be looked up: " + e.what());
    }
}

/// Reads every table as the program does; returns how many could be read.
std::size_t describeTables(const ProgramCatalog& program, std::vector<std::string>& lines) {
    const std::vector<std::string> tables = programTables();
    const std::vector<std::string> commands = programCommandTexts();
    std::vector<std::pair<std::string, std::string>> results; // table, line or error
    // Keyed by message, so identical failures collapse and its size is the number of distinct
    // causes.
    std::map<std::string, std::size_t> errors;
    std::size_t readable = 0;
    std::uint64_t rows = 0;
    try {
        const data::OdbcInstLibrary odbcinst;
        const data::ReaderClient reader(data::ReaderClient::defaultProgram());
        // All at once, as the program reads them at start-up.
        const data::ReadAhead readAhead(program.connectionString, commands);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const std::string& table = tables[i];
            try {
                const data::TableData data =
                    data::readCatalogTable(odbcinst, reader, {program.connectionString, {}, 0, commands[i]});
                const std::size_t n = data.rows.rowCount();
                results.emplace_back(table, count(n, "row", "rows"));
                rows += n;
                ++readable;
            } catch (const std::exception& e) {
                results.emplace_back(table, "cannot be read: " + std::string(e.what()));
                ++errors[e.what()];
            }
        }
    } catch (const std::exception& e) {
        // A failure to set up reading (library, reader or read-ahead) gives one line and counts as
        // no table read.
        lines.push_back("Tables: cannot be read: " + std::string(e.what()));
        return 0;
    }
    // One cause that stops every table (no data source, no file) is said once.
    if (readable == 0 && errors.size() == 1) {
        lines.push_back("Tables: none of the " + std::to_string(tables.size()) +
                        " can be read: " + errors.begin()->first);
        return 0;
    }
    for (const auto& [table, text] : results)
        lines.push_back("Table " + table + ": " + text);
    // readable counts the tables read and rows sums their row counts, e.g. two tables of 3 and 4
    // rows give "7 rows in all".
    lines.push_back("Tables: " + std::to_string(readable) + " of " + std::to_string(tables.size()) +
                    " readable, " + count(rows, "row", "rows") + " in all");
    return readable;
}

} // namespace

CatalogStatus catalogStatus() {
    CatalogStatus status;
    ProgramCatalog program;
    try {
        program = ProgramCatalog::fromEnvironment();
    } catch (const std::exception& e) {
        // Without the program's facts nothing else can be located, so the report ends here with ok
        // false.
        status.lines.push_back("Catalog: cannot tell where Brovix looks: " + std::string(e.what()));
        return status;
    }
    // The data source's driver decides whether the catalog file plays a part.
    std::string driver;
    // Starts true, so when the driver cannot be asked or no Driver is named, the file is still
    // described.
    bool fileDriver = true;
    try {
        const data::OdbcInstLibrary odbcinst;
        driver = odbcinst.profileString(program.dataSource, "Driver", "odbc.ini");
        fileDriver = driver.empty() || data::isCatalogFileDriver(odbcinst, driver);
    } catch (const std::exception&) {
        // The data source's lines below say what is wrong.
    }
    if (fileDriver)
        describeFile(program, status.lines);
    describeDataSource(program, status.lines);
    // For a driver that does not read the catalog file, the file lines are skipped and this note
    // follows the data source lines.
    if (!fileDriver)
        status.lines.push_back("Catalog: read through the ODBC driver " + text::quoted(driver) +
                               " with the data source's settings; the catalog file is not used");
    const std::size_t readable = describeTables(program, status.lines);
    // ok needs every table readable; describeTables returns 0 when setup fails or one cause stops
    // every table, which also makes ok false.
    status.ok = readable == programTables().size();
    status.lines.push_back(status.ok ? "Result: Brovix can open the catalog"
                                     : "Result: Brovix cannot open the catalog");
    return status;
}

} // namespace brovix::catalog
