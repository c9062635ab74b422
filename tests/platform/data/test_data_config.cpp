// Where the data sets look: Windows paths mapped into the Wine prefix, and
// the ODBC data source in odbc.ini through unixODBC's odbcinst library.
#include "platform/data/data_error.h"
#include "platform/data/odbc_config.h"
#include "platform/data/wine_path.h"
#include "support/catalog_fixture.h"

#include <QDeadlineTimer>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brovix::data;
using brovix::test::CatalogFixture;
namespace fs = std::filesystem;

namespace {

// Creates any missing parent folders, then writes one byte so the file exists and is not empty.
// The mapping tests use these files to lay out a fake Wine prefix that Windows paths are resolved
// against.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

} // namespace

// Qt data-driven tests: QTest runs each slot whose name ends in _data first, then runs the slot of
// the same name once per row it added, and that slot reads the row's columns with QFETCH.
class TestDataConfig : public QObject {
    Q_OBJECT
private slots:
    // The rows cover several kinds of input: letter-case-insensitive matching against the files
    // mapping() creates, mixed and doubled separators, dot segments, '..' held at the drive root,
    // and the path shapes that are refused outright.
    void mapping_data() {
        QTest::addColumn<QString>("windowsPath");
        QTest::addColumn<QString>("expected"); // relative to the prefix; "!" + message for an error
        QTest::newRow("exact") << "C:\\Program Files\\Kelvaro\\tesk.mdb"
                               << "drive_c/Program Files/Kelvaro/tesk.mdb";
        QTest::newRow("other letter case") << "c:\\PROGRAM FILES\\kelvaro\\TESK.MDB"
                                           << "drive_c/Program Files/Kelvaro/tesk.mdb";
        QTest::newRow("forward slashes, doubled") << "C:/Program Files//Kelvaro/tesk.mdb"
                                                  << "drive_c/Program Files/Kelvaro/tesk.mdb";
        // '.' and 'Other\..' cancel out as text. The result needs no folder named Other, and none
        // is created.
        QTest::newRow("dot and dot-dot") << "C:\\Program Files\\.\\Other\\..\\Kelvaro\\tesk.mdb"
                                         << "drive_c/Program Files/Kelvaro/tesk.mdb";
        // Two '..' steps above C: cannot climb past the drive root, so the result is the same as
        // the plain path.
        QTest::newRow("not above the root") << "C:\\..\\..\\Program Files\\Kelvaro\\tesk.mdb"
                                            << "drive_c/Program Files/Kelvaro/tesk.mdb";
        // Only the folder differs in case here. 'KELVARO' takes the on-disk spelling 'Kelvaro',
        // while the file name, which has no match on disk, is kept as given.
        QTest::newRow("missing file keeps its name") << "C:\\Program Files\\KELVARO\\Missing.mdb"
                                                     << "drive_c/Program Files/Kelvaro/Missing.mdb";
        // The Twin folder holds both a.mdb and A.mdb. An exact-case match wins over the one that
        // matches only when case is ignored.
        QTest::newRow("exact name preferred") << "C:\\Twin\\a.mdb"
                                              << "drive_c/Twin/a.mdb";
        // B.MDB matches both b.mdb and B.mdb when case is ignored, but neither exactly. 'B' (0x42)
        // sorts before 'b' (0x62) by byte, so B.mdb is taken.
        QTest::newRow("first in name order") << "C:\\Twin\\B.MDB"
                                             << "drive_c/Twin/B.mdb";
        // The prefix built in mapping() has only drive_c, so D: maps to no folder and the call
        // throws DataError.
        QTest::newRow("unmapped drive") << "D:\\x.mdb"
                                        << "!The drive of 'D:\\x.mdb' is not mapped to any folder";
        // Each of the next four rows fails the same shape check: no drive letter, a letter with no
        // separator after it, a UNC share, or a Unix path. All give the same message.
        QTest::newRow("relative") << "tesk.mdb"
                                  << "!The path 'tesk.mdb' is not an absolute path with a drive letter";
        QTest::newRow("drive-relative")
            << "C:tesk.mdb"
            << "!The path 'C:tesk.mdb' is not an absolute path with a drive letter";
        QTest::newRow("UNC")
            << "\\\\server\\share\\t.mdb"
            << "!The path '\\\\server\\share\\t.mdb' is not an absolute path with a drive letter";
        QTest::newRow("Unix path") << "/etc/passwd"
                                   << "!The path '/etc/passwd' is not an absolute path with a drive letter";
    }
    void mapping() {
        QFETCH(QString, windowsPath);
        QFETCH(QString, expected);
        CatalogFixture fixture;
        const fs::path prefix = fixture.winePrefix();
        // The four Twin files differ only in letter case. They can all exist only on a
        // case-sensitive file system, which the Twin rows need.
        touch(prefix / "drive_c/Program Files/Kelvaro/tesk.mdb");
        touch(prefix / "drive_c/Twin/a.mdb");
        touch(prefix / "drive_c/Twin/A.mdb");
        touch(prefix / "drive_c/Twin/b.mdb");
        touch(prefix / "drive_c/Twin/B.mdb");
        try {
            // A success is compared as a path relative to the prefix. A DataError becomes '!' plus
            // its text, so one expected column covers both outcomes.
            const fs::path mapped = mapWindowsPath(windowsPath.toStdString(), WinePrefix{prefix});
            QCOMPARE(QString::fromStdString(mapped.lexically_relative(prefix).string()), expected);
        } catch (const DataError& e) {
            QCOMPARE("!" + QString(e.what()), expected);
        }
    }

