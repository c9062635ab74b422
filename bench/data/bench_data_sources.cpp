// Opening the seventeen data sets on a synthetic catalog of 17 x 20 000 rows
// kept on a PostgreSQL server (psqlODBC) and in SQLite (SQLite ODBC driver),
// each against psql's \copy of every table to /dev/null in the same run (the
// floor): what reading through unixODBC and the reader process costs.
// Given a folder holding another build's readers (brovix-mdb-reader and
// brovix-odbc-reader), it measures those too, in the same run.
#include "catalog/sql_script.h"
#include "common/contract.h"
#include "demo/demo_catalog.h"
#include "platform/data/TADODataSet.h"
#include "support/private_postgres.h"

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace brovix;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Copies the contract's command texts into strings. copyAll takes the last space-separated word of
// each one as the table name.
std::vector<std::string> commandTexts() {
    return {contract::kCommandTexts.begin(), contract::kCommandTexts.end()};
}

/// Opens the seventeen data sets; the time they took.
double openAll(const data::DataAccessComponents& components) {
    const auto start = Clock::now();
    std::vector<std::unique_ptr<data::TADODataSet>> sets;
    for (const std::string& command : commandTexts()) {
        auto set = std::make_unique<data::TADODataSet>(nullptr, components);
        set->SetConnectionString(std::string(contract::kCatalogConnectionString));
        set->SetCommandText(command);
        if (!set->Open()) {
            std::fprintf(stderr, "open failed: %s\n", set->OpenError().c_str());
            std::exit(1);
        }
        sets.push_back(std::move(set));
    }
    return seconds(Clock::now() - start);
}

// Reports a setup failure from the server or sqlite3 and ends with status 1.
void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    // Default components are this build's. A folder argument adds a baseline set whose
    // readerProgram points to that folder's brovix-mdb-reader.
    const data::DataAccessComponents current;
    std::optional<data::DataAccessComponents> baseline;
    if (argc > 1) {
        baseline.emplace();
        baseline->readerProgram = fs::absolute(argv[1]) / "brovix-mdb-reader";
    }
    char pattern[] = "/tmp/brovix-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path root(pattern);
    // The same redirection of HOME and the ODBC ini paths into the temporary tree as in the other
    // data benchmarks.
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("ODBCINI", (root / "home/.odbc.ini").c_str(), 1);
    setenv("ODBCSYSINI", (root / "etc").c_str(), 1);
    fs::create_directories(root / "etc");
    fs::create_directories(root / "home");
    // Declares both drivers. Whichever odbc.ini is written later decides which one the DSN uses.
    std::ofstream(root / "etc/odbcinst.ini")
        << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n[SQLite3]\nDriver=libsqlite3odbc.so\n";

    // One catalog is rendered in two SQL dialects, so PostgreSQL and SQLite hold the same rows.
    const auto tables = demo::syntheticCatalog(20000);
    std::ostringstream pgScript;
    std::ostringstream liteScript;
    catalog::writeSqlScript(pgScript, tables, catalog::SqlDialect::PostgreSql);
    catalog::writeSqlScript(liteScript, tables, catalog::SqlDialect::Sqlite);

    // The steps run in order: start the server, create the role and database, load the script as
    // that role, then VACUUM ANALYZE. The first step that fails stops the chain and its error is
    // reported.
    test::PrivatePostgres server;
    if (!server.start() ||
        !server.psql({"-c", "CREATE ROLE admin LOGIN PASSWORD 'dumelo58'", "-c",
                      "CREATE DATABASE catalogdb OWNER admin"}) ||
        !server.psql({"-d", "catalogdb"}, QByteArray::fromStdString(pgScript.str()), "admin", "dumelo58") ||
        !server.psql({"-d", "catalogdb", "-c", "VACUUM ANALYZE"}, {}, "admin", "dumelo58"))
        fail(server.error());
    const fs::path liteFile = root / "catalog.sqlite";
    QProcess sqlite;
    // sqlite3 reads the script from stdin. Closing the write channel ends that input so sqlite3
    // can exit. The wait allows up to 600000 ms.
    sqlite.start("sqlite3", {QString::fromStdString(liteFile.string())});
    sqlite.waitForStarted();
    sqlite.write(QByteArray::fromStdString(liteScript.str()));
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(600000) || sqlite.exitCode() != 0)
        fail("sqlite3: " + QString::fromUtf8(sqlite.readAllStandardError()));
    std::printf("catalog: 17 tables x 20000 rows\n");

    // Both ini texts define the DSN name that the contract's connection string uses; they differ
    // only in driver and target. PostgreSQL is reached through the server's socket directory and
    // port.
    const std::string pgIni =
        "[MS Access Database]\nDriver=PostgreSQL Unicode\nServername=" + server.socketDir().toStdString() +
        "\nPort=" + std::to_string(server.port()) + "\nDatabase=catalogdb\n";
    const std::string liteIni = "[MS Access Database]\nDriver=SQLite3\nDatabase=" + liteFile.string() + "\n";
    // Overwrites the user odbc.ini, so the next data sets opened go to the chosen backend.
    auto useSource = [&](const std::string& ini) { std::ofstream(root / "home/.odbc.ini") << ini; };

    // The floor: psql copying every table out, one process each as the
    // data sets have one reader each.
    auto copyAll = [&] {
        const auto start = Clock::now();
        for (const std::string& command : commandTexts()) {
            // Takes the last space-separated word: a command ending in " from comp" yields "comp".
            const QString table = QString::fromStdString(command).section(' ', -1);
            if (!server.psql({"-d", "catalogdb", "-c", "\\copy (select * from " + table + ") to /dev/null"},
                             {}, "admin", "dumelo58"))
                fail(server.error());
        }
        return seconds(Clock::now() - start);
    };

    // One untimed open and one untimed copy warm both sides before the measured runs.
    useSource(pgIni);
    openAll(current); // warm both sides
    copyAll();
    std::vector<double> floor, postgres, lite, basePostgres, baseLite;
    for (int run = 0; run < 3; ++run) {
        floor.push_back(copyAll());
        // The PostgreSQL ini is rewritten each run because the previous run ended with the SQLite
        // one.
        useSource(pgIni);
        postgres.push_back(openAll(current));
        if (baseline)
            basePostgres.push_back(openAll(*baseline));
        useSource(liteIni);
        lite.push_back(openAll(current));
        if (baseline)
            baseLite.push_back(openAll(*baseline));
    }
    // Every backend's median is divided by the same median psql floor.
    const double f = median(floor);
    std::printf("psql \\copy of the 17 tables: %.3f s\n", f);
    auto report = [f](const char* what, const std::vector<double>& times) {
        const double t = median(times);
        std::printf("open 17 data sets through %s: %.3f s; ratio %.2fx\n", what, t, t / f);
    };
    report("PostgreSQL", postgres);
    report("SQLite", lite);
    if (baseline) {
        report("PostgreSQL, baseline readers", basePostgres);
        report("SQLite, baseline readers", baseLite);
    }
    fs::remove_all(root);
    return 0;
}
