// brovix-catalog as a shop operator runs it: exit codes, messages, and that a
// failed or refused run leaves existing files alone.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one run of the tool. exitCode stays -1 when the run timed out or did not exit
// normally, so such a run fails any comparison with 0, 1 or 2.
struct Run {
    int exitCode = -1;
    QString out, err;
    QByteArray bytes; ///< the standard output as it came
};

// Starts the tool at the path given by BROVIX_CATALOG_TOOL and waits up to 60 seconds. On a
// timeout it returns the default Run, with exit code -1 and empty output.
Run runTool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(BROVIX_CATALOG_TOOL), args);
    if (!process.waitForFinished(60000))
        return {};
    // Standard output is read once and kept in two forms: decoded text, and the raw bytes. The SQL
    // tests pipe the raw bytes into sqlite3, because a UTF-8 decode and re-encode could alter
    // bytes that are not valid UTF-8.
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(out),
            QString::fromUtf8(process.readAllStandardError()), out};
}

/// Runs sqlite3 on `database` with `input`; its standard output, or a null
/// array when it fails.
QByteArray sqlite3(const QString& database, const QByteArray& input) {
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {database});
    // If sqlite3 cannot be started, the helper fails within 20 seconds instead of hanging the
    // test.
    if (!process.waitForStarted(20000))
        return {};
    process.write(input);
    // Closing stdin lets sqlite3 see the end of its script and exit. Without it, waitForFinished
    // would wait out its full 60 seconds.
    process.closeWriteChannel();
    // Any failure returns a null array, including a nonzero exit caused by an SQL error in the
    // script. The error text goes to the test log.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("sqlite3: %s", process.readAllStandardError().constData());
        return {};
    }
    const QByteArray out = process.readAllStandardOutput();
    // A successful run that prints nothing still returns an empty but non-null array. This lets
    // callers tell "ran and printed nothing" apart from failure.
    return out.isNull() ? QByteArray("") : out;
}

