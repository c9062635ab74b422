#pragma once

// What the fuzz targets share: a private folder for the files a parser
// must read from disk, and the one way a target reports a wrong result.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace brovix::fuzz {

/// A wrong result: printed, then abort() so that libFuzzer keeps the input.
[[noreturn]] inline void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz target: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void check(bool ok, std::string_view what) {
    if (!ok)
        fail(what);
}

/// A folder of this process's own under the system's temporary folder,
/// removed at exit.
class ScratchDir {
public:
    static const std::filesystem::path& path() {
        static ScratchDir dir;
        return dir.m_path;
    }

private:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brovix-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            fail("cannot make a scratch folder");
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::filesystem::path m_path;
};

/// Writes `bytes` to `file`, replacing it.
inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        fail("cannot write " + file.string());
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace brovix::fuzz
