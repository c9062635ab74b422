// Turning CSV feeds into tables: value parsing per column type, RFC 4180
// quoting, NULL against empty text, and errors that name file, line, column.

#include "catalog/csv_import.h"
#include "catalog/values.h"

#include <QTemporaryDir>
#include <QTest>
#include <fstream>

using namespace brovix::catalog;

// QTest::addColumn and QFETCH need ColumnType and Value registered as metatypes, or the data
// tables below would not compile.
Q_DECLARE_METATYPE(ColumnType)
Q_DECLARE_METATYPE(Value)

namespace {

// Writes content into dir under name and returns the full path. Binary mode keeps \r\n line ends,
// byte order marks and NUL bytes exactly as the test gives them, so the parser sees the bytes the
// row spells out.
std::filesystem::path writeFile(const QTemporaryDir& dir, const std::string& name,
                                const std::string& content) {
    std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Runs f and returns what() of the std::exception it throws. When nothing is thrown, the
// placeholder cannot contain any expected message, so the calling check fails and prints it.
// Anything not derived from std::exception passes through and ends the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a column type, the cell text as read from CSV, and the Value it must parse
    // to. A default Value{} stands for NULL.
    void parsesValues_data() {
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Value>("expected");
        // Text keeps leading and trailing spaces and symbols untouched, while the Long row below
        // shows numbers are trimmed.
        QTest::newRow("text kept exactly") << ColumnType::Text << " A & b " << Value{std::string(" A & b ")};
        QTest::newRow("text empty") << ColumnType::Text << "" << Value{std::string()};
        QTest::newRow("memo non-ASCII")
            << ColumnType::Memo << "Café 中文 €" << Value{std::string("Café 中文 €")};
        // -2147483647 - 1 spells the int32 minimum because 2147483648 alone is not an int literal.
        // The spaces around the text show Long input is trimmed, and the lowest value still fits.
        QTest::newRow("long") << ColumnType::Long << " -2147483648 " << Value{std::int32_t(-2147483647 - 1)};
        // Whitespace-only text in a numeric column gives NULL, not zero or an error. For Boolean
        // the same blank is refused, as rejectsValues shows.
        QTest::newRow("long blank is NULL") << ColumnType::Long << "  " << Value{};
        QTest::newRow("double") << ColumnType::Double << "2.5e3" << Value{2500.0};
        // Currency holds an integer count of ten-thousandths: 19.99 × 10000 = 199900, 0.0001 = 1
        // and -5 = -50000. The max and min rows are the int64 limits read with four decimals.
        QTest::newRow("currency") << ColumnType::Currency << "19.99" << Value{Currency{199900}};
        QTest::newRow("currency tiny") << ColumnType::Currency << "0.0001" << Value{Currency{1}};
        QTest::newRow("currency negative") << ColumnType::Currency << "-5" << Value{Currency{-50000}};
        QTest::newRow("currency max")
            << ColumnType::Currency << "922337203685477.5807" << Value{Currency{9223372036854775807}};
        QTest::newRow("currency min")
            << ColumnType::Currency << "-922337203685477.5808" << Value{Currency{-9223372036854775807 - 1}};
        // DateTime counts days from 1899-12-30 as a double, with the time of day as the fraction.
        // For example, 1899-12-30 18:00 is 18/24 = 0.75, and 2026-01-01 is day 46023.
        QTest::newRow("date") << ColumnType::DateTime << "2026-01-01" << Value{DateTime{46023}};
        QTest::newRow("date time") << ColumnType::DateTime << "1899-12-30 18:00" << Value{DateTime{0.75}};
        // Before the base day the time still adds away from zero: day -1 plus 6 hours is -1.25,
        // not -0.75. Both a T and a space are accepted between date and time.
        QTest::newRow("date before 1899")
            << ColumnType::DateTime << "1899-12-29T06:00:00" << Value{DateTime{-1.25}};
        // Mixed case and upper case are both accepted for Boolean words.
        QTest::newRow("yes") << ColumnType::Boolean << "Yes" << Value{true};
        QTest::newRow("false") << ColumnType::Boolean << "FALSE" << Value{false};
    }
    void parsesValues() {
        QFETCH(ColumnType, type);
        QFETCH(QString, text);
        QFETCH(Value, expected);
        // parseValue takes UTF-8 bytes. toStdString converts the QString to UTF-8, so the memo row
        // reaches it as multi-byte sequences.
        QVERIFY(parseValue(type, text.toStdString()) == expected);
    }

    // The text column is a QByteArray so that malformed UTF-8 reaches parseValue byte for byte; a
    // QString would already have replaced those bytes. Each message only has to appear somewhere
    // inside the error.
    void rejectsValues_data() {
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("long letters") << ColumnType::Long << QByteArray("12a") << "not a whole number";
        // 2147483648 is one above the int32 maximum, and overflow gets the same message as
        // letters.
        QTest::newRow("long overflow")
            << ColumnType::Long << QByteArray("2147483648") << "not a whole number";
        QTest::newRow("double") << ColumnType::Double << QByteArray("1,5") << "not a number";
        // Infinity is refused as not a number, as is a comma used as the decimal separator.
        QTest::newRow("double inf") << ColumnType::Double << QByteArray("inf") << "not a number";
        QTest::newRow("currency decimals")
            << ColumnType::Currency << QByteArray("1.23456") << "at most four decimals";
        QTest::newRow("currency dot") << ColumnType::Currency << QByteArray("1.") << "not an amount of money";
        // One ten-thousandth above the currency max row, so it passes the int64 limit.
        QTest::newRow("currency range")
            << ColumnType::Currency << QByteArray("922337203685477.5808") << "out of range";
        QTest::newRow("date feb 30") << ColumnType::DateTime << QByteArray("2025-02-30") << "not a date";
        QTest::newRow("date hour 24")
            << ColumnType::DateTime << QByteArray("2025-01-01 24:00") << "not a date";
        QTest::newRow("yesno") << ColumnType::Boolean << QByteArray("maybe") << "not a yes/no value";
        // Unlike Long, a blank Boolean is an error rather than NULL.
        QTest::newRow("yesno empty") << ColumnType::Boolean << QByteArray(" ") << "cannot be empty";
        // The 255 limit counts UTF-16 units. 256 ASCII bytes fail, and so do 128 emoji: each is a
        // surrogate pair, so they make 256 units from only 128 characters.
        QTest::newRow("text 256") << ColumnType::Text << QByteArray(256, 'x') << "longer than 255";
        QTest::newRow("text 128 emoji = 256 units")
            << ColumnType::Text << QString::fromUtf8("\U0001F600").repeated(128).toUtf8()
            << "longer than 255";
        QTest::newRow("invalid UTF-8") << ColumnType::Memo << QByteArray("caf\xE9") << "not valid UTF-8";
        QTest::newRow("overlong UTF-8") << ColumnType::Text << QByteArray("\xC0\xAF") << "not valid UTF-8";
        QTest::newRow("surrogate in UTF-8")
            << ColumnType::Text << QByteArray("\xED\xA0\x80") << "not valid UTF-8";
    }
    void rejectsValues() {
        QFETCH(ColumnType, type);
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QString error = errorOf([&] { parseValue(type, text.toStdString()); });
        // QVERIFY2 prints the whole error text when the expected part is missing.
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // This is the boundary just under the length rows of rejectsValues. 255 units pass whether
    // they take 255 bytes or 510.
    void textAtTheLimitIsAccepted() {
        QVERIFY(parseValue(ColumnType::Text, std::string(255, 'x')) == Value{std::string(255, 'x')});
        const std::string accented = QString(255, QChar(0xE9)).toStdString(); // 510 bytes, 255 characters
        QVERIFY(parseValue(ColumnType::Text, accented) == Value{accented});
    }

    void readsTable() {
        QTemporaryDir dir;
        // The feed mixes a byte order mark, \r\n line ends, a quoted comma with doubled quotes, a
        // quoted line break, a blank line and a last line with no line end, and it must still give
        // exactly three rows.
        const auto file = writeFile(dir, "bed_bath.csv",
                                    "\xEF\xBB\xBF"
                                    "Product_SKU,My Name,MSRP:currency,Notes:memo,In Stock:yesno\r\n"
                                    "101,\"Towel, \"\"Deluxe\"\"\",19.99,\"two\nlines\",yes\r\n"
                                    "\r\n"
                                    "102,,,\"\",\r\n"
                                    "103,Tea & Cups,5,x,0"); // no newline at the end
        const Table table = readCsvTable(file);
        // The table name is the file name without the .csv extension.
        QCOMPARE(table.name, std::string("bed_bath"));
        QCOMPARE(table.columns.size(), std::size_t(5));
        QCOMPARE(table.columns[1].name, std::string("My Name"));
        // A :currency or :memo suffix in the header sets the column type, and the suffix is not
        // kept in the name, as the plain "My Name" shows.
        QVERIFY(table.columns[2].type == ColumnType::Currency);
        QVERIFY(table.columns[3].type == ColumnType::Memo);
        QCOMPARE(table.rows.size(), std::size_t(3));
        // Inside quotes the comma is kept, and each doubled quote becomes one quote character.
        QVERIFY(table.rows[0][1] == Value{std::string("Towel, \"Deluxe\"")});
        QVERIFY(table.rows[0][3] == Value{std::string("two\nlines")});
        QVERIFY(table.rows[0][4] == Value{true});
        QVERIFY(table.rows[1][1] == Value{});              // unquoted empty: NULL
        QVERIFY(table.rows[1][3] == Value{std::string()}); // quoted empty: empty text
        // An empty cell in a Currency column is NULL as well.
        QVERIFY(table.rows[1][2] == Value{});
        QVERIFY(table.rows[2][1] == Value{std::string("Tea & Cups")});
    }

    void headerOnlyIsAnEmptyTable() {
        QTemporaryDir dir;
        // A header with no data rows gives columns and no rows, not an error, unlike the empty
        // file row of reportsErrors.
        const Table table = readCsvTable(writeFile(dir, "empty.csv", "A,B:long\n"));
        QCOMPARE(table.columns.size(), std::size_t(2));
        QVERIFY(table.rows.empty());
    }

    // Each message must open the error: the file name, then the physical line, then, for cell
    // errors, the 1-based column with its name in parentheses.
    void reportsErrors_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("unterminated quote")
            << QByteArray("A,B\n1,2\n3,\"open\nstill open\n") << "t.csv, line 3: quoted field not closed";
        QTest::newRow("text after closing quote")
            << QByteArray("A,B\n1,\"x\"y\n") << "t.csv, line 2: a closing quote";
        QTest::newRow("too few fields")
            << QByteArray("A,B,C\n1,2,3\n4,5\n") << "t.csv, line 3: 2 fields, but the header has 3";
        QTest::newRow("too many fields")
            << QByteArray("A\n1,2\n") << "t.csv, line 2: 2 fields, but the header has 1";
        QTest::newRow("wrong type after multi-line field")
            << QByteArray("Name,Notes:memo,Price:currency\nok,\"a\nb\",1\nok,x,abc\n")
            << "t.csv, line 4, column 3 (Price): not an amount of money: 'abc'";
        QTest::newRow("text too long")
            << QByteArray("A\n" + QByteArray(300, 'x') + "\n")
            << "t.csv, line 2, column 1 (A): text of 300 characters is longer than 255";
        QTest::newRow("unknown type")
            << QByteArray("A:money\n") << "t.csv, line 1, column 1: unknown column type 'money'";
        QTest::newRow("empty column name")
            << QByteArray("A,,C\n") << "t.csv, line 1, column 2: empty column name";
        QTest::newRow("empty file") << QByteArray("") << "t.csv: empty file";
        // No database the catalog goes to keeps a NUL, and a loader may stop
        // reading at one: refused, never cut.
        QTest::newRow("NUL in text")
            << QByteArray("A,B:memo\n1,\"x\0y\"\n", 17)
            << "t.csv, line 2, column 2 (B): text contains the NUL character (U+0000)";
        // The explicit lengths (17 above, 10 here) keep the NUL bytes, which a QByteArray built
        // from a bare literal would stop at. In a column name, the NUL and the quoted line break
        // below fall under the same control-character error.
        QTest::newRow("NUL in a column name")
            << QByteArray("A,B\0:long\n", 10)
            << "t.csv, line 1, column 2: the column name contains a control character";
        QTest::newRow("line break in a column name")
            << QByteArray("A,\"B\nC\"\n")
            << "t.csv, line 1, column 2: the column name contains a control character";
    }
    void reportsErrors() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const auto file = writeFile(dir, "t.csv", content.toStdString());
        const QString error = errorOf([&] { readCsvTable(file); });
        // startsWith rather than contains, so the whole prefix, including file name and line, must
        // match exactly.
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }

    // Only .csv files become tables, with the extension matched in any case: A.CSV counts and
    // notes.txt does not. Tables come back in name order, with A before b.
    void readsFolderInNameOrder() {
        QTemporaryDir dir;
        writeFile(dir, "b.csv", "X\n1\n");
        writeFile(dir, "A.CSV", "Y\n2\n");
        writeFile(dir, "notes.txt", "ignored");
        const auto tables = readCsvFolder(dir.path().toStdString());
        QCOMPARE(tables.size(), std::size_t(2));
        QCOMPARE(tables[0].name, std::string("A"));
        QCOMPARE(tables[1].name, std::string("b"));
        // A missing folder and a folder without .csv files are both errors, not an empty list.
        QVERIFY(errorOf([&] { readCsvFolder((dir.path() + "/missing").toStdString()); }).contains("missing"));
        QTemporaryDir empty;
        QVERIFY(errorOf([&] { readCsvFolder(empty.path().toStdString()); }).contains("no .csv files"));
    }
};

// Runs every test slot without creating any application object.
QTEST_APPLESS_MAIN(TestCsvImport)
#include "test_csv_import.moc"
