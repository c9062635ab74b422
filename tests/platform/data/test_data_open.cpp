// Opening data sets on catalogs written for the test: what is read, and every
// way an open fails with the message the user sees.
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/data_error.h"
#include "platform/data/read_ahead.h"
#include "platform/data/reader_protocol.h"
#include "platform/data/reply_frames.h"
#include "support/catalog_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

using namespace brovix::data;
using namespace brovix::test;
using brovix::catalog::ColumnType;
using brovix::catalog::Currency;
using brovix::catalog::DateTime;
using brovix::catalog::Table;
namespace fs = std::filesystem;

namespace {

// Messages name the catalog by this Windows path, never by where its file sits on disk.
constexpr const char* kShownPath = "C:\\Program Files\\Kelvaro\\tesk.mdb";

// Row i is 'SKU-<i>', 'Name <i>', 'Category'. The first column tells which row the data set is on:
// SKU-299 is the last of 300.
Table productTable(const std::string& name, int rows) {
    std::vector<std::vector<std::string>> values;
    for (int i = 0; i < rows; ++i)
        values.push_back({"SKU-" + std::to_string(i), "Name " + std::to_string(i), "Category"});
    return textTable(name, {"Product_SKU", "Product_Name", "Category"}, values);
}

// Reads the bytes as UTF-8, so non-ASCII text compares as characters and prints readably when a
// check fails.
QString q(std::string_view s) {
    return QString::fromUtf8(s);
}

// An absent or unreadable file gives an empty array. That differs from every real SHA-256, so a
// vanished file fails the comparison.
QByteArray fileHash(const fs::path& file) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

/// The page of the first user table's definition (the page after the system
/// table's, of type 2).
std::size_t firstUserTdefPage(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Pages are 4096 bytes, and the scan starts at page 3. Page 0 can never be the answer, which
    // lets 0 mean 'none found'. The loop stops before any page that starts at or past the end of
    // the file.
    for (std::size_t page = 3; page * 4096 < bytes.size(); ++page)
        if (bytes[page * 4096] == 2)
            return page;
    return 0;
}

void writeScript(const fs::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    // owner_all replaces all the file's permission bits. The script becomes readable, writable and
    // executable by the test user only, so it can run as the reader program.
    fs::permissions(file, fs::perms::owner_all);
}

/// Components whose catalog reader is the shell script `body`, kept in the
/// fixture's folder.
DataAccessComponents fakeReader(const CatalogFixture& fixture, const std::string& body) {
    DataAccessComponents components;
    // The script sits in the fixture's root, so each test gets its own script.
    components.readerProgram = fixture.root() / "fake-reader";
    writeScript(components.readerProgram, body);
    return components;
}

/// Sends this process's stderr to a file while alive; the text is read back.
class StderrCapture {
public:
    // The real stderr is duplicated first so it can be put back. The file is truncated, so each
    // capture starts empty.
    explicit StderrCapture(const fs::path& file) : m_file(file) {
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // Restoring in the destructor brings stderr back even when a QCOMPARE returns early from the
    // test.
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Stderr is restored before reading, so the file holds exactly what was written while the
    // capture was active. A later call reads the same file again.
    std::string text() {
        restore();
        std::ifstream in(m_file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    // m_saved becomes -1 once restored, so a call from text() followed by the destructor puts
    // stderr back only once.
    void restore() {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }
    fs::path m_file;
    int m_saved = -1;
};

/// This process's memory in KiB: resident at its peak, and its address
/// space at its peak.
struct PeakMemory {
    long resident = 0;
    long addressSpace = 0;
};

// Reads the peak lines from /proc/self/status. stol skips the blanks and stops at the unit, so
// 'VmHWM:   1234 kB' gives 1234.
PeakMemory peakMemory() {
    PeakMemory peak;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            peak.resident = std::stol(line.substr(6));
        else if (line.starts_with("VmPeak:"))
            peak.addressSpace = std::stol(line.substr(7));
    }
    return peak;
}

/// A reader's whole reply for a one-column table holding `value`.
std::string oneValueReply(const std::string& value) {
    namespace wire = brovix::data::wire;
    // Each payload is built on its own, so its length is known before its frame is written.
    std::string columns;
    wire::putU32(columns, 1);
    wire::putU8(columns, wire::kTypeText);
    wire::putString(columns, "Product_SKU");
    std::string rows;
    wire::putU32(rows, 1);
    wire::putString(rows, value);
    std::string done;
    wire::putU64(done, 1);
    std::string reply;
    // Each frame goes out as a tag byte, a 32-bit payload length and the payload, in the order
    // columns, rows, done. The done frame carries the row count, 1.
    for (const auto& [tag, payload] :
         {std::pair{wire::kColumns, columns}, {wire::kRows, rows}, {wire::kDone, done}}) {
        reply += tag;
        wire::putU32(reply, static_cast<std::uint32_t>(payload.size()));
        reply += payload;
    }
    return reply;
}

std::string noTableReply(const std::string& table) {
    namespace wire = brovix::data::wire;
    std::string payload;
    // The payload is a NoTable code byte followed by the table name as raw bytes. The name has no
    // length of its own, because the frame length covers both parts.
    wire::putU8(payload, static_cast<std::uint8_t>(wire::ReaderError::NoTable));
    payload += table;
    std::string reply(1, wire::kError);
    wire::putU32(reply, static_cast<std::uint32_t>(payload.size()));
    return reply + payload;
}

/// What opening `commands` in order showed: each value or message.
std::vector<std::string> openInOrder(const std::vector<std::string>& commands,
                                     const DataAccessComponents& components) {
    // One reporter serves all the data sets, so a failed open's box is the last message at the
    // moment it failed.
    RecordingReporter reporter;
    std::vector<std::string> shown;
    for (const std::string& command : commands) {
        // Each command gets its own data set, which is destroyed at the end of its pass through
        // the loop.
        TADODataSet dataSet(&reporter, components);
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText(command);
        // An open that succeeds contributes its first cell of the first row; one that fails
        // contributes the message it just reported.
        shown.push_back(dataSet.Open() ? "value " + std::string(dataSet.FieldText(0))
                                       : "box " + reporter.messages.back());
    }
    return shown;
}

} // namespace

class TestDataOpen : public QObject {
    Q_OBJECT
private slots:
    void failures_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("connection"); // empty: the catalog's connection string
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        const QString shown = kShownPath;
        // 'setup' chooses how the catalog file is prepared, with an argument after the first
        // colon. 'none' prepares nothing, so no file exists.
        QTest::newRow("file missing") << "none"
                                      << ""
                                      << "select * from comp"
                                      << "Could not find file '" + shown + "'";
        QTest::newRow("folder") << "folder"
                                << ""
                                << "select * from comp"
                                << "Could not open '" + shown + "': it is a folder, not a database file";
        // 'loop' makes the catalog path a symbolic link to itself, so opening it fails with
        // ELOOP's text.
        QTest::newRow("unreadable") << "loop"
                                    << ""
                                    << "select * from comp"
                                    << "Could not open file '" + shown +
                                           "': Too many levels of symbolic links";
        QTest::newRow("not a catalog") << "text"
                                       << ""
                                       << "select * from comp"
                                       << "Unrecognized database format '" + shown + "'";
        QTest::newRow("empty file") << "empty"
                                    << ""
                                    << "select * from comp"
                                    << "Unrecognized database format '" + shown + "'";
        // 'cut:N' writes a catalog and then cuts it to N bytes. 10000 ends partway into a page,
        // and 100 ends within the first part of the file.
        QTest::newRow("truncated in a page") << "cut:10000"
                                             << ""
                                             << "select * from comp"
                                             << "The database file '" + shown + "' is truncated";
        QTest::newRow("truncated header") << "cut:100"
                                          << ""
                                          << "select * from comp"
                                          << "The database file '" + shown + "' is truncated";
        // The catalog is stored with the password 'other', which does not match the password the
        // default connection string gives.
        QTest::newRow("wrong password") << "password:other"
                                        << ""
                                        << "select * from comp"
                                        << "Not a valid password";
        QTest::newRow("table missing") << "catalog"
                                       << ""
                                       << "select * from nosuch"
                                       << "Could not find table 'nosuch' in '" + shown + "'";
        // 'odbc:' rows write the text after the colon as odbc.ini. The open then fails in the data
        // source look-up, with unixODBC's message.
        QTest::newRow("data source missing") << "odbc:[Other]\nDriver=Brovix Access Driver\n"
                                             << ""
                                             << "select * from comp"
                                             << "[unixODBC][Driver Manager]Data source name not found and no "
                                                "default driver specified";
        QTest::newRow("driver missing")
            << "odbc:[MS Access Database]\nDriver=Gone Driver\n"
            << ""
            << "select * from comp"
            << "[unixODBC][Driver Manager]Can't open lib 'Gone Driver' : file not found";
        // An unknown provider is refused, with its name quoted in the message.
        QTest::newRow("other provider") << "catalog"
                                        << "Provider=Other.Provider.4;Data Source=C:\\x.mdb"
                                        << "select * from comp"
                                        << "Provider cannot be found. It may not be properly installed: "
                                           "'Other.Provider.4'";
        // An Extended Properties value whose quote is never closed is refused, and the message
        // names the property.
        QTest::newRow("malformed string")
            << "catalog"
            << "Provider=MSDASQL.1;Extended Properties=\"DSN=x"
            << "select * from comp"
            << "Invalid OLE DB connection string: the value of 'Extended Properties' "
               "has no closing quote";
        // The data source is found, but neither its section nor the connection string names a DBQ.
        QTest::newRow("no DBQ") << "odbc:[MS Access Database]\nDriver=Brovix Access Driver\n"
                                << "Provider=MSDASQL.1;Extended Properties=\"DSN=MS Access Database\""
                                << "select * from comp"
                                << "The connection names no database file (DBQ)";
        // Only the form 'select * from <table>' is read. Naming a column is refused even for a
        // table that exists.
        QTest::newRow("other command") << "catalog"
                                       << ""
                                       << "select Product_SKU from comp"
                                       << "The command 'select Product_SKU from comp' is not supported: only "
                                          "\"select * from <table>\" reads a table";
        // 'crash' overwrites one byte of the first user table's definition, and the reader process
        // dies with SIGSEGV on it. The open reports the signal in a box instead.
        QTest::newRow("parser crash")
            << "crash"
            << ""
            << "select * from comp"
            << "The catalog reader stopped with signal 11 (Segmentation fault) while "
               "reading table 'comp' of '" +
                   shown + "'; the file may be damaged";
    }
    void failures() {
        QFETCH(QString, setup);
        QFETCH(QString, connection);
        QFETCH(QString, command);
        QFETCH(QString, message);
        CatalogFixture fixture;
        const fs::path file = fixture.catalogPath();
        fs::create_directories(file.parent_path());
        // 'cut:10000' splits into 'cut' and '10000'. A setup with no colon, such as 'catalog',
        // gives an empty argument.
        const std::string how = setup.section(':', 0, 0).toStdString();
        const std::string arg = setup.section(':', 1).toStdString();
        if (how == "folder") {
            fs::create_directory(file);
        } else if (how == "loop") {
            fs::create_symlink(file.filename(), file);
        } else if (how == "text") {
            std::ofstream(file) << "Product_SKU,Product_Name\nA,B\n";
        } else if (how == "empty") {
            // An ofstream made and destroyed at once leaves a zero-byte file.
            std::ofstream{file};
        } else if (how == "password") {
            fixture.writeCatalog({productTable("comp", 2)}, arg);
        } else if (how == "cut") {
            fixture.writeCatalog({productTable("comp", 2)});
            fs::resize_file(file, std::stoul(arg));
        } else if (how == "odbc") {
            fixture.writeCatalog({productTable("comp", 2)});
            fixture.writeOdbcIni(arg);
        } else if (how == "crash") {
            fixture.writeCatalog({productTable("comp", 2)});
            // A 0 from the scan would mean no user table definition was found, so the byte could
            // not be placed.
            const std::size_t page = firstUserTdefPage(file);
            QVERIFY(page != 0);
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(page * 4096 + 55));
            f.put(static_cast<char>(0xFF));
        } else if (how == "catalog") {
            fixture.writeCatalog({productTable("comp", 2)});
        }

