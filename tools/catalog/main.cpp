// brovix-catalog: turns a folder of CSV product feeds into a catalog file, and
// sets up and checks the catalog Brovix reads.

#include "catalog/csv_import.h"
#include "catalog/jet4_writer.h"
#include "catalog/setup_install.h"
#include "catalog/setup_status.h"
#include "catalog/sql_script.h"
#include "catalog/values.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Printed for -h, --help or help as the first argument.
constexpr std::string_view kUsage =
    R"(Usage: brovix-catalog build [--password PASSWORD] [--force] OUT.mdb FOLDER
       brovix-catalog install [--force] CATALOG.mdb
       brovix-catalog sql [--dialect postgresql|sqlite] FOLDER
       brovix-catalog status

build    Writes the catalog file OUT.mdb (Access 2000-2003 format) from the CSV
         files in FOLDER: one table per file, named after the file without
         ".csv".

         CSV files are UTF-8 (RFC 4180 quoting). The first line names the
         columns; a column name may end in ":type", one of text (the default,
         at most 255 characters), memo, long, double, currency, datetime
         (YYYY-MM-DD[ HH:MM[:SS]]) or yesno. An empty field without quotes is
         NULL; "" is empty text.

install  Sets Brovix up for the current user: copies CATALOG.mdb to where
         Brovix reads its catalog (C:\Program Files\Kelvaro\tesk.mdb on the
         Wine drive C: of $WINEPREFIX, default ~/.wine), creating the folders,
         and adds the ODBC data source "MS Access Database" (driver MDBTools)
         to the user's odbc.ini when no data source of that name is defined.
         An existing catalog or data source is kept unless --force is given;
         the system-wide odbc.ini is never changed.

sql      Prints the SQL that creates the tables of the CSV files in FOLDER
         (read as build reads them) in a database server and loads their
         rows, in one transaction: for PostgreSQL (the default) a script for
         psql, for SQLite one for sqlite3. Brovix reads such a database when
         its data source "MS Access Database" names the server's ODBC driver:
           brovix-catalog sql FOLDER | psql -v ON_ERROR_STOP=1 catalogdb

status   Shows where Brovix looks for its catalog: the data source and its
         driver, and for the MDBTools driver whether the file is there and
         opens with Brovix's password; then reads each of Brovix's tables
         through that driver and shows its rows. Exits with 0 only when
         Brovix can open every table.

Options:
  --password PASSWORD  (build) store a database password (at most 20 characters)
  --force              (build) replace OUT.mdb if it exists;
                       (install) replace the catalog and the user's data source
  --dialect DIALECT    (sql) postgresql (the default) or sqlite
  -h, --help           show this help

Exit status: 0 success, 1 failure, 2 wrong usage.
)";

// Prints to standard error and returns the exit status 2 that the usage text gives for wrong
// usage.
int usageError(std::string_view message) {
    std::cerr << "brovix-catalog: " << message << "\n"
              << "Try 'brovix-catalog --help'.\n";
    return 2;
}

// Options may come before, between or after the operands, and a lone "-" counts as an operand.
// Returns 0 on success, 1 on a failed build and 2 on wrong usage.
int build(const std::vector<std::string_view>& args) {
    brovix::catalog::DatabaseOptions options;
    std::vector<std::string_view> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--force") {
            options.overwrite = true;
        } else if (arg == "--password" || arg.starts_with("--password=")) {
            if (arg == "--password" && i + 1 == args.size())
                return usageError("--password needs a value");
            // Takes the next argument for the spaced form, otherwise the text after the 11
            // characters of "--password=".
            options.password = arg == "--password" ? std::string(args[++i]) : std::string(arg.substr(11));
            // The length is counted in UTF-16 units; no value means the text could not be
            // converted.
            const auto length = brovix::catalog::utf16Length(options.password);
            if (!length || *length > brovix::catalog::kMaxPasswordLength)
                return usageError("the password must be valid text of at most 20 characters");
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return usageError("unknown option '" + std::string(arg) + "'");
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() != 2)
        return usageError("build needs the catalog file and the folder of CSV files");

    const std::filesystem::path out(operands[0]);
    const std::filesystem::path folder(operands[1]);
    // symlink_status makes a dangling symlink count as existing. The check runs before any CSV is
    // read, so the refusal comes at once; writeDatabase checks again when it renames.
    if (!options.overwrite && std::filesystem::exists(std::filesystem::symlink_status(out))) {
        std::cerr << "brovix-catalog: " << out.string() << " already exists; use --force to replace it\n";
        return 1;
    }
    try {
        const auto tables = brovix::catalog::readCsvFolder(folder);
        brovix::catalog::writeDatabase(out, tables, options);
        std::size_t rows = 0;
        for (const auto& table : tables)
            rows += table.rows.size();
        std::cout << "Wrote " << out.string() << ": " << tables.size()
                  << (tables.size() == 1 ? " table, " : " tables, ") << rows
                  << (rows == 1 ? " row\n" : " rows\n");
        return 0;
    } catch (const brovix::catalog::CsvError& e) {
        std::cerr << "brovix-catalog: " << e.what() << "\n";
    } catch (const brovix::catalog::WriteError& e) {
        std::cerr << "brovix-catalog: " << out.string() << ": " << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "brovix-catalog: " << e.what() << "\n";
    }
    return 1;
}

