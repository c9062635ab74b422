// The main window over a real catalog: every page's controls, captions and
// bound columns, the first record shown, empty and failed pages, and pages
// keeping their own record.

#include "platform/controls/hand_cursor.h"
#include "platform/data/TADODataSet.h"
#include "platform/forms/TApplication.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/TDBRichEdit.h"
#include "platform/controls/TDBText.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/data/catalog_fixture.h"
#include "app/layout_overlaps.h"
#include "platform/dialogs/message_box_seam.h"
#include "platform/forms/std_controls.h"
#include "app/tesk1.h"

#include <QAbstractButton>
#include <QDir>
#include <QTabBar>
#include <QTest>

using namespace brovix;
using platform::TDBText;

namespace {

catalog::Table department(const std::string& name, std::vector<std::vector<std::string>> rows, bool computers = false) {
    std::vector<std::string> columns{"Product_SKU", "Product_Name", "Category", "MSRP", "Product_Price",
                                     "Short_Description"};
    if (computers)
        columns = {"Product_SKU", "Product_Short_Name", "Brand_Name",   "Category",
                   "MSRP",        "Product_Price",      "Short_Description"};
    return test::textTable(name, columns, rows);
}

std::vector<catalog::Table> smallCatalog() {
    std::vector<catalog::Table> tables{
        department("comp",
                   {{"101", "Salt & Pepper Laptop", "Acme", "Laptops", "999.99", "899.99", R"({\rtf1 {\b Fast}})"},
                    {"102", "Second", "Acme", "Laptops", "1", "2", "plain"}},
                   true),
        department("bed_bath", {}),
        department("clothes2", {{"201", "Shirt", "Men", "20", "10", "Cotton"}}),
    };
    for (const char* name : {"gift_gadget_toy", "home", "house", "jewelry_watches", "luggage", "health", "sport",
                             "worldstock"})
        tables.push_back(department(name, {{"9", std::string(name) + " product", "c", "2", "1", "d"}}));
    tables.push_back(test::textTable("top_10", {"Product_SKU", "Product_Name", "Product_Price"},
                                     {{"1", "Best", "5"}, {"2", "Next best", "6"}}));
    return tables;
}

template <typename T> T* find(QWidget* parent, const QString& name) {
    T* widget = parent->findChild<T*>(name);
    if (!widget)
        qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return widget;
}

QStringList labelTexts(QWidget* page) {
    QStringList texts;
    for (auto* label : page->findChildren<platform::TLabel*>())
        texts << label->text();
    return texts;
}

bool navigatorEnabled(platform::TDBNavigator* navigator, platform::TNavigateBtn button) {
    return navigator->Button(button)->isEnabled();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CatalogFixture> m_fixture;

private slots:
    void init() {
        m_fixture = std::make_unique<test::CatalogFixture>();
        m_fixture->writeCatalog(smallCatalog());
    }
    void cleanup() { m_fixture.reset(); }

    // The pages as the buyer knows them: tab, captions, controls and columns.
    void pagesAreLaidOutAsDesigned_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("fields"); // "control:column"
        QTest::addColumn<QString>("description");
        QTest::addColumn<QSize>("descriptionSize");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("navigator");

        const QString more = "Click here for more info";
        QTest::newRow("Computers") << 1 << "Computers"
                                   << QStringList{"Product Name", "Brand", "Category", "Suggested Price US $",
                                                  "Our Selling Price US $", "Description :", "Photos :"}
                                   << QStringList{"DBText1:Product_Short_Name", "DBText2:Brand_Name",
                                                  "DBText3:Category", "DBText5:MSRP", "DBText6:Product_Price"}
                                   << "DBRichEdit1" << QSize(185, 113) << "DBText4" << more + "......"
                                   << QSize(161, 185) << QSize(224, 41);
        QTest::newRow("Bed And Bath") << 2 << "Bed And Bath"
                                      << QStringList{"Product Name", "Category", "Suggested Price US$",
                                                     "Our Selling Price US$", "Description", "Photos"}
                                      << QStringList{"DBText7:Product_Name", "DBText8:Category", "DBText9:MSRP",
                                                     "DBText10:Product_Price"}
                                      << "DBMemo1" << QSize(185, 89) << "DBText11" << more + "....."
                                      << QSize(188, 193) << QSize(224, 41);
        QTest::newRow("Clothes") << 3 << "Clothes"
                                 << QStringList{"Product name", "Category", "Suggested Price US$",
                                                "Our Selling Price US $", "Description", "Photo :"}
                                 << QStringList{"DBText12:Product_Name", "DBText13:Category", "DBText14:MSRP",
                                                "DBText15:Product_Price"}
                                 << "DBMemo2" << QSize(177, 105) << "DBText16" << more + "....." << QSize(177, 193)
                                 << QSize(224, 49);
        QTest::newRow("Gift And Toy") << 4 << "Gift And Toy"
                                      << QStringList{"Product Name", "Category", "Suggested Price US $",
                                                     "Our Selling Price US $", "Description", "Photo"}
                                      << QStringList{"DBText17:Product_Name", "DBText18:Category", "DBText19:MSRP",
                                                     "DBText20:Product_Price"}
                                      << "DBMemo3" << QSize(185, 121) << "DBText21" << more + "....."
                                      << QSize(185, 185) << QSize(224, 49);
        QTest::newRow("Home Appliance") << 5 << "Home Appliance"
                                        << QStringList{"Product name", "Category", "Suggested Price",
                                                       "Our Selling Price US$", "Description", "Photo"}
                                        << QStringList{"DBText22:Product_Name", "DBText23:Category",
                                                       "DBText24:MSRP", "DBText25:Product_Price"}
                                        << "DBMemo4" << QSize(185, 145) << "DBText26" << more + "...."
                                        << QSize(193, 185) << QSize(224, 41);
        QTest::newRow("House") << 6 << "House"
                               << QStringList{"Product name", "Category", "Suggested Price US$",
                                              "Our Selling Price US$", "Description", "Photo"}
                               << QStringList{"DBText27:Product_Name", "DBText28:Category", "DBText29:MSRP",
                                              "DBText30:Product_Price"}
                               << "DBMemo5" << QSize(185, 145) << "DBText31" << more + "....." << QSize(193, 177)
                               << QSize(224, 49);
        QTest::newRow("Jewelry And Watch") << 7 << "Jewelry And Watch"
                                           << QStringList{"Product Name", "Category", "Suggested Price US$",
                                                          "Our Selling Price US$", "Description", "Photo"}
                                           << QStringList{"DBText32:Product_Name", "DBText33:Category",
                                                          "DBText34:MSRP", "DBText35:Product_Price"}
                                           << "DBMemo6" << QSize(185, 137) << "DBText36" << more + "....."
                                           << QSize(185, 169) << QSize(224, 33);
        QTest::newRow("Luggage") << 8 << "Luggage"
                                 << QStringList{"Product Name", "Category", "Suggested Price US$",
                                                "Our Selling Price US$", "Description", "Photo"}
                                 << QStringList{"DBText37:Product_Name", "DBText38:Category", "DBText39:MSRP",
                                                "DBText40:Product_Price"}
                                 << "DBMemo7" << QSize(161, 121) << "DBText41" << more + "....." << QSize(209, 169)
                                 << QSize(224, 41);
        QTest::newRow("Health") << 9 << "Health"
                                << QStringList{"Product Name", "Cattegory", "Suggested Price US$",
                                               "Our Selling Price US$", "Description", "Photo"}
                                << QStringList{"DBText42:Product_Name", "DBText43:Category", "DBText44:MSRP",
                                               "DBText45:Product_Price"}
                                << "DBMemo8" << QSize(161, 137) << "DBText46" << more + "...." << QSize(201, 177)
                                << QSize(224, 41);
        QTest::newRow("Sport") << 10 << "Sport"
                               << QStringList{"Product Name", "Category", "Suggested Price US$",
                                              "Our Selling Price US$", "Description", "Photo"}
                               << QStringList{"DBText47:Product_Name", "DBText48:Category", "DBText49:MSRP",
                                              "DBText50:Product_Price"}
                               << "DBMemo9" << QSize(169, 129) << "DBText51" << more + "....." << QSize(217, 177)
                               << QSize(224, 41);
        QTest::newRow("Top 10") << 11 << "Top 10"
                                << QStringList{"Our Top 10 Products ", "Product Name", "Our Selling Price US $",
                                               "Photo"}
                                << QStringList{"DBText52:Product_Name", "DBText53:Product_Price"} << QString()
                                << QSize() << "DBText54" << more + "....." << QSize(201, 150) << QSize(220, 57);
        QTest::newRow("Worldstock") << 12 << "Worldstock"
                                    << QStringList{"Product Name", "Category", "Suggested Selling Price US$",
                                                   "Our Selling Price US $", "Description", "Photo"}
                                    << QStringList{"DBText55:Product_Name", "DBText56:Category", "DBText57:MSRP",
                                                   "DBText58:Product_Price"}
                                    << "DBMemo10" << QSize(153, 129) << "DBText59" << more + "...."
                                    << QSize(193, 169) << QSize(224, 57);
    }
    void pagesAreLaidOutAsDesigned() {
        QFETCH(int, number);
        QFETCH(QString, tab);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, fields);
        QFETCH(QString, description);
        QFETCH(QSize, descriptionSize);
        QFETCH(QString, sku);
        QFETCH(QString, link);
        QFETCH(QSize, photo);
        QFETCH(QSize, navigator);

