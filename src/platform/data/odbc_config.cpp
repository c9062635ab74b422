#include "platform/data/odbc_config.h"

#include "platform/data/data_error.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brovix::data {
namespace {

// The user's odbc.ini as unixODBC finds it: $ODBCINI, else .odbc.ini in the
// account's home directory (from the password database, not $HOME).
std::string userOdbcIni() {
    if (const char* named = std::getenv("ODBCINI"); named && *named)
        return named;
    std::string home = "/home";
    passwd account{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &account, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        home = found->pw_dir;
    return home + "/.odbc.ini";
}

// Configuration modes of unixODBC's look-ups (SQLGetConfigMode).
constexpr unsigned short kBothDsn = 0;
constexpr unsigned short kUserDsn = 1;
constexpr unsigned short kSystemDsn = 2;

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace

OdbcInstLibrary::OdbcInstLibrary(const std::string& libraryName) : m_library(libraryName) {
    // SQLGetConfigMode and odbcinst_system_file_path are unixODBC's own;
    // should one be missing, its default stands in.
    if (!m_library.loaded() || !m_library.entryPoints().getPrivateProfileString)
        throw ComponentsMissingError();
}

std::optional<std::string> OdbcInstLibrary::fileToRead(std::string_view file) const {
    std::string name(file);
    // An absolute path is read alone; "odbcinst.ini" lists the drivers.
    if (name.empty() || name.front() == '/' || name.find("odbcinst") != std::string::npos ||
        name.find("ODBCINST") != std::string::npos)
        return name;
    // Any other name is the data sources: the user's odbc.ini, which unixODBC
    // opens for appending and so makes where there was none, and the
    // system's. The program writes no files: where the user has none, the
    // look-up reads the system's alone, by its path, which is all it would
    // find anyway.
    const OdbcInst::EntryPoints& entry = m_library.entryPoints();
    unsigned short mode = kBothDsn;
    if (entry.getConfigMode)
        entry.getConfigMode(&mode);
    if (mode == kSystemDsn || exists(userOdbcIni()))
        return name;
    if (mode == kUserDsn)
        return std::nullopt;
    std::string folder;
    if (entry.systemFilePath) {
        std::vector<char> buffer(8192, '\0');
        if (const char* path = entry.systemFilePath(buffer.data()))
            folder = path;
    } else if (const char* named = std::getenv("ODBCSYSINI")) {
        folder = named;
    } else {
        folder = "/etc";
    }
    // Read by its path, a missing file would be made.
    std::string system = folder + "/odbc.ini";
    if (!exists(system))
        return std::nullopt;
    return system;
}

std::string OdbcInstLibrary::profileString(std::string_view section, std::string_view key,
                                           std::string_view file) const {
    const std::optional<std::string> f = fileToRead(file);
    if (!f)
        return {};
    const std::string s(section);
    const std::string k(key);
    std::vector<char> buffer(4096);
    for (;;) {
        const int n = m_library.entryPoints().getPrivateProfileString(
            s.c_str(), k.empty() ? nullptr : k.c_str(), "", buffer.data(), static_cast<int>(buffer.size()),
            f->c_str());
        if (n < 0)
            return {};
        // A full buffer may mean a cut value: try again with more room.
        if (static_cast<std::size_t>(n) + 2 < buffer.size() || buffer.size() >= (1u << 20))
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 4);
    }
}

namespace {

constexpr const char* kDsnNotFound =
    "[unixODBC][Driver Manager]Data source name not found and no default driver specified";

std::string driverNotInstalled(std::string_view driver) {
    return "[unixODBC][Driver Manager]Can't open lib '" + std::string(driver) + "' : file not found";
}

} // namespace

void checkDriverInstalled(const OdbcInstLibrary& odbcinst, std::string_view driver) {
    if (driver.empty())
        throw DataError(kDsnNotFound);
    // A registered driver has a library in odbcinst.ini; otherwise the value
    // must itself be the path of a driver library, as the driver manager allows.
    std::string library = odbcinst.profileString(driver, "Driver", "odbcinst.ini");
    if (library.empty() && driver.front() == '/')
        library = std::string(driver);
    if (library.empty())
        throw DataError(driverNotInstalled(driver));
    std::error_code ec;
    if (library.front() == '/' && !std::filesystem::exists(library, ec))
        throw DataError(driverNotInstalled(library));
}

DataSourceSettings lookupDataSource(const OdbcInstLibrary& odbcinst, std::string_view dsn) {
    DataSourceSettings settings;
    if (dsn.empty())
        throw DataError(kDsnNotFound);
    settings.driver = odbcinst.profileString(dsn, "Driver", "odbc.ini");
    if (settings.driver.empty())
        throw DataError(kDsnNotFound);
    checkDriverInstalled(odbcinst, settings.driver);
    const std::string keys = odbcinst.profileString(dsn, {}, "odbc.ini");
    std::size_t pos = 0;
    while (pos < keys.size()) {
        std::size_t end = keys.find('\0', pos);
        if (end == std::string::npos)
            end = keys.size();
        const std::string key = keys.substr(pos, end - pos);
        if (!key.empty())
            settings.attributes.set(key, odbcinst.profileString(dsn, key, "odbc.ini"), false);
        pos = end + 1;
    }
    return settings;
}

} // namespace brovix::data
