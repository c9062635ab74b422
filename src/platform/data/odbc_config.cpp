#include "platform/data/odbc_config.h"

#include "platform/data/data_error.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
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

// unixODBC opens the user's odbc.ini for appending at every look-up, and so
// makes an empty one where there was none. The program writes no files: a
// user odbc.ini that the look-up made, and that is still empty, goes again.
class UserOdbcIniKeeper {
public:
    UserOdbcIniKeeper() : m_path(userOdbcIni()) {
        struct stat st {};
        m_existed = ::lstat(m_path.c_str(), &st) == 0 || errno != ENOENT;
    }
    ~UserOdbcIniKeeper() {
        struct stat st {};
        if (!m_existed && ::lstat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
            ::unlink(m_path.c_str());
    }
    UserOdbcIniKeeper(const UserOdbcIniKeeper&) = delete;
    UserOdbcIniKeeper& operator=(const UserOdbcIniKeeper&) = delete;

private:
    std::string m_path;
    bool m_existed = true;
};

} // namespace

OdbcInstLibrary::OdbcInstLibrary(const std::string& libraryName) {
    m_handle = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw ComponentsMissingError();
    m_getProfileString = reinterpret_cast<GetProfileFn>(dlsym(m_handle, "SQLGetPrivateProfileString"));
    if (!m_getProfileString) {
        dlclose(m_handle);
        throw ComponentsMissingError();
    }
}

OdbcInstLibrary::~OdbcInstLibrary() {
    if (m_handle)
        dlclose(m_handle);
}

std::string OdbcInstLibrary::profileString(std::string_view section, std::string_view key,
                                           std::string_view file) const {
    const std::string s(section);
    const std::string k(key);
    const std::string f(file);
    std::vector<char> buffer(4096);
    const UserOdbcIniKeeper keeper;
    for (;;) {
        const int n = m_getProfileString(s.c_str(), k.empty() ? nullptr : k.c_str(), "", buffer.data(),
                                         static_cast<int>(buffer.size()), f.c_str());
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