        TForm1 form;
        QCOMPARE(form.size(), QSize(801, 311));
        QCOMPARE(form.windowTitle(), QStringLiteral("Brovix V.1.1"));
        QCOMPARE(form.PageControl1->tabText(number - 1), tab);
        QWidget* page = form.findChild<QWidget*>("TabSheet" + QString::number(number));
        QVERIFY(page);
        QCOMPARE(form.PageControl1->widget(number - 1), page);
        QCOMPARE(labelTexts(page), captions);

        for (const QString& entry : fields) {
            const auto* field = find<TDBText>(page, entry.section(':', 0, 0));
            QVERIFY(field);
            QCOMPARE(QString::fromStdString(field->DataField()), entry.section(':', 1));
            QVERIFY(!field->accessibleName().isEmpty());
        }
        auto* skuControl = find<TDBText>(page, sku);
        QVERIFY(skuControl);
        QCOMPARE(QString::fromStdString(skuControl->DataField()), QStringLiteral("Product_SKU"));
        QVERIFY(skuControl->isHidden());

        if (description.isEmpty()) {
            QVERIFY(!page->findChild<platform::TDBMemo*>());
        } else {
            QWidget* view = find<QWidget>(page, description);
            QVERIFY(view);
            QCOMPARE(view->size(), descriptionSize);
            QCOMPARE(number == 1, qobject_cast<platform::TDBRichEdit*>(view) != nullptr);
        }
        const QString n = QString::number(number);
        auto* hyperLink = find<platform::THyperLink>(page, "HyperLink" + n);
        QVERIFY(hyperLink);
        QCOMPARE(hyperLink->Caption(), link);
        QCOMPARE(hyperLink->font().pointSize() == -1 ? hyperLink->font().pixelSize() : 0,
                 number == 1 || number == 2 || number == 4 ? 13 : 16); // 10 pt and 12 pt at 96 dpi
        auto* browser = find<platform::TWebBrowser>(page, "WebBrowser" + n);
        QVERIFY(browser);
        QCOMPARE(browser->size(), photo);
        auto* dbNavigator = find<platform::TDBNavigator>(page, "DBNavigator" + n);
        QVERIFY(dbNavigator);
        QCOMPARE(dbNavigator->size(), navigator);

