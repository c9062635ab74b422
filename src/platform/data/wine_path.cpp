/*
 * Finds the Wine prefix from the environment and maps an absolute Windows drive path to the Linux
 * path Wine would open. mapWindowsPath checks the drive form and picks the drive's folder under
 * the prefix. It then resolves "." and ".." by name and walks the remaining components from that
 * folder, letting matchComponent choose each one's spelling on disk. A component with no match
 * keeps its spelling, and so do all those after it, because their folder cannot be read.
 */
#include "platform/data/wine_path.h"

#include "common/text.h"
#include "platform/data/data_error.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace brovix::data {

namespace fs = std::filesystem;

WinePrefix WinePrefix::fromEnvironment() {
    // An empty variable counts as unset and falls through to the next source.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix)
        return {fs::path(prefix)};
    if (const char* home = std::getenv("HOME"); home && *home)
        return {fs::path(home) / ".wine"};
    // getpwuid_r keeps the lookup free of the library's shared buffer.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A nonzero result, such as a buffer that is too small, or no entry for this user falls
    // through to the root folder.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return {fs::path(found->pw_dir) / ".wine"};
    return {fs::path("/") / ".wine"};
}

namespace {

/// The entry of `dir` named `name` without regard to case: the exact name
/// when it exists, else the first match in name order, else `name` itself.
std::string matchComponent(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    // symlink_status makes a dangling link count as the exact name, and the exact name wins
    // without reading the folder.
    if (fs::exists(fs::symlink_status(dir / name, ec)))
        return name;
    std::string best;
    bool found = false;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        // Byte order decides among several matches: for "data", "DATA" beats "Data" because 'A'
        // sorts before 'a'.
        if (text::equalsIgnoreCaseUtf8(candidate, name) && (!found || candidate < best)) {
            best = candidate;
            found = true;
        }
    }
    return found ? best : name;
}

} // namespace

fs::path mapWindowsPath(std::string_view windowsPath, const WinePrefix& prefix) {
    const std::string shown(windowsPath);
    if (windowsPath.size() < 2 || windowsPath[1] != ':' ||
        !((windowsPath[0] >= 'A' && windowsPath[0] <= 'Z') ||
          (windowsPath[0] >= 'a' && windowsPath[0] <= 'z')))
        throw DataError("The path '" + shown + "' is not an absolute path with a drive letter");
    // "C:" alone maps to the drive root, while "C:x", which is relative to the drive's current
    // folder, is rejected.
    if (windowsPath.size() > 2 && windowsPath[2] != '\\' && windowsPath[2] != '/')
        throw DataError("The path '" + shown + "' is not an absolute path with a drive letter");

    const char drive = text::asciiLower(windowsPath[0]);
    fs::path base = prefix.root / "dosdevices" / (std::string(1, drive) + ":");
    std::error_code ec;
    if (!fs::exists(base, ec)) {
        if (drive != 'c')
            throw DataError("The drive of '" + shown + "' is not mapped to any folder");
        base = prefix.root / "drive_c";
    }

    std::vector<std::string> parts;
    std::string_view rest = windowsPath.substr(2);
    while (!rest.empty()) {
        const std::size_t sep = rest.find_first_of("\\/");
        const std::string_view part = rest.substr(0, sep);
        rest = sep == std::string_view::npos ? std::string_view{} : rest.substr(sep + 1);
        if (part.empty() || part == ".")
            continue;
        // ".." at the drive root is dropped, so "C:\..\Windows" maps to Windows under the drive
        // root.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }

    fs::path result = base;
    for (const std::string& part : parts)
        result /= matchComponent(result, part);
    return result;
}

} // namespace brovix::data