    // When dosdevices holds drive links, the result is spelled through the link
    // (dosdevices/c:/...) rather than through drive_c. The case-insensitive lookup then runs
    // inside the linked folder, so 'kelvaro' finds 'Kelvaro' under elsewhere, and 'X.MDB' finds
    // x.mdb under data.
    void dosdevicesWin() {
        CatalogFixture fixture;
        const fs::path prefix = fixture.winePrefix();
        touch(prefix / "elsewhere/Kelvaro/tesk.mdb");
        touch(prefix / "data/x.mdb");
        fs::create_directories(prefix / "dosdevices");
        // Relative link targets resolve from the dosdevices folder, so '../elsewhere' points at
        // prefix/elsewhere.
        fs::create_directory_symlink("../elsewhere", prefix / "dosdevices/c:");
        fs::create_directory_symlink("../data", prefix / "dosdevices/d:");
        QCOMPARE(mapWindowsPath("C:\\kelvaro\\tesk.mdb", {prefix}),
                 prefix / "dosdevices/c:/Kelvaro/tesk.mdb");
        QCOMPARE(mapWindowsPath("d:\\X.MDB", {prefix}), prefix / "dosdevices/d:/x.mdb");
    }

    void prefixFromEnvironment() {
        CatalogFixture fixture;
        // With WINEPREFIX unset, the expected root is .wine under fixture.root()/home. Setting the
        // variable afterwards makes its value the root as given, and the next line checks exactly
        // that.
        QCOMPARE(WinePrefix::fromEnvironment().root, fixture.root() / "home" / ".wine");
        qputenv("WINEPREFIX", "/opt/prefix");
        QCOMPARE(WinePrefix::fromEnvironment().root, fs::path("/opt/prefix"));
    }

    // Each row gives the system and user odbc.ini text. The expected column is the data source's
    // DBQ, or else the driver manager's message text.
    void dataSources_data() {
        QTest::addColumn<QString>("systemIni");
        QTest::addColumn<QString>("userIni");
        QTest::addColumn<QString>("dbq"); // "!" + message for an error
        const QString driver = "Driver=Brovix Access Driver\n";
        QTest::newRow("system data source") << "[MS Access Database]\n" + driver + "DBQ=C:\\sys.mdb\n"
                                            << ""
                                            << "C:\\sys.mdb";
        QTest::newRow("user data source") << ""
                                          << "[MS Access Database]\n" + driver + "DBQ=C:\\user.mdb\n"
                                          << "C:\\user.mdb";
        // The section header is written in lower case but still matches the name looked up, 'MS
        // Access Database'.
        QTest::newRow("name in another letter case") << "[ms access database]\n" + driver + "DBQ=C:\\a.mdb\n"
                                                     << ""
                                                     << "C:\\a.mdb";
        QTest::newRow("missing")
            << "[Other]\n" + driver << ""
            << "![unixODBC][Driver Manager]Data source name not found and no default driver "
               "specified";
        // A Driver value that names no installed driver fails when the driver manager tries to
        // load it as a library. The message quotes the name.
        QTest::newRow("driver not installed")
            << "[MS Access Database]\nDriver=Nope\n"
            << ""
            << "![unixODBC][Driver Manager]Can't open lib 'Nope' : file not found";
        QTest::newRow("driver library missing") << "[MS Access Database]\nDriver=/nonexistent/libx.so\n"
                                                << ""
                                                << "![unixODBC][Driver Manager]Can't open lib "
                                                   "'/nonexistent/libx.so' : file not found";
        // A section with no Driver key gives the same message as a section that is absent.
        QTest::newRow("no driver key")
            << "[MS Access Database]\nDBQ=C:\\x.mdb\n"
            << ""
            << "![unixODBC][Driver Manager]Data source name not found and no default "
               "driver specified";
    }
    void dataSources() {
        QFETCH(QString, systemIni);
        QFETCH(QString, userIni);
        QFETCH(QString, dbq);
        CatalogFixture fixture;
        fixture.writeOdbcIni(systemIni.toStdString(), userIni.toStdString());
        const OdbcInstLibrary odbcinst;
        try {
            const DataSourceSettings settings = lookupDataSource(odbcinst, "MS Access Database");
            QCOMPARE(QString::fromStdString(settings.attributes.find("dbq").value_or("<none>")), dbq);
        } catch (const DataError& e) {
            QCOMPARE("!" + QString(e.what()), dbq);
        }
    }

