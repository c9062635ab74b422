#pragma once

#include "catalog/catalog_types.h"
#include "common/contract.h"
#include "platform/data/error_reporter.h"

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

namespace brovix::test {

/// The program's catalog connection string, character for character.
inline const std::string kCatalogConnectionString{contract::kCatalogConnectionString};
inline constexpr const char* kCatalogPassword = "dumelo58";

/// A private home for one test: HOME, WINEPREFIX (HOME/.wine), ODBCINI and
/// ODBCSYSINI all point into a temporary folder, with the data source
/// "MS Access Database" registered on a driver whose library is the MDBTools
/// driver's (an empty stand-in), so that the catalog file is read.
class CatalogFixture {
public:
    CatalogFixture();
    ~CatalogFixture();
    CatalogFixture(const CatalogFixture&) = delete;
    CatalogFixture& operator=(const CatalogFixture&) = delete;

    [[nodiscard]] std::filesystem::path root() const;
    [[nodiscard]] std::filesystem::path winePrefix() const;
    /// Where C:\Program Files\Kelvaro\tesk.mdb maps to.
    [[nodiscard]] std::filesystem::path catalogPath() const;

    /// Writes `tables` as the catalog (password "dumelo58" unless given).
    void writeCatalog(const std::vector<catalog::Table>& tables,
                      const std::string& password = kCatalogPassword);

    /// Replaces the system odbc.ini and odbcinst.ini and the user odbc.ini.
    void writeOdbcIni(const std::string& systemIni, const std::string& userIni = {});
    void writeOdbcInstIni(const std::string& text);

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<std::string, std::string>> m_savedEnv;
};

/// Collects reports instead of showing boxes.
struct RecordingReporter : data::ErrorReporter {
    std::vector<std::string> messages;
    void showError(std::string_view message) override { messages.emplace_back(message); }
};

/// A table with text columns named `columns` and `rows` of text values.
catalog::Table textTable(const std::string& name, const std::vector<std::string>& columns,
                         const std::vector<std::vector<std::string>>& rows);

} // namespace brovix::test
