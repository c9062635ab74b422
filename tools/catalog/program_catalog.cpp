#include "program_catalog.h"

#include "catalog.h"
#include "command_text.h"
#include "connection_string.h"
#include "wine_path.h"

namespace brovix::catalog {

ProgramCatalog ProgramCatalog::fromEnvironment() {
    ProgramCatalog facts;
    facts.connectionString = std::string(app::kCatalogConnectionString);
    const data::OdbcConnection connection = data::parseAdoConnectionString(facts.connectionString);
    facts.dataSource = connection.attributes.find("DSN").value_or(std::string());
    facts.windowsPath = connection.attributes.find("DBQ").value_or(std::string());
    facts.password = connection.attributes.find("PWD").value_or(std::string());
    const data::WinePrefix prefix = data::WinePrefix::fromEnvironment();
    facts.winePrefix = prefix.root;
    facts.linuxPath = data::mapWindowsPath(facts.windowsPath, prefix);
    return facts;
}

std::vector<std::string> program_tables() {
    std::vector<std::string> tables;
    for (const auto text : app::kDepartmentCommandTexts)
        tables.push_back(data::tableOfSelectAll(text));
    for (const auto text : app::kBrandCommandTexts)
        tables.push_back(data::tableOfSelectAll(text));
    return tables;
}

} // namespace brovix::catalog