        form.show(); // labels take their fonts' sizes once polished
        QCOMPARE(test::overlappingControls(*page).join("; "), QString());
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
            QCOMPARE(button->cursor().pixmap().toImage(), brovix::platform::handCursor().pixmap().toImage()); // our own hand
        }
        QCOMPARE(form.Button1->size(), QSize(161, 121));
        QCOMPARE(form.Button3->size(), QSize(129, 33));
        QCOMPARE(form.Button4->size(), QSize(121, 33));
        QCOMPARE(form.Button1->parentWidget()->objectName(), QStringLiteral("TabSheet3"));
        QCOMPARE(form.Button5->parentWidget()->objectName(), QStringLiteral("TabSheet1"));
        QCOMPARE(form.BitBtn1->text(), QStringLiteral("&Search"));
        QCOMPARE(form.BitBtn1->size(), QSize(793, 23));
        QVERIFY(!form.BitBtn1->icon().isNull());
    }

    void showsFirstRecords() {
        TForm1 form;
        QCOMPARE(form.PageControl1->currentIndex(), 0);
        auto* name = form.findChild<TDBText*>("DBText1");
        QCOMPARE(name->text(), QStringLiteral("Salt & Pepper Laptop")); // "&" as itself
        QCOMPARE(form.findChild<TDBText*>("DBText4")->FieldText(), std::string("101"));
        QCOMPARE(form.findChild<platform::TDBRichEdit*>("DBRichEdit1")->toPlainText(), QStringLiteral("Fast"));
        QCOMPARE(form.findChild<TDBText*>("DBText52")->text(), QStringLiteral("Best"));

        auto* navigator = form.findChild<platform::TDBNavigator*>("DBNavigator1");
        QVERIFY(!navigatorEnabled(navigator, platform::TNavigateBtn::nbFirst));
        QVERIFY(navigatorEnabled(navigator, platform::TNavigateBtn::nbNext));
    }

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
        QTest::mouseClick(form.findChild<platform::TDBNavigator*>("DBNavigator1")->Button(platform::TNavigateBtn::nbNext),
                          Qt::LeftButton);
        QCOMPARE(form.findChild<TDBText*>("DBText1")->text(), QStringLiteral("Second"));
        form.PageControl1->SetActivePageIndex(10);
        QTest::mouseClick(
            form.findChild<platform::TDBNavigator*>("DBNavigator11")->Button(platform::TNavigateBtn::nbLast),
            Qt::LeftButton);
        form.PageControl1->SetActivePageIndex(0);
        QCOMPARE(form.findChild<TDBText*>("DBText1")->text(), QStringLiteral("Second"));
        form.PageControl1->SetActivePageIndex(10);
        QCOMPARE(form.findChild<TDBText*>("DBText52")->text(), QStringLiteral("Next best"));
    }

    // A catalog that is not there: one error box per data set, in page order,
    // then a window with every page empty and every navigator disabled.
    void missingCatalogReportsEachDataSet() {
        std::filesystem::remove(m_fixture->catalogPath());
        auto& seam = dialogs::MessageBoxSeam::install();
        seam.clear();
        seam.setNextAnswer(dialogs::MessageAnswer::Ok, 12);
        {
            TForm1 form;
            QCOMPARE(seam.pendingAnswers(), 0);
            for (int number = 1; number <= 12; ++number) {
                QVERIFY(!form.Page(number).ADODataSet->Active());
                auto* navigator = form.findChild<platform::TDBNavigator*>("DBNavigator" + QString::number(number));
                QVERIFY(!navigatorEnabled(navigator, platform::TNavigateBtn::nbNext));
                QVERIFY(!navigatorEnabled(navigator, platform::TNavigateBtn::nbLast));
            }
            QCOMPARE(form.findChild<TDBText*>("DBText1")->text(), QString());
        }
        QCOMPARE(seam.shown().size(), std::size_t(12));
        for (const auto& box : seam.shown()) {
            QCOMPARE(box.caption, QStringLiteral("Brovix"));
            QCOMPARE(box.text, QStringLiteral("Could not find file 'C:\\Program Files\\Kelvaro\\tesk.mdb'") /* a quote takes no full stop */);
            QCOMPARE(box.icon, QMessageBox::Critical);
        }
        seam.clear();
    }

    // Pictures of every page for a person to look at; set BROVIX_SCREENSHOTS
    // to a folder to have them written.
    void picturesOfEveryPage() {
        const QString folder = qEnvironmentVariable("BROVIX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("BROVIX_SCREENSHOTS is not set");
        QDir().mkpath(folder);
        TForm1 form;
        form.show();
        for (int i = 0; i < 12; ++i) {
            form.PageControl1->SetActivePageIndex(i);
            QVERIFY(form.grab().save(QStringLiteral("%1/page-%2.png").arg(folder).arg(i + 1, 2, 10, QChar('0'))));
        }
    }
};

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    application.SetTitle("Brovix");
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
