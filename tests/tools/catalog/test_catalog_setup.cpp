// brovix-catalog install and status, run as a user runs them: each case gets
// its own home, Wine prefix and ODBC files, with the MDBTools driver
// registered as Debian's odbc-mdbtools registers it.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Catalog file whose path comes from the build. It is installed in the tests and used as the
// reference for hashes and row counts.
const QString kDemoCatalog = QStringLiteral(BROVIX_DEMO_CATALOG);
// Name of the ODBC data source that install writes and status looks up.
const QString kDsn = QStringLiteral("MS Access Database");
// Driver registration every User starts with: an MDBTools section that names its library by file
// name only.
const QString kDriverIni = QStringLiteral("[MDBTools]\nDescription=MDBTools Driver\nDriver=libmdbodbc.so\n");

// exitCode stays -1 after a timeout or an abnormal exit. Unlike the CLI test's Run, there are no
// raw bytes here.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Empty array when the file cannot be opened, so reading a missing file matches only an empty
// expectation.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first. Returns true only when the file opened and every byte was
// written.
bool write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Hashes readAll's result, so an unreadable file hashes like an empty one.
QByteArray digest(const QString& path) {
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256);
}

/// A private user: HOME, WINEPREFIX, ODBCINI and ODBCSYSINI in a temporary folder.
class User {
public:
    // Constructing a User registers the MDBTools driver in its own etc/odbcinst.ini and nothing
    // else. Home, prefix and ini files appear only when the tool or a test creates them, and the
    // temporary folder removes everything when the User goes away.
    User() { write(m_dir.filePath("etc/odbcinst.ini"), kDriverIni.toUtf8()); }