    // A look-up makes no user odbc.ini (unixODBC opens it for appending), and
    // keeps one that was there, even empty.
    void userOdbcIni_data() {
        // 'existed' says whether a user odbc.ini is present before the look-up. The last row keeps
        // the one the fixture leaves, which is expected to be there.
        QTest::addColumn<bool>("existed");
        QTest::addColumn<QString>("dsn");
        QTest::newRow("none, found in the system's") << false << "MS Access Database";
        QTest::newRow("none, not found") << false << "Other";
        QTest::newRow("an empty one") << true << "MS Access Database";
    }
    void userOdbcIni() {
        QFETCH(bool, existed);
        QFETCH(QString, dsn);
        CatalogFixture fixture;
        const fs::path userIni = fixture.root() / "home" / ".odbc.ini";
        // For rows where the file must not exist, any file at this path is removed first.
        // Otherwise it stays as the fixture left it.
        if (!existed)
            fs::remove(userIni);
        const OdbcInstLibrary odbcinst;
        try {
            // Failures such as 'Other' not being found are ignored. Only the file's existence
            // afterwards is checked.
            lookupDataSource(odbcinst, dsn.toStdString());
        } catch (const DataError&) {
        }
        QCOMPARE(fs::exists(userIni), existed);
    }

    // A user may make an odbc.ini while the program looks data sources up:
    // no look-up takes the file away. One once removed a file that was
    // still empty when it looked, and what the user wrote next was lost.
    void userOdbcIniMadeDuringLookUps() {
        CatalogFixture fixture;
        const fs::path userIni = fixture.root() / "home" / ".odbc.ini";
        fs::remove(userIni);
        const OdbcInstLibrary odbcinst;
        // Counts finished look-ups, so the main thread can wait for look-ups that began after it
        // created the file.
        std::atomic<int> lookUps{0};
        // Stopped and joined however the test ends.
        const std::jthread looker([&](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                try {
                    lookupDataSource(odbcinst, "MS Access Database");
                } catch (const DataError&) {
                }
                ++lookUps;
            }
        });
        const std::string text = "[Mine]\nDriver=Brovix Access Driver\n";
        const QDeadlineTimer deadline(60000);
        int rounds = 0;
        int lost = 0;
        // At most 200 rounds, and at most one minute in all. Each round creates the user file,
        // waits, writes to it, and checks that the file was not unlinked while it was open.
        for (; rounds < 200 && !deadline.hasExpired(); ++rounds) {
            // O_TRUNC with mode 0600 creates the file empty, as a user's editor might. Look-ups
            // running at this moment can therefore see an empty user file.
            const int fd = ::open(userIni.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(fd >= 0);
            // Written once the look-up that may have begun before the file
            // was there has ended.
            const int seen = lookUps;
            // Waiting for two more finished look-ups makes sure at least one ran wholly while the
            // empty file existed. One more would not be enough, since it could be the look-up
            // already under way when the file appeared.
            while (lookUps < seen + 2 && !deadline.hasExpired())
                std::this_thread::yield();
            const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            struct stat st {};
            const bool statted = ::fstat(fd, &st) == 0;
            ::close(fd);
            QVERIFY(written && statted);
            // A link count of 0 means some look-up removed the directory entry while this
            // descriptor was open, so the text just written is in no file anyone can find.
            lost += st.st_nlink == 0 ? 1 : 0;
            // The file is removed so that the next round again starts with no user file.
            fs::remove(userIni);
        }
        // All 200 rounds must have run. A deadline that cut the loop short would leave too few
        // rounds to count losses reliably.
        QCOMPARE(rounds, 200);
        QCOMPARE(lost, 0);
    }

    void missingLibrary() {
        // A library name the loader cannot find makes the constructor throw. The try block below
        // checks that the text is the one start-up shows.
        QVERIFY_THROWS_EXCEPTION(ComponentsMissingError, OdbcInstLibrary("libbrovix-absent.so.2"));
        try {
            OdbcInstLibrary("libbrovix-absent.so.2");
        } catch (const ComponentsMissingError& e) {
            QCOMPARE(QString(e.what()),
                     QString("Error creating object.  Please verify that the Microsoft Data Access "
                             "Components 2.1 (or later) have been properly installed"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDataConfig)
#include "test_data_config.moc"
