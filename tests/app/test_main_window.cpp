// The main window over a real catalog: every page's controls, captions and
// bound columns, the first record shown, empty and failed pages, and pages
// keeping their own record.

#include "app/tesk1.h"
#include "app/tesk1_pages.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/TDBRichEdit.h"
#include "platform/controls/TDBText.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/hand_cursor.h"
#include "platform/controls/std_controls.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/command_text.h"
#include "platform/dialogs/message_box_seam.h"
#include "platform/forms/TApplication.h"
#include "support/catalog_fixture.h"
#include "support/layout_overlaps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace brovix;
using platform::TDBText;

namespace {

// Builds a text table for one department. Most departments get six columns. The Computers layout
// swaps Product_Name for Product_Short_Name and adds Brand_Name, giving seven, so a value bound to
// a column its table lacks fails as the page opens.
catalog::Table department(const std::string& name, const std::vector<std::vector<std::string>>& rows,
                          bool computers = false) {
    std::vector<std::string> columns{"Product_SKU", "Product_Name",  "Category",
                                     "MSRP",        "Product_Price", "Short_Description"};
    if (computers)
        columns = {"Product_SKU", "Product_Short_Name", "Brand_Name",       "Category",
                   "MSRP",        "Product_Price",      "Short_Description"};
    return test::textTable(name, columns, rows);
}

// Twelve department tables plus Top 10 with exactly the columns each layout needs. Computers has
// two rows, so Next starts enabled. Bed And Bath is empty for the empty-page checks. Top 10 has
// two rows, so Last lands on "Next best".
std::vector<catalog::Table> smallCatalog() {
    std::vector<catalog::Table> tables{
        department(
            "comp",
            {{"101", "Salt & Pepper Laptop", "Acme", "Laptops", "999.99", "899.99", R"({\rtf1 {\b Fast}})"},
             {"102", "Second", "Acme", "Laptops", "1", "2", "plain"}},
            true),
        department("bed_bath", {}),
        department("clothes2", {{"201", "Shirt", "Men", "20", "10", "Cotton"}}),
    };
    // Each of these tables gets a single row named after the table, e.g. "home product".
    for (const char* name :
         {"gift_gadget_toy", "home", "house", "jewelry_watches", "luggage", "health", "sport", "worldstock"})
        tables.push_back(department(name, {{"9", std::string(name) + " product", "c", "2", "1", "d"}}));
    tables.push_back(test::textTable("top_10", {"Product_SKU", "Product_Name", "Product_Price"},
                                     {{"1", "Best", "5"}, {"2", "Next best", "6"}}));
    return tables;
}

// Looks up a named child of type T. When none matches, it logs the type's class name and the
// searched name, then returns null.
template <typename T> T* find(QWidget* parent, const QString& name) {
    T* widget = parent->findChild<T*>(name);
    if (!widget)
        qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return widget;
}

// Converts by explicit length rather than a terminating zero, so views into larger buffers convert
// only their own characters.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The column a value's caption promises, whatever a row says: the product's
// name (its short name on Computers), brand, category or one of the prices.
QString columnPromisedBy(const QString& caption, const QString& table) {
    // The comparison ignores case because pages spell the caption both "Product Name" and "Product
    // name".
    if (caption.startsWith("Product", Qt::CaseInsensitive))
        return table == "comp" ? "Product_Short_Name" : "Product_Name";
    if (caption == "Brand")
        return "Brand_Name";
    // Only the first three letters are checked, so any caption beginning with them promises
    // Category.
    if (caption.startsWith("Cat"))
        return "Category";
    if (caption.startsWith("Suggested"))
        return "MSRP";
    if (caption.startsWith("Our Selling"))
        return "Product_Price";
    // An unrecognised caption yields a name no table has, so the comparison fails and the failure
    // message shows the caption.
    return "?" + caption;
}

// Collects label texts in the order findChildren returns them, which is what the captions column
// is compared against.
QStringList labelTexts(QWidget* page) {
    QStringList texts;
    for (auto* label : page->findChildren<platform::TLabel*>())
        texts << label->text();
    return texts;
}

// Reads the enabled state of the navigator's own button widget for that action.
bool navigatorEnabled(platform::TDBNavigator* navigator, platform::TNavigateBtn button) {
    return navigator->Button(button)->isEnabled();
}

} // namespace

// QtTest calls init before and cleanup after every test function, so each one starts from a
// freshly written catalog.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CatalogFixture> m_fixture;

