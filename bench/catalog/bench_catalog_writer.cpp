// Writer throughput on a 17 x ROWS synthetic catalog, against mdb-export
// reading the same file back in the same run (the floor: a mature reader
// that does less work per byte than writing). Prints times and their ratio.

#include "demo/demo_catalog.h"
#include "catalog/jet4_writer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs mdb-export for one table with its output thrown away.
bool export_table(const std::string& file, const std::string& table) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execlp("mdb-export", "mdb-export", file.c_str(), table.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    const auto dir = std::filesystem::temp_directory_path() / ("brovix-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "synthetic.mdb";

    const auto tables = brovix::demo::synthetic_catalog(rows);
    std::size_t total_rows = 0;
    for (const auto& table : tables)
        total_rows += table.rows.size();

    double best_write = 1e9, best_export = 1e9;
    for (int run = 0; run < 3; ++run) {
        std::filesystem::remove(file);
        auto start = Clock::now();
        brovix::catalog::write_database(file, tables);
        best_write = std::min(best_write, seconds_since(start));

        start = Clock::now();
        for (const auto& table : tables)
            if (!export_table(file.string(), table.name)) {
                std::fprintf(stderr, "mdb-export failed on %s\n", table.name.c_str());
                return 1;
            }
        best_export = std::min(best_export, seconds_since(start));
    }
    const auto bytes = std::filesystem::file_size(file);
    std::filesystem::remove_all(dir);

    std::printf("catalog: %zu tables, %zu rows, %.1f MB\n", tables.size(), total_rows, double(bytes) / 1e6);
    std::printf("write (brovix writer, best of 3): %.3f s  (%.0f rows/s, %.1f MB/s)\n", best_write,
                double(total_rows) / best_write, double(bytes) / 1e6 / best_write);
    std::printf("read  (mdb-export floor, best of 3): %.3f s\n", best_export);
    std::printf("ratio write / mdb-export: %.2fx\n", best_write / best_export);
    return 0;
}
