#include "common/odbcinst.h"

#include <dlfcn.h>

namespace brovix {
namespace {

template <typename Fn> void resolve(void* handle, const char* name, Fn& entry) {
    entry = reinterpret_cast<Fn>(dlsym(handle, name));
}

} // namespace

OdbcInst::OdbcInst(const std::string& libraryName)
    : m_handle(dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!m_handle)
        return;
    resolve(m_handle, "SQLGetPrivateProfileString", m_entryPoints.getPrivateProfileString);
    resolve(m_handle, "SQLGetConfigMode", m_entryPoints.getConfigMode);
    resolve(m_handle, "_odbcinst_UserINI", m_entryPoints.userIni);
    resolve(m_handle, "_odbcinst_SystemINI", m_entryPoints.systemIni);
    resolve(m_handle, "odbcinst_system_file_path", m_entryPoints.systemFilePath);
    resolve(m_handle, "odbcinst_system_file_name", m_entryPoints.systemFileName);
}

OdbcInst::~OdbcInst() {
    if (m_handle)
        dlclose(m_handle);
}

} // namespace brovix