private slots:
    // The catalog is written before any form is built, because the data sets open while the form
    // is constructed.
    void init() {
        m_fixture = std::make_unique<test::CatalogFixture>();
        m_fixture->writeCatalog(smallCatalog());
    }
    void cleanup() { m_fixture.reset(); }

    // Each page as its row describes it, checked against the facts a wrong
    // row would change: tab, table, every caption, the column behind each
    // value and the sizes of the description, photo and navigator.
    void pagesAreLaidOutAsDesigned_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("captions"); // every label on the page, in order
        QTest::addColumn<QSize>("description");    // none on Top 10
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("navigator");
        QTest::addColumn<QString>("link");

        // Every link reads the same phrase; only the number of trailing dots differs by page.
        const QString more = "Click here for more info";
        // The tab name doubles as the data tag, which the test later compares with the tab's text.
        // Captions are split on '|' into the ordered label list.
        const auto add = [&](int number, const char* tab, const char* table, const char* captions,
                             QSize description, QSize photo, QSize navigator, const char* dots) {
            QTest::newRow(tab) << number << table << QString(captions).split('|') << description << photo
                               << navigator << more + dots;
        };
        add(1, "Computers", "comp",
            "Product Name|Brand|Category|Suggested Price US $|Our Selling Price US $|Description :|Photos :",
            {185, 113}, {161, 185}, {224, 41}, "......");
        add(2, "Bed And Bath", "bed_bath",
            "Product Name|Category|Suggested Price US$|Our Selling Price US$|Description|Photos", {185, 89},
            {188, 193}, {224, 41}, ".....");
        add(3, "Clothes", "clothes2",
            "Product name|Category|Suggested Price US$|Our Selling Price US $|Description|Photo :",
            {177, 105}, {177, 193}, {224, 49}, ".....");
        add(4, "Gift And Toy", "gift_gadget_toy",
            "Product Name|Category|Suggested Price US $|Our Selling Price US $|Description|Photo", {185, 121},
            {185, 185}, {224, 49}, ".....");
        add(5, "Home Appliance", "home",
            "Product name|Category|Suggested Price|Our Selling Price US$|Description|Photo", {185, 145},
            {193, 185}, {224, 41}, "....");
        add(6, "House", "house",
            "Product name|Category|Suggested Price US$|Our Selling Price US$|Description|Photo", {185, 145},
            {193, 177}, {224, 49}, ".....");
        add(7, "Jewelry And Watch", "jewelry_watches",
            "Product Name|Category|Suggested Price US$|Our Selling Price US$|Description|Photo", {185, 137},
            {185, 169}, {224, 33}, ".....");
        add(8, "Luggage", "luggage",
            "Product Name|Category|Suggested Price US$|Our Selling Price US$|Description|Photo", {161, 121},
            {209, 169}, {224, 41}, ".....");
        add(9, "Health", "health",
            "Product Name|Cattegory|Suggested Price US$|Our Selling Price US$|Description|Photo", {161, 137},
            {201, 177}, {224, 41}, "....");
        add(10, "Sport", "sport",
            "Product Name|Category|Suggested Price US$|Our Selling Price US$|Description|Photo", {169, 129},
            {217, 177}, {224, 41}, ".....");
        // Top 10 passes a default QSize, which is empty, so the test expects no description
        // control there at all.
        add(11, "Top 10", "top_10", "Our Top 10 Products |Product Name|Our Selling Price US $|Photo", {},
            {201, 150}, {220, 57}, ".....");
        add(12, "Worldstock", "worldstock",
            "Product Name|Category|Suggested Selling Price US$|Our Selling Price US $|Description|Photo",
            {153, 129}, {193, 169}, {224, 57}, "....");
    }
    void pagesAreLaidOutAsDesigned() {
        QFETCH(int, number);
        QFETCH(QString, table);
        QFETCH(QStringList, captions);
        QFETCH(QSize, description);
        QFETCH(QSize, photo);
        QFETCH(QSize, navigator);
        QFETCH(QString, link);

        // The catalog has exactly the columns each table has, so a value
        // bound to a column its table lacks is reported as the page opens.
        auto& seam = dialogs::MessageBoxSeam::install();
        // Clears boxes and answers left by earlier tests so the counts below start from zero.
        seam.clear();
        // Queues twelve OK answers, one for each data set that might fail. The answer count is
        // still twelve after construction only if no error box appeared.
        seam.setNextAnswer(dialogs::MessageAnswer::Ok, 12);
        TForm1 form;
        QCOMPARE(seam.pendingAnswers(), 12);
        // Drops the unused answers so they cannot be consumed by anything later in this test.
        seam.clear();
        QCOMPARE(form.size(), QSize(801, 311));
        QCOMPARE(form.windowTitle(), QStringLiteral("Brovix V.1.1"));

        // Rows are numbered from 1, so page n is at index n − 1, e.g. Clothes (3) is element 2.
        const app::PageLayout& row = app::departmentPages()[std::size_t(number - 1)];
        const app::DepartmentPage& built = form.Page(number);
        // A pointer comparison: the built page must refer to this very row, not merely an equal
        // one.
        QCOMPARE(built.layout, &row);
        const QString n = QString::number(number);
        QWidget* page = form.findChild<QWidget*>("TabSheet" + n);
        QVERIFY(page);
        QCOMPARE(form.PageControl1->widget(number - 1), page);
        // The data tag is the tab name given to newRow, e.g. "Gift And Toy" for page 4.
        QCOMPARE(form.PageControl1->tabText(number - 1), QString(QTest::currentDataTag()));
        QCOMPARE(labelTexts(page), captions);
        // Only the Bed And Bath "Photos" label carries a tooltip; every other label's tooltip must
        // be empty.
        for (const auto* label : page->findChildren<platform::TLabel*>()) // one heading explains itself
            QCOMPARE(label->toolTip(), number == 2 && label->text() == "Photos"
                                           ? QStringLiteral("Photo is changing if you click more info..")
                                           : QString());

        // Bound to its own table, with the command text its row names.
        QCOMPARE(q(row.table), table);
        const std::string command = built.ADODataSet->CommandText();
        QCOMPARE(command, std::string(row.command));
        // The table named inside the SELECT text must be the page's own table, not just any table
        // in the catalog.
        QCOMPARE(QString::fromStdString(data::tableOfSelectAll(command)), table);
        // With a complete catalog every data set opens as the form is built.
        QVERIFY(built.ADODataSet->Active());

        // Every value where its row puts it, showing the column its caption
        // promises.
        QCOMPARE(built.values.size(), row.values.size());
        // Built values and row values are parallel vectors, matched by index.
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            const app::PageValue& value = row.values[i];
            const TDBText* field = built.values[i];
            QCOMPARE(field->parentWidget(), page);
            QCOMPARE(field->objectName(), q(value.control));
            QCOMPARE(field->accessibleName(), q(value.caption));
            // Ties each value to its caption, so a row that bound, say, "Our Selling Price" to
            // MSRP would fail here.
            QCOMPARE(QString::fromStdString(field->DataField()), columnPromisedBy(q(value.caption), table));
        }
        const TDBText* skuControl = built.skuControl;
        QCOMPARE(skuControl->objectName(), q(row.skuControl));
        QCOMPARE(QString::fromStdString(skuControl->DataField()), QStringLiteral("Product_SKU"));
        // The SKU control is bound to Product_SKU but is never visible.
        QVERIFY(skuControl->isHidden());

        // An empty size means the page has no description control, so neither the built pointer
        // nor any memo may exist.
        if (description.isEmpty()) {
            QCOMPARE(built.description, nullptr);
            QVERIFY(!page->findChild<platform::TDBMemo*>());
        } else {
            QWidget* view = built.description;
            QVERIFY(view);
            QCOMPARE(view->objectName(), q(row.description.control));
            QCOMPARE(view->size(), description);
            // Only the Computers descriptions are rich text.
            if (auto* rich = qobject_cast<platform::TDBRichEdit*>(view)) {
                QCOMPARE(number, 1);
                QCOMPARE(rich->DataField(), std::string("Short_Description"));
            } else {
                auto* memo = qobject_cast<platform::TDBMemo*>(view);
                QVERIFY(memo);
                QCOMPARE(memo->DataField(), std::string("Short_Description"));
            }
        }
        platform::THyperLink* hyperLink = built.HyperLink;
        QCOMPARE(hyperLink->objectName(), "HyperLink" + n);
        QCOMPARE(hyperLink->Caption(), link);
        // 13 and 16 pixels match 10 and 12 points at 96 pixels per inch (10 × 96 / 72 ≈ 13.3,
        // rounded down, and 12 × 96 / 72 = 16).
        QCOMPARE(hyperLink->font().pixelSize(),
                 number == 1 || number == 2 || number == 4 ? 13 : 16); // 10 pt, 12 pt
        QCOMPARE(built.WebBrowser->objectName(), "WebBrowser" + n);
        QCOMPARE(built.WebBrowser->size(), photo);
        // The photo ends at the right margin, on Clothes left of the brand
        // buttons, on Top 10 well in, right of the values.
        QCOMPARE(built.WebBrowser->geometry().right() + 1, number == 3 ? 616 : number == 11 ? 667 : 787);
        QCOMPARE(built.DBNavigator->objectName(), "DBNavigator" + n);
        QCOMPARE(built.DBNavigator->size(), navigator);

        // Overlap checks need real label sizes, which exist only after the window is shown and
        // polished.
        form.show(); // labels take their fonts' sizes once polished
        // Joining the list makes any overlap appear in the failure message; an empty string means
        // none were found.
        QCOMPARE(test::overlappingControls(*page).join("; "), QString());
        // Every control can be found by name and is named to assistive
        // tools; a caption label is named by its text.
        for (const QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool label = qobject_cast<const platform::TLabel*>(control) != nullptr;
            QVERIFY2(label || !control->objectName().isEmpty(), control->metaObject()->className());
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }

    // No two controls of the window share a name: tests, tools and the
    // handlers find them by it.
    void controlNamesAreUnique() {
        TForm1 form;
        QStringList names;
        QStringList repeated;
        for (int number = 1; number <= 12; ++number)
            for (const QWidget* control :
                 form.Page(number).TabSheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QString name = control->objectName();
                // A name seen before is recorded once per repeat, so a name used three times
                // appears twice.
                if (names.contains(name))
                    repeated << name;
                // Empty names are never added, so unnamed controls are never reported as
                // duplicates.
                if (!name.isEmpty())
                    names << name;
            }
        QCOMPARE(repeated, QStringList());
    }

    // Each page's link and navigator act on that page through the handlers
    // its row names: with no catalog, each reports its own closed data set.
    void everyPageHandlesItsOwnClicks() {
        // Without the catalog file every data set fails to open and stays closed.
        std::filesystem::remove(m_fixture->catalogPath());
        auto& seam = dialogs::MessageBoxSeam::install();
        seam.clear();
        // One OK answer for each of the twelve failure boxes the form raises while it is
        // constructed.
        seam.setNextAnswer(dialogs::MessageAnswer::Ok, 12);
        TForm1 form;
        seam.clear();
        // Runs a click and returns the thrown message, or "no error". QCOMPARE then shows the
        // actual text when a handler fails to throw or throws the wrong thing.
        const auto errorOf = [](const std::function<void()>& click) -> QString {
            try {
                click();
            } catch (const std::exception& error) {
                return error.what();
            }
            return "no error";
        };
        for (int number = 1; number <= 12; ++number) {
            app::DepartmentPage& page = form.Page(number);
            // The message names the page's own data set, e.g. ADODataSet7 for page 7, which proves
            // each handler acts on its own page rather than a shared one.
            const QString expected =
                QStringLiteral("ADODataSet%1: Cannot perform this operation on a closed dataset").arg(number);
            QCOMPARE(errorOf(page.HyperLink->OnClick), expected);
            QCOMPARE(errorOf([&page] { page.DBNavigator->OnClick(platform::TNavigateBtn::nbNext); }),
                     expected);
        }
    }

    void brandButtons() {
        TForm1 form;
        const QList<QPair<QString, QString>> buttons{{"Button1", "Paul Frederick Products"},
                                                     {"Button2", "Carbarella Products"},
                                                     {"Button3", "Fujitsu Product"},
                                                     {"Button4", "Dell Product"},
                                                     {"Button5", "Toshiba Product"}};
        for (const auto& [name, caption] : buttons) {
            auto* button = form.findChild<QAbstractButton*>(name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->text(), caption);
            // Cursors are compared through their rendered images, which shows the buttons use the
            // custom hand cursor and not a system shape.
            QCOMPARE(button->cursor().pixmap().toImage(),
                     brovix::platform::handCursor().pixmap().toImage()); // our own hand
        }
        QCOMPARE(form.Button1->size(), QSize(161, 121));
        QCOMPARE(form.Button3->size(), QSize(129, 33));
        QCOMPARE(form.Button4->size(), QSize(121, 33));
        // Button1 sits on the Clothes sheet and Button5 on the Computers sheet.
        QCOMPARE(form.Button1->parentWidget()->objectName(), QStringLiteral("TabSheet3"));
        QCOMPARE(form.Button5->parentWidget()->objectName(), QStringLiteral("TabSheet1"));
        QCOMPARE(form.BitBtn1->text(), QStringLiteral("&Search"));
        QCOMPARE(form.BitBtn1->size(), QSize(793, 23));
        QVERIFY(!form.BitBtn1->icon().isNull());
    }

    void showsFirstRecords() {
        TForm1 form;
        // The window opens on the first page, Computers.
        QCOMPARE(form.PageControl1->currentIndex(), 0);
        auto* name = form.findChild<TDBText*>("DBText1");
        // The ampersand is shown literally instead of being taken as a mnemonic marker.
        QCOMPARE(name->text(), QStringLiteral("Salt & Pepper Laptop")); // "&" as itself
        // DBText4 is the hidden SKU control, so its field text is read rather than its shown text.
        QCOMPARE(form.findChild<TDBText*>("DBText4")->FieldText(), std::string("101"));
        // The first record's description is RTF; its plain text shows the markup was rendered, not
        // shown raw.
        QCOMPARE(form.findChild<platform::TDBRichEdit*>("DBRichEdit1")->toPlainText(),
                 QStringLiteral("Fast"));
        // DBText52 on the Top 10 page already shows its first row before that page is ever opened.
        QCOMPARE(form.findChild<TDBText*>("DBText52")->text(), QStringLiteral("Best"));

        auto* navigator = form.findChild<platform::TDBNavigator*>("DBNavigator1");
        // At the first of two records, First is disabled and Next is enabled.
        QVERIFY(!navigatorEnabled(navigator, platform::TNavigateBtn::nbFirst));
        QVERIFY(navigatorEnabled(navigator, platform::TNavigateBtn::nbNext));
    }

    // Bed And Bath has no rows, so every movement button is disabled and its value and description
    // stay blank.
    void emptyTableShowsNothing() {
        TForm1 form;
        auto* navigator = form.findChild<platform::TDBNavigator*>("DBNavigator2");
        for (auto button : {platform::TNavigateBtn::nbFirst, platform::TNavigateBtn::nbPrior,
                            platform::TNavigateBtn::nbNext, platform::TNavigateBtn::nbLast})
            QVERIFY(!navigatorEnabled(navigator, button));
        QCOMPARE(form.findChild<TDBText*>("DBText7")->text(), QString());
        QCOMPARE(form.findChild<platform::TDBMemo*>("DBMemo1")->toPlainText(), QString());
    }

    void pagesKeepTheirRecord() {
        TForm1 form;
        form.show();
        // Next on Computers moves from "Salt & Pepper Laptop" to the second row, "Second".
        QTest::mouseClick(
            form.findChild<platform::TDBNavigator*>("DBNavigator1")->Button(platform::TNavigateBtn::nbNext),
            Qt::LeftButton);
        QCOMPARE(form.findChild<TDBText*>("DBText1")->text(), QStringLiteral("Second"));
        // Index 10 is page 11, Top 10; Last there moves to its second row.
        form.PageControl1->SetActivePageIndex(10);
        QTest::mouseClick(
            form.findChild<platform::TDBNavigator*>("DBNavigator11")->Button(platform::TNavigateBtn::nbLast),
            Qt::LeftButton);
        form.PageControl1->SetActivePageIndex(0);
        // Moving in Top 10 left Computers' record alone, so each page keeps its own position.
        QCOMPARE(form.findChild<TDBText*>("DBText1")->text(), QStringLiteral("Second"));
        form.PageControl1->SetActivePageIndex(10);
        QCOMPARE(form.findChild<TDBText*>("DBText52")->text(), QStringLiteral("Next best"));
    }

    // A catalog that is not there: one error box per data set, in page order,
    // then a window with every page empty and every navigator disabled.
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp turn the pages from
    // anywhere in the window, round the ends, once per key; the tab row's
    // scroll arrows are no Tab stops.
    void pageKeysFromAnywhere() {
        TForm1 form;
        form.show();
        // Key clicks reach the focus widget only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Starts from a button outside the page control to show the keys work from anywhere.
        form.BitBtn1->setFocus(); // outside the page control
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.BitBtn1));
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int page;
        };
        // Traced from page index 0: Ctrl+Tab → 1, Ctrl+PgDown → 2, Ctrl+Shift+Tab → 1, Ctrl+PgUp →
        // 0. Ctrl+PgUp then wraps to 11, and Ctrl+Tab wraps back to 0.
        const Step steps[] = {
            {Qt::Key_Tab, Qt::ControlModifier, 1},
            {Qt::Key_PageDown, Qt::ControlModifier, 2},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
            {Qt::Key_PageUp, Qt::ControlModifier, 0},
            {Qt::Key_PageUp, Qt::ControlModifier, 11},
            {Qt::Key_Tab, Qt::ControlModifier, 0},
        };
        for (const Step& step : steps) {
            // Each key goes to whatever widget holds focus at that moment. The next assertion
            // checks the page moved exactly one step.
            QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            QCOMPARE(form.PageControl1->ActivePageIndex(), step.page);
        }
        // Turning pages must not pull focus away from the search button.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.BitBtn1));

        // From inside a page too: the description box of the Computers page.
        QWidget* description = form.Page(1).description;
        description->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), description);
        // Ctrl+Tab from inside the Computers description moves to page index 1, like it does from
        // outside.
        QTest::keyClick(description, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(form.PageControl1->ActivePageIndex(), 1);

        // Looks for the tab bar's scroll arrows; exactly two tool buttons are expected there.
        const QList<QToolButton*> arrows = form.PageControl1->tabBar()->findChildren<QToolButton*>();
        QCOMPARE(arrows.size(), 2);
        for (QToolButton* arrow : arrows) {
            // NoFocus keeps Tab from ever stopping on an arrow.
            QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);
            QVERIFY(!arrow->objectName().isEmpty() && !arrow->accessibleName().isEmpty());
        }
    }

    // Removing the file makes each of the twelve data sets fail as the form is built.
    void missingCatalogReportsEachDataSet() {
        std::filesystem::remove(m_fixture->catalogPath());
        auto& seam = dialogs::MessageBoxSeam::install();
        seam.clear();
        // Twelve answers queued, all of which construction must consume.
        seam.setNextAnswer(dialogs::MessageAnswer::Ok, 12);
        {
            TForm1 form;
            // Zero answers left means exactly twelve boxes were shown during construction.
            QCOMPARE(seam.pendingAnswers(), 0);
            for (int number = 1; number <= 12; ++number) {
                QVERIFY(!form.Page(number).ADODataSet->Active());
                auto* navigator =
                    form.findChild<platform::TDBNavigator*>("DBNavigator" + QString::number(number));
                QVERIFY(!navigatorEnabled(navigator, platform::TNavigateBtn::nbNext));
                QVERIFY(!navigatorEnabled(navigator, platform::TNavigateBtn::nbLast));
            }
            // With nothing loaded, the Computers name field shows nothing.
            QCOMPARE(form.findChild<TDBText*>("DBText1")->text(), QString());
        }
        // Checked after the block ends, when the form is already destroyed; no further boxes
        // appear during teardown.
        QCOMPARE(seam.shown().size(), std::size_t(12));
        for (const auto& box : seam.shown()) {
            QCOMPARE(box.caption, QStringLiteral("Brovix"));
            QCOMPARE(box.text, QStringLiteral("Could not find file 'C:\\Program Files\\Kelvaro\\tesk.mdb'") /* a quote takes no full stop */);
            QCOMPARE(box.icon, QMessageBox::Critical);
        }
        // Leaves the shared box recorder empty for the next test.
        seam.clear();
    }

    // Pictures of every page for a person to look at; set BROVIX_SCREENSHOTS
    // to a folder to have them written.
    void picturesOfEveryPage() {
        const QString folder = qEnvironmentVariable("BROVIX_SCREENSHOTS");
        // Writes nothing and skips unless a folder is named, so normal runs do not produce files.
        if (folder.isEmpty())
            QSKIP("BROVIX_SCREENSHOTS is not set");
        // Creates the folder and any missing parents.
        QDir().mkpath(folder);
        TForm1 form;
        form.show();
        for (int i = 0; i < 12; ++i) {
            form.PageControl1->SetActivePageIndex(i);
            // Page numbers are padded to two digits, page-01.png to page-12.png, so the files sort
            // in page order.
            QVERIFY(
                form.grab().save(QStringLiteral("%1/page-%2.png").arg(folder).arg(i + 1, 2, 10, QChar('0'))));
        }
    }
};

int main(int argc, char** argv) {
    // The application object is created before any widget, as Qt requires.
    platform::TApplication application(argc, argv);
    application.SetTitle("Brovix");
    TestMainWindow test;
    // Runs every private slot of the test class with the command-line options and returns the
    // failure count.
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
