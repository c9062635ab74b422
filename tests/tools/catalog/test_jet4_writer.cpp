/*
 * Writes tables into Jet 4 .mdb images and files, and checks them from the outside: by reading
 * back with the mdbtools programs and, when BROVIX_MDB_READER_DIR is set, with the Node mdb-reader
 * package, and by inspecting raw page bytes and the encrypted header. initTestCase locates those
 * programs. roundTrip, password and demoCatalogReadsBack each run checkWithMdbTools first, and
 * only go on to checkWithMdbReader when that passed and a reader folder is configured; otherwise
 * they skip. The remaining tests check that equal input gives equal bytes, that invalid tables
 * raise WriteError with the expected wording, and that a failed or refused write leaves the target
 * folder as it was.
 */
#include "catalog/jet4_header.h"
#include "catalog/jet4_writer.h"
#include "common/jet_header.h"
#include "common/rc4.h"
#include "demo/demo_catalog.h"
#include "tools/catalog/catalog_readers.h"
#include "tools/catalog/expected_values.h"
#include "tools/catalog/jet4_writer_cases.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>

using namespace brovix::catalog;
using brovix::catalog::test::exportText;
using brovix::catalog::test::numberedMemo;
using brovix::catalog::test::parseCsv;
using brovix::catalog::test::parseSchema;
using brovix::catalog::test::readerJson;
using brovix::catalog::test::readerType;
using brovix::catalog::test::repeat;
using brovix::catalog::test::runProgram;
using brovix::catalog::test::schemaType;

namespace {

// The date format given to mdb-export; without one libmdb prints two-digit years.
// This mdbtools takes it from -T for Date/Time columns without a "Short Date" format.
const QString kDateFormat = QStringLiteral("%Y-%m-%d %H:%M:%S");

// Wraps a string as a text Value so row literals stay short.
Value text(std::string s) {
    return Value{std::move(s)};
}

// Cuts text to 120 characters plus an ellipsis, so a mismatch in a 200 KB memo does not flood the
// failure message.
QString shorten(const QString& s) {
    return s.size() > 120 ? s.left(120) + QStringLiteral("...") : s;
}

// Returns an empty array when the file cannot be opened, so a comparison then fails instead of
// reading nothing silently.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the bytes into the element type buildDatabase returns, so a written file and a built
// image can be compared with ==.
std::vector<std::byte> asBytes(const QByteArray& data) {
    std::vector<std::byte> out(static_cast<std::size_t>(data.size()));
    std::memcpy(out.data(), data.constData(), out.size());
    return out;
}

// Pages of the file whose first byte is `type` (and, for long-value pages, that carry "LVAL").
int countPages(const std::vector<std::byte>& image, std::uint8_t type, bool longValue = false) {
    int count = 0;
    // Only whole 4096-byte pages from offset 0 are visited; a trailing partial page is not
    // counted.
    for (std::size_t at = 0; at + 4096 <= image.size(); at += 4096) {
        if (static_cast<std::uint8_t>(image[at]) != type) {
            continue;
        }
        // storage() counts long-value pages with type 0x01, the same first byte it uses for data
        // pages, so the LVAL tag at bytes 4 to 7 is what tells them apart.
        if (longValue && std::memcmp(image.data() + at + 4, "LVAL", 4) != 0) {
            continue;
        }
        ++count;
    }
    return count;
}

// Data pages holding `rows` rows, and the most rows any data page holds.
QPair<int, int> pagesWithRows(const std::vector<std::byte>& image, int rows) {
    int count = 0;
    int most = 0;
    for (std::size_t at = 0; at + 4096 <= image.size(); at += 4096) {
        // Every page typed 0x01 is read. Its row count is the little-endian 16-bit value at bytes
        // 12 and 13; for example, 0xFF then 0x00 gives 255.
        if (static_cast<std::uint8_t>(image[at]) == 0x01) {
            const int n =
                static_cast<std::uint8_t>(image[at + 12]) | (static_cast<std::uint8_t>(image[at + 13]) << 8);
            count += n == rows ? 1 : 0;
            most = std::max(most, n);
        }
    }
    return {count, most};
}

} // namespace

