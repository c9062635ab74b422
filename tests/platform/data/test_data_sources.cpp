// The data source decides the reader: the demo feeds loaded into a real
// PostgreSQL server (psqlODBC) and into SQLite (SQLite ODBC driver) with
// brovix-catalog sql read through the program's data sets exactly as the
// catalog file made from the same feeds; and what each source says when it
// cannot be read.
#include "catalog/csv_import.h"
#include "common/contract.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/read_ahead.h"
#include "support/catalog_fixture.h"
#include "support/loopback_socket.h"
#include "support/private_postgres.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

using namespace brovix::data;
using namespace brovix::test;
namespace fs = std::filesystem;

namespace {

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

/// Every command the program runs, and one for the table of awkward values.
std::vector<std::string> commandTexts() {
    std::vector<std::string> texts(brovix::contract::kCommandTexts.begin(),
                                   brovix::contract::kCommandTexts.end());
    texts.emplace_back("select * from edge_values");
    return texts;
}

// Values the demo feeds lack: NULLs, limits, long and non-ASCII text, dates
// on both sides of the catalog's day 0.
constexpr const char* kEdgeValues =
    "Product_SKU,Short_Description:memo,Stock:long,Weight:double,MSRP:currency,Added:datetime,Free:yesno\n"
    "\"A \"\"quoted\"\" \\\\ back\\slash\",\"line one\nline two\ttab\",-2147483648,0.1,-5,1850-06-01 "
    "12:30,true\n"
    "\"Crème brûlée ünï € 😀\",,2147483647,-1e300,0.0001,1899-12-30,false\n"
    "\"\",\"\",,1e-7,123456789.1234,2025-12-31 23:59:59,false\n"
    ",LONG,,,,,true\n"
    "fifteen digits,,,,-99999999999.9999,,true\n";

struct Snapshot {
    std::vector<std::string> errors;
    /// Per command: the column names, then per row every plain and display text.
    std::vector<std::vector<std::string>> columns;
    std::vector<std::vector<std::string>> cells;
};

QByteArray joined(const std::vector<std::string>& messages) {
    QByteArray text;
    for (const std::string& message : messages)
        text += QByteArray::fromStdString(message) + '\n';
    return text;
}

/// `bytes` bytes of text that tell one value and place from another, with a
/// character of two bytes at the start.
std::string longText(std::size_t bytes, char tag) {
    std::string text = "Cr\u00e8me ";
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += tag + std::to_string(i) + ' ';
    text.resize(bytes);
    return text;
}

/// Where two long texts differ, without printing them.
QByteArray firstDifference(std::string_view got, std::string_view expected) {
    std::size_t same = 0;
    while (same < got.size() && same < expected.size() && got[same] == expected[same])
        ++same;
    return QByteArray::number(qulonglong(got.size())) + " bytes, expected " +
           QByteArray::number(qulonglong(expected.size())) + "; they differ from byte " +
           QByteArray::number(qulonglong(same)) + ": '" +
           QByteArray::fromStdString(std::string(got.substr(same, 60))) + "'";
}

/// A listener on 127.0.0.1 that accepts connections (the kernel does, up to
/// its backlog) and never says a word, as a server stuck or behind a
/// firewall that swallows its replies.
class SilentServer {
public:
    SilentServer() : m_socket(brovix::test::bindLoopback(128)) {
        if (!m_socket.fd.valid())
            qFatal("no silent listener: %s", std::strerror(errno));
    }
    [[nodiscard]] int port() const { return m_socket.port; }

private:
    brovix::test::LoopbackSocket m_socket;
};

int freePort() {
    // Without a port the test would point its server at port 0 and fail
    // far from the cause.
    const brovix::test::LoopbackSocket bound = brovix::test::bindLoopback(0);
    if (!bound.fd.valid())
        qFatal("no free port on 127.0.0.1: %s", std::strerror(errno));
    return bound.port;
}

} // namespace

