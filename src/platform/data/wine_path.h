#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brovix::data {

/// Where Windows drive letters live on this machine, the way Wine keeps them.
struct WinePrefix {
    /// The prefix folder: $WINEPREFIX, else ~/.wine.
    std::filesystem::path root;

    /// The prefix of the current environment ($WINEPREFIX, else $HOME/.wine,
    /// else the password database's home folder).
    static WinePrefix fromEnvironment();
};

/// Maps an absolute Windows path ("C:\Program Files\Kelvaro\tesk.mdb") to the
/// Linux file Wine would open: the drive through `dosdevices/<x>:` (drive C
/// falls back to `drive_c` when there is no such link), then each component
/// matched without regard to letter case, as Windows matches names. "." and
/// ".." are resolved by name, as Windows does, never above the drive root.
/// Components that do not exist are kept as written, so that a missing file
/// still maps to a path that does not exist. Throws DataError for a path that
/// is not an absolute drive path (relative, UNC, or a Unix path).
std::filesystem::path mapWindowsPath(std::string_view windowsPath, const WinePrefix& prefix);

} // namespace brovix::data