/// Writes catalogs with the library and reads them back with mdbtools and mdb-reader.
class TestJet4Writer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void storage_data();
    void storage();
    void password_data();
    void password();
    void sameInputSameBytes();
    void rejects_data();
    void rejects();
    void refusesToReplaceAFile();
    void overwriteReplacesAFile();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void demoCatalogReadsBack();

private:
    // Both helpers fail through QVERIFY, QCOMPARE and QFAIL, which return only from the helper, so
    // callers check QTest::currentTestFailed before going on.
    void checkWithMdbTools(const QString& file, const Tables& tables);
    void checkWithMdbReader(const QString& file, const Tables& tables, const QString& password);

    // Full paths found on PATH by initTestCase; an empty path means the program was not found.
    QString m_mdbExport;
    QString m_mdbSchema;
    QString m_mdbTables;
    QString m_node;
    // Build-time folder expected to hold node_modules/mdb-reader. When it is empty, node is never
    // looked up and every mdb-reader check is skipped.
    QString m_readerDir = QStringLiteral(BROVIX_MDB_READER_DIR);
};

// A failure here stops every test in the class, so missing mdbtools is reported once rather than
// in each test.
void TestJet4Writer::initTestCase() {
    m_mdbExport = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    m_mdbSchema = QStandardPaths::findExecutable(QStringLiteral("mdb-schema"));
    m_mdbTables = QStandardPaths::findExecutable(QStringLiteral("mdb-tables"));
    QVERIFY2(!m_mdbExport.isEmpty() && !m_mdbSchema.isEmpty() && !m_mdbTables.isEmpty(),
             "mdbtools (mdb-export, mdb-schema, mdb-tables) must be installed");
    // node and the installed mdb-reader package are required only when a reader folder is
    // configured.
    if (!m_readerDir.isEmpty()) {
        m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
        QVERIFY2(!m_node.isEmpty(), "BROVIX_MDB_READER_DIR is set but node is not installed");
        QVERIFY2(QFile::exists(m_readerDir + QStringLiteral("/node_modules/mdb-reader/package.json")),
                 qPrintable(
                     QStringLiteral("no node_modules/mdb-reader in %1 (run npm ci there)").arg(m_readerDir)));
    }
}

void TestJet4Writer::roundTrip_data() {
    brovix::catalog::test::addRoundTripCases();
}

void TestJet4Writer::rejects_data() {
    brovix::catalog::test::addRejectCases();
}

// Rows come from addRoundTripCases: the tables to write and a password, empty for none.
void TestJet4Writer::roundTrip() {
    QFETCH(Tables, tables);
    QFETCH(QString, password);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("catalog.mdb"));
    DatabaseOptions options;
    options.password = password.toStdString();
    // A WriteError becomes a test failure carrying the writer's message, instead of an exception
    // escaping into QtTest.
    try {
        writeDatabase(file.toStdString(), tables, options);
    } catch (const WriteError& e) {
        QFAIL(e.what());
    }

    checkWithMdbTools(file, tables);
    if (QTest::currentTestFailed()) {
        return;
    }
    // The skip comes only after the mdbtools checks ran and passed, so the report still says which
    // reader was left out.
    if (m_readerDir.isEmpty()) {
        QSKIP("BROVIX_MDB_READER_DIR is empty: not reading back with mdb-reader (mdbtools checks passed)");
    }
    checkWithMdbReader(file, tables, password);
}

