// Opening the seventeen data sets on a synthetic catalog of 17 x 20 000 rows,
// against mdb-export of the same tables in the same run (the floor), and
// the time of one Next on a table of 200 000 rows.
#include "catalog/jet4_writer.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// posix_spawnp gets this environment, so each mdb-export child sees the HOME and ODBC variables
// that main sets before any spawn.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace brovix;
using Clock = std::chrono::steady_clock;

// The DSN name matches the section main writes into odbc.ini. The DBQ folder and file name match
// the file main creates under HOME's .wine/drive_c/Program Files. The PWD is the password the
// catalog is written with.
constexpr const char* kConnection =
    "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DSN=MS Access Database;"
    "DBQ=C:\\Program Files\\Kelvaro\\tesk.mdb;DefaultDir=C:\\Program Files\\Kelvaro;DriverId=25;FIL=MS "
    "Access;"
    "MaxBufferSize=2048;PageTimeout=5;UID=admin;PWD=dumelo58\"";

// Seventeen table names. The same list drives both the mdb-export floor and the data sets, so both
// sides read the same tables.
const std::vector<std::string> kTables = {
    "comp",    "bed_bath", "clothes2", "gift_gadget_toy", "home",       "house",         "jewelry_watches",
    "luggage", "health",   "sport",    "top_10",          "worldstock", "woman_clothes", "carbarela",
    "fujitsu", "dell",     "toshiba"};

