/*
 * Answers, through unixODBC's configuration library loaded at run time, where its ini files lie
 * and whether a data source name is a section of the user's or the system's odbc.ini. The
 * constructor checks that the library loaded and that every entry point the methods call is
 * present, so no method tests them again. Path queries fill fixed-size buffers. A section lookup
 * first resolves the file's path, treats a file that is not a regular file as having no sections,
 * then reads the section names with SQLGetPrivateProfileString given that path. definitionOf asks
 * about the user's file before the system's.
 */
#include "catalog/odbc_ini_files.h"

#include "catalog/setup_error.h"
#include "common/text.h"

#include <vector>

namespace brovix::catalog {
namespace {

// unixODBC's file-name buffer size (FILENAME_MAX + 1).
constexpr std::size_t kFileNameMax = 4097;

// Throws when the library lacks `entry`, named `name` there.
template <typename Fn> void require(Fn entry, const char* name) {
    // An entry that tests false, such as a null function pointer, makes the constructor fail at
    // once rather than on first use.
    if (!entry)
        throw SetupError(std::string("unixODBC's configuration library lacks ") + name +
                         "; a unixODBC 2.3 or later is needed");
}

} // namespace

OdbcIniFiles::OdbcIniFiles(const std::string& libraryName) : m_library(libraryName) {
    if (!m_library.loaded())
        throw SetupError("unixODBC's configuration library " + libraryName +
                         " is not installed (Debian package libodbcinst2)");
    const OdbcInst::EntryPoints& entry = m_library.entryPoints();
    // Each of the five entry points the methods below call is checked here.
    require(entry.getPrivateProfileString, "SQLGetPrivateProfileString");
    require(entry.userIni, "_odbcinst_UserINI");
    require(entry.systemIni, "_odbcinst_SystemINI");
    require(entry.systemFilePath, "odbcinst_system_file_path");
    require(entry.systemFileName, "odbcinst_system_file_name");
}

std::filesystem::path OdbcIniFiles::userIni() const {
    // The buffer has the size of the library's own file-name buffers; the path is taken from it up
    // to its first NUL.
    std::vector<char> buffer(kFileNameMax);
    // Not verified: asking must not create the file.
    if (!m_library.entryPoints().userIni(buffer.data(), 0))
        throw SetupError("unixODBC cannot tell where this user's odbc.ini is");
    return buffer.data();
}

std::filesystem::path OdbcIniFiles::systemIni() const {
    std::vector<char> buffer(kFileNameMax);
    if (!m_library.entryPoints().systemIni(buffer.data(), 0))
        throw SetupError("unixODBC cannot tell where the system's odbc.ini is");
    return buffer.data();
}

std::filesystem::path OdbcIniFiles::driversIni() const {
    std::vector<char> folder(kFileNameMax);
    std::vector<char> name(kFileNameMax);
    const OdbcInst::EntryPoints& entry = m_library.entryPoints();
    // The folder and the file name come from two separate calls and are joined with the path
    // separator.
    return std::filesystem::path(entry.systemFilePath(folder.data())) / entry.systemFileName(name.data());
}

std::string OdbcIniFiles::sectionList(DsnScope scope) const {
    // Asked by path, not through the library's config modes: those create a
    // missing odbc.ini, and the system-wide one must never be touched.
    const std::filesystem::path file = scope == DsnScope::User ? userIni() : systemIni();
    std::error_code ec;
    // A missing file, a folder, or an error reaching the path yields an empty list, so defines()
    // answers false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return {};
    std::vector<char> buffer(1 << 16);
    // With null section and key, SQLGetPrivateProfileString writes every section name, each ended
    // by a NUL, into the 64 KiB buffer and returns the byte count.
    const int n = m_library.entryPoints().getPrivateProfileString(
        nullptr, nullptr, "", buffer.data(), static_cast<int>(buffer.size()), file.c_str());
    // The count becomes the string's length, so the NULs between names are kept for defines() to
    // split on.
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

bool OdbcIniFiles::defines(DsnScope scope, std::string_view dsn) const {
    const std::string sections = sectionList(scope);
    std::size_t pos = 0;
    // Walks the NUL-separated names: for "a\0bc\0" (size 5) it compares "a" (pos 0 to 1), then
    // "bc" (pos 2 to 4), and pos 5 ends the loop; a last name without a NUL ends at the string's
    // end.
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