// install takes only --force and exactly one catalog path; it returns 0 on success, 1 if
// installCatalog throws and 2 on wrong usage.
int install(const std::vector<std::string_view>& args) {
    brovix::catalog::InstallOptions options;
    std::vector<std::string_view> operands;
    for (const std::string_view arg : args) {
        if (arg == "--force")
            options.force = true;
        else if (arg.starts_with("-") && arg.size() > 1)
            return usageError("unknown option '" + std::string(arg) + "'");
        else
            operands.push_back(arg);
    }
    if (operands.size() != 1)
        return usageError("install needs exactly one catalog file");
    options.source = std::filesystem::path(operands[0]);
    try {
        // Progress lines from installCatalog go to standard output as they come.
        brovix::catalog::installCatalog(options, [](const std::string& line) { std::cout << line << "\n"; });
        return 0;
    } catch (const std::exception& e) {
        // Flushed first so the progress lines already produced appear before the error message.
        std::cout.flush();
        std::cerr << "brovix-catalog: " << e.what() << "\n";
    }
    return 1;
}

int sql(const std::vector<std::string_view>& args) {
    auto dialect = brovix::catalog::SqlDialect::PostgreSql;
    std::vector<std::string_view> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--dialect" || arg.starts_with("--dialect=")) {
            if (arg == "--dialect" && i + 1 == args.size())
                return usageError("--dialect needs a value");
            // Takes the next argument for the spaced form, otherwise the text after the 10
            // characters of "--dialect=".
            const std::string_view name = arg == "--dialect" ? args[++i] : arg.substr(10);
            const auto chosen = brovix::catalog::sqlDialectFromName(name);
            if (!chosen)
                return usageError("unknown dialect '" + std::string(name) + "': use postgresql or sqlite");
            dialect = *chosen;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return usageError("unknown option '" + std::string(arg) + "'");
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() != 1)
        return usageError("sql needs exactly one folder of CSV files");
    try {
        // Read everything first: a faulty file prints nothing half-done.
        const auto tables = brovix::catalog::readCsvFolder(std::filesystem::path(operands[0]));
        brovix::catalog::writeSqlScript(std::cout, tables, dialect);
        // Flushing and then testing the stream catches output failures that would otherwise pass
        // unnoticed and still exit 0.
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "brovix-catalog: the SQL could not be written to the standard output\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "brovix-catalog: " << e.what() << "\n";
    }
    return 1;
}

int status(const std::vector<std::string_view>& args) {
    // Any argument is wrong usage; one starting with "-" is reported as an unknown option.
    if (!args.empty())
        return usageError(args[0].starts_with("-") ? "unknown option '" + std::string(args[0]) + "'"
                                                   : std::string("status takes no arguments"));
    const auto report = brovix::catalog::catalogStatus();
    for (const auto& line : report.lines)
        std::cout << line << "\n";
    // Exits 1 when the report is not ok.
    return report.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Drops the program name; each command gets the arguments after its own name as a new vector.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (args[0] == "build")
        return build({args.begin() + 1, args.end()});
    if (args[0] == "install")
        return install({args.begin() + 1, args.end()});
    if (args[0] == "sql")
        return sql({args.begin() + 1, args.end()});
    if (args[0] == "status")
        return status({args.begin() + 1, args.end()});
    return usageError("unknown command '" + std::string(args[0]) + "'");
}
