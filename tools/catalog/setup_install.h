#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace brovix::catalog {

struct InstallOptions {
    std::filesystem::path source; ///< the catalog file to put in place
    bool force = false;           ///< replace an existing catalog and the user's data source
};

/// Receives one line per action taken or left undone.
using ReportLine = std::function<void(const std::string&)>;

/// Puts `options.source` where the program reads its catalog for this user
/// and registers the program's data source for this user when none of that
/// name is defined. The source is checked before anything is touched; neither
/// an existing catalog nor an existing data source is replaced without
/// `force`, and the system-wide odbc.ini is never written. Throws SetupError
/// naming the cause; the lines reported until then say what was done.
void installCatalog(const InstallOptions& options, const ReportLine& report);

} // namespace brovix::catalog