// Builds a six-column table whose values come from the row index. For i = 7 in "comp", the SKU is
// "comp-100007", the name is "Product number 7" and the category is "Category 7" (i % 17).
// resize(200, '.') makes every description exactly 200 characters; the prefix plus filler is
// shorter, so the rest is dots.
catalog::Table productTable(const std::string& name, int rows) {
    using catalog::ColumnType;
    catalog::Table t;
    t.name = name;
    t.columns = {{"Product_SKU", ColumnType::Text},       {"Product_Name", ColumnType::Text},
                 {"Category", ColumnType::Text},          {"MSRP", ColumnType::Currency},
                 {"Product_Price", ColumnType::Currency}, {"Short_Description", ColumnType::Memo}};
    const std::string filler = "Soft brushed cotton, machine washable, in twelve colours; a sturdy everyday "
                               "piece that keeps its shape wash after wash and fits any room of the house. ";
    for (int i = 0; i < rows; ++i) {
        std::string description = "Item " + std::to_string(i) + ": " + filler;
        description.resize(200, '.');
        t.rows.push_back({name + "-" + std::to_string(100000 + i), "Product number " + std::to_string(i),
                          std::string("Category ") + std::to_string(i % 17),
                          catalog::Currency{static_cast<std::int64_t>(199900 + i)},
                          catalog::Currency{static_cast<std::int64_t>(149900 + i)}, description});
    }
    return t;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Sorts a copy and returns the middle element; with the three runs used here that is index 1. For
// an even count it takes the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// mdb-export of one table, its output thrown away.
void mdbExport(const fs::path& file, const std::string& table) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr are both opened on /dev/null, so export output and messages
    // cost nothing but the writes.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string f = file.string();
    std::string t = table;
    char* argv[] = {const_cast<char*>("mdb-export"), f.data(), t.data(), nullptr};
    pid_t pid = 0;
    // Only a failure to spawn stops the benchmark. After that, the child is only waited for, and
    // its exit status is not inspected.
    if (posix_spawnp(&pid, "mdb-export", &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot run mdb-export\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Every data set stays open inside the vector until it is returned. The caller therefore times all
// seventeen held open together. Any open failure ends the process.
std::vector<std::unique_ptr<data::TADODataSet>> openAll(const std::vector<std::string>& tables) {
    std::vector<std::unique_ptr<data::TADODataSet>> sets;
    for (const std::string& table : tables) {
        auto set = std::make_unique<data::TADODataSet>();
        set->SetConnectionString(kConnection);
        set->SetCommandText("select * from " + table);
        if (!set->Open()) {
            std::fprintf(stderr, "open failed: %s\n", set->OpenError().c_str());
            std::exit(1);
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

} // namespace

int main() {
    // mkdtemp replaces the X's in place and creates the directory, so pattern then holds the real
    // path.
    char pattern[] = "/tmp/brovix-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path root(pattern);
    // HOME, ODBCINI and ODBCSYSINI all point into the temporary tree, so ODBC lookups that honour
    // them find the files written below, not the user's. WINEPREFIX is cleared.
    setenv("HOME", (root / "home").c_str(), 1);
    unsetenv("WINEPREFIX");
    setenv("ODBCINI", (root / "home/.odbc.ini").c_str(), 1);
    setenv("ODBCSYSINI", (root / "etc").c_str(), 1);
    fs::create_directories(root / "etc");
    fs::create_directories(root / "home/.wine/drive_c/Program Files/Kelvaro");
    // Creates an empty file at the path that the odbcinst.ini Driver entry below names.
    std::ofstream(root / "etc/libmdbodbc.so") << "";
    std::ofstream(root / "etc/odbcinst.ini")
        << "[Bench Driver]\nDriver=" << (root / "etc/libmdbodbc.so").string() << "\n";
    // Binds the DSN name used in kConnection to the driver entry just written.
    std::ofstream(root / "etc/odbc.ini") << "[MS Access Database]\nDriver=Bench Driver\n";
    const fs::path file = root / "home/.wine/drive_c/Program Files/Kelvaro/tesk.mdb";

    std::vector<catalog::Table> tables;
    for (const std::string& name : kTables)
        tables.push_back(productTable(name, 20000));
    catalog::DatabaseOptions options;
    options.password = "dumelo58";
    catalog::writeDatabase(file, tables, options);
    // Frees the in-memory rows before any timing starts.
    tables.clear();
    std::printf("catalog: 17 tables x 20000 rows, %.1f MB\n", static_cast<double>(fs::file_size(file)) / 1e6);

    // Warm the page cache and the loader for both sides.
    openAll({kTables[0]});
    mdbExport(file, kTables[0]);

    std::vector<double> ours;
    std::vector<double> floor;
    // Each run times the floor first and then the data sets. The medians of three runs are
    // compared.
    for (int run = 0; run < 3; ++run) {
        auto start = Clock::now();
        for (const std::string& table : kTables)
            mdbExport(file, table);
        floor.push_back(seconds(Clock::now() - start));
        start = Clock::now();
        // The sets are destroyed at the end of each iteration, after the clock has been read, so
        // closing them is not timed.
        auto sets = openAll(kTables);
        ours.push_back(seconds(Clock::now() - start));
    }
    const double o = median(ours);
    const double f = median(floor);
    // A ratio above 1 means opening the data sets took longer than exporting the same tables.
    std::printf("open 17 data sets: %.3f s; mdb-export of the 17 tables: %.3f s; ratio %.2fx\n", o, f, o / f);

    {
        catalog::DatabaseOptions big;
        big.overwrite = true;
        // With overwrite set, this replaces the seventeen-table file at the same path with one
        // 200000-row "comp" table, which kConnection and the command below still reach.
        catalog::writeDatabase(file, {productTable("comp", 200000)}, big);
    }
    data::TADODataSet set;
    set.SetConnectionString(kConnection);
    set.SetCommandText("select * from comp");
    data::TDataSource source;
    source.SetDataSet(&set);
    std::size_t told = 0;
    // Two links on one source, each counting its notifications in told. Each Next therefore pays
    // for notifying both.
    data::TCallbackDataLink navigator(&source, [&](data::DataChange) { ++told; });
    data::TFieldDataLink sku(&source, "DBEdit1", "Product_SKU", [&] { ++told; });
    auto start = Clock::now();
    if (!set.Open()) {
        std::fprintf(stderr, "open failed: %s\n", set.OpenError().c_str());
        return 1;
    }
    // The open is timed on its own, apart from the navigation passes.
    std::printf("open 200000 rows: %.3f s\n", seconds(Clock::now() - start));
    constexpr int kPasses = 5;
    start = Clock::now();
    std::size_t moves = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        set.First();
        while (!set.Eof()) {
            set.Next();
            ++moves;
        }
    }
    // The divisor counts the First of each pass as a move along with every Next. For example, if
    // each pass makes 200000 Next calls, 5 passes give 1000000 moves and a divisor of 1000005. The
    // result is in nanoseconds.
    const double perMove = seconds(Clock::now() - start) / static_cast<double>(moves + kPasses) * 1e9;
    std::printf("one Next at 200000 rows (two bound links): %.1f ns (%zu moves)\n", perMove, moves);
    // Returns 1 if neither bound link was ever notified, so the figure cannot come from a run
    // where nothing reached the links.
    if (told == 0)
        return 1;
    fs::remove_all(root);
    return 0;
}