        RecordingReporter reporter;
        // The reporter collects the boxes that would be shown, so their count and text can be
        // checked.
        TADODataSet dataSet(&reporter);
        dataSet.SetConnectionString(connection.isEmpty() ? kCatalogConnectionString
                                                         : connection.toStdString());
        dataSet.SetCommandText(command.toStdString());
        TDataSource source;
        source.SetDataSet(&dataSet);
        // A control is bound before opening, so the test can check it shows nothing after the
        // failure.
        TFieldDataLink sku(&source, "DBEdit1", "Product_SKU", nullptr);
        // The capture spans only Open, so anything written to this process's stderr during the
        // failure lands in the file.
        StderrCapture stderrText(fixture.root() / "stderr.txt");
        QVERIFY(!dataSet.Open());
        const std::string leaked = stderrText.text();
        // Exactly one box appears per failed open, and its text matches what OpenError returns
        // afterwards.
        QCOMPARE(reporter.messages.size(), std::size_t(1));
        QCOMPARE(q(reporter.messages[0]), message);
        QCOMPARE(q(dataSet.OpenError()), message);
        QVERIFY(!dataSet.Active());
        QCOMPARE(q(sku.Text()), QString());
        // The password from the connection string must never appear in the box.
        QVERIFY(reporter.messages[0].find(kCatalogPassword) == std::string::npos);
        // Nothing may reach stderr: the failure shows only through the reporter.
        QCOMPARE(q(leaked), QString());
    }