void TestJet4Writer::checkWithMdbTools(const QString& file, const Tables& tables) {
    // libmdb reports what it finds odd on stderr and carries on: a clean file gives no diagnostics.
    const auto listed = runProgram(m_mdbTables, {QStringLiteral("-1"), file});
    QVERIFY2(listed.ok, qPrintable(listed.error));
    QVERIFY2(listed.err.isEmpty(), listed.err.constData());
    QStringList expectedNames;
    for (const Table& table : tables) {
        expectedNames << QString::fromStdString(table.name);
    }
    QCOMPARE(QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedNames);

    // mdb-schema prints all tables in one output. parseSchema picks out one table's columns, whose
    // names and types must match schemaType for each column, in order.
    const auto schema = runProgram(m_mdbSchema, {file});
    QVERIFY2(schema.ok, qPrintable(schema.error));
    QVERIFY2(schema.err.isEmpty(), schema.err.constData());
    for (const Table& table : tables) {
        QList<QPair<QString, QString>> expected;
        for (const Column& column : table.columns) {
            expected.append({QString::fromStdString(column.name), schemaType(column.type)});
        }
        QCOMPARE(parseSchema(QString::fromUtf8(schema.out), QString::fromStdString(table.name)), expected);
    }

    for (const Table& table : tables) {
        const QString name = QString::fromStdString(table.name);
        const auto exported = runProgram(
            m_mdbExport, {QStringLiteral("-D"), kDateFormat, QStringLiteral("-T"), kDateFormat, file, name});
        QVERIFY2(exported.ok, qPrintable(exported.error));
        QVERIFY2(exported.err.isEmpty(), exported.err.constData());
        const QList<QStringList> rows = parseCsv(exported.out);
        QVERIFY2(!rows.isEmpty(), qPrintable(name));
        QStringList header;
        for (const Column& column : table.columns) {
            header << QString::fromStdString(column.name);
        }
        // The first CSV row is the header. After it, rows must match the table's rows one for one
        // and in order.
        QCOMPARE(rows.front(), header);
        QCOMPARE(rows.size() - 1, qsizetype(table.rows.size()));
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const QStringList& got = rows[qsizetype(r) + 1];
            QCOMPARE(got.size(), qsizetype(table.columns.size()));
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                // exportText gives the text mdb-export is expected to print for the Value. The
                // first mismatch fails with a 1-based row number and both values shortened.
                const QString expected = exportText(table.rows[r][c]);
                if (got[qsizetype(c)] != expected) {
                    QFAIL(qPrintable(
                        QStringLiteral("mdb-export %1, row %2, column %3: got \"%4\", expected \"%5\"")
                            .arg(name)
                            .arg(r + 1)
                            .arg(header[qsizetype(c)], shorten(got[qsizetype(c)]), shorten(expected))));
                }
            }
        }
    }
}

void TestJet4Writer::checkWithMdbReader(const QString& file, const Tables& tables, const QString& password) {
    // The dump script receives the reader folder and the file, but not the password. Its JSON
    // reports the password it found, the table names, and for each table its column names, types
    // and rows.
    const auto dumped =
        runProgram(m_node, {QStringLiteral(BROVIX_MDB_READER_DUMP_SCRIPT), m_readerDir, file});
    QVERIFY2(dumped.ok, qPrintable(dumped.error));
    QJsonParseError error{};
    const QJsonObject dump = QJsonDocument::fromJson(dumped.out, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));

    // An empty password must come back as JSON null, and any other as the same string.
    QCOMPARE(dump.value(QStringLiteral("password")),
             password.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(password));
    QStringList expectedNames;
    for (const Table& table : tables) {
        expectedNames << QString::fromStdString(table.name);
    }
    QCOMPARE(dump.value(QStringLiteral("tables")).toVariant().toStringList(), expectedNames);

    for (const Table& table : tables) {
        const QString name = QString::fromStdString(table.name);
        // A table absent from data yields an empty object, so the column count comparison fails
        // for it.
        const QJsonObject data = dump.value(QStringLiteral("data")).toObject().value(name).toObject();
        const QJsonArray columns = data.value(QStringLiteral("columns")).toArray();
        QCOMPARE(columns.size(), qsizetype(table.columns.size()));
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const QJsonObject column = columns[qsizetype(c)].toObject();
            QCOMPARE(column.value(QStringLiteral("name")).toString(),
                     QString::fromStdString(table.columns[c].name));
            QCOMPARE(column.value(QStringLiteral("type")).toString(), readerType(table.columns[c].type));
        }
        const QJsonArray rows = data.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), qsizetype(table.rows.size()));
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const QJsonArray got = rows[qsizetype(r)].toArray();
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                const QJsonValue expected = readerJson(table.rows[r][c]);
                if (got[qsizetype(c)] != expected) {
                    // QJsonDocument holds only an object or an array, so each value is wrapped in
                    // a one-element array to print it.
                    const auto show = [](const QJsonValue& v) {
                        return shorten(
                            QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)));
                    };
                    QFAIL(qPrintable(QStringLiteral("mdb-reader %1, row %2, column %3: got %4, expected %5")
                                         .arg(name)
                                         .arg(r + 1)
                                         .arg(QString::fromStdString(table.columns[c].name),
                                              show(got[qsizetype(c)]), show(expected))));
                }
            }
        }
    }
}

