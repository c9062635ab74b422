/*
 * Gives each catalog test a private environment. The constructor saves HOME, WINEPREFIX and the
 * three ODBC variables, then points HOME, ODBCINI and ODBCSYSINI into a temporary folder and
 * leaves WINEPREFIX and ODBCINSTINI unset. It then creates the wine prefix's drive_c, registers a
 * driver whose library path is an empty file, and registers "MS Access Database" with DBQ naming a
 * different file. The destructor restores the saved variables. Tests then call writeCatalog,
 * writeOdbcIni or writeOdbcInstIni to put a database or ini text in place.
 */
#include "support/catalog_fixture.h"

#include "catalog/jet4_writer.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace brovix::test {

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

CatalogFixture::CatalogFixture() {
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    for (const char* name : {"HOME", "WINEPREFIX", "ODBCINI", "ODBCSYSINI", "ODBCINSTINI"}) {
        const char* value = std::getenv(name);
        // A set variable is saved with '\1' appended, so an unset one (saved as "") differs from
        // one set to empty (saved as "\1"); the destructor strips that last character.
        m_savedEnv.emplace_back(name, value ? std::string(value) + '\1' : std::string());
    }
    const fs::path home = root() / "home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("WINEPREFIX"); // the default: HOME/.wine
    unsetenv("ODBCINSTINI");
    setenv("ODBCINI", (home / ".odbc.ini").c_str(), 1);
    // ODBCSYSINI names the etc directory where odbc.ini and odbcinst.ini are written.
    setenv("ODBCSYSINI", (root() / "etc").c_str(), 1);
    fs::create_directories(winePrefix() / "drive_c");
    writeOdbcInstIni("[Brovix Access Driver]\nDescription=test driver\nDriver=" +
                     (root() / "etc" / "libmdbodbc.so").string() + "\n");
    // The driver library only has to exist; it is an empty file.
    writeText(root() / "etc" / "libmdbodbc.so", "");
    // The default empty user text still writes an empty home .odbc.ini.
    writeOdbcIni("[MS Access Database]\nDriver=Brovix Access Driver\nDBQ=C:\\elsewhere.mdb\n");
}

CatalogFixture::~CatalogFixture() {
    for (const auto& [name, value] : m_savedEnv) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.substr(0, value.size() - 1).c_str(), 1);
    }
}

fs::path CatalogFixture::root() const {
    return fs::path(m_dir.path().toStdString());
}
fs::path CatalogFixture::winePrefix() const {
    return root() / "home" / ".wine";
}
fs::path CatalogFixture::catalogPath() const {
    return winePrefix() / "drive_c" / "Program Files" / "Kelvaro" / "tesk.mdb";
}

void CatalogFixture::writeCatalog(const std::vector<catalog::Table>& tables, const std::string& password) {
    fs::create_directories(catalogPath().parent_path());
    catalog::DatabaseOptions options;
    options.password = password;
    // overwrite lets a test write the catalog several times.
    options.overwrite = true;
    catalog::writeDatabase(catalogPath(), tables, options);
}

void CatalogFixture::writeOdbcIni(const std::string& systemIni, const std::string& userIni) {
    writeText(root() / "etc" / "odbc.ini", systemIni);
    writeText(root() / "home" / ".odbc.ini", userIni);
}

void CatalogFixture::writeOdbcInstIni(const std::string& text) {
    writeText(root() / "etc" / "odbcinst.ini", text);
}

// Every column has Text type and each cell becomes a catalog::Value; rows are not checked against
// the column count.
catalog::Table textTable(const std::string& name, const std::vector<std::string>& columns,
                         const std::vector<std::vector<std::string>>& rows) {
    catalog::Table table;
    table.name = name;
    for (const std::string& column : columns)
        table.columns.push_back({column, catalog::ColumnType::Text});
    for (const auto& row : rows) {
        std::vector<catalog::Value> values;
        for (const std::string& value : row)
            values.emplace_back(value);
        table.rows.push_back(std::move(values));
    }
    return table;
}

} // namespace brovix::test
