// The data source decides the reader: the demo feeds loaded into a real
// PostgreSQL server (psqlODBC) and into SQLite (SQLite ODBC driver) with
// brovix-catalog sql read through the program's data sets exactly as the
// catalog file made from the same feeds; and what each source says when it
// cannot be read.
#include "catalog/csv_import.h"
#include "common/contract.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/catalog_fixture.h"
#include "platform/data/private_postgres.h"

#include <QProcess>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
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
    ",LONG,,,,,true\n";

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

int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Without a port the test would point its server at port 0 and fail
    // far from the cause.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        qFatal("no free port on 127.0.0.1: %s", std::strerror(errno));
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace

class TestDataSources : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> m_fixture;
    PrivatePostgres m_postgres;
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
        if (source == "unreachable")
            return "[MS Access Database]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                   std::to_string(freePort()) + "\nDatabase=catalogdb\n";
        return "[MS Access Database]\nDriver=Brovix Access Driver\n";
    }

    Snapshot readEverything(const QString& source) {
        m_fixture->writeOdbcIni(odbcIni(source));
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

        QVERIFY2(m_postgres.start(), qPrintable(m_postgres.error()));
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

    void sameValuesAsTheCatalogFile_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("PostgreSQL") << "postgresql";
        QTest::newRow("SQLite") << "sqlite";
    }
    void sameValuesAsTheCatalogFile() {
        QFETCH(QString, source);
        const Snapshot read = readEverything(source);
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
