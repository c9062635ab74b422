// Pure text rules of the data layer: connection strings, command texts,
// error-box texts, value forms, stored text decoding.
#include "common/text.h"
#include "platform/data/command_text.h"
#include "platform/data/connection_string.h"
#include "platform/data/data_error.h"
#include "platform/data/message_text.h"
#include "platform/data/text_decode.h"
#include "platform/data/value_format.h"
#include "platform/dialogs/error_text.h"

#include <QTest>

using namespace brovix::data;

namespace {
// Turns the std::string results into QString so QCOMPARE can compare them with the QString columns
// and print both sides on failure; fromStdString reads the bytes as UTF-8, which the non-ASCII
// rows rely on.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

// Each `_data` function fills a table whose columns are fetched by name in the function of the
// same name without `_data`, and QtTest runs that function once per row.
class TestDataText : public QObject {
    Q_OBJECT
private slots:
    // OLE DB rows: keys match whatever their case, blanks around keys and values are trimmed, a
    // value in double or single quotes may hold ';', a doubled quote inside stands for one quote,
    // a repeated key keeps its last value, and a trailing ';' adds no empty entry.
    void oleDbString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "Provider=MSDASQL.1;Persist Security Info=False"
                               << "provider"
                               << "MSDASQL.1";
        QTest::newRow("blanks trimmed") << " Provider = MSDASQL.1 ; X=1"
                                        << "PROVIDER"
                                        << "MSDASQL.1";
        QTest::newRow("double quoted, ; inside") << "Extended Properties=\"a=1;b=2\""
                                                 << "extended properties"
                                                 << "a=1;b=2";
        QTest::newRow("doubled quote") << "X=\"say \"\"hi\"\"\""
                                       << "x"
                                       << "say \"hi\"";
        QTest::newRow("single quoted") << "X='a;b'"
                                       << "X"
                                       << "a;b";
        QTest::newRow("last one wins") << "X=1;X=2"
                                       << "x"
                                       << "2";
        QTest::newRow("trailing semicolon") << "X=1;"
                                            << "x"
                                            << "1";
    }
    void oleDbString() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const auto attributes = parseOleDbConnectionString(text.toStdString());
        QCOMPARE(q(attributes.find(key.toStdString()).value_or("<none>")), value);
    }

    // ODBC rows differ from OLE DB: a value may hold blanks unquoted, braces wrap a value in which
    // "}}" stands for one '}' (so "{a;b}}c}" gives "a;b}c"), the first of repeated keys wins, and
    // "PWD=" gives an empty value rather than none.
    void odbcString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("path with blanks") << "DSN=MS Access Database;DBQ=C:\\Program Files\\K\\t.mdb"
                                          << "dbq"
                                          << "C:\\Program Files\\K\\t.mdb";
        QTest::newRow("braced") << "PWD={a;b}}c}"
                                << "pwd"
                                << "a;b}c";
        QTest::newRow("first one wins") << "DSN=a;dsn=b"
                                        << "DSN"
                                        << "a";
        QTest::newRow("empty value") << "PWD=;UID=x"
                                     << "PWD"
                                     << "";
    }
    void odbcString() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const auto attributes = parseOdbcConnectionString(text.toStdString());
        QCOMPARE(q(attributes.find(key.toStdString()).value_or("<none>")), value);
    }

    // Each row picks the parser through the odbc column and gives the exact DataError message,
    // which names the kind of string and quotes the key involved.
    void malformedStrings_data() {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no closing quote")
            << false << "Provider=MSDASQL.1;Extended Properties=\"DSN=x"
            << "Invalid OLE DB connection string: the value of 'Extended Properties' "
               "has no closing quote";
        QTest::newRow("text after quote")
            << false << "X=\"a\"b;Y=1"
            << "Invalid OLE DB connection string: unexpected text after the value of 'X'";
        QTest::newRow("no value") << false << "Provider"
                                  << "Invalid OLE DB connection string: 'Provider' has no value";
        QTest::newRow("no key") << true << "=x"
                                << "Invalid ODBC connection string: a value has no key";
        QTest::newRow("no closing brace") << true << "PWD={abc"
                                          << "Invalid ODBC connection string: the value of "
                                             "'PWD' has no closing brace";
    }
    void malformedStrings() {
        QFETCH(bool, odbc);
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            if (odbc)
                (void)parseOdbcConnectionString(text.toStdString());
            else
                (void)parseOleDbConnectionString(text.toStdString());
            // Reached only if the parser returned without throwing a DataError.
            QFAIL("no error");
        } catch (const DataError& e) {
            QCOMPARE(QString(e.what()), message);
        }
    }

    // An empty error column marks a row that must parse. The provider is matched in any case and
    // with or without a version suffix, and the DSN checked on success comes from inside the
    // quoted Extended Properties value. Another provider or none throws DataError.
    void providers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("MSDASQL.1") << "Provider=MSDASQL.1;Extended Properties=\"DSN=x\""
                                   << "";
        QTest::newRow("any case, no version") << "provider=msdasql;Extended Properties=\"DSN=x\""
                                              << "";
        QTest::newRow("other provider") << "Provider=Other.Provider.4;Data Source=x.mdb"
                                        << "Provider cannot be found. It may not be properly installed: "
                                           "'Other.Provider.4'";
        QTest::newRow("none") << "Extended Properties=\"DSN=x\""
                              << "The connection string names no provider";
    }
    void providers() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        try {
            const OdbcConnection c = parseAdoConnectionString(text.toStdString());
            // This catches a row that expected an error but parsed; the catch below covers the
            // reverse, where the message is compared with an empty error.
            QVERIFY(error.isEmpty());
            QCOMPARE(q(c.attributes.find("dsn").value_or("")), QString("x"));
        } catch (const DataError& e) {
            QCOMPARE(QString(e.what()), error);
        }
    }

    // tableOfSelectAll accepts only "select * from <table>": letter case and any whitespace
    // between words (tabs, CR/LF, runs of blanks) are free, blanks may be missing around '*', a
    // trailing ';' and blanks are allowed, and brackets around the name are stripped and may hold
    // blanks. An empty table column marks a command that must be rejected: a where clause, a
    // column list, "fromcomp" with no break, no table, or another statement.
    void commandText_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");
        QTest::newRow("plain") << "select * from bed_bath"
                               << "bed_bath";
        QTest::newRow("two blanks, capitals") << "SELECT *  FROM comp"
                                              << "comp";
        QTest::newRow("tabs and lines") << "\tselect\n*\r\nfrom   top_10 ;  "
                                        << "top_10";
        QTest::newRow("no blanks at the star") << "select*from home"
                                               << "home";
        QTest::newRow("brackets") << "select * from [Gift And Toy]"
                                  << "Gift And Toy";
        QTest::newRow("a where clause") << "select * from comp where x=1"
                                        << "";
        QTest::newRow("columns") << "select Product_SKU from comp"
                                 << "";
        QTest::newRow("fromx") << "select * fromcomp"
                               << "";
        QTest::newRow("no table") << "select * from "
                                  << "";
        QTest::newRow("update") << "update comp set x=1"
                                << "";
    }
    void commandText() {
        QFETCH(QString, command);
        QFETCH(QString, table);
        try {
            QCOMPARE(q(tableOfSelectAll(command.toStdString())), table);
        } catch (const DataError& e) {
            // Only rows with an empty expected table may throw; QVERIFY2 prints the message if a
            // supported command was rejected. The message quotes the command exactly as given,
            // untrimmed.
            QVERIFY2(table.isEmpty(), e.what());
            QCOMPARE(QString(e.what()),
                     "The command '" + command +
                         "' is not supported: only \"select * from <table>\" reads a table");
        }
    }

    // Two steps are chained: trimLayerMessage strips trailing blanks and full stops (" ..."
    // becomes empty), then errorBoxText appends '.' only when the last byte compares greater than
    // '.' (0x2E). Letters, digits, '/' (0x2F) and the last UTF-8 byte of é (0xA9) do; the quote
    // (0x27), ')' (0x29) and '!' (0x21) do not. Empty text stays empty.
    void errorBox_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("box");
        QTest::newRow("letter") << "Not a valid password"
                                << "Not a valid password"
                                << "Not a valid password.";
        QTest::newRow("full stops and blanks trimmed") << "Disk full. . "
                                                       << "Disk full"
                                                       << "Disk full.";
        QTest::newRow("quote") << "Could not find file 'C:\\x.mdb'"
                               << "Could not find file 'C:\\x.mdb'"
                               << "Could not find file 'C:\\x.mdb'";
        QTest::newRow("parenthesis") << "failed (exit code 3)"
                                     << "failed (exit code 3)"
                                     << "failed (exit code 3)";
        QTest::newRow("exclamation") << "Stop!"
                                     << "Stop!"
                                     << "Stop!";
        QTest::newRow("digit sorts after '.'") << "code 7"
                                               << "code 7"
                                               << "code 7.";
        QTest::newRow("slash sorts after '.'") << "a/"
                                               << "a/"
                                               << "a/.";
        QTest::newRow("non-ASCII byte sorts after '.'") << "caf\u00e9"
                                                        << "caf\u00e9"
                                                        << "caf\u00e9.";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("only stops") << " ..."
                                    << ""
                                    << "";
    }
    void errorBox() {
        QFETCH(QString, message);
        QFETCH(QString, layer);
        QFETCH(QString, box);
        const std::string trimmed = trimLayerMessage(message.toStdString());
        QCOMPARE(q(trimmed), layer);
        QCOMPARE(q(brovix::dialogs::errorBoxText(trimmed)), box);
    }
    // errorBoxText does no trimming of its own; a text ending in a blank (0x20, below '.') keeps
    // its blank and gets no full stop.
    void errorBoxKeepsBlankEndedText() { QCOMPARE(q(brovix::dialogs::errorBoxText("a ")), QString("a ")); }

    // Stored currency is a 64-bit count of ten-thousandths: 199900 is 19.99. The plain form keeps
    // up to four decimals and drops trailing zeros and a bare point (-50000 gives "-5"). The
    // display form rounds to two decimals half away from zero (50 is 0.005, giving "0.01"; -50
    // gives "-0.01") and drops the sign when the rounded amount is zero (-1 gives "0.00"). The
    // last two rows check both int64 limits, including the minimum, whose magnitude has no
    // positive int64.
    void currency_data() {
        QTest::addColumn<qlonglong>("stored");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("display");
        QTest::newRow("19.99") << 199900LL << "19.99"
                               << "19.99";
        QTest::newRow("-5") << -50000LL << "-5"
                            << "-5.00";
        QTest::newRow("0.0001") << 1LL << "0.0001"
                                << "0.00";
        QTest::newRow("-0.0001") << -1LL << "-0.0001"
                                 << "0.00";
        QTest::newRow("half up") << 50LL << "0.005"
                                 << "0.01";
        QTest::newRow("half away from zero") << -50LL << "-0.005"
                                             << "-0.01";
        QTest::newRow("0") << 0LL << "0"
                           << "0.00";
        QTest::newRow("largest") << 9223372036854775807LL << "922337203685477.5807"
                                 << "922337203685477.58";
        QTest::newRow("smallest") << (-9223372036854775807LL - 1) << "-922337203685477.5808"
                                  << "-922337203685477.58";
    }
    void currency() {
        QFETCH(qlonglong, stored);
        QFETCH(QString, plain);
        QFETCH(QString, display);
        const std::string p = formatCurrencyPlain(stored);
        QCOMPARE(q(p), plain);
        QCOMPARE(q(currencyDisplayFromPlain(p)), display);
    }

    // The rows expect integral values without a point, 1/3 with 16 digits, and exponent form with
    // at least two exponent digits for 1e21 and 1e-7, while 1e20 and 0.000001 are written out in
    // full.
    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.1") << 0.1 << "0.1";
        QTest::newRow("integral") << 42.0 << "42";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("large") << 1e20 << "100000000000000000000";
        QTest::newRow("huge") << 1e21 << "1e+21";
        QTest::newRow("tiny") << 1e-7 << "1e-07";
        QTest::newRow("small") << 0.000001 << "0.000001";
        QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
    }
    void numbers() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(q(formatDouble(value)), text);
    }
    // 0.1f must come out as "0.1", not as the longer digits of the float widened to double
    // (0.10000000149011612).
    void single() { QCOMPARE(q(formatSingle(0.1f)), QString("0.1")); }

    // Dates are days since 1899-12-30 held in a double, with the fraction as the time of day; a
    // midnight value shows no time. For a negative value the whole part counts days back and the
    // fraction still runs forward within that day: -1.25 is 1899-12-29 06:00. Times round to the
    // nearest second, so 0.000864 s short of midnight rolls over to the next day. Values outside
    // 0100-01-01 to 9999-12-31, and NaN, fall back to plain number text.
    void dates_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("day 0") << 0.0 << "1899-12-30";
        QTest::newRow("2026-01-01 12:00") << 46023.5 << "2026-01-01 12:00:00";
        QTest::newRow("leap day") << 36585.0 << "2000-02-29";
        QTest::newRow("before day 0") << -1.25 << "1899-12-29 06:00:00";
        QTest::newRow("rounds to the next day") << 46023.99999999 << "2026-01-02";
        QTest::newRow("one second") << 1.0 / 86400 << "1899-12-30 00:00:01";
        QTest::newRow("last day") << 2958465.0 << "9999-12-31";
        QTest::newRow("first day") << -657434.0 << "0100-01-01";
        QTest::newRow("out of range") << 3e6 << "3000000";
        QTest::newRow("not a number") << std::nan("") << "nan";
    }
    void dates() {
        QFETCH(double, days);
        QFETCH(QString, text);
        QCOMPARE(q(formatDateTime(days)), text);
    }

    // The rows expect little-endian UTF-16 unless the bytes start with FF FE. After FF FE each
    // byte stands for one character until a 0 byte switches to two-byte units, and the next 0
    // switches back: in "a 00 41 01 00 b" the wide unit 0x0141 sits between 'a' and 'b'. Unpaired
    // surrogates and a trailing odd byte become U+FFFD.
    void jet4Text_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-16") << QByteArray("A\0\xe9\0", 4) << QString::fromUtf8("A\u00e9");
        QTest::newRow("compressed") << QByteArray("\xff\xfe"
                                                  "abc",
                                                  5)
                                    << "abc";
        QTest::newRow("compressed with a wide run") << QByteArray("\xff\xfe"
                                                                  "a\0\x41\x01\0b",
                                                                  8)
                                                    << QString::fromUtf16(u"a\u0141b");
        QTest::newRow("surrogate pair")
            << QByteArray("\x3d\xd8\x00\xde", 4) << QString::fromUtf16(u"\U0001F600");
        QTest::newRow("lone surrogate") << QByteArray("\x3d\xd8x\0", 4) << QString::fromUtf16(u"\uFFFDx");
        QTest::newRow("odd byte") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\uFFFD");
        // ASCII runs are copied whole: what stands around them must not be
        // lost or merged into them.
        QTest::newRow("surrogate before a compressed run") << QByteArray("\xff\xfe"
                                                                         "\0\x3d\xd8\0ab",
                                                                         8)
                                                           << QString::fromUtf16(u"\uFFFDab");
        QTest::newRow("runs around wide units") << QByteArray("a\0b\0\x3d\xd8\x00\xde"
                                                              "c\0\xe9\0d\0",
                                                              14)
                                                << QString::fromUtf16(u"ab\U0001F600c\u00e9d");
    }
    void jet4Text() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        std::string out;
        // The braced pointer and size cover the QByteArray's bytes, including embedded zeros; the
        // decoded text is appended to out as UTF-8.
        appendJet4Text(
            {reinterpret_cast<const unsigned char*>(raw.constData()), static_cast<std::size_t>(raw.size())},
            out);
        QCOMPARE(QString::fromStdString(out), text);
    }
    // In Windows-1252, byte 0x80 is the euro sign and 0xE9 is é as in Latin-1, while 0x81 has no
    // character and must become U+FFFD.
    void cp1252() {
        const unsigned char raw[] = {'a', 0x80, 0xE9, 0x81};
        std::string out;
        appendCp1252Text(raw, out);
        QCOMPARE(QString::fromStdString(out), QString::fromUtf16(u"a\u20AC\u00e9\uFFFD"));
    }

    // Case folding must reach past ASCII to Latin-1 and Cyrillic, but one character to one only:
    // U+0130 and U+0131 do not match. A shorter string that is a prefix of the other is not equal.
    void caseInsensitiveNames_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("ASCII") << "Product_SKU"
                               << "product_sku" << true;
        QTest::newRow("Latin-1") << QString::fromUtf8("\u00c9T\u00c9") << QString::fromUtf8("\u00e9t\u00e9")
                                 << true;
        QTest::newRow("Cyrillic") << QString::fromUtf8("\u0414\u043e\u041c")
                                  << QString::fromUtf8("\u0434\u043e\u043c") << true;
        QTest::newRow("dotted capital I has no simple folding")
            << QString::fromUtf8("\u0130") << QString::fromUtf8("\u0131") << false;
        QTest::newRow("different") << "abc"
                                   << "abd" << false;
        QTest::newRow("prefix") << "abc"
                                << "ab" << false;
    }
    void caseInsensitiveNames() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(brovix::text::equalsIgnoreCaseUtf8(a.toStdString(), b.toStdString()), equal);
    }
};

// QTEST_APPLESS_MAIN builds main without a QApplication, since these checks touch no widgets; the
// moc include supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_APPLESS_MAIN(TestDataText)
#include "test_data_text.moc"