// Each row gives the expected number of long-value pages, bitmap pages (type 0x05) and data pages
// filled to 255 rows.
void TestJet4Writer::storage_data() {
    QTest::addColumn<Tables>("tables");
    QTest::addColumn<int>("longValuePages");
    QTest::addColumn<int>("bitmapPages");
    QTest::addColumn<int>("fullPages"); // data pages holding 255 rows

    // Builds one Notes table with a single row: Id 1 and the given memo.
    const auto memoTable = [](std::string memo) {
        return Tables{{"Notes",
                       {{"Id", ColumnType::Long}, {"Body", ColumnType::Memo}},
                       {{std::int32_t{1}, text(std::move(memo))}}}};
    };
    // Memos of up to 64 bytes stay in the row; up to one page they take one
    // long-value row; longer ones a chain of 4076-byte pieces, one per page.
    // Memos over 1024 characters are kept as UTF-16.
    QTest::newRow("30-character memo in the row") << memoTable(repeat("a", 30)) << 0 << 0 << 0;
    // 100 bytes is past the 64 kept in the row but far below a page, so it takes one long-value
    // page.
    QTest::newRow("100-byte memo in one long-value row") << memoTable(repeat("b", 100)) << 1 << 0 << 0;
    // Past 1024 characters, so the memo is kept as UTF-16: 4000 bytes, still one page, although
    // its UTF-8 form is 6000 bytes.
    QTest::newRow("2000 CJK characters in one long-value row")
        << memoTable(repeat("中", 2000)) << 1 << 0 << 0;
    // 5000 characters as UTF-16 are 10000 bytes, which split into pieces of 4076, 4076 and 1848:
    // three pages.
    QTest::newRow("5 KB memo in a chain") << memoTable(repeat("c", 5000)) << 3 << 0 << 0;
    QTest::newRow("200 KB memo in a chain") << memoTable(numberedMemo(200 * 1024)) << 101 << 0 << 0;

    // Three-byte rows: space for 800 a page, but a row number is one byte.
    Table flags{"Flags", {{"Set", ColumnType::Boolean}}, {}};
    for (int i = 0; i < 1000; ++i) {
        flags.rows.push_back({Value{i % 2 == 0}});
    }
    // At most 255 rows a page: 1000 = 3 × 255 + 235, so three pages are full and a fourth holds
    // 235 rows.
    QTest::newRow("1000 tiny rows") << Tables{flags} << 0 << 0 << 3;

    Table wide{"Wide", {{"A", ColumnType::Text}, {"B", ColumnType::Text}, {"C", ColumnType::Text}}, {}};
    // Each field is 255 characters, the Text maximum, of a character taking two bytes in UTF-16,
    // so 510 bytes a field.
    const std::string uncompressible = repeat("Ā", 255);
    for (int i = 0; i < 1200; ++i) {
        wide.rows.push_back({text(uncompressible), text(uncompressible), text(uncompressible)});
    }
    // Two 1.5 KB rows a page: 600 data pages, past the 512 an inline map covers.
    QTest::newRow("600 data pages use a bitmap page") << Tables{wide} << 0 << 1 << 0;
}

// buildDatabase returns the file image in memory, so the page layout is checked without writing a
// file or running any reader.
void TestJet4Writer::storage() {
    QFETCH(Tables, tables);
    QFETCH(int, longValuePages);
    QFETCH(int, bitmapPages);
    QFETCH(int, fullPages);
    const std::vector<std::byte> image = buildDatabase(tables);
    QCOMPARE(countPages(image, 0x01, true), longValuePages);
    QCOMPARE(countPages(image, 0x05), bitmapPages);
    const auto [full, most] = pagesWithRows(image, 255);
    QCOMPARE(full, fullPages);
    // Whatever the row, no data page may go past the 255 rows a one-byte row number allows.
    QVERIFY(most <= 255);
}

void TestJet4Writer::password_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<double>("createdDays");
    // 46023.5 is noon on 2026-01-01 in the DateTime day count.
    QTest::newRow("none") << QString() << 46023.5;
    QTest::newRow("ascii") << QStringLiteral("dumelo58") << 46023.5;
    QTest::newRow("twenty characters") << QStringLiteral("abcdefghijklmnopqrst") << 36526.25;
    QTest::newRow("non-ascii") << QStringLiteral("pässwörd€") << 1.0;
}