    void passwords_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("opens");
        // Rows show that the comparison is whole and case-sensitive. A catalog stored with no
        // password opens whatever password is given. The 'longest' row uses 20 characters.
        QTest::newRow("matching") << "dumelo58"
                                  << "dumelo58" << true;
        QTest::newRow("other letter case") << "dumelo58"
                                           << "DUMELO58" << false;
        QTest::newRow("none stored, any given") << ""
                                                << "dumelo58" << true;
        QTest::newRow("none stored, none given") << ""
                                                 << "" << true;
        QTest::newRow("stored, none given") << "dumelo58"
                                            << "" << false;
        QTest::newRow("longest") << "abcdefghijklmnopqrst"
                                 << "abcdefghijklmnopqrst" << true;
        QTest::newRow("prefix only") << "abcdefghijklmnopqrst"
                                     << "abcdefghij" << false;
        QTest::newRow("non-ASCII") << QString::fromUtf8("p\u00e4ssw\u00f6rd")
                                   << QString::fromUtf8("p\u00e4ssw\u00f6rd") << true;
    }
    void passwords() {
        QFETCH(QString, stored);
        QFETCH(QString, given);
        QFETCH(bool, opens);
        CatalogFixture fixture;
        fixture.writeCatalog({productTable("comp", 1)}, stored.toStdString());
        RecordingReporter reporter;
        TADODataSet dataSet(&reporter);
        // The password is wrapped in braces inside PWD, so even an empty password is passed as a
        // value.
        dataSet.SetConnectionString("Provider=MSDASQL.1;Extended Properties=\"DSN=MS Access Database;DBQ=" +
                                    std::string(kShownPath) + ";PWD={" + given.toStdString() + "}\"");
        dataSet.SetCommandText("select * from comp");
        QCOMPARE(dataSet.Open(), opens);
        if (!opens)
            QCOMPARE(q(dataSet.OpenError()), QString("Not a valid password"));
    }

    void valuesOfEveryType() {
        CatalogFixture fixture;
        Table t;
        t.name = "comp";
        t.columns = {{"Product_SKU", ColumnType::Text}, {"Short_Description", ColumnType::Memo},
                     {"Stock", ColumnType::Long},       {"Weight", ColumnType::Double},
                     {"MSRP", ColumnType::Currency},    {"Added", ColumnType::DateTime},
                     {"Updated", ColumnType::DateTime}, {"In_Stock", ColumnType::Boolean},
                     {"Brand_Name", ColumnType::Text}};
        // Row one fills every type; the Brand_Name cell is null. Row two leaves most cells null
        // (monostate). Row three holds extreme and negative values.
        t.rows.push_back({std::string("A-1"), std::string("memo"), std::int32_t(-7), 0.1, Currency{199900},
                          DateTime{46023.0}, DateTime{46023.5}, true, std::monostate{}});
        t.rows.push_back({std::string(""), std::monostate{}, std::monostate{}, std::monostate{}, Currency{1},
                          std::monostate{}, std::monostate{}, false, std::string("x")});
        t.rows.push_back({std::string("C"), std::string(""), std::int32_t(2147483647), -1e300,
                          Currency{-50000}, DateTime{-1.25}, DateTime{0.0}, false, std::string("y")});
        fixture.writeCatalog({t});
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from comp");
        QVERIFY2(dataSet.Open(), dataSet.OpenError().c_str());
        // An entry 'a|b' expects FieldText a and FieldDisplayText b; an entry without '|' expects
        // both to be the same. Currency counts ten-thousandths: 199900 is 19.99, and 1 is 0.0001
        // as text but 0.00 for display. A DateTime's fraction is the time of day, so .5 adds
        // 12:00:00. For -1.25 the whole part picks the day one before 0.0, while the fraction
        // still runs forward to 06:00. Null cells show as empty text.
        const QStringList expected[] = {
            {"A-1", "memo", "-7", "0.1", "19.99|19.99", "2026-01-01", "2026-01-01 12:00:00", "True", ""},
            {"", "", "", "", "0.0001|0.00", "", "", "False", "x"},
            {"C", "", "2147483647", "-1e+300", "-5|-5.00", "1899-12-29 06:00:00", "1899-12-30", "False", "y"},
        };
        QCOMPARE(dataSet.RecordCount(), std::size_t(3));
        for (const QStringList& row : expected) {
            for (int c = 0; c < row.size(); ++c) {
                const QString plain = row[c].section('|', 0, 0);
                const QString display = row[c].contains('|') ? row[c].section('|', 1) : plain;
                QCOMPARE(q(dataSet.FieldText(static_cast<std::size_t>(c))), plain);
                QCOMPARE(q(dataSet.FieldDisplayText(static_cast<std::size_t>(c))), display);
            }
            dataSet.Next();
        }
    }

    void longMemoAndNonAsciiText() {
        CatalogFixture fixture;
        std::string memo;
        // Builds at least 200 KiB of text mixing 1- to 4-byte UTF-8 characters, one numbered line
        // at a time.
        for (int i = 0; memo.size() < 200 * 1024; ++i)
            memo += "Line " + std::to_string(i) + ": caf\u00e9 \u03a9 \u65e5\u672c \U0001F600\n";
        const std::string text = "Cr\u00e8me br\u00fbl\u00e9e \u2014 \u0141\u00f3d\u017a \u0100 \U0001F600";
        Table t;
        t.name = "health";
        t.columns = {{"Product_Name", ColumnType::Text}, {"Short_Description", ColumnType::Memo}};
        t.rows.push_back({text, memo});
        // The second row holds a 70000-byte memo of one letter. The test reads it after moving to
        // that row.
        t.rows.push_back({std::string("plain"), std::string(70000, 'a')});
        fixture.writeCatalog({t});
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from health");
        QVERIFY2(dataSet.Open(), dataSet.OpenError().c_str());
        QCOMPARE(q(dataSet.FieldText(0)), q(text));
        // Sizes are compared first, so a cut-short memo shows as a count mismatch. QVERIFY alone
        // would print nothing useful for 200 KiB of text.
        QCOMPARE(dataSet.FieldText(1).size(), memo.size());
        QVERIFY(dataSet.FieldText(1) == memo);
        dataSet.Next();
        QVERIFY(dataSet.FieldText(1) == std::string(70000, 'a'));
    }

    // A memo whose chain of long-value rows loops back on a row that carries
    // nothing but its own address (a damaged file): reading stops there, with
    // what came before, instead of going round for ever.
    void longValueChainThatLoops() {
        CatalogFixture fixture;
        const std::string memo(3000, 'm'); // two rows of a chain
        Table t;
        t.name = "health";
        t.columns = {{"Product_SKU", ColumnType::Text}, {"Short_Description", ColumnType::Memo}};
        t.rows.push_back({std::string("S1"), memo});
        t.rows.push_back({std::string("S2"), std::string("short")});
        fixture.writeCatalog({t});
        {
            // The chain's last row is written first: the first page owned by
            // "LVAL". Its row 0 becomes four bytes, its own address.
            std::fstream f(fixture.catalogPath(), std::ios::in | std::ios::out | std::ios::binary);
            std::vector<char> page(4096);
            std::streamoff at = 0;
            // Reads page by page until one's first byte is 1 and its bytes 4 to 7 read 'LVAL'.
            // 'at' keeps that page's offset in the file.
            while (f.read(page.data(), 4096) &&
                   (page[0] != 1 || std::string_view(page.data() + 4, 4) != "LVAL"))
                at += 4096;
            // A stream still in good state means the page was found before the end of the file.
            QVERIFY(f);
            const auto number = static_cast<std::uint32_t>(at / 4096);
            const char self[4] = {0, static_cast<char>(number & 0xFF), static_cast<char>(number >> 8), 0};
            f.seekp(at + 0x0E);
            f.write("\xFC\x0F", 2);
            f.seekp(at + 0xFFC);
            f.write(self, 4);
        }
        DataAccessComponents components;
        // A short idle timeout, so that a reader that kept going round would fail the open within
        // seconds rather than hang the test.
        components.readerIdleTimeout = std::chrono::seconds(5);
        TADODataSet dataSet(nullptr, components);
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from health");
        QVERIFY2(dataSet.Open(), dataSet.OpenError().c_str());
        QCOMPARE(q(dataSet.FieldText(0)), QString("S1"));
        // Only a prefix of the memo is required, and it must not be empty: what came before the
        // loop.
        QVERIFY(!dataSet.FieldText(1).empty() && memo.starts_with(dataSet.FieldText(1)));
        dataSet.Next();
        QCOMPARE(q(dataSet.FieldText(1)), QString("short"));
    }

    void columnsByNameInAnyCase() {
        CatalogFixture fixture;
        // The second table has the bound columns in other letter cases and at other positions,
        // among extra columns.
        fixture.writeCatalog(
            {textTable("exact", {"Product_SKU", "Product_Name"}, {{"S1", "N1"}}),
             textTable("other", {"Extra", "product_sku", "PRODUCT_NAME", "More"}, {{"e", "S1", "N1", "m"}})});
        for (const char* table : {"exact", "other"}) {
            RecordingReporter reporter;
            TADODataSet dataSet(&reporter);
            dataSet.SetConnectionString(kCatalogConnectionString);
            dataSet.SetCommandText(std::string("select * from ") + table);
            TDataSource source;
            source.SetDataSet(&dataSet);
            TFieldDataLink sku(&source, "DBEdit7", "Product_SKU", nullptr);
            TFieldDataLink name(&source, "DBEdit1", "Product_Name", nullptr);
            QVERIFY(dataSet.Open());
            QCOMPARE(q(sku.Text()), QString("S1"));
            QCOMPARE(q(name.DisplayText()), QString("N1"));
            QVERIFY(reporter.messages.empty());
            // FieldByName ignores letter case and gives the same index FindField gives for the
            // exact name.
            QCOMPARE(dataSet.FieldByName("pRoDuCt_NaMe"), dataSet.FindField("Product_Name").value());
        }
    }

    void missingColumnsReportedOnce() {
        CatalogFixture fixture;
        fixture.writeCatalog({textTable("top_10", {"Product_Name", "Product_SKU"}, {{"N", "S"}})});
        RecordingReporter reporter;
        TADODataSet dataSet(&reporter);
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from top_10");
        TDataSource source;
        source.SetDataSet(&dataSet);
        TFieldDataLink name(&source, "DBEdit1", "Product_Name", nullptr);
        TFieldDataLink price(&source, "DBEdit4", "Product_Price", nullptr);
        TFieldDataLink msrp(&source, "DBEdit3", "MSRP", nullptr);
        QVERIFY(dataSet.Open());
        // One message per data set. MSRP is missing too, but it goes unreported because DBEdit4's
        // missing Product_Price was reported first.
        QCOMPARE(reporter.messages, std::vector<std::string>{"DBEdit4: Field 'Product_Price' not found"});
        QCOMPARE(q(name.Text()), QString("N"));
        QVERIFY(!price.HasField());
        QCOMPARE(q(price.DisplayText()), QString());
        // A control bound later reports nothing more for this data set.
        TFieldDataLink late(&source, "DBEdit9", "Nope", nullptr);
        QCOMPARE(reporter.messages.size(), std::size_t(1));
        // FieldByName throws for an unknown name rather than returning an index. The try block
        // below checks the message.
        QVERIFY_THROWS_EXCEPTION(DataError, (void)dataSet.FieldByName("Nope"));
        try {
            (void)dataSet.FieldByName("Nope");
        } catch (const DataError& e) {
            QCOMPARE(QString(e.what()), QString("Field 'Nope' not found"));
        }
    }

    void seventeenFailuresInOrder() {
        CatalogFixture fixture; // no catalog file
        RecordingReporter reporter;
        std::vector<std::unique_ptr<TADODataSet>> dataSets;
        for (int i = 0; i < 17; ++i) {
            dataSets.push_back(std::make_unique<TADODataSet>(&reporter));
            dataSets.back()->SetConnectionString(kCatalogConnectionString);
            dataSets.back()->SetCommandText("select * from t" + std::to_string(i));
            // SetActive(true) opens each data set in turn. Every failure adds its box at once, so
            // there are 17 boxes in creation order.
            dataSets.back()->SetActive(true);
        }
        QCOMPARE(reporter.messages.size(), std::size_t(17));
        for (const std::string& message : reporter.messages)
            QCOMPARE(q(message), QString("Could not find file '") + kShownPath + "'");
    }

    void readingLeavesTheFileAlone() {
        CatalogFixture fixture;
        fixture.writeCatalog({productTable("comp", 300)});
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("SELECT *  FROM comp"); // the two blanks of the Computers page
        QVERIFY(dataSet.Open());
        // All 300 rows are held once Open returns.
        QCOMPARE(dataSet.RecordCount(), std::size_t(300));
        // Rows are held: the file may change or go without the data set noticing.
        fixture.writeCatalog({productTable("comp", 1)});
        QCOMPARE(dataSet.RecordCount(), std::size_t(300));
        dataSet.Last();
        QCOMPARE(q(dataSet.FieldText(0)), QString("SKU-299"));
        // Even with the file deleted, moving back to the first row still reads from the rows held
        // since Open.
        fs::remove(fixture.catalogPath());
        dataSet.First();
        QCOMPARE(q(dataSet.FieldText(0)), QString("SKU-0"));
    }

    void fileByteIdenticalAfterReading() {
        CatalogFixture fixture;
        fixture.writeCatalog({productTable("comp", 300)});
        const QByteArray before = fileHash(fixture.catalogPath());
        const auto mtime = fs::last_write_time(fixture.catalogPath());
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from comp");
        QVERIFY(dataSet.Open());
        QCOMPARE(fileHash(fixture.catalogPath()), before);
        // The write time is checked as well, since rewriting the same bytes would leave the hash
        // unchanged.
        QVERIFY(fs::last_write_time(fixture.catalogPath()) == mtime);
    }

    void startedFromAnotherFolder() {
        CatalogFixture fixture;
        fixture.writeCatalog({productTable("comp", 1)});
        // Decoys where a path derived from the working folder would look.
        const fs::path work = fixture.root() / "work";
        fs::create_directories(work / "Program Files" / "Kelvaro");
        fs::copy_file(fixture.catalogPath(), work / "tesk.mdb");
        fs::copy_file(fixture.catalogPath(), work / "Program Files" / "Kelvaro" / "tesk.mdb");
        // The real catalog is removed, so only a decoy could make the open succeed.
        fs::remove(fixture.catalogPath());
        const fs::path old = fs::current_path();
        fs::current_path(work);
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from comp");
        const bool opened = dataSet.Open();
        // The old working folder is restored before any check, so a failing check cannot leave it
        // changed for later tests.
        fs::current_path(old);
        QVERIFY(!opened);
        QCOMPARE(q(dataSet.OpenError()), QString("Could not find file '") + kShownPath + "'");
    }

    void maxRecords() {
        CatalogFixture fixture;
        fixture.writeCatalog({productTable("comp", 10)});
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from comp");
        // Four on a ten-row table caps the count at 4.
        dataSet.SetMaxRecords(4);
        QVERIFY(dataSet.Open());
        QCOMPARE(dataSet.RecordCount(), std::size_t(4));
    }

    void readerFailures_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("readAhead");
        const QString where = "table 'comp' of '" + QString(kShownPath) + "'";
        // Each fake reader fails in one way: it is killed by SIGSEGV, it outlasts the idle
        // timeout, it writes bytes that form no valid reply to descriptor 3 (where these scripts
        // send replies), or it exits with code 4.
        const std::pair<const char*, QString> cases[] = {
            {"kill -SEGV $$",
             "The catalog reader stopped with signal 11 (Segmentation fault) while reading " + where +
                 "; the file may be damaged"},
            {"exec sleep 30", "The catalog reader stopped answering while reading " + where},
            {"printf 'Zxxxxxxxxxxx' >&3",
             "The catalog reader failed while reading " + where + " (malformed reply)"},
            {"exit 4", "The catalog reader failed while reading " + where + " (exit code 4)"},
        };
        // Every case runs twice, the second time with a ReadAhead for the same command, and both
        // runs must give the same message.
        for (const bool readAhead : {false, true})
            for (const auto& [script, message] : cases)
                QTest::addRow("%s%s", script, readAhead ? ", read ahead" : "")
                    << script << message << readAhead;
    }
    void readerFailures() {
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(bool, readAhead);
        CatalogFixture fixture;
        fixture.writeCatalog({productTable("comp", 1)});
        DataAccessComponents components = fakeReader(fixture, script.toStdString());
        // With 300 ms, the 'exec sleep 30' reader is judged to have stopped answering long before
        // its sleep ends.
        components.readerIdleTimeout = std::chrono::milliseconds(300);
        // When used, the ReadAhead is made before the data set and lives until the test returns.
        std::optional<ReadAhead> ahead;
        if (readAhead)
            ahead.emplace(kCatalogConnectionString, std::vector<std::string>{"select * from comp"},
                          components);
        RecordingReporter reporter;
        TADODataSet dataSet(&reporter, components);
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from comp");
        QVERIFY(!dataSet.Open());
        QCOMPARE(q(dataSet.OpenError()), message);
    }

    // A damaged reply whose frame claims a gigabyte and then ends: the open
    // fails with a clear reason, and nothing is set aside for what never came.
    void damagedFrameSetsNothingAside_data() {
        QTest::addColumn<QString>("frames"); // printf format
        QTest::addColumn<QString>("reason");
        // One text column named "a", as a reader sends it.
        const QString columns = "H\\012\\000\\000\\000\\001\\000\\000\\000\\012\\001\\000\\000\\000a";
        // First, as the peak of the address space never comes down again.
        QTest::newRow("one value") << columns +
                                          "B\\000\\000\\000\\100\\001\\000\\000\\000\\370\\377\\377\\077"
                                   << "incomplete reply";
        // A columns frame whose length runs past what the script sends: this case is refused as
        // malformed rather than incomplete.
        QTest::newRow("columns") << "H\\000\\000\\000\\100"
                                 << "malformed reply";
        QTest::newRow("rows") << columns + "B\\000\\000\\000\\100\\377\\377\\377\\017"
                              << "incomplete reply";
    }
    void damagedFrameSetsNothingAside() {
        QFETCH(QString, frames);
        QFETCH(QString, reason);
        CatalogFixture fixture;
        fixture.writeCatalog({productTable("comp", 1)});
        const DataAccessComponents components =
            fakeReader(fixture, "printf '" + frames.toStdString() + "' >&3");
        RecordingReporter reporter;
        TADODataSet dataSet(&reporter, components);
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from comp");
        std::ofstream("/proc/self/clear_refs") << "5"; // the resident peak starts again from here
        // Peaks are sampled just before and after Open, so only the open's own growth is measured.
        const PeakMemory before = peakMemory();
        QVERIFY(!dataSet.Open());
        const PeakMemory after = peakMemory();
        QCOMPARE(q(dataSet.OpenError()), "The catalog reader failed while reading table 'comp' of '" +
                                             QString(kShownPath) + "' (" + reason + ")");
        // Limits of 64 × 1024 KiB (64 MiB) resident and 256 MiB of address space, far below the
        // gigabyte the frame claims.
        QVERIFY2(after.resident - before.resident < 64 * 1024,
                 qPrintable(QString::number(after.resident - before.resident) + " KiB more resident"));
        QVERIFY2(after.addressSpace - before.addressSpace < 256 * 1024,
                 qPrintable(QString::number(after.addressSpace - before.addressSpace) +
                            " KiB more address space"));
    }

    // Values of every size, some far larger than the store's blocks and the
    // pieces a reply is read in, each read back whole from the reply's bytes.
    void replyFramesKeepEveryCellWhole() {
        namespace wire = brovix::data::wire;
        std::vector<std::string> cells;
        // The sizes mix empty, tiny and multi-megabyte values. The 40 cells cycle four times
        // through these 10 sizes.
        const std::size_t sizes[] = {0, 1, 1000, 700000, 3, 5000000, 17, 1 << 20, 9000000, 2};
        for (std::size_t i = 0; i < 40; ++i) {
            std::string cell(sizes[i % std::size(sizes)], static_cast<char>('a' + i % 26));
            // Both ends are marked with '|', so a cell that lost or shifted bytes at either edge
            // compares unequal.
            if (!cell.empty())
                cell.front() = cell.back() = '|';
            cells.push_back(std::move(cell));
        }
        std::string columns;
        wire::putU32(columns, 2);
        for (const char* name : {"x", "y"}) {
            wire::putU8(columns, wire::kTypeMemo);
            wire::putString(columns, name);
        }
        std::string reply(1, wire::kColumns);
        wire::putU32(reply, static_cast<std::uint32_t>(columns.size()));
        reply += columns;
        // Batches of three rows, as a reader sends them.
        for (std::size_t first = 0; first < cells.size(); first += 6) {
            // Six cells make two columns of three rows. 40 cells give six full batches and a last
            // batch of four cells, which is two rows.
            const std::size_t end = std::min(first + 6, cells.size());
            std::string lengths;
            std::string text;
            for (std::size_t i = first; i < end; ++i) {
                wire::putU32(lengths, static_cast<std::uint32_t>(cells[i].size()));
                text += cells[i];
            }
            reply += wire::kRows;
            // The frame length counts the 4-byte row count, the 4-byte cell lengths, and the cell
            // text that follows them.
            wire::putU32(reply, static_cast<std::uint32_t>(4 + lengths.size() + text.size()));
            // Each row holds an x and a y cell, so the row count is the cells over two.
            wire::putU32(reply, static_cast<std::uint32_t>((end - first) / 2));
            reply += lengths + text;
        }
        reply += wire::kDone;
        wire::putU32(reply, 8);
        // The done frame carries the total row count: 40 cells over 2 columns is 20.
        wire::putU64(reply, cells.size() / 2);

        // The reply is fed from memory, so ReplyFrames is tested without any reader process.
        MemoryReplySource source(reply);
        ReplyFrames frames;
        // The reply must be read as whole, with no refusal among its frames.
        QVERIFY(frames.rest(source) == ReplyEnd::Whole);
        QVERIFY(!frames.refusal());
        const TableData& table = frames.table();
        QCOMPARE(table.rows.rowCount(), cells.size() / 2);
        // Cell i is row i/2, column i%2, so cell 7 is row 3, column y.
        for (std::size_t i = 0; i < cells.size(); ++i)
            QVERIFY2(table.rows.text(i / 2, i % 2) == cells[i], qPrintable("cell " + QString::number(i)));
    }

    // Tables read at once keep today's order: readers that answer last
    // table first, one that crashes and one that fails give the same values
    // and the same boxes in the same order as tables read one by one.
    void readAheadKeepsTheOrder() {
        CatalogFixture fixture;
        constexpr int kTables = 6;
        std::vector<Table> tables;
        std::vector<std::string> commands;
        for (int i = 0; i < kTables; ++i) {
            tables.push_back(productTable("t" + std::to_string(i), 1));
            commands.push_back("select * from t" + std::to_string(i));
        }
        fixture.writeCatalog(tables);
        const fs::path dir = fixture.root() / "turns";
        fs::create_directories(dir);
        for (int i = 0; i < kTables; ++i) {
            const std::string table = "t" + std::to_string(i);
            // Each table's reply is prepared as a file. t3's reply is a NoTable error, so its open
            // fails with 'Could not find table'.
            std::ofstream(dir / ("reply-" + table), std::ios::binary)
                << (i == 3 ? noTableReply(table) : oneValueReply("value of " + table));
        }
        // Each reader answers once the table after its own has answered:
        // the last table first. The one for t2 crashes when its turn comes.
        DataAccessComponents components =
            fakeReader(fixture, "table=$(cat <&3 | tr -c 'a-z0-9_' '\\n' | grep -x 't[0-9]*' | tail -n 1)\n"
                                "n=${table#t}\n"
                                "i=0\n"
                                "while [ ! -e " +
                                    dir.string() +
                                    "/turn-$n ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                                    "echo $table >>" +
                                    dir.string() +
                                    "/answered\n"
                                    "touch " +
                                    dir.string() +
                                    "/turn-$((n-1))\n"
                                    "[ $table = t2 ] && kill -SEGV $$\n"
                                    "cat " +
                                    dir.string() + "/reply-$table >&3\n");
        // The script takes the last t<digits> word of its request as its table. It waits up to 600
        // × 50 ms = 30 s for its turn file, logs its name in 'answered', hands the turn to the
        // table before it, and sends its reply file. The timeout matches that wait, so a reader
        // waiting its turn is not judged to have stopped answering.
        components.readerIdleTimeout = std::chrono::seconds(30);
        components.readAheadFileReaders = kTables; // all at once, or none could answer

        // One by one, every turn already come: what the user sees today.
        for (int i = 0; i < kTables; ++i)
            std::ofstream(dir / ("turn-" + std::to_string(i)));
        // With every turn file present, no reader waits, so this is the plain order of results.
        const std::vector<std::string> oneByOne = openInOrder(commands, components);
        const QString where = "table 't2' of '" + QString(kShownPath) + "'";
        QCOMPARE(q(oneByOne[2]),
                 "box The catalog reader stopped with signal 11 (Segmentation fault) while reading " + where +
                     "; the file may be damaged");
        QCOMPARE(q(oneByOne[3]), "box Could not find table 't3' in '" + QString(kShownPath) + "'");
        QCOMPARE(q(oneByOne[5]), QString("value value of t5"));

        // Turn files and the log are cleared. Only t5's turn is given, so the readers must answer
        // strictly from t5 down to t0, each releasing the next.
        for (int i = 0; i < kTables; ++i)
            fs::remove(dir / ("turn-" + std::to_string(i)));
        fs::remove(dir / "answered");
        const std::ofstream lastTurn(dir / ("turn-" + std::to_string(kTables - 1))); // made empty
        std::vector<std::string> readAhead;
        {
            // The ReadAhead starts all the readers and stays alive while the data sets open. The
            // block ends it before the log is read.
            ReadAhead ahead(kCatalogConnectionString, commands, components);
            readAhead = openInOrder(commands, components);
        }
        // The same values and the same boxes must appear in the same places as when the tables
        // were read one by one.
        QCOMPARE(readAhead, oneByOne);
        std::ifstream answered(dir / "answered");
        const std::string order((std::istreambuf_iterator<char>(answered)), std::istreambuf_iterator<char>());
        // The log shows the readers answered in reverse, so the order of results cannot have come
        // from the readers.
        QCOMPARE(q(order), QString("t5\nt4\nt3\nt2\nt1\nt0\n"));
    }

    // Data sets not read ahead, or opened again, read as they always did.
    void readAheadOnlyWhatWasAsked() {
        CatalogFixture fixture;
        fixture.writeCatalog({productTable("comp", 3), productTable("home", 2)});
        // Only comp and nosuch are read ahead. home opens without a read-ahead, comp opens twice,
        // and nosuch still fails with the usual box.
        ReadAhead ahead(kCatalogConnectionString, {"select * from comp", "select * from nosuch"});
        QCOMPARE(openInOrder({"select * from home", "select * from comp", "select * from comp",
                              "select * from nosuch"},
                             {}),
                 (std::vector<std::string>{"value SKU-0", "value SKU-0", "value SKU-0",
                                           "box Could not find table 'nosuch' in '" +
                                               std::string(kShownPath) + "'"}));
    }

    void componentsMissing_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("readerPresent");
        // Either part missing on its own is enough: a configuration library the loader cannot
        // find, or a reader program path where there is no file.
        QTest::newRow("configuration library") << "libbrovix-absent.so.2" << true;
        QTest::newRow("reader program") << "libodbcinst.so.2" << false;
    }
    void componentsMissing() {
        QFETCH(QString, library);
        QFETCH(bool, readerPresent);
        DataAccessComponents components;
        components.odbcinstLibrary = library.toStdString();
        if (!readerPresent)
            components.readerProgram = "/nonexistent/brovix-mdb-reader";
        try {
            TADODataSet dataSet(nullptr, components);
            // Reaching this line means the constructor did not throw, which fails the row.
            QFAIL("constructed");
        } catch (const ComponentsMissingError& e) {
            QCOMPARE(QString(e.what()),
                     QString("Error creating object.  Please verify that the Microsoft Data "
                             "Access Components 2.1 (or later) have been properly installed"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDataOpen)
#include "test_data_open.moc"