class TestDataSources : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> m_fixture;
    PrivatePostgres m_postgres;
    SilentServer m_silent;
    fs::path m_sqliteFile;
    Snapshot m_fromFile;

    [[nodiscard]] std::string odbcIni(const QString& source) const {
        if (source == "postgresql")
            return "[MS Access Database]\nDriver=PostgreSQL Unicode\nServername=" +
                   m_postgres.socketDir().toStdString() + "\nPort=" + std::to_string(m_postgres.port()) +
                   "\nDatabase=catalogdb\n";
        if (source == "sqlite")
            return "[MS Access Database]\nDriver=SQLite3\nDatabase=" + m_sqliteFile.string() +
                   "\nNoCreat=1\n";
        if (source == "silent")
            return "[MS Access Database]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                   std::to_string(m_silent.port()) + "\nDatabase=catalogdb\n";
        if (source == "unreachable")
            return "[MS Access Database]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                   std::to_string(freePort()) + "\nDatabase=catalogdb\n";
        return "[MS Access Database]\nDriver=Brovix Access Driver\n";
    }

    Snapshot readEverything(const QString& source, bool readAhead = false) {
        m_fixture->writeOdbcIni(odbcIni(source));
        std::optional<ReadAhead> ahead;
        if (readAhead)
            ahead.emplace(kCatalogConnectionString, commandTexts());
        Snapshot snapshot;
        RecordingReporter reporter;
        for (const std::string& command : commandTexts()) {
            TADODataSet dataSet(&reporter);
            dataSet.SetConnectionString(kCatalogConnectionString);
            dataSet.SetCommandText(command);
            dataSet.Open();
            std::vector<std::string> names;
            for (const ColumnInfo& column : dataSet.Fields())
                names.push_back(column.name);
            std::vector<std::string> cells;
            for (std::size_t row = 0; row < dataSet.RecordCount(); ++row) {
                if (row > 0)
                    dataSet.Next();
                for (std::size_t c = 0; c < names.size(); ++c) {
                    cells.emplace_back(dataSet.FieldText(c));
                    cells.push_back(dataSet.FieldDisplayText(c));
                }
            }
            snapshot.columns.push_back(std::move(names));
            snapshot.cells.push_back(std::move(cells));
        }
        snapshot.errors = reporter.messages;
        return snapshot;
    }

    /// Runs psql as the catalog's owner on `database` of the test's server,
    /// with psql's defaults: an error does not stop it unless the script
    /// says so. Its exit code, with what it printed in `out`.
    int psqlAsOwner(const QString& database, const QByteArray& input, QByteArray* out = nullptr,
                    const QStringList& extra = {}) const {
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", "dumelo58");
        psql.setProcessEnvironment(env);
        psql.start("psql", QStringList{"-X", "-h", m_postgres.socketDir(), "-p",
                                       QString::number(m_postgres.port()), "-U", "admin", "-d", database} +
                               extra);
        if (!psql.waitForStarted(20000))
            return -1;
        psql.write(input);
        psql.closeWriteChannel();
        if (!psql.waitForFinished(120000) || psql.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = psql.readAllStandardOutput();
        return psql.exitCode();
    }

    static QByteArray runTool(const QStringList& arguments) {
        QProcess tool;
        tool.start(BROVIX_CATALOG_TOOL, arguments);
        if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
            qFatal("brovix-catalog %s: %s", qPrintable(arguments.join(' ')),
                   tool.readAllStandardError().constData());
        return tool.readAllStandardOutput();
    }

private slots:
    void initTestCase() {
        m_fixture = std::make_unique<CatalogFixture>();
        m_fixture->writeOdbcInstIni(
            "[Brovix Access Driver]\nDriver=" + (m_fixture->root() / "etc/libmdbodbc.so").string() +
            "\n[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n[SQLite3]\nDriver=libsqlite3odbc.so\n");
        const fs::path feeds = m_fixture->root() / "feeds";
        fs::create_directories(feeds);
        for (const auto& entry : fs::directory_iterator(BROVIX_DEMO_CSV))
            fs::copy_file(entry.path(), feeds / entry.path().filename());
        std::string edge = kEdgeValues;
        edge.replace(edge.find("LONG"), 4, std::string(70000, 'L') + "ong");
        std::ofstream(feeds / "edge_values.csv", std::ios::binary) << edge;

        // The reference: the catalog file made from the same feeds.
        m_fixture->writeCatalog(brovix::catalog::readCsvFolder(feeds));
        m_fromFile = readEverything("file");
        QVERIFY2(m_fromFile.errors.empty(), joined(m_fromFile.errors).constData());
        QCOMPARE(m_fromFile.cells.size(), std::size_t(18));

        QVERIFY2(m_postgres.start({"max_connections=100"}), qPrintable(m_postgres.error()));
        QVERIFY2(m_postgres.psql({"-c", "CREATE ROLE admin LOGIN PASSWORD 'dumelo58'", "-c",
                                  "CREATE DATABASE catalogdb OWNER admin"}),
                 qPrintable(m_postgres.error()));
        const QString folder = QString::fromStdString(feeds.string());
        QVERIFY2(m_postgres.psql({"-d", "catalogdb"}, runTool({"sql", "--dialect", "postgresql", folder}),
                                 "admin", "dumelo58"),
                 qPrintable(m_postgres.error()));

        m_sqliteFile = m_fixture->root() / "catalog.sqlite";
        QProcess sqlite;
        sqlite.start("sqlite3", {QString::fromStdString(m_sqliteFile.string())});
        QVERIFY(sqlite.waitForStarted(20000));
        sqlite.write(runTool({"sql", "--dialect", "sqlite", folder}));
        sqlite.closeWriteChannel();
        QVERIFY(sqlite.waitForFinished(120000));
        QVERIFY2(sqlite.exitCode() == 0, sqlite.readAllStandardError().constData());
    }

    void cleanupTestCase() { m_fixture.reset(); }

    // A feed's texts are data, never commands, and a script that fails loads
    // nothing: psql once cut a line at a NUL, missed the end of the COPY
    // data and took the next table for rows, reporting success; and with a
    // COPY refused, its rows were read as psql's own commands.
    void craftedFeedsLoadExactlyOrAreRefused_data() {
        QTest::addColumn<QByteArray>("notes"); // the text of the first table's one value
        QTest::addColumn<int>("loads");        // times the script is loaded into one database
        QTest::newRow("NUL in a text") << QByteArray("x\0y", 3) << 1;
        QTest::newRow("loaded twice: a tab, then a psql command's argument")
            << QByteArray("a\t `touch MARKER` \\. \\\\ end") << 2;
    }
    void craftedFeedsLoadExactlyOrAreRefused() {
        QFETCH(QByteArray, notes);
        QFETCH(int, loads);
        static int databases = 0;
        const QString database = "crafted" + QString::number(++databases);
        const fs::path feeds = m_fixture->root() / database.toStdString();
        const QString marker = QString::fromStdString((feeds / "ran").string());
        notes.replace("MARKER", marker.toUtf8());
        fs::create_directories(feeds);
        std::ofstream(feeds / "a_notes.csv", std::ios::binary)
            << "Notes:memo\n\"" << QByteArray(notes).replace("\"", "\"\"").toStdString() << "\"\n";
        std::ofstream(feeds / "b_kept.csv", std::ios::binary) << "Name,Price:currency\nkept,1.5\n";
        QVERIFY2(m_postgres.psql({"-c", "CREATE DATABASE " + database + " OWNER admin"}),
                 qPrintable(m_postgres.error()));

        QProcess tool;
        tool.start(BROVIX_CATALOG_TOOL,
                   {"sql", "--dialect", "postgresql", QString::fromStdString(feeds.string())});
        QVERIFY(tool.waitForFinished(60000));
        const QByteArray script = tool.readAllStandardOutput();
        if (tool.exitCode() != 0) {
            QCOMPARE(tool.exitCode(), 1);
            const QString error = QString::fromUtf8(tool.readAllStandardError());
            QVERIFY2(error.contains("a_notes.csv, line 2, column 1 (Notes): "), qPrintable(error));
            QVERIFY(script.isEmpty());
            return;
        }
        QCOMPARE(psqlAsOwner(database, script), 0);
        int again = 0;
        for (int load = 1; load < loads; ++load)
            again = psqlAsOwner(database, script);
        QVERIFY2(!QFile::exists(marker), "a text of the feed ran as a command");
        QVERIFY(loads == 1 || again != 0); // the tables are there: the script stops at once
        QByteArray rows;
        QCOMPARE(psqlAsOwner(database, {}, &rows,
                             {"-At", "-c", "select encode(convert_to(\"Notes\", 'UTF8'), 'hex') from a_notes",
                              "-c", "select \"Name\", \"Price\" from b_kept"}),
                 0);
        QCOMPARE(rows, notes.toHex() + "\nkept|1.5000\n");
    }

    void sameValuesAsTheCatalogFile_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("PostgreSQL") << "postgresql" << false;
        QTest::newRow("PostgreSQL, read ahead") << "postgresql" << true;
        QTest::newRow("SQLite") << "sqlite" << false;
        QTest::newRow("SQLite, read ahead") << "sqlite" << true;
    }
    void sameValuesAsTheCatalogFile() {
        QFETCH(QString, source);
        QFETCH(bool, readAhead);
        const Snapshot read = readEverything(source, readAhead);
        QVERIFY2(read.errors.empty(), joined(read.errors).constData());
        const std::vector<std::string> commands = commandTexts();
        for (std::size_t t = 0; t < commands.size(); ++t) {
            const auto& names = m_fromFile.columns[t];
            QCOMPARE(read.columns[t], names);
            QCOMPARE(read.cells[t].size(), m_fromFile.cells[t].size());
            QVERIFY(!read.cells[t].empty());
            for (std::size_t i = 0; i < read.cells[t].size(); ++i) {
                if (read.cells[t][i] == m_fromFile.cells[t][i])
                    continue;
                const std::size_t perRow = names.size() * 2;
                const QString where = q(commands[t]) + ", row " + QString::number(i / perRow) + ", column " +
                                      q(names[i % perRow / 2]) +
                                      (i % 2 ? " (display form)" : " (plain form)");
                const QString got = q(read.cells[t][i]);
                const QString expected = q(m_fromFile.cells[t][i]);
                qsizetype same = 0;
                while (same < got.size() && same < expected.size() && got[same] == expected[same])
                    ++same;
                QFAIL(qPrintable(where + " differs from character " + QString::number(same) + ": '" +
                                 got.mid(same, 100) + "' (" + QString::number(got.size()) +
                                 " characters), expected '" + expected.mid(same, 100) + "' (" +
                                 QString::number(expected.size()) + ")"));
            }
        }
    }

    void failuresShowTheDriversText_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message"); // "~" + a part of it when it names a changing place
        const QString socket = m_postgres.socketDir() + "/.s.PGSQL." + QString::number(m_postgres.port());
        QTest::newRow("PostgreSQL, wrong password")
            << "postgresql"
            << "nottheone"
            << "select * from comp"
            << "connection to server on socket \"" + socket +
                   "\" failed: FATAL:  password authentication failed for user \"admin\"";
        QTest::newRow("PostgreSQL, missing table")
            << "postgresql"
            << ""
            << "select * from nosuch"
            << "ERROR: relation \"nosuch\" does not exist;\nError while "
               "executing the query";
        QTest::newRow("PostgreSQL, server unreachable") << "unreachable"
                                                        << ""
                                                        << "select * from comp"
                                                        << "~failed: Connection refused";
        // A driver that quotes back what it was given must not show the
        // password: here it is the name of the missing table.
        QTest::newRow("PostgreSQL, the password in the driver's text")
            << "postgresql"
            << ""
            << "select * from dumelo58"
            << "ERROR: relation \"***\" does not exist;\nError while executing the query";
        QTest::newRow("SQLite, the password in the driver's text") << "sqlite"
                                                                   << ""
                                                                   << "select * from dumelo58"
                                                                   << "[SQLite]no such table: *** (1)";
        QTest::newRow("SQLite, missing table") << "sqlite"
                                               << ""
                                               << "select * from nosuch"
                                               << "[SQLite]no such table: nosuch (1)";
    }
    void failuresShowTheDriversText() {
        QFETCH(QString, source);
        QFETCH(QString, password);
        QFETCH(QString, command);
        QFETCH(QString, message);
        m_fixture->writeOdbcIni(odbcIni(source));
        const std::string connection =
            password.isEmpty()
                ? kCatalogConnectionString
                : "Provider=MSDASQL.1;Extended Properties=\"DSN=MS Access Database;UID=admin;PWD=" +
                      password.toStdString() + "\"";
        RecordingReporter reporter;
        TADODataSet dataSet(&reporter);
        dataSet.SetConnectionString(connection);
        dataSet.SetCommandText(command.toStdString());
        QVERIFY(!dataSet.Open());
        QCOMPARE(reporter.messages.size(), std::size_t(1));
        const QString shown = q(reporter.messages[0]);
        if (message.startsWith('~'))
            QVERIFY2(shown.contains(message.mid(1)), qPrintable(shown));
        else
            QCOMPARE(shown, message);
        QVERIFY(!shown.contains("dumelo58"));
        QVERIFY(password.isEmpty() || !shown.contains(password));
        QVERIFY(!dataSet.Active());
    }

    // Every data set of the program fails on its own, in order, when the
    // server cannot be reached, and each says so once.
    void unreachableServerSeventeenBoxes() {
        m_fixture->writeOdbcIni(odbcIni("unreachable"));
        RecordingReporter reporter;
        std::vector<std::unique_ptr<TADODataSet>> dataSets;
        for (const std::string& command : commandTexts()) {
            dataSets.push_back(std::make_unique<TADODataSet>(&reporter));
            dataSets.back()->SetConnectionString(kCatalogConnectionString);
            dataSets.back()->SetCommandText(command);
            dataSets.back()->SetActive(true);
        }
        QCOMPARE(reporter.messages.size(), commandTexts().size());
        for (const std::string& message : reporter.messages)
            QVERIFY2(q(message).contains("Connection refused"), message.c_str());
    }

    // A server that takes the connection and never answers costs one wait
    // for the connection, not one per data set, and every data set still
    // says so in order, with the same text.
    void silentServerFailsEveryDataSetOnce() {
        m_fixture->writeOdbcIni(odbcIni("silent"));
        DataAccessComponents components;
        components.readerConnectTimeout = std::chrono::seconds(2); // the driver counts no less
        RecordingReporter reporter;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<TADODataSet>> dataSets;
        for (const std::string& command : commandTexts()) {
            dataSets.push_back(std::make_unique<TADODataSet>(&reporter, components));
            dataSets.back()->SetConnectionString(kCatalogConnectionString);
            dataSets.back()->SetCommandText(command);
            QVERIFY(!dataSets.back()->Open());
        }
        // One wait of the limit, and far from one per data set.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QCOMPARE(reporter.messages.size(), commandTexts().size());
        for (const std::string& message : reporter.messages)
            QCOMPARE(q(message), q(reporter.messages.front()));
        const QString shown = q(reporter.messages.front());
        QVERIFY2(shown.contains("timeout") || shown == "The data source did not answer within 2 seconds",
                 qPrintable(shown));
    }

    // A driver that ignores the limit: its reader is ended, and the data
    // sets after it fail at once with the program's own text.
    void readerThatNeverConnectsIsEnded() {
        m_fixture->writeOdbcIni(odbcIni("unreachable"));
        const fs::path folder = m_fixture->root() / "stuck-readers";
        fs::create_directories(folder);
        for (const char* name : {"brovix-mdb-reader", "brovix-odbc-reader"}) {
            std::ofstream(folder / name) << "#!/bin/sh\nexec sleep 60\n";
            fs::permissions(folder / name, fs::perms::owner_all);
        }
        DataAccessComponents components;
        components.readerProgram = folder / "brovix-mdb-reader";
        components.readerConnectTimeout = std::chrono::seconds(1);
        RecordingReporter reporter;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 3; ++i) {
            TADODataSet dataSet(&reporter, components);
            dataSet.SetConnectionString(kCatalogConnectionString);
            dataSet.SetCommandText("select * from comp");
            QVERIFY(!dataSet.Open());
        }
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QCOMPARE(reporter.messages,
                 std::vector<std::string>(3, "The data source did not answer within 1 second"));
    }

    // brovix-catalog status with the program's own limits: a clear answer
    // soon after the ten seconds a connection may take.
    void silentServerStatus() {
        m_fixture->writeOdbcIni(odbcIni("silent"));
        QElapsedTimer clock;
        clock.start();
        QProcess tool;
        tool.start(BROVIX_CATALOG_TOOL, {"status"});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QCOMPARE(tool.exitCode(), 1);
        const QStringList lines =
            QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.last(), QString("Result: Brovix cannot open the catalog"));
        const QString& tables = lines[lines.size() - 2];
        QVERIFY2(tables.startsWith("Tables: none of the 17 can be read: ") &&
                     (tables.contains("timeout") || tables.endsWith("did not answer within 10 seconds.")),
                 qPrintable(tables));
    }

    // Copies that start together each open a few connections: those the
    // server has no room for are no failure, and every copy reads every
    // table.
    void thirtyCopiesOfStatusAtOnce() {
#ifdef BROVIX_SANITIZED
        // A hundred and twenty instrumented readers starting at once on two
        // processors take longer than the time limit on connecting: what
        // this measures is the server's share of connections, not memory.
        QSKIP("a load test: not under the sanitizers");
#endif
        m_fixture->writeOdbcIni(odbcIni("postgresql"));
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int i = 0; i < 30; ++i) {
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->start(BROVIX_CATALOG_TOOL, {"status"});
        }
        for (auto& copy : copies) {
            QVERIFY(copy->waitForFinished(240000));
            const QString out = QString::fromUtf8(copy->readAllStandardOutput());
            QVERIFY2(copy->exitCode() == 0 && out.contains("\nTables: 17 of 17 readable, "), qPrintable(out));
        }
    }

    // The data sets of one source share the reader's connection while they
    // open one after the other; a connection the server ended is made anew
    // unseen, and a changed data source or environment gets its own.
    void oneConnectionWhileTheSourceStaysTheSame() {
        m_fixture->writeOdbcIni(odbcIni("postgresql"));
        RecordingReporter reporter;
        auto backend = [&reporter](const DataAccessComponents& components = {}) {
            TADODataSet dataSet(&reporter, components);
            dataSet.SetConnectionString(kCatalogConnectionString);
            dataSet.SetCommandText("select pg_backend_pid() as pid");
            return dataSet.Open() ? QString::fromStdString(std::string(dataSet.FieldText(0))) : QString();
        };
        const QString first = backend();
        QVERIFY(!first.isEmpty());
        QCOMPARE(backend(), first);

        QVERIFY2(m_postgres.psql({"-c", "select pg_terminate_backend(" + first + ")"}),
                 qPrintable(m_postgres.error()));
        const QString second = backend();
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        QCOMPARE(backend(), second);

        m_fixture->writeOdbcIni(odbcIni("postgresql") + "ReadOnly=1\n");
        const QString third = backend();
        QVERIFY(third != second && !third.isEmpty());
        qputenv("PGAPPNAME", "brovix-test");
        const QString fourth = backend();
        qunsetenv("PGAPPNAME");
        QVERIFY(fourth != third && !fourth.isEmpty());

        DataAccessComponents ownConnections;
        ownConnections.readerKeepConnection = std::chrono::milliseconds(0);
        const QString fifth = backend(ownConnections);
        QVERIFY(!fifth.isEmpty());
        QVERIFY(backend(ownConnections) != fifth);
        QVERIFY2(reporter.messages.empty(), joined(reporter.messages).constData());
    }

    // SQLite keeps any text in any column, whatever its declared type: values
    // far longer than the room the reader binds for their column come back
    // whole, and the tables read after them through the same reader too.
    void longValuesComeBackWhole() {
        const std::vector<std::vector<std::string>> rows = {
            {"S1", longText(3000, 'a'), "12.5", "1", "short"},
            {"S2", longText(900 * 1024, 'b'), "not a price: " + longText(300, 'p'), "0", longText(5000, 'm')},
            {"S3", "short", "12.50 USD, 15.00 USD until " + longText(80, 'q'), "1", ""},
            {"S4", longText(64 << 20, 'c'), "-0.5", "0", longText(2000, 'n')},
            {"S5", "after the longest", "7", "1", "last"},
        };
        std::string script = "create table long_values (Product_SKU varchar(255), Product_Name varchar(255), "
                             "MSRP money, Free boolean, Short_Description text);\n";
        for (const auto& row : rows) {
            script += "insert into long_values values (";
            for (std::size_t c = 0; c < row.size(); ++c)
                script += (c ? ",'" : "'") + row[c] + "'";
            script += ");\n";
        }
        QProcess sqlite;
        sqlite.start("sqlite3", {QString::fromStdString(m_sqliteFile.string())});
        QVERIFY(sqlite.waitForStarted(20000));
        sqlite.write(QByteArray::fromStdString(script));
        sqlite.closeWriteChannel();
        QVERIFY(sqlite.waitForFinished(120000));
        QVERIFY2(sqlite.exitCode() == 0, sqlite.readAllStandardError().constData());

        m_fixture->writeOdbcIni(odbcIni("sqlite"));
        RecordingReporter reporter;
        {
            TADODataSet dataSet(&reporter);
            dataSet.SetConnectionString(kCatalogConnectionString);
            dataSet.SetCommandText("select * from long_values");
            QVERIFY2(dataSet.Open(), dataSet.OpenError().c_str());
            QCOMPARE(dataSet.RecordCount(), rows.size());
            for (std::size_t r = 0; r < rows.size(); ++r) {
                for (std::size_t c = 0; c < rows[r].size(); ++c) {
                    std::string expected = rows[r][c];
                    if (c == 3)
                        expected = expected == "1" ? "True" : "False";
                    QVERIFY2(dataSet.FieldText(c) == expected,
                             "row " + QByteArray::number(qulonglong(r)) + ", column " +
                                 QByteArray::number(qulonglong(c)) + ": " +
                                 firstDifference(dataSet.FieldText(c), expected));
                }
                dataSet.Next();
            }
        }
        const std::vector<std::string> commands = commandTexts();
        for (const char* table : {"select * from top_10", "select * from edge_values"}) {
            const std::size_t t = std::find(commands.begin(), commands.end(), table) - commands.begin();
            TADODataSet dataSet(&reporter);
            dataSet.SetConnectionString(kCatalogConnectionString);
            dataSet.SetCommandText(table);
            QVERIFY2(dataSet.Open(), dataSet.OpenError().c_str());
            std::vector<std::string> cells;
            for (std::size_t row = 0; row < dataSet.RecordCount(); ++row, dataSet.Next())
                for (std::size_t c = 0; c < dataSet.Fields().size(); ++c) {
                    cells.emplace_back(dataSet.FieldText(c));
                    cells.push_back(dataSet.FieldDisplayText(c));
                }
            QVERIFY(cells == m_fromFile.cells[t]);
        }
        QVERIFY2(reporter.messages.empty(), joined(reporter.messages).constData());
    }

    void missingColumnNamedOnce_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("PostgreSQL") << "postgresql";
        QTest::newRow("SQLite") << "sqlite";
    }
    void missingColumnNamedOnce() {
        QFETCH(QString, source);
        m_fixture->writeOdbcIni(odbcIni(source));
        RecordingReporter reporter;
        TADODataSet dataSet(&reporter);
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from top_10");
        TDataSource dataSource;
        dataSource.SetDataSet(&dataSet);
        TFieldDataLink sku(&dataSource, "DBEdit7", "product_sku", nullptr);
        TFieldDataLink missing(&dataSource, "DBEdit3", "MSRP", nullptr);
        TFieldDataLink alsoMissing(&dataSource, "DBEdit5", "Short_Description", nullptr);
        QVERIFY(dataSet.Open());
        QCOMPARE(reporter.messages, std::vector<std::string>{"DBEdit3: Field 'MSRP' not found"});
        QCOMPARE(q(sku.Text()), QString("1000000"));
    }
};

QTEST_GUILESS_MAIN(TestDataSources)
#include "test_data_sources.moc"
