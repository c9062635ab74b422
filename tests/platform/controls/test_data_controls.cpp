// The value field, memo and rich-text view bound to data sets over catalogs
// written for the test: what they show, the missing-column report, and how
// a value field draws a value too long for it.
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBRichEdit.h"
#include "platform/controls/TDBText.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"
#include "support/catalog_fixture.h"

#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace brovix::data;
using namespace brovix::platform;
using namespace brovix::test;
using brovix::catalog::Column;
using brovix::catalog::ColumnType;
using brovix::catalog::Currency;
using brovix::catalog::Table;
using brovix::catalog::Value;

namespace {

// A name of 200 characters, far wider than any field in these tests.
const std::string kLongName(200, 'W');
// RTF whose plain text is "Bold text\nSecond", with only "Bold" in bold, as richTextOrPlain
// expects.
const std::string kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Bold} text\\par Second}";

// Both test tables share these four columns in this order, and each row's values must follow that
// order.
Table productTable(const std::string& name, std::vector<std::vector<Value>> rows) {
    Table table;
    table.name = name;
    table.columns = {Column{"Product_SKU", ColumnType::Text}, Column{"Product_Name", ColumnType::Text},
                     Column{"MSRP", ColumnType::Currency}, Column{"Short_Description", ColumnType::Memo}};
    table.rows = std::move(rows);
    return table;
}

/// A data set over `table` with a data source; open it with open().
struct Page {
    // The command text is built by plain concatenation, and the data set stays closed until Open()
    // is called.
    explicit Page(const std::string& table, ErrorReporter* reporter = nullptr) : dataSet(reporter) {
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from " + table);
        source.SetDataSet(&dataSet);
    }
    TADODataSet dataSet;
    TDataSource source;
};

QImage render(QWidget& widget) {
    // Converting to one format lets pixel reads and QImage equality compare two grabs reliably.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

/// The columns of `image` holding anything but the background (its corner
/// pixel): first and last, or (-1, -1).
std::pair<int, int> inkColumns(const QImage& image) {
    // The corner pixel is taken as the background, so a picture with ink in that corner gives
    // wrong bounds.
    const QRgb background = image.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                // One differing pixel is enough to mark the column, so the scan moves on to the
                // next one.
                break;
            }
    return {first, last};
}

/// The first and last rows with any ink, or (-1, -1) for a blank picture.
std::pair<int, int> inkRows(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
                break;
            }
    return rows;
}

/// A value field of `width` x `height` on a white background showing `value`.
std::unique_ptr<TDBText> valueField(const QString& value, int width, int height = 20) {
    auto field = std::make_unique<TDBText>();
    // The fixed palette and font keep two fields' images comparable; autofill paints the white
    // background itself.
    field->setAutoFillBackground(true);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    field->setPalette(palette);
    field->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    field->setText(value);
    field->setFixedSize(width, height);
    return field;
}

} // namespace

class TestDataControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_fixture = std::make_unique<CatalogFixture>();
        // Written once for all tests. "empty" has no rows, and "products" has four: plain values
        // with a CRLF memo, all NULLs, ampersands with RTF, and a long name with a negative
        // amount.
        m_fixture->writeCatalog({
            productTable("empty", {}),
            productTable(
                "products",
                {
                    {std::string("A-1"), std::string("Plain name"), Currency{125000},
                     std::string("First line\r\nSecond line")},
                    {std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}},
                    {std::string("B&2"), std::string("Salt & Pepper"), Currency{30000}, kRtf},
                    {std::string("C 3"), kLongName, Currency{-50000}, std::string("{not rtf} plain")},
                }),
        });
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // Each row gives the table, the number of Next() calls after Open(), and the expected texts.
    // Currency{125000} in ten-thousandths is 12.5, shown as "12.50" and given plain as "12.5";
    // Currency{-50000} gives "-5.00" and "-5".
    void shownValues_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("nexts");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sku");       // plain form, as handlers read it
        QTest::addColumn<QString>("msrp");      // display form
        QTest::addColumn<QString>("msrpPlain"); // plain form
        QTest::addColumn<QString>("memo");
        QTest::newRow("empty table") << "empty" << 0 << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("first record") << "products" << 0 << "Plain name"
                                      << "A-1"
                                      << "12.50"
                                      << "12.5"
                                      << "First line\nSecond line";
        QTest::newRow("NULLs") << "products" << 1 << ""
                               << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("ampersands") << "products" << 2 << "Salt & Pepper"
                                    << "B&2"
                                    << "3.00"
                                    << "3" << QString::fromStdString(kRtf);
        QTest::newRow("long name, blank in SKU")
            << "products" << 3 << QString::fromStdString(kLongName) << "C 3"
            << "-5.00"
            << "-5"
            << "{not rtf} plain";
    }
    void shownValues() {
        QFETCH(QString, table);
        QFETCH(int, nexts);
        QFETCH(QString, name);
        QFETCH(QString, sku);
        QFETCH(QString, msrp);
        QFETCH(QString, msrpPlain);
        QFETCH(QString, memo);
        Page page(table.toStdString());
        // Bound before the open, as a window's controls are.
        TDBText nameField, skuField, priceField;
        TDBMemo memoView;
        // The hidden field is bound with other letter case and still has to give its value through
        // FieldText.
        skuField.setVisible(false);
        nameField.Bind(&page.source, "Product_Name");
        skuField.Bind(&page.source, "product_sku"); // letter case does not matter
        priceField.Bind(&page.source, "MSRP");
        memoView.Bind(&page.source, "Short_Description");
        QVERIFY(page.dataSet.Open());
        for (int i = 0; i < nexts; ++i)
            page.dataSet.Next();

        QCOMPARE(nameField.text(), name);
        QCOMPARE(QString::fromStdString(nameField.DisplayText()), name);
        QCOMPARE(QString::fromStdString(skuField.FieldText()), sku);
        QCOMPARE(priceField.text(), msrp);
        QCOMPARE(QString::fromStdString(priceField.FieldText()), msrpPlain);
        QCOMPARE(memoView.toPlainText(), memo);
        // Neither binding nor loading a record may make a hidden field visible.
        QVERIFY(!skuField.isVisible());
    }

    void bindingToAnOpenDataSetShowsTheRecordAtOnce() {
        Page page("products");
        QVERIFY(page.dataSet.Open());
        // Binding after the data set is open must show the current record (the last one) at once,
        // and a later move must update it.
        page.dataSet.Last();
        TDBText field;
        field.Bind(&page.source, "Product_SKU");
        QCOMPARE(field.text(), QString("C 3"));
        page.dataSet.First();
        QCOMPARE(field.text(), QString("A-1"));
    }

    void missingColumnReportedOnce_data() {
        QTest::addColumn<bool>("bindBeforeOpen");
        QTest::newRow("bound, then opened") << true;
        QTest::newRow("opened, then bound") << false;
    }
    void missingColumnReportedOnce() {
        QFETCH(bool, bindBeforeOpen);
        RecordingReporter reporter;
        Page page("products", &reporter);
        TDBText missing, alsoMissing, present;
        TDBMemo missingMemo;
        // Object names go into the report text, which names only the first control and its column.
        missing.setObjectName("DBText4");
        alsoMissing.setObjectName("DBText5");
        missingMemo.setObjectName("DBMemo1");
        present.setObjectName("DBText6");
        auto bind = [&] {
            missing.Bind(&page.source, "X");
            alsoMissing.Bind(&page.source, "Y");
            missingMemo.Bind(&page.source, "Z");
            present.Bind(&page.source, "Product_Name");
        };
        if (bindBeforeOpen)
            bind();
        QVERIFY(page.dataSet.Open());
        if (!bindBeforeOpen)
            bind();
        page.dataSet.Next();
        page.dataSet.Prior();
        // Only one message is expected for the three missing columns, whichever order binding and
        // opening come in, and moving to another record does not repeat it.
        QCOMPARE(reporter.messages, std::vector<std::string>{"DBText4: Field 'X' not found"});
        QCOMPARE(missing.text(), QString());
        QCOMPARE(QString::fromStdString(missing.FieldText()), QString());
        QCOMPARE(missingMemo.toPlainText(), QString());
        QCOMPARE(present.text(), QString("Plain name"));
    }

    void closedDataSetShowsNothing() {
        RecordingReporter reporter;
        Page page("no_such_table", &reporter);
        TDBText field;
        TDBMemo memo;
        TDBRichEdit rich;
        field.Bind(&page.source, "Product_Name");
        memo.Bind(&page.source, "Short_Description");
        rich.Bind(&page.source, "Short_Description");
        // Opening a table that does not exist fails with exactly one report, and every bound
        // control stays empty.
        QVERIFY(!page.dataSet.Open());
        QCOMPARE(reporter.messages.size(), std::size_t(1));
        QCOMPARE(field.text(), QString());
        QCOMPARE(QString::fromStdString(field.FieldText()), QString());
        QCOMPARE(memo.toPlainText(), QString());
        QCOMPARE(rich.toPlainText(), QString());
    }

    void richTextOrPlain() {
        Page page("products");
        TDBRichEdit view;
        view.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        view.Bind(&page.source, "Short_Description");
        QVERIFY(page.dataSet.Open());
        QCOMPARE(view.toPlainText(), QString("First line\nSecond line"));
        // The stored CRLF makes two blocks, so the plain memo is not read as RTF.
        QCOMPARE(view.document()->blockCount(), 2);

        page.dataSet.Next();
        page.dataSet.Next(); // the RTF description
        QCOMPARE(view.toPlainText(), QString("Bold text\nSecond"));
        QTextCursor cursor(view.document());
        // A cursor's charFormat is that of the character before it. Position 1 therefore reads the
        // 'B' of "Bold", and position 6 reads the 't' of "text".
        cursor.setPosition(1);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        cursor.setPosition(6);
        QVERIFY(cursor.charFormat().fontWeight() != int(QFont::Bold));

        page.dataSet.Next(); // braces alone do not make RTF
        QCOMPARE(view.toPlainText(), QString("{not rtf} plain"));
        cursor = QTextCursor(view.document());
        cursor.setPosition(1);
        QVERIFY(cursor.charFormat().fontWeight() != int(QFont::Bold));
    }

    void readOnlyViewsWithScrollBars() {
        TDBMemo memo;
        TDBRichEdit rich;
        TDBText field;
        QVERIFY(memo.isReadOnly());
        QVERIFY(rich.isReadOnly());
        // The memo and rich view are read-only with a vertical bar always shown, and the value
        // field takes no focus.
        QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(rich.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(field.focusPolicy(), Qt::NoFocus);

        // A description wider than the memo wraps onto several lines.
        memo.setFixedSize(185, 89);
        memo.setPlainText("a description long enough to need more than one line in this memo");
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        // At 185 pixels wide the sentence must wrap, so its one block lays out as more than one
        // line.
        QVERIFY(memo.document()->firstBlock().layout()->lineCount() > 1);
    }

    void valueFieldClipsAtItsEdge() {
        // A long value is cut at the edge: what a narrow field shows is the
        // left part of what a wide one shows (no "...", no wrapping at the
        // blanks), and the text runs up to the edge.
        const QString value = "Salt & Pepper Mill Set, Brushed Stainless Steel, 12 Pieces With Gift Box";
        auto narrow = valueField(value, 80);
        auto wide = valueField(value, 400);
        const QImage narrowImage = render(*narrow);
        const QImage wideImage = render(*wide);
        // Equal images mean the narrow field draws the same text and only clips it. Ink at column
        // 72 or later in an 80-pixel image shows the text runs to the edge.
        QCOMPARE(narrowImage, wideImage.copy(0, 0, 80, 20));
        QVERIFY(inkColumns(narrowImage).second >= 72);
    }

    void valueFieldKeepsToOneLine() {
        auto tall = valueField("first\nsecond", 200, 60);
        const QImage image = render(*tall);
        const int lineHeight = QFontMetrics(tall->font()).height();
        QVERIFY(inkColumns(image).first >= 0);
        const auto [top, bottom] = inkRows(image);
        // With a 60-pixel field, ink spanning less than one line height proves only one of the two
        // lines is drawn. The next check shows that line is not cut at the top or bottom.
        QVERIFY(bottom - top < lineHeight); // one line, wherever it stands
        QVERIFY(top > 0 && bottom < image.height() - 1);
    }

    void ampersandShowsAsItself() {
        // As a mnemonic "&&" would draw one "&" and a lone "&" nothing.
        const auto one = inkColumns(render(*valueField("&", 100)));
        const auto two = inkColumns(render(*valueField("&&", 100)));
        QVERIFY(one.first >= 0);
        // Two ampersands must span more than one and a half times one: if "&" spans 6 pixels, "&&"
        // must span more than 9.
        QVERIFY(two.second - two.first > 3 * (one.second - one.first) / 2);
    }

private:
    std::unique_ptr<CatalogFixture> m_fixture;
};

QTEST_MAIN(TestDataControls)
#include "test_data_controls.moc"
