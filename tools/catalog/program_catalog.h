#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brovix::catalog {

/// Where and how the program opens its catalog, read from its own connection
/// string so that the tool can never disagree with it.
struct ProgramCatalog {
    std::string connectionString; ///< the program's connection string, verbatim
    std::string dataSource;       ///< DSN
    std::string windowsPath;      ///< DBQ, as the program names the file
    std::string password;         ///< PWD; never shown
    std::filesystem::path winePrefix;
    std::filesystem::path linuxPath; ///< DBQ mapped to this user's Wine drive

    /// The facts for the current environment (WINEPREFIX, HOME).
    static ProgramCatalog fromEnvironment();
};

/// The tables the program reads, in the order its windows open them: the
/// twelve department pages, then the five brand windows.
std::vector<std::string> programTables();

/// The command texts that read them, in the same order.
std::vector<std::string> programCommandTexts();

} // namespace brovix::catalog
