// The record moves and the two flags, on catalogs written for the test, and
// what the bound controls and navigators are told.
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"
#include "support/catalog_fixture.h"

#include <QTest>

using namespace brovix::data;
using namespace brovix::test;

namespace {

// Row i holds 'sku<i>' and 'name <i>', so a row's SKU names its RecNo. moves() relies on this to
// check the bound control.
std::vector<std::vector<std::string>> rowsOf(int count) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"sku" + std::to_string(i), "name " + std::to_string(i)});
    return rows;
}

/// "<row>[B][E][!]": the current row, the flags set, "!" when the move told
/// the controls nothing.
QString stateOf(const TADODataSet& dataSet, bool refreshed) {
    // RecNo counts from 0, so the first row and an empty table both show 0. The flags then tell
    // the two apart.
    QString state = QString::number(dataSet.RecNo());
    if (dataSet.Bof())
        state += 'B';
    if (dataSet.Eof())
        state += 'E';
    if (!refreshed)
        state += '!';
    return state;
}

} // namespace

class TestDataMoves : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // One catalog serves the whole class. Each row opens its own data set on it.
        m_fixture = std::make_unique<CatalogFixture>();
        m_fixture->writeCatalog({textTable("empty", {"Product_SKU", "Product_Name"}, {}),
                                 textTable("one", {"Product_SKU", "Product_Name"}, rowsOf(1)),
                                 textTable("two", {"Product_SKU", "Product_Name"}, rowsOf(2)),
                                 textTable("many", {"Product_SKU", "Product_Name"}, rowsOf(3))});
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void moves_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("moves");  // F, P, N, L
        QTest::addColumn<QString>("states"); // after opening, then after each move
        // On an empty table both flags stay set. Next and Prior then tell no link, while First and
        // Last tell the links even though nothing changes.
        QTest::newRow("empty") << "empty"
                               << "NPFL"
                               << "0BE 0BE! 0BE! 0BE 0BE";
        // Next from the only row sets at-end without moving and tells the links. A second Next has
        // nothing to change and stays silent; Prior behaves the same way at the start.
        QTest::newRow("one row: Next keeps the row") << "one"
                                                     << "NNPP"
                                                     << "0B 0E 0E! 0B 0B!";
        QTest::newRow("one row: Last, First") << "one"
                                              << "LFL"
                                              << "0B 0E 0B 0E";
        // With two rows, the move that reaches row 1 leaves E clear. Only the next Next sets it,
        // keeping the row at 1.
        QTest::newRow("two rows") << "two"
                                  << "NNNPPP"
                                  << "0B 1 1E 1E! 0 0B 0B!";
        // Reaching the last row by Next does not set at-end; only one Next more does. After that,
        // Next tells nothing.
        QTest::newRow("last row reached by Next") << "many"
                                                  << "NNNN"
                                                  << "0B 1 2 2E 2E!";
        // Last sets at-end at row 2. Prior clears it and moves down to 0; one more Prior sets B
        // without moving, and the next is silent.
        QTest::newRow("Last then Prior") << "many"
                                         << "LPPPP"
                                         << "0B 2E 1 0 0B 0B!";
        // First from at-end clears E and sets B in one move.
        QTest::newRow("First clears at-end") << "many"
                                             << "LF"
                                             << "0B 2E 0B";
        // Prior is silent when at-beginning is already set. Next from there both moves and clears
        // B.
        QTest::newRow("Prior at the start does nothing") << "many"
                                                         << "PN"
                                                         << "0B 0B! 1";
    }
    void moves() {
        QFETCH(QString, table);
        QFETCH(QString, moves);
        QFETCH(QString, states);
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from " + table.toStdString());
        TDataSource source;
        source.SetDataSet(&dataSet);
        int told = 0;
        // Counts DataChange notices, so each state can record whether a move brought exactly one.
        TCallbackDataLink navigator(&source, [&](DataChange) { ++told; });
        // Bound with a lower-case field name, yet it finds the Product_SKU column: field names
        // match whatever their letter case.
        TFieldDataLink sku(&source, "DBEdit1", "product_sku", nullptr);

        QVERIFY2(dataSet.Open(), dataSet.OpenError().c_str());
        // Open itself tells the links once. The first state carries no '!' only if exactly one
        // notice came.
        QStringList seen{stateOf(dataSet, told == 1)};
        for (const QChar move : moves) {
            const int before = told;
            switch (move.toLatin1()) {
            case 'F':
                dataSet.First();
                break;
            case 'P':
                dataSet.Prior();
                break;
            case 'N':
                dataSet.Next();
                break;
            case 'L':
                dataSet.Last();
                break;
            }
            // A move counts as reported only with exactly one notice. None, or more than one, adds
            // '!'.
            seen << stateOf(dataSet, told == before + 1);
            // The bound control must show the current row's SKU, 'sku<RecNo>', and empty text on
            // an empty table.
            const QString expected =
                dataSet.RecordCount() ? "sku" + QString::number(dataSet.RecNo()) : QString();
            QCOMPARE(QString::fromStdString(sku.Text()), expected);
        }
        QCOMPARE(seen.join(' '), states);
    }

    void navigatorButtons() {
        // The navigator's rule: First/Prior while open and not at-beginning,
        // Next/Last while open and not at-end.
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from one");
        TDataSource source;
        source.SetDataSet(&dataSet);
        QString buttons;
        // The callback reads the flags at the moment of each notice, so the buttons show the state
        // after the move.
        TCallbackDataLink navigator(&source, [&](DataChange) {
            const bool open = navigator.Active();
            buttons = QString(open && !dataSet.Bof() ? "FP" : "--") + (open && !dataSet.Eof() ? "NL" : "--");
        });
        // On the one-row table: after Open only B is set. Next sets E and clears B while staying
        // on row 0, and Prior reverses that.
        dataSet.Open();
        QCOMPARE(buttons, QString("--NL"));
        dataSet.Next();
        QCOMPARE(buttons, QString("FP--"));
        dataSet.Prior();
        QCOMPARE(buttons, QString("--NL"));
    }

    void closedDataSetIgnoresMoves() {
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from nosuchtable");
        TDataSource source;
        source.SetDataSet(&dataSet);
        int told = 0;
        TCallbackDataLink navigator(&source, [&](DataChange) { ++told; });
        TFieldDataLink sku(&source, "DBEdit1", "Product_SKU", nullptr);
        // The table does not exist, so Open fails and the data set stays closed.
        QVERIFY(!dataSet.Open());
        // Notices sent while the open was failing are not counted. Only the moves after it are
        // under test.
        told = 0;
        dataSet.Next();
        dataSet.Last();
        dataSet.First();
        dataSet.Prior();
        QCOMPARE(told, 0);
        QVERIFY(!dataSet.Active());
        QCOMPARE(QString::fromStdString(sku.Text()), QString());
        QVERIFY(!dataSet.Open()); // closed for good: no second attempt
    }

    void linksOutliveEachOther() {
        TADODataSet dataSet;
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from two");
        auto source = std::make_unique<TDataSource>();
        source->SetDataSet(&dataSet);
        auto first = std::make_unique<TFieldDataLink>(source.get(), "A", "Product_SKU", nullptr);
        // A control destroyed while it is being told must not upset the others.
        TCallbackDataLink killer(source.get(), [&](DataChange) { first.reset(); });
        // This link is bound after the one that destroys the first link. It must still be told on
        // each change.
        int told = 0;
        TCallbackDataLink last(source.get(), [&](DataChange) { ++told; });
        dataSet.Open();
        dataSet.Next();
        // Open and Next each reached this link, so the count is 2. The first notice had already
        // destroyed the first link.
        QCOMPARE(told, 2);
        // Destroying the data source detaches every link still alive, leaving its DataSource null.
        source.reset();
        dataSet.Next(); // the data source is gone: nothing to tell
        QVERIFY(killer.DataSource() == nullptr);
    }

private:
    // Made in initTestCase and released in cleanupTestCase, so the catalog stays on disk for every
    // row of every test.
    std::unique_ptr<CatalogFixture> m_fixture;
};

QTEST_GUILESS_MAIN(TestDataMoves)
#include "test_data_moves.moc"