// The password must come back out of the image through readPassword; an empty one must come back
// empty.
void TestJet4Writer::password() {
    QFETCH(QString, password);
    QFETCH(double, createdDays);
    DatabaseOptions options;
    options.password = password.toStdString();
    options.createdDays = createdDays;
    const Tables tables{{"T", {{"A", ColumnType::Long}}, {{std::int32_t{7}}}}};
    const std::vector<std::byte> image = buildDatabase(tables, options);
    QCOMPARE(QString::fromStdString(jet4::readPassword(image)), password);

    // The rest of the header as readers expect it: Jet 4, code page 1252,
    // no page encryption, sort order General.
    QCOMPARE(static_cast<int>(image[0x14]), 1);
    // The 128 header bytes from offset 0x18 are RC4-encrypted with the fixed header key. Applying
    // RC4 to a copy decrypts them so the fields inside can be read.
    std::vector<std::uint8_t> block(128);
    std::memcpy(block.data(), image.data() + 0x18, block.size());
    brovix::rc4(brovix::jet::kHeaderKey, block);
    // Reads a little-endian 16-bit value at an absolute file offset, placed within the block by
    // subtracting 0x18.
    const auto at16 = [&](std::size_t offset) { return block[offset - 0x18] | (block[offset - 0x17] << 8); };
    QCOMPARE(at16(0x3C), 1252);
    // The 16-bit halves at 0x3E and 0x40 form one 32-bit value, which must be zero.
    QCOMPARE(at16(0x3E) | (at16(0x40) << 16), 0);
    QCOMPARE(at16(0x6E), 0x0409);
    double storedDate = 0;
    // The creation time is the double at offset 0x72, and it must equal createdDays exactly.
    std::memcpy(&storedDate, block.data() + (0x72 - 0x18), sizeof storedDate);
    QCOMPARE(storedDate, createdDays);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("locked.mdb"));
    // The same options go to writeDatabase, so the file both readers open carries the password
    // just checked in memory.
    writeDatabase(file.toStdString(), tables, options);
    checkWithMdbTools(file, tables);
    if (QTest::currentTestFailed()) {
        return;
    }
    if (m_readerDir.isEmpty()) {
        QSKIP("BROVIX_MDB_READER_DIR is empty: not reading back with mdb-reader");
    }
    checkWithMdbReader(file, tables, password);
}

// i × 20 gives memos of 0 to 9980 characters, covering in-row, one-page and chained memos. With a
// password set as well, two builds must give identical bytes, so no part of the output may depend
// on the time, on chance or on memory addresses.
void TestJet4Writer::sameInputSameBytes() {
    Tables tables{
        {"Items", {{"Id", ColumnType::Long}, {"Note", ColumnType::Memo}, {"Name", ColumnType::Text}}, {}}};
    for (int i = 0; i < 500; ++i) {
        tables[0].rows.push_back(
            {std::int32_t{i}, text(repeat("x", std::size_t(i) * 20)), text("né " + std::to_string(i))});
    }
    DatabaseOptions options;
    options.password = "pw";
    QVERIFY(buildDatabase(tables, options) == buildDatabase(tables, options));
}

// The expected message is a list of parts, each of which must appear in what(). A build that does
// not throw fails at QFAIL.
void TestJet4Writer::rejects() {
    QFETCH(Tables, tables);
    QFETCH(QString, password);
    QFETCH(QStringList, message);
    DatabaseOptions options;
    options.password = password.toStdString();
    try {
        buildDatabase(tables, options);
        QFAIL("no WriteError");
    } catch (const WriteError& e) {
        const QString what = QString::fromUtf8(e.what());
        for (const QString& part : message) {
            QVERIFY2(what.contains(part), qPrintable(QStringLiteral("\"%1\" lacks \"%2\"").arg(what, part)));
        }
    }
}

