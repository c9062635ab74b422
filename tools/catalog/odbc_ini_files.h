#pragma once

#include "common/odbcinst.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brovix::catalog {

/// Which of unixODBC's data-source files a question is about.
enum class DsnScope { User, System };

/// unixODBC's view of its configuration files: which files it reads for this
/// user and which of them defines a data source. Loads libodbcinst at run
/// time, as the program does; throws SetupError when it cannot be loaded.
class OdbcIniFiles {
public:
    explicit OdbcIniFiles(const std::string& libraryName = OdbcInst::kDefaultName);

    /// The user's odbc.ini ($ODBCINI, else in the home folder of the password database).
    [[nodiscard]] std::filesystem::path userIni() const;
    /// The system-wide odbc.ini ($ODBCSYSINI/odbc.ini, else the built-in folder).
    [[nodiscard]] std::filesystem::path systemIni() const;
    /// The system-wide odbcinst.ini, where drivers are registered.
    [[nodiscard]] std::filesystem::path driversIni() const;

    /// Whether `scope`'s odbc.ini has a section `dsn` (letter case ignored,
    /// as the driver manager looks names up).
    [[nodiscard]] bool defines(DsnScope scope, std::string_view dsn) const;
    /// The file whose definition of `dsn` the driver manager uses: the
    /// user's before the system's; nothing when neither defines it.
    [[nodiscard]] std::optional<std::filesystem::path> definitionOf(std::string_view dsn) const;

private:
    [[nodiscard]] std::string sectionList(DsnScope scope) const;

    OdbcInst m_library;
};

} // namespace brovix::catalog
