#pragma once

#include <string>

namespace brovix {

/// unixODBC's configuration library (libodbcinst), loaded at run time so that
/// a machine without unixODBC still runs what needs no data source, and is
/// told what is missing when something does. Keeps the library loaded for its
/// own life; each entry point is null when the library could not be loaded
/// or lacks it, and the caller decides which it cannot do without.
class OdbcInst {
public:
    /// The entry points used, under their names in the library.
    struct EntryPoints {
        /// SQLGetPrivateProfileString(section, key, default, out, out size, file).
        int (*getPrivateProfileString)(const char*, const char*, const char*, char*, int,
                                       const char*) = nullptr;
        /// SQLGetConfigMode: which data-source files a look-up reads.
        int (*getConfigMode)(unsigned short*) = nullptr;
        /// _odbcinst_UserINI(out, verify): the user's odbc.ini.
        int (*userIni)(char*, int) = nullptr;
        /// _odbcinst_SystemINI(out, verify): the system's odbc.ini.
        int (*systemIni)(char*, int) = nullptr;
        /// odbcinst_system_file_path(out): the system's configuration folder.
        char* (*systemFilePath)(char*) = nullptr;
        /// odbcinst_system_file_name(out): the drivers' file, odbcinst.ini.
        char* (*systemFileName)(char*) = nullptr;
    };

    static constexpr const char* kDefaultName = "libodbcinst.so.2";

    explicit OdbcInst(const std::string& libraryName = kDefaultName);
    ~OdbcInst();
    OdbcInst(const OdbcInst&) = delete;
    OdbcInst& operator=(const OdbcInst&) = delete;

    [[nodiscard]] bool loaded() const { return m_handle != nullptr; }
    [[nodiscard]] const EntryPoints& entryPoints() const { return m_entryPoints; }

private:
    void* m_handle = nullptr;
    EntryPoints m_entryPoints;
};

} // namespace brovix