// Without overwrite, an existing file is refused. The throw is checked first, then the call is
// repeated to read its message.
void TestJet4Writer::refusesToReplaceAFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("catalog.mdb"));
    QFile existing(file);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    const Tables tables{{"T", {{"A", ColumnType::Long}}, {}}};
    QVERIFY_THROWS_EXCEPTION(WriteError, writeDatabase(file.toStdString(), tables));
    try {
        writeDatabase(file.toStdString(), tables);
    } catch (const WriteError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("already exists")), e.what());
    }
    // The old content stays, and the listing, hidden files included, shows nothing else, so no
    // temporary file is left behind.
    QCOMPARE(fileBytes(file), QByteArray("keep me"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("catalog.mdb")});
}

// With overwrite, the file must hold exactly what buildDatabase makes for the same tables and
// options, with no other entry left in the folder.
void TestJet4Writer::overwriteReplacesAFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("catalog.mdb"));
    QFile existing(file);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    const Tables tables{{"T", {{"A", ColumnType::Long}}, {{std::int32_t{1}}}}};
    DatabaseOptions options;
    options.overwrite = true;
    writeDatabase(file.toStdString(), tables, options);
    QVERIFY(asBytes(fileBytes(file)) == buildDatabase(tables, options));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("catalog.mdb")});
}

// The target is relative to a fresh folder that already holds an empty sub folder.
void TestJet4Writer::failedWriteLeavesNothing_data() {
    QTest::addColumn<QString>("target"); // relative to a fresh folder
    QTest::addColumn<bool>("validData");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("message");
    // Text in the Long column of the second row, so the error must name row 2.
    QTest::newRow("invalid data") << QStringLiteral("catalog.mdb") << false << false
                                  << QStringLiteral("row 2");
    // no/such does not exist, so the failure comes when the temporary file is created.
    QTest::newRow("missing folder") << QStringLiteral("no/such/catalog.mdb") << true << false
                                    << QStringLiteral("temporary file");
    // Even with overwrite, a folder at the target path is not replaced.
    QTest::newRow("target is a folder")
        << QStringLiteral("sub") << true << true << QStringLiteral("is a folder");
}

void TestJet4Writer::failedWriteLeavesNothing() {
    QFETCH(QString, target);
    QFETCH(bool, validData);
    QFETCH(bool, overwrite);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // sub is made in every case, so the "sub" target is a folder and the other cases have an entry
    // that must survive unchanged.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    Tables tables{{"T", {{"A", ColumnType::Long}}, {{std::int32_t{1}}}}};
    if (!validData) {
        tables[0].rows.push_back({text("not a number")});
    }
    DatabaseOptions options;
    options.overwrite = overwrite;
    try {
        writeDatabase(dir.filePath(target).toStdString(), tables, options);
        QFAIL("no WriteError");
    } catch (const WriteError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
    // Whatever failed, the folder holds only sub, and sub stays empty: no temporary or partial
    // file remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("sub")});
    QVERIFY(QDir(dir.filePath(QStringLiteral("sub"))).isEmpty());
}

// Creates a QCoreApplication without a GUI and runs the test slots in declaration order.
QTEST_GUILESS_MAIN(TestJet4Writer)
#include "test_jet4_writer.moc"

// The demo catalog as the build makes it (demo feeds -> CSV -> brovix-catalog)
// holds exactly the generator's seventeen tables, for both readers.
void TestJet4Writer::demoCatalogReadsBack() {
    // BROVIX_DEMO_CATALOG is the path of the file the demo-catalog target builds; this test only
    // reads it.
    const QString file = QStringLiteral(BROVIX_DEMO_CATALOG);
    QVERIFY2(QFile::exists(file),
             qPrintable(file + QStringLiteral(" is missing: build the demo-catalog target")));
    // demoCatalog gives the same tables in memory, used as the expected contents.
    Tables tables = brovix::demo::demoCatalog();
    QCOMPARE(tables.size(), std::size_t(17));
    // brovix-catalog takes the feeds in file-name order.
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.name < b.name; });
    checkWithMdbTools(file, tables);
    if (QTest::currentTestFailed()) {
        return;
    }
    if (m_readerDir.isEmpty()) {
        QSKIP("BROVIX_MDB_READER_DIR is empty: not reading back with mdb-reader (mdbtools checks passed)");
    }
    // The built demo catalog must carry the password dumelo58, the same one the password test
    // uses.
    checkWithMdbReader(file, tables, QStringLiteral("dumelo58"));
}
