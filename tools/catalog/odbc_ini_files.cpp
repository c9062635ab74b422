#include "catalog/odbc_ini_files.h"

#include "catalog/setup_error.h"
#include "common/text.h"

#include <dlfcn.h>
#include <vector>

namespace brovix::catalog {
namespace {

// unixODBC's file-name buffer size (FILENAME_MAX + 1).
constexpr std::size_t kFileNameMax = 4097;

} // namespace

OdbcIniFiles::OdbcIniFiles(const std::string& libraryName) {
    m_handle = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw SetupError("unixODBC's configuration library " + libraryName +
                         " is not installed (Debian package libodbcinst2)");
    m_getProfileString = reinterpret_cast<GetProfileFn>(symbol("SQLGetPrivateProfileString"));
    m_userIni = reinterpret_cast<IniPathFn>(symbol("_odbcinst_UserINI"));
    m_systemIni = reinterpret_cast<IniPathFn>(symbol("_odbcinst_SystemINI"));
    m_systemFilePath = reinterpret_cast<FilePartFn>(symbol("odbcinst_system_file_path"));
    m_systemFileName = reinterpret_cast<FilePartFn>(symbol("odbcinst_system_file_name"));
}

OdbcIniFiles::~OdbcIniFiles() {
    if (m_handle)
        dlclose(m_handle);
}

void* OdbcIniFiles::symbol(const char* name) {
    void* found = dlsym(m_handle, name);
    if (!found) {
        dlclose(m_handle);
        m_handle = nullptr;
        // The destructor does not run for a constructor that throws.
        throw SetupError(std::string("unixODBC's configuration library lacks ") + name +
                         "; a unixODBC 2.3 or later is needed");
    }
    return found;
}

std::filesystem::path OdbcIniFiles::userIni() const {
    std::vector<char> buffer(kFileNameMax);
    // Not verified: asking must not create the file.
    if (!m_userIni(buffer.data(), 0))
        throw SetupError("unixODBC cannot tell where this user's odbc.ini is");
    return buffer.data();
}

std::filesystem::path OdbcIniFiles::systemIni() const {
    std::vector<char> buffer(kFileNameMax);
    if (!m_systemIni(buffer.data(), 0))
        throw SetupError("unixODBC cannot tell where the system's odbc.ini is");
    return buffer.data();
}

std::filesystem::path OdbcIniFiles::driversIni() const {
    std::vector<char> folder(kFileNameMax);
    std::vector<char> name(kFileNameMax);
    return std::filesystem::path(m_systemFilePath(folder.data())) / m_systemFileName(name.data());
}

std::string OdbcIniFiles::sectionList(DsnScope scope) const {
    // Asked by path, not through the library's config modes: those create a
    // missing odbc.ini, and the system-wide one must never be touched.
    const std::filesystem::path file = scope == DsnScope::User ? userIni() : systemIni();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {};
    std::vector<char> buffer(1 << 16);
    const int n = m_getProfileString(nullptr, nullptr, "", buffer.data(), static_cast<int>(buffer.size()),
                                     file.c_str());
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

bool OdbcIniFiles::defines(DsnScope scope, std::string_view dsn) const {
    const std::string sections = sectionList(scope);
    std::size_t pos = 0;
    while (pos < sections.size()) {
        std::size_t end = sections.find('\0', pos);
        if (end == std::string::npos)
            end = sections.size();
        if (text::equalsIgnoreCaseUtf8(std::string_view(sections).substr(pos, end - pos), dsn))
            return true;
        pos = end + 1;
    }
    return false;
}

std::optional<std::filesystem::path> OdbcIniFiles::definitionOf(std::string_view dsn) const {
    if (defines(DsnScope::User, dsn))
        return userIni();
    if (defines(DsnScope::System, dsn))
        return systemIni();
    return std::nullopt;
}

} // namespace brovix::catalog
