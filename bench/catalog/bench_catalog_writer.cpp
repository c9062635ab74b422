// Writer throughput on a 17 x ROWS synthetic catalog, against mdb-export
// reading the same file back in the same run (the floor: a mature reader
// that does less work per byte than writing). Prints times and their ratio.

#include "catalog/jet4_writer.h"
#include "demo/demo_catalog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Measures elapsed time on the steady clock, which is monotonic, so changes to the system clock
// during a run cannot distort a timing.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs mdb-export for one table with its output thrown away.
bool exportTable(const std::string& file, const std::string& table) {
    // In the child, stdout goes to /dev/null so the exported text costs no terminal output.
    // mdb-export is found through PATH. Exit code 127 marks a failed redirect or exec, which the
    // parent then sees as a failure.
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execlp("mdb-export", "mdb-export", file.c_str(), table.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // True only when the fork succeeded, this child was reaped, and it exited normally with status
    // 0. A fork failure (pid -1) short-circuits before waitpid, and a child killed by a signal
    // fails WIFEXITED.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // Rows per synthetic table come from the first argument, or 20000 if none is given. A
    // non-numeric argument converts to 0.
    const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    // The pid in the directory name keeps runs that overlap in time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("brovix-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "synthetic.mdb";

    const auto tables = brovix::demo::syntheticCatalog(rows);
    std::size_t totalRows = 0;
    for (const auto& table : tables)
        totalRows += table.rows.size();

    // Both bests start far above any real timing, so the first run always replaces them. std::min
    // then keeps the fastest of the three runs.
    double bestWrite = 1e9, bestExport = 1e9;
    for (int run = 0; run < 3; ++run) {
        // Each write starts with no file on disk, so each of the three runs does the same work.
        std::filesystem::remove(file);
        auto start = Clock::now();
        brovix::catalog::writeDatabase(file, tables);
        bestWrite = std::min(bestWrite, secondsSince(start));

        start = Clock::now();
        for (const auto& table : tables)
            if (!exportTable(file.string(), table.name)) {
                std::fprintf(stderr, "mdb-export failed on %s\n", table.name.c_str());
                return 1;
            }
        bestExport = std::min(bestExport, secondsSince(start));
    }
    // The size is read before the directory is deleted; it is the file from the last run.
    const auto bytes = std::filesystem::file_size(file);
    std::filesystem::remove_all(dir);

    std::printf("catalog: %zu tables, %zu rows, %.1f MB\n", tables.size(), totalRows, double(bytes) / 1e6);
    std::printf("write (brovix writer, best of 3): %.3f s  (%.0f rows/s, %.1f MB/s)\n", bestWrite,
                double(totalRows) / bestWrite, double(bytes) / 1e6 / bestWrite);
    std::printf("read  (mdb-export floor, best of 3): %.3f s\n", bestExport);
    // A ratio above 1 means writing took longer than mdb-export took to read the same file back.
    std::printf("ratio write / mdb-export: %.2fx\n", bestWrite / bestExport);
    return 0;
}