// Writes without creating parent folders, so the folder must already exist.
void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// SHA-256 of the file's bytes, or an empty array when the file cannot be opened; the empty array
// never equals a real hash.
QByteArray digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Dumps one table as CSV through mdb-export. The exit status is not checked, so a failure shows up
// only as output that lacks the expected rows.
QString mdbExport(const QString& file, const QString& table) {
    QProcess process;
    process.start(QStringLiteral("mdb-export"), {file, table});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Every slot runs the tool as a separate process. m_dir lasts for the whole run, so each slot
// writes its outputs there under its own file name.
class TestCatalogCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Feed folder shared by the slots that build from the standard feeds. It is filled once, in
    // initTestCase.
    QString m_feeds;

private slots:
    void initTestCase() {
        m_feeds = m_dir.filePath("feeds");
        QVERIFY(QDir().mkpath(m_feeds));
        // A header cell "Name:type" gives its column a type. house gets two rows and top_10 gets
        // one, which is why buildsCatalog expects "2 tables, 3 rows".
        write(
            m_feeds + "/house.csv",
            "Product_SKU,Product_Name,Product_Price:currency\n7,Salt & Pepper Mill,19.99\n8,Crème Lamp,5\n");
        write(m_feeds + "/top_10.csv", "Product_SKU,Rank:long\n7,1\n");
    }

    void buildsCatalog() {
        const QString out = m_dir.filePath("catalog.mdb");
        const Run run = runTool({"build", "--password", "dumelo58", out, m_feeds});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("2 tables, 3 rows"), qPrintable(run.out));
        QVERIFY(run.err.isEmpty());
        // Currency columns export with four decimals: 19.99 reads back as 19.9900 and 5 as 5.0000.
        // The non-ASCII product name must also come back intact.
        const QString house = mdbExport(out, "house");
        QVERIFY2(house.contains("\"Salt & Pepper Mill\",19.9900") && house.contains("\"Crème Lamp\",5.0000"),
                 qPrintable(house));
    }

    void refusesToReplaceWithoutForce() {
        const QString out = m_dir.filePath("existing.mdb");
        // This file is not a catalog. The hash check shows that the refused run left its bytes
        // untouched, not merely the file in place.
        write(out, "precious");
        const Run refused = runTool({"build", out, m_feeds});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("already exists; use --force"), qPrintable(refused.err));
        QCOMPARE(digest(out), QCryptographicHash::hash("precious", QCryptographicHash::Sha256));

        // With --force the same path is replaced by a real catalog, and its top_10 table exports
        // its single row.
        QCOMPARE(runTool({"build", "--force", out, m_feeds}).exitCode, 0);
        QVERIFY(mdbExport(out, "top_10").contains("\"7\",1"));
    }

    void badFeedLeavesNothingBehind() {
        QTemporaryDir feeds;
        write(feeds.filePath("sport.csv"), "Name,Price:currency\nBall,1.5\nBat,cheap\n");
        const QString out = m_dir.filePath("bad.mdb");
        const Run run = runTool({"build", out, feeds.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("sport.csv, line 3, column 2 (Price): not an amount of money: 'cheap'"),
                 qPrintable(run.err));
        // After the failed build, neither the target nor any partial file may remain: the patterns
        // cover names containing .tmp and hidden names containing mdb.
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(m_dir.path()).entryList({"*.tmp*", ".*mdb*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // The SQL carries a feed's texts as data, never as commands: a NUL, at
    // which sqlite3 stops reading a line, once let a later value run as SQL
    // and dot-commands.
    void sqliteRunsNoFeedText() {
        QTemporaryDir feeds;
        const QString marker = m_dir.filePath("ran");
        const QByteArray payload = ");\n.shell touch " + marker.toUtf8() + "\nSELECT 1; --";
        // The explicit length of 16 keeps the NUL inside the first memo; a C-string constructor
        // would stop at it. The second memo carries text that would close the INSERT, run a
        // dot-command creating the marker file and comment out the rest, if it ever reached
        // sqlite3 as commands.
        write(feeds.filePath("notes.csv"), QByteArray("Notes:memo\n\"x\0\"\n", 16) + "\"" + payload + "\"\n");
        const Run sql = runTool({"sql", "--dialect", "sqlite", feeds.path()});
        // Two outcomes pass. The tool may encode the NUL so that sqlite3 stores it, or it may
        // refuse the feed. In both cases the marker file must not appear.
        if (sql.exitCode == 0) {
            const QByteArray rows =
                sqlite3(m_dir.filePath("notes.db"), sql.bytes + "SELECT hex(Notes) FROM notes;\n");
            QVERIFY(!QFile::exists(marker));
            QCOMPARE(rows, QByteArray("x\0", 2).toHex().toUpper() + "\n" + payload.toHex().toUpper() + "\n");
        } else {
            QCOMPARE(sql.exitCode, 1);
            QVERIFY2(sql.err.contains("notes.csv, line 2, column 1 (Notes): "), qPrintable(sql.err));
            // A refused run must print no partial SQL that could be piped on.
            QVERIFY(sql.bytes.isEmpty());
        }
        QVERIFY(!QFile::exists(marker));
    }

    // SQLite keeps an amount with decimals as a floating-point number: one
    // with more digits than that holds for certain is refused, not rounded.
    void sqliteAmountsLoadExactlyOrAreRefused() {
        QTemporaryDir feeds;
        // These values load exactly: 99999999999.9999 has 11 + 4 = 15 significant digits,
        // -922337203685477 has 15, and 0.0001 has 1.
        write(feeds.filePath("prices.csv"), "Price:currency\n99999999999.9999\n-922337203685477\n0.0001\n");
        const Run sql = runTool({"sql", "--dialect", "sqlite", feeds.path()});
        QCOMPARE(sql.exitCode, 0);
        QCOMPARE(sqlite3(m_dir.filePath("prices.db"), sql.bytes + "SELECT Price FROM prices;\n"),
                 QByteArray("99999999999.9999\n-922337203685477\n0.0001\n"));

        // Rewrites the feed. 922337203685477.5807 has 15 + 4 = 19 significant digits, above the 15
        // the message allows. The message counts data rows, so it names row 2, while "1" on row 1
        // passes.
        write(feeds.filePath("prices.csv"), "Price:currency\n1\n922337203685477.5807\n");
        const Run refused = runTool({"sql", "--dialect", "sqlite", feeds.path()});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(
                     "table \"prices\", row 2, column \"Price\": SQLite keeps an amount of "
                     "money with decimals to 15 significant digits, and 922337203685477.5807 has 19"),
                 qPrintable(refused.err));
        // As with every refusal, standard output stays empty.
        QVERIFY(refused.bytes.isEmpty());
        // PostgreSQL's numeric holds it.
        QCOMPARE(runTool({"sql", "--dialect", "postgresql", feeds.path()}).exitCode, 0);
    }

    // Names either database would change or refuse are refused up front, as
    // those the catalog file cannot hold are.
    void sqlRefusesNames_data() {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("message");
        // The file name becomes the table name, so each row places the offending name in either
        // the file name or the header.
        QTest::newRow("as the catalog file: a dot")
            << "sqlite"
            << "t.csv" << QByteArray("a.b") << "table \"t\": the name of column 1 contains the character '.'";
        // The prefix check ignores case: the file is named SQLite_x, yet the message quotes a
        // lowercase 'sqlite_'.
        QTest::newRow("SQLite's own tables") << "sqlite"
                                             << "SQLite_x.csv" << QByteArray("A")
                                             << "table \"SQLite_x\": names beginning with 'sqlite_' are kept";
        // Column 2 has 64 ASCII bytes, one more than the 63 allowed.
        QTest::newRow("PostgreSQL cuts names past 63 bytes")
            << "postgresql"
            << "t.csv" << QByteArray("A," + QByteArray(64, 'n'))
            << "table \"t\": the name of column 2 is longer than the 63 bytes PostgreSQL keeps";
        // 32 characters of two UTF-8 bytes each make 64 bytes, so the limit is counted in bytes,
        // not characters.
        QTest::newRow("64 bytes, two each")
            << "postgresql"
            << "t.csv" << QString(32, QChar(0xE9)).toUtf8()
            << "table \"t\": the name of column 1 is longer than the 63 bytes";
        QTest::newRow("a PostgreSQL system column")
            << "postgresql"
            << "t.csv" << QByteArray("A,xmin")
            << "table \"t\": column 2 \"xmin\" has the name of one of PostgreSQL's system columns";
    }
    void sqlRefusesNames() {
        QFETCH(QString, dialect);
        QFETCH(QString, file);
        QFETCH(QByteArray, header);
        QFETCH(QString, message);
        QTemporaryDir feeds;
        // A header with no data rows is enough, since names are checked before any row.
        write(feeds.filePath(file), header + "\n");
        const Run sql = runTool({"sql", "--dialect", dialect, feeds.path()});
        QCOMPARE(sql.exitCode, 1);
        QVERIFY2(sql.err.contains(message), qPrintable(sql.err));
        QVERIFY(sql.bytes.isEmpty());
    }

    // Each row is a command line the tool must reject with exit code 2, which is kept apart from
    // the 1 of a failed run. The message column holds the words its error must contain.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << "no command given";
        QTest::newRow("unknown command") << QStringList{"make"} << "unknown command 'make'";
        QTest::newRow("unknown option")
            << QStringList{"build", "--fast", "a.mdb", "dir"} << "unknown option '--fast'";
        QTest::newRow("missing folder")
            << QStringList{"build", "a.mdb"} << "needs the catalog file and the folder";
        // --password comes last, with nothing after it.
        QTest::newRow("password without value")
            << QStringList{"build", "a.mdb", "dir", "--password"} << "--password needs a value";
        // 21 characters, one past the 20 allowed.
        QTest::newRow("password too long")
            << QStringList{"build", "--password", QString(21, 'p'), "a.mdb", "dir"}
            << "at most 20 characters";
        QTest::newRow("install without a file")
            << QStringList{"install"} << "install needs exactly one catalog file";
        QTest::newRow("install with two files")
            << QStringList{"install", "a.mdb", "b.mdb"} << "install needs exactly one catalog file";
        QTest::newRow("install option")
            << QStringList{"install", "--all", "a.mdb"} << "unknown option '--all'";
        QTest::newRow("status argument") << QStringList{"status", "a.mdb"} << "status takes no arguments";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run run = runTool(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    void missingFolderIsNamed() {
        // The error must name the folder given on the command line, so the operator can see which
        // path was wrong.
        const Run run = runTool({"build", m_dir.filePath("x.mdb"), m_dir.filePath("no-such-folder")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("no-such-folder"), qPrintable(run.err));
    }

    void helpExplainsTypes() {
        const Run run = runTool({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("currency") && run.out.contains("--force"));
        // "status\n" ends the line, so the help's status line must list no arguments. "build ["
        // requires build's usage to begin with its options.
        for (const char* command : {"build [", "install [--force] CATALOG.mdb", "status\n"})
            QVERIFY2(run.out.contains(command), command);
    }
};

QTEST_GUILESS_MAIN(TestCatalogCli)
#include "test_catalog_cli.moc"
