/*
 * Derives where and how the program opens its catalog from the program's fixed connection string
 * and the current Wine prefix, and lists its tables from its fixed command texts. fromEnvironment
 * parses the connection string once, takes DSN, DBQ and PWD (each empty when absent), then maps
 * DBQ onto the prefix's drive.
 */
#include "catalog/program_catalog.h"

#include "common/contract.h"
#include "platform/data/command_text.h"
#include "platform/data/connection_string.h"
#include "platform/data/wine_path.h"

namespace brovix::catalog {

ProgramCatalog ProgramCatalog::fromEnvironment() {
    ProgramCatalog facts;
    facts.connectionString = std::string(contract::kCatalogConnectionString);
    const data::OdbcConnection connection = data::parseAdoConnectionString(facts.connectionString);
    facts.dataSource = connection.attributes.find("DSN").value_or(std::string());
    facts.windowsPath = connection.attributes.find("DBQ").value_or(std::string());
    facts.password = connection.attributes.find("PWD").value_or(std::string());
    const data::WinePrefix prefix = data::WinePrefix::fromEnvironment();
    facts.winePrefix = prefix.root;
    facts.linuxPath = data::mapWindowsPath(facts.windowsPath, prefix);
    return facts;
}

std::vector<std::string> programTables() {
    std::vector<std::string> tables;
    // One table per command text, in the same order, so tables[i] pairs with the i-th command
    // text; describeTables relies on that.
    for (const auto text : contract::kCommandTexts)
        tables.push_back(data::tableOfSelectAll(text));
    return tables;
}

std::vector<std::string> programCommandTexts() {
    return {contract::kCommandTexts.begin(), contract::kCommandTexts.end()};
}

} // namespace brovix::catalog
