/*
 * Installs the catalog for the current user in a fixed order: read the program's facts, check the
 * source file, load unixODBC's configuration library, copy the catalog, then add the data source
 * to the user's odbc.ini. Each step reports through the callback what it did or left undone. A
 * SetupError stops the sequence and leaves the steps already done in place. The data source
 * section gets a description and the MDBTools driver; a missing driver is only reported.
 */
#include "catalog/setup_install.h"

#include "catalog/ini_text.h"
#include "catalog/odbc_ini_files.h"
#include "catalog/program_catalog.h"
#include "catalog/safe_write.h"
#include "catalog/setup_error.h"
#include "platform/data/jet_header.h"
#include "platform/data/odbc_config.h"

#include <array>
#include <fstream>
#include <sstream>

namespace brovix::catalog {
namespace fs = std::filesystem;

namespace {

// What the data source is registered with: the driver Debian's odbc-mdbtools installs.
constexpr std::string_view kDriver = "MDBTools";
constexpr std::string_view kDescription = "Brovix product catalog";

/// Refuses a source the program could not open, before anything is touched.
void checkSource(const fs::path& source, const ProgramCatalog& program) {
    const std::string shown = source.string();
    // The check is made with the program's password, so a file the program could not open is
    // refused here.
    const data::FileCheck check = data::checkCatalogFile(source, program.password);
    switch (check.problem) {
    case data::FileProblem::None:
        return;
    case data::FileProblem::Missing:
        throw SetupError(shown + ": no such file");
    case data::FileProblem::Folder:
        throw SetupError(shown + ": a folder, not a catalog file");
    case data::FileProblem::Unreadable:
        throw SetupError(shown + ": cannot be read: " + check.detail);
    case data::FileProblem::NotJet:
        throw SetupError(shown + ": not an Access database file");
    case data::FileProblem::Truncated:
        throw SetupError(shown + ": the Access database file is cut short");
    case data::FileProblem::WrongPassword:
        // The program's password is fixed: such a catalog could never be opened.
        throw SetupError(shown + ": its database password is not the one Brovix opens the catalog with");
    }
    // Reached only for a problem value that none of the cases name.
    throw SetupError(shown + ": cannot be used as the catalog");
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Any error, a missing path included, counts as not the same file.
    return fs::equivalent(a, b, ec);
}

void putCatalog(const InstallOptions& options, const ProgramCatalog& program, const ReportLine& report) {
    const fs::path& target = program.linuxPath;
    std::error_code ec;
    // symlink_status looks at a link itself, so a dangling link still counts as existing.
    const fs::file_status status = fs::symlink_status(target, ec);
    const bool exists = fs::exists(status);
    // Copying a file onto itself is skipped even with --force, e.g. when the source is the target
    // reached through another path.
    if (exists && sameFile(options.source, target)) {
        report("Catalog: " + target.string() + " is the catalog already, left as it is");
        return;
    }
    if (exists && !options.force) {
        report("Catalog: " + target.string() + " exists, left as it is (use --force to replace it)");
        return;
    }
    // Only reached with --force: a folder cannot be replaced by the copy, so it is refused before
    // copying.
    if (exists && fs::is_directory(status))
        throw SetupError(target.string() + " is a folder; move it away to install the catalog there");
    copyFileAtomically(options.source, target);
    report("Catalog: copied " + options.source.string() + " to " + target.string() +
           (exists ? " (replaced the file that was there)" : ""));
}

std::string readText(const fs::path& file) {
    std::error_code ec;
    // A missing odbc.ini reads as empty text, so the section is set into an empty file.
    if (!fs::exists(file, ec))
        return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves the stream failed without end of file, which is thrown.
    if (!in && !in.eof())
        throw SetupError("cannot read " + file.string());
    return text.str();
}

void registerDataSource(const InstallOptions& options, const ProgramCatalog& program,
                        const OdbcIniFiles& odbc, const ReportLine& report) {
    const std::string name = "Data source \"" + program.dataSource + "\": ";
    const fs::path userIni = odbc.userIni();
    const fs::path systemIni = odbc.systemIni();
    // Both lookups go by file path and ignore letter case.
    const bool inUser = odbc.defines(DsnScope::User, program.dataSource);
    const bool inSystem = odbc.defines(DsnScope::System, program.dataSource);
    // The user's definition is kept without --force; with it, the section is rewritten in place.
    if (inUser && !options.force) {
        report(name + "already defined in " + userIni.string() +
               ", left as it is (use --force to replace it)");
        return;
    }
    // A definition only in the system file is kept without --force; with it, a user section is
    // added and shadows the system one.
    if (inSystem && !inUser && !options.force) {
        report(name + "already defined in " + systemIni.string() + ", left as it is");
        return;
    }
    // Compared both as text and as file identity, e.g. ODBCINI naming the system file or a link to
    // it, because the system-wide odbc.ini must never be written.
    if (userIni.lexically_normal() == systemIni.lexically_normal() || sameFile(userIni, systemIni))
        throw SetupError("the user's odbc.ini " + userIni.string() +
                         " is the system-wide one; set ODBCINI to a file of your own");

    const std::array<IniEntry, 2> entries{{{"Description", kDescription}, {"Driver", kDriver}}};
    // The whole user file is rewritten atomically with the section set in its existing text; a
    // symlinked odbc.ini keeps its link.
    replaceFileContents(userIni, withIniSection(readText(userIni), program.dataSource, entries));
    std::string line = name + (inUser ? "replaced in " : "added to ") + userIni.string();
    if (inSystem)
        line += " (it takes precedence over the one in " + systemIni.string() + ")";
    report(line);

    // The program needs the driver registered; say so now rather than at start-up.
    try {
        // Any failure here, loading the library included, becomes a report line: the data source
        // is already written and stays.
        const data::OdbcInstLibrary odbcinst;
        data::checkDriverInstalled(odbcinst, kDriver);
    } catch (const std::exception& e) {
        report("Driver \"" + std::string(kDriver) + "\": not installed (" + e.what() +
               "); install the package odbc-mdbtools");
    }
}

} // namespace

void installCatalog(const InstallOptions& options, const ReportLine& report) {
    const ProgramCatalog program = ProgramCatalog::fromEnvironment();
    checkSource(options.source, program);
    // Loaded before anything is copied: a machine without unixODBC gets
    // neither half of the set-up.
    const OdbcIniFiles odbc;
    putCatalog(options, program, report);
    registerDataSource(options, program, odbc, report);
}

} // namespace brovix::catalog