    [[nodiscard]] QString home() const { return m_dir.filePath("home"); }
    [[nodiscard]] QString prefix() const { return home() + "/.wine"; }
    // Where install places the catalog inside the Wine prefix. status reports this same file by
    // its Windows path on drive C.
    [[nodiscard]] QString catalog() const { return prefix() + "/drive_c/Program Files/Kelvaro/tesk.mdb"; }
    // File for user data sources, reached through ODBCINI.
    [[nodiscard]] QString userIni() const { return home() + "/.odbc.ini"; }
    // File for system data sources. It sits in the folder ODBCSYSINI names, next to the driver
    // file.
    [[nodiscard]] QString systemIni() const { return m_dir.filePath("etc/odbc.ini"); }
    [[nodiscard]] QString driverIni() const { return m_dir.filePath("etc/odbcinst.ini"); }
    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }

    // Runs a program with the caller's environment, except that home, Wine prefix and ODBC files
    // all point into this User's folder. No case then reads or changes the real account's setup.
    // Waits up to 120 seconds and returns the default Run, with exit -1, on a timeout.
    Run run(const QString& program, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home());
        env.insert("WINEPREFIX", prefix());
        env.insert("ODBCINI", userIni());
        env.insert("ODBCSYSINI", m_dir.filePath("etc"));
        // Removed so that an ODBCINSTINI inherited from the caller cannot name a driver file other
        // than etc/odbcinst.ini.
        env.remove("ODBCINSTINI");
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, args);
        if (!process.waitForFinished(120000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // The tool under test, run in this user's environment.
    Run tool(const QStringList& args) const { return run(QStringLiteral(BROVIX_CATALOG_TOOL), args); }

private:
    QTemporaryDir m_dir;
};

/// A catalog with one table, stored with `password`.
QString buildCatalog(const User& user, const QString& name, const QString& password) {
    // Each catalog gets its own feed folder, named after it, so two catalogs built for one User
    // never share feeds.
    const QString feeds = user.path("feeds-" + name);
    write(feeds + "/house.csv", "Product_SKU,Product_Name\n7,Lamp\n");
    const QString out = user.path(name + ".mdb");
    const Run run = user.tool({"build", "--password", password, out, feeds});
    // Returns an empty string when the build failed; callers check for it before using the path.
    return run.exitCode == 0 ? out : QString();
}

// Leftover temporary files in the folder, hidden ones included, after the tool replaced or wrote
// something there.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestCatalogSetup : public QObject {
    Q_OBJECT

private slots:
    void installsIntoEmptyPrefix() {
        const User user;
        const Run run = user.tool({"install", kDemoCatalog});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        // The exact output: one line for the copied catalog, then one for the data source added to
        // the user ini.
        QCOMPARE(run.out, "Catalog: copied " + kDemoCatalog + " to " + user.catalog() + "\n" +
                              "Data source \"" + kDsn + "\": added to " + user.userIni() + "\n");
        // The installed catalog must be byte for byte the demo catalog.
        QCOMPARE(digest(user.catalog()), digest(kDemoCatalog));
        QCOMPARE(leftovers(QFileInfo(user.catalog()).path()), QStringList());

        // unixODBC's own tool reads the new data source back.
        const Run query = user.run("odbcinst", {"-q", "-s", "-n", kDsn});
        QCOMPARE(query.exitCode, 0);
        QVERIFY2(query.out.contains("Driver=MDBTools") && query.out.contains("Description="),
                 qPrintable(query.out));
        // install writes only the user ini; the system ini is never created.
        QVERIFY(!QFile::exists(user.systemIni()));
    }

    void keepsExistingSetUpUnlessForced() {
        const User user;
        QCOMPARE(user.tool({"install", kDemoCatalog}).exitCode, 0);
        // Puts a different valid catalog in the install location, so its hash shows whether a
        // later run replaced it.
        const QString own = buildCatalog(user, "own", "dumelo58");
        QVERIFY(!own.isEmpty());
        QVERIFY(QFile::remove(user.catalog()) && QFile::copy(own, user.catalog()));
        // This section name differs from kDsn only in case, yet the tool still treats it as the
        // data source already being defined.
        const QByteArray ini = "# kept by hand\n[Other]\nDriver=Foo\n\n[ms access database]\nDriver=Custom\n"
                               "DBQ=x\n\n[Later]\nA=1\n";
        QVERIFY(write(user.userIni(), ini));

        // Without --force, both the catalog and the data source are reported and left alone, and
        // the exit code is still 0.
        const Run kept = user.tool({"install", kDemoCatalog});
        QCOMPARE(kept.exitCode, 0);
        QVERIFY2(kept.out.contains("Catalog: " + user.catalog() + " exists, left as it is (use --force"),
                 qPrintable(kept.out));
        QVERIFY2(kept.out.contains("already defined in " + user.userIni() + ", left as it is"),
                 qPrintable(kept.out));
        QCOMPARE(digest(user.catalog()), digest(own));
        QCOMPARE(readAll(user.userIni()), ini);

        const Run forced = user.tool({"install", "--force", kDemoCatalog});
        QCOMPARE(forced.exitCode, 0);
        QVERIFY2(forced.out.contains("replaced the file that was there") &&
                     forced.out.contains("\": replaced in " + user.userIni()),
                 qPrintable(forced.out));
        QCOMPARE(digest(user.catalog()), digest(kDemoCatalog));
        // Only the data source's own section is rewritten; the rest of the file stays.
        QCOMPARE(readAll(user.userIni()), QByteArray("# kept by hand\n[Other]\nDriver=Foo\n\n[Later]\nA=1\n\n"
                                                     "[MS Access Database]\nDescription=Brovix product "
                                                     "catalog\nDriver=MDBTools\n"));
        // No temporary file from replacing the catalog or rewriting the ini may remain next to
        // either one.
        QCOMPARE(leftovers(QFileInfo(user.catalog()).path()), QStringList());
        QCOMPARE(leftovers(user.home()), QStringList());
    }

    // --force rewrites the data source's own lines alone: its header, its
    // keys and the comments between them. Comments after its last key stand
    // above whatever follows and stay, without doubling a blank line.
    void forceKeepsEveryOtherLine_data() {
        // before is the whole user ini. after is the expected text that precedes the appended
        // section.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after"); // before the new section, which ends the file
        // "; the old file" sits between the section's keys and goes with it. "# Data sources"
        // above the header and the comments after the blank line both stay.
        QTest::newRow("comments above the next section")
            << QByteArray("# Data sources\n[MS Access Database]\nDriver=Custom\n; the old file\nDBQ=x\n\n"
                          "# staging server below\n; ask first\n[staging]\nDriver=PostgreSQL\n")
            << QByteArray(
                   "# Data sources\n\n# staging server below\n; ask first\n[staging]\nDriver=PostgreSQL\n");
        // The commented-out lines after the last section's keys stay. The blank line that preceded
        // the section is not doubled, so one blank line remains between A=1 and #[Old].
        QTest::newRow("comments after the last section")
            << QByteArray("[Other]\nA=1\n\n[MS Access Database]\nDriver=Custom\n\n#[Old]\n#Driver=Custom\n")
            << QByteArray("[Other]\nA=1\n\n#[Old]\n#Driver=Custom\n");
        // Both sections whose names match, ignoring case, are removed. The indented comment stays,
        // and the last line, which had no newline, gains one.
        QTest::newRow("two sections of the name")
            << QByteArray("[ms access database]\nDriver=A\n  # second one\n[MS Access "
                          "Database]\nDriver=B\n[Later]\nB=2")
            << QByteArray("  # second one\n[Later]\nB=2\n");
    }
    void forceKeepsEveryOtherLine() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const User user;
        QVERIFY(write(user.userIni(), before));
        const Run run = user.tool({"install", "--force", kDemoCatalog});
        QCOMPARE(run.exitCode, 0);
        // The new section always comes last, after one blank line.
        QCOMPARE(readAll(user.userIni()),
                 after + "\n[MS Access Database]\nDescription=Brovix product catalog\nDriver=MDBTools\n");
    }

    void systemDataSourceIsNeverWritten_data() {
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("message");
        // %S and %U stand for the system and user ini paths; the test fills them in.
        QTest::newRow("kept") << false << "already defined in %S, left as it is";
        // With --force the section goes into the user ini, whose definition takes precedence, and
        // the system file is left as it was.
        QTest::newRow("forced") << true << "added to %U (it takes precedence over the one in %S)";
    }
    void systemDataSourceIsNeverWritten() {
        QFETCH(bool, force);
        QFETCH(QString, message);
        const User user;
        const QByteArray system = "[MS Access Database]\nDriver=MDBTools\nDescription=site-wide\n";
        QVERIFY(write(user.systemIni(), system));
        const QStringList args =
            force ? QStringList{"install", "--force", kDemoCatalog} : QStringList{"install", kDemoCatalog};
        const Run run = user.tool(args);
        QCOMPARE(run.exitCode, 0);
        // QString::replace edits message in place; the result is the text searched for in the
        // output.
        QVERIFY2(run.out.contains(message.replace("%S", user.systemIni()).replace("%U", user.userIni())),
                 qPrintable(run.out));
        QCOMPARE(readAll(user.systemIni()), system);
        // A user ini exists only after the forced run.
        QCOMPARE(QFile::exists(user.userIni()), force);
    }

    void badSourceChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        // kind chooses the source to install. "missing" never creates source.mdb, "text" writes a
        // CSV, "folder" makes a directory, "truncated" keeps the first 100 bytes of the demo
        // catalog, and "password" builds a catalog with another password.
        QTest::newRow("missing") << "missing"
                                 << "no such file";
        QTest::newRow("not an Access file") << "text"
                                            << "not an Access database file";
        QTest::newRow("folder") << "folder"
                                << "a folder, not a catalog file";
        QTest::newRow("cut short") << "truncated"
                                   << "the Access database file is cut short";
        QTest::newRow("other password") << "password"
                                        << "its database password is not the one Brovix opens";
    }
    void badSourceChangesNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        const User user;
        QString source = user.path("source.mdb");
        if (kind == "text")
            QVERIFY(write(source, "Product_SKU,Product_Name\n7,Lamp\n"));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(source));
        else if (kind == "truncated")
            QVERIFY(write(source, readAll(kDemoCatalog).left(100)));
        else if (kind == "password")
            source = buildCatalog(user, "other", "other");
        // Only the password case can leave source empty, when its build failed.
        QVERIFY(!source.isEmpty());

        const Run run = user.tool({"install", source});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(source + ": " + cause), qPrintable(run.err));
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        // The source is checked before anything is written: after a refusal, neither the Wine
        // prefix nor the user ini may exist.
        QVERIFY(!QFileInfo::exists(user.prefix()));
        QVERIFY(!QFileInfo::exists(user.userIni()));
    }

    void statusOfDemoCatalog() {
        const User user;
        QCOMPARE(user.tool({"install", kDemoCatalog}).exitCode, 0);
        const Run run = user.tool({"status"});
        QCOMPARE(run.exitCode, 0);
        const QStringList facts{"Catalog (Windows path): C:\\Program Files\\Kelvaro\\tesk.mdb",
                                "Catalog (Linux path): " + user.catalog(),
                                "Password: accepted",
                                "Data source: \"" + kDsn + "\", defined in " + user.userIni(),
                                "Driver: MDBTools",
                                "Driver library: libmdbodbc.so (registered in " + user.driverIni() + ")",
                                "Tables: 17 of 17 readable",
                                "Result: Brovix can open the catalog"};
        for (const QString& fact : facts)
            QVERIFY2(run.out.contains(fact), qPrintable(fact + "\n" + run.out));

        // Each table's rows as mdbtools counts them.
        const QRegularExpression tableLine("^Table (\\w+): (\\d+) rows?$",
                                           QRegularExpression::MultilineOption);
        int tables = 0;
        // tables counts the matched lines. Each count must equal mdb-count on the demo catalog,
        // and there must be 17 lines, one per table in "17 of 17 readable".
        for (auto it = tableLine.globalMatch(run.out); it.hasNext(); ++tables) {
            const auto match = it.next();
            QProcess count;
            count.start("mdb-count", {kDemoCatalog, match.captured(1)});
            QVERIFY(count.waitForFinished(60000));
            QCOMPARE(match.captured(2), QString::fromUtf8(count.readAllStandardOutput()).trimmed());
        }
        QCOMPARE(tables, 17);
    }

    void statusNamesWhatIsMissing_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QStringList>("facts");
        // Each row breaks one part of a fresh install and lists the lines status must then print.
        QTest::newRow("no catalog") << "no catalog"
                                    << QStringList{"Catalog file: missing",
                                                   "Tables: none of the 17 can be read: "
                                                   "Could not find file"};
        QTest::newRow("wrong password")
            << "wrong password"
            << QStringList{"Password: not accepted", "Tables: none of the 17 can be read: "
                                                     "Not a valid password"};
        QTest::newRow("no data source")
            << "no data source"
            << QStringList{"Data source: \"MS Access Database\" is not defined",
                           "Tables: none of the 17 can be read: [unixODBC][Driver Manager]Data source name "
                           "not found"};
        // The data source still names MDBTools, so the Driver line stays. Only the library lookup
        // fails, and it carries unixODBC's own message.
        QTest::newRow("no driver") << "no driver"
                                   << QStringList{
                                          "Driver: MDBTools",
                                          "Driver library: not installed ([unixODBC][Driver Manager]Can't "
                                          "open lib 'MDBTools' : file not found)"};
        // A valid catalog with the accepted password but only the house table, so 16 of the 17
        // tables, comp among them, cannot be read.
        QTest::newRow("some tables missing")
            << "one table"
            << QStringList{"Table house: 1 row", "Table comp: cannot be read: Could not find table 'comp'",
                           "Tables: 1 of 17 readable, 1 row in all"};
    }
    void statusNamesWhatIsMissing() {
        QFETCH(QString, setUp);
        QFETCH(QStringList, facts);
        const User user;
        QCOMPARE(user.tool({"install", kDemoCatalog}).exitCode, 0);
        if (setUp == "no catalog") {
            QVERIFY(QFile::remove(user.catalog()));
        } else if (setUp == "wrong password" || setUp == "one table") {
            // "one table" builds with the same password as the accepted catalog in
            // keepsExistingSetUpUnlessForced; "wrong password" uses a different one.
            const QString other = buildCatalog(user, "other", setUp == "one table" ? "dumelo58" : "other");
            QVERIFY(!other.isEmpty() && QFile::remove(user.catalog()) && QFile::copy(other, user.catalog()));
        } else if (setUp == "no data source") {
            QVERIFY(QFile::remove(user.userIni()));
        } else if (setUp == "no driver") {
            // Overwrites the driver file with one that has no MDBTools section.
            QVERIFY(write(user.driverIni(), "[Other]\nDriver=/nowhere.so\n"));
        }
        const Run run = user.tool({"status"});
        // Any one of these faults gives exit code 1, and the output must end with the line saying
        // the catalog cannot be opened.
        QCOMPARE(run.exitCode, 1);
        for (const QString& fact : facts)
            QVERIFY2(run.out.contains(fact), qPrintable(fact + "\n" + run.out));
        QVERIFY2(run.out.endsWith("Result: Brovix cannot open the catalog\n"), qPrintable(run.out));
    }

    // A data source that names another driver: no catalog file is looked
    // at, every table is read through that driver (here the demo feeds
    // loaded into SQLite, the rows as in the catalog file made from them),
    // and a table the database lacks is named with the driver's own words.
    void statusThroughAnotherDriver_data() {
        QTest::addColumn<QString>("feeds");
        QTest::newRow("demo feeds") << "demo";
        QTest::newRow("one table") << "one table";
    }
    void statusThroughAnotherDriver() {
        QFETCH(QString, feeds);
        const User user;
        // Registers an SQLite ODBC driver next to MDBTools.
        QVERIFY(write(user.driverIni(), (kDriverIni + "[SQLite3]\nDriver=libsqlite3odbc.so\n").toUtf8()));
        QString folder = QStringLiteral(BROVIX_DEMO_CSV);
        if (feeds == "one table") {
            folder = user.path("feeds");
            QVERIFY(write(folder + "/house.csv", "Product_SKU,Product_Name\n7,Lamp\n"));
        }
        // SQLite-dialect SQL for the chosen feeds, to be loaded into a fresh database file.
        const Run sql = user.tool({"sql", "--dialect", "sqlite", folder});
        QVERIFY2(sql.exitCode == 0, qPrintable(sql.err));
        const QString database = user.path("catalog.sqlite");
        QProcess sqlite;
        sqlite.start("sqlite3", {database});
        QVERIFY(sqlite.waitForStarted(20000));
        // The SQL arrives as decoded text and is re-encoded as UTF-8 before it goes to sqlite3.
        sqlite.write(sql.out.toUtf8());
        sqlite.closeWriteChannel();
        QVERIFY(sqlite.waitForFinished(120000));
        QVERIFY2(sqlite.exitCode() == 0, sqlite.readAllStandardError().constData());
        // The data source names the SQLite3 driver and its database file, and status must follow
        // it there.
        QVERIFY(
            write(user.userIni(), ("[" + kDsn + "]\nDriver=SQLite3\nDatabase=" + database + "\n").toUtf8()));

        const Run run = user.tool({"status"});
        const QStringList facts{
            "Data source: \"" + kDsn + "\", defined in " + user.userIni(), "Driver: SQLite3",
            "Driver library: libsqlite3odbc.so (registered in " + user.driverIni() + ")",
            "Catalog: read through the ODBC driver \"SQLite3\" with the data source's settings; the catalog "
            "file is not used"};
        for (const QString& fact : facts)
            QVERIFY2(run.out.contains(fact), qPrintable(fact + "\n" + run.out));
        // When another driver is used, no catalog-file or password line may be printed.
        QVERIFY2(!run.out.contains("Catalog file") && !run.out.contains("Password:"), qPrintable(run.out));
        if (feeds == "one table") {
            QCOMPARE(run.exitCode, 1);
            for (const QString& fact :
                 {QString("Table house: 1 row"),
                  QString("Table comp: cannot be read: [SQLite]no such table: comp (1)"),
                  QString("Tables: 1 of 17 readable, 1 row in all")})
                QVERIFY2(run.out.contains(fact), qPrintable(fact + "\n" + run.out));
            return;
        }
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Tables: 17 of 17 readable"), qPrintable(run.out));
        const QRegularExpression tableLine("^Table (\\w+): (\\d+) rows?$",
                                           QRegularExpression::MultilineOption);
        int tables = 0;
        // Counted as in statusOfDemoCatalog: every SQLite row count must equal mdb-count on the
        // demo catalog made from the same feeds.
        for (auto it = tableLine.globalMatch(run.out); it.hasNext(); ++tables) {
            const auto match = it.next();
            QProcess count;
            count.start("mdb-count", {kDemoCatalog, match.captured(1)});
            QVERIFY(count.waitForFinished(60000));
            QCOMPARE(match.captured(2), QString::fromUtf8(count.readAllStandardOutput()).trimmed());
        }
        QCOMPARE(tables, 17);
    }
};

QTEST_GUILESS_MAIN(TestCatalogSetup)
#include "test_catalog_setup.moc"
