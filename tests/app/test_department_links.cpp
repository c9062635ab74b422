// The main window's more-info links and record navigators over a real
// catalog: what each click stores, opens (through a recording xdg-open) and
// loads (from the demo server on 127.0.0.1), and what an error prevents.
#include "app/tesk1.h"
#include "common/contract.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/web_engine.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/catalog_fixture.h"
#include "platform/dialogs/message_box_seam.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/std_controls.h"
#include "platform/shell/web_test_support.h"

#include <QAbstractButton>
#include <QTest>

using namespace brovix;
using platform::TNavigateBtn;

namespace {

const std::string kOddSku = "10 2&x#y"; // a blank, an ampersand and a number sign

catalog::Table department(const std::string& name, std::vector<std::vector<std::string>> rows) {
    return test::textTable(
        name, {"Product_SKU", "Product_Name", "Category", "MSRP", "Product_Price", "Short_Description"},
        rows);
}

std::vector<catalog::Table> linkCatalog() {
    std::vector<catalog::Table> tables{
        test::textTable("comp",
                        {"Product_SKU", "Product_Short_Name", "Brand_Name", "Category", "MSRP",
                         "Product_Price", "Short_Description"},
                        {{"101", "First", "Acme", "Laptops", "2", "1", "d"},
                         {kOddSku, "Odd", "Acme", "L", "2", "1", "d"}}),
        department("bed_bath", {}),
    };
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({"S" + std::to_string(i), "Ball", "c", "2", "1", "d"});
    for (const char* name :
         {"clothes2", "gift_gadget_toy", "home", "house", "jewelry_watches", "luggage", "health"})
        tables.push_back(department(name, {{std::string("9") + name, "p", "c", "2", "1", "d"}}));
    tables.push_back(department("sport", many));
    tables.push_back(
        test::textTable("top_10", {"Product_SKU", "Product_Name", "Product_Price"}, {{"T1", "Best", "5"}}));
    tables.push_back(department("worldstock", {{"W1", "World", "c", "2", "1", "d"}}));
    return tables;
}

QByteArray photoPath(const std::string& sku) {
    return QUrl(QString::fromStdString(contract::photoUrl(sku))).path(QUrl::FullyEncoded).toUtf8();
}

int engineViews(const TForm1& window) {
    int count = 0;
    for (const platform::TWebBrowser* view : window.findChildren<platform::TWebBrowser*>())
        count += view->Engine() ? 1 : 0;
    return count;
}

void clickLink(platform::THyperLink* link) {
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
}

void clickButton(platform::TDBNavigator* navigator, TNavigateBtn button) {
    QTest::mouseClick(navigator->Button(button), Qt::LeftButton);
}

} // namespace

class TestDepartmentLinks : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LocalWeb> m_web;
    std::unique_ptr<test::CatalogFixture> m_fixture;
    std::unique_ptr<test::FakeOpener> m_opener;
    std::unique_ptr<TForm1> m_form;

    TForm1& form() {
        if (!m_form) {
            m_form = std::make_unique<TForm1>();
            m_form->show();
        }
        return *m_form;
    }

    // What the opener was asked to open, in order. A marker opened last and
    // waited for makes "nothing else was opened" a definite answer.
    QStringList openedSoFar(int expected) { return m_opener->openedSoFar(expected); }

private slots:
    void initTestCase() {
        m_web = std::make_unique<test::LocalWeb>(); // before the first web view
        dialogs::MessageBoxSeam::install();
    }
    void init() {
        m_fixture = std::make_unique<test::CatalogFixture>();
        m_fixture->writeCatalog(linkCatalog());
        m_opener = std::make_unique<test::FakeOpener>();
    }
    void cleanup() {
        m_form.reset();
        m_opener.reset();
        m_fixture.reset();
        dialogs::MessageBoxSeam::find()->clear();
    }
    void cleanupTestCase() { m_web.reset(); }

    // A click stores the product link, loads the photo into its own page's
    // view only, and the link opens what it stored.
    void linkClick_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("sku");
        QTest::newRow("Computers") << 1 << "101";
        QTest::newRow("Bed And Bath, no rows: empty SKU") << 2 << "";
        QTest::newRow("Top 10") << 11 << "T1";
        QTest::newRow("Worldstock") << 12 << "W1";
    }
    void linkClick() {
        QFETCH(int, number);
        QFETCH(QString, sku);
        TForm1& window = form();
        QCOMPARE(engineViews(window), 0); // no web engine view before a click
        window.PageControl1->SetActivePageIndex(number - 1);
        app::DepartmentPage& page = window.Page(number);
        QCOMPARE(page.HyperLink->HREF(), std::string());

        clickLink(page.HyperLink);
        const std::string link = contract::productLink(sku.toStdString());
        QCOMPARE(page.HyperLink->HREF(), link);
        QCOMPARE(page.WebBrowser->LocationURL(), contract::photoUrl(sku.toStdString()));
        QVERIFY(m_opener->waitForCalls(1));
        QCOMPARE(m_opener->opened(), QStringList{QString::fromStdString(link)});
        QVERIFY(m_web->waitForRequest(photoPath(sku.toStdString())));
        for (int other = 1; other <= 12; ++other)
            if (other != number)
                QCOMPARE(window.Page(other).WebBrowser->NavigateCount(), 0);
        // No such photo on the server: its "not found" page needs the engine,
        // in this page's view only.
        QTRY_COMPARE_WITH_TIMEOUT(engineViews(window), 1, 10000);
    }

    // The navigator reloads the photo for the record it moved to and leaves
    // the link alone; the SKU goes into both addresses verbatim.
    void navigatorThenLinkWithAnOddSku() {
        app::DepartmentPage& page = form().Page(1);
        clickButton(page.DBNavigator, TNavigateBtn::nbNext);
        QCOMPARE(page.WebBrowser->LocationURL(), contract::photoUrl(kOddSku));
        QCOMPARE(page.HyperLink->HREF(), std::string());
        QVERIFY(m_web->waitForRequest(photoPath(kOddSku))); // ".../T10%202&x": the fragment is not sent
        QCOMPARE(photoPath(kOddSku),
                 QByteArray("/f/102/3117/8h/www.retailer.example/images/products/T10%202&x"));

        clickLink(page.HyperLink);
        QCOMPARE(page.HyperLink->HREF(), contract::productLink(kOddSku));
        QCOMPARE(openedSoFar(1), QStringList{QString::fromStdString(contract::productLink(kOddSku))});

        clickButton(page.DBNavigator, TNavigateBtn::nbFirst);
        QCOMPARE(page.WebBrowser->LocationURL(), contract::photoUrl("101"));
        QCOMPARE(page.WebBrowser->NavigateCount(), 3);
        QCOMPARE(page.HyperLink->HREF(), contract::productLink(kOddSku));
    }

    // Enter opens the link composed at the last click, for an earlier record.
    void enterOpensTheEarlierRecordsLink() {
        app::DepartmentPage& page = form().Page(1);
        QTest::keyClick(page.HyperLink, Qt::Key_Return); // never clicked: nothing to open
        clickLink(page.HyperLink);
        clickButton(page.DBNavigator, TNavigateBtn::nbNext);
        QTest::keyClick(page.HyperLink, Qt::Key_Return);
        const QString first = QString::fromStdString(contract::productLink("101"));
        QCOMPARE(openedSoFar(2), (QStringList{first, first}));
        QCOMPARE(page.WebBrowser->LocationURL(), contract::photoUrl(kOddSku));
        QCOMPARE(page.WebBrowser->NavigateCount(), 2); // Enter loads no photo
    }

    void pressReleasedOutsideDoesNothing() {
        app::DepartmentPage& page = form().Page(1);
        platform::THyperLink* link = page.HyperLink;
        QTest::mousePress(link, Qt::LeftButton, {}, link->rect().center());
        QTest::mouseMove(link, QPoint(-5, -5));
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(link->HREF(), std::string());
        QCOMPARE(page.WebBrowser->NavigateCount(), 0);
        QCOMPARE(openedSoFar(0), QStringList());
    }

    // A held Next steps on by itself; every step loads that record's photo.
    void heldNextReloadsAtEveryStep() {
        app::DepartmentPage& page = form().Page(10);
        form().PageControl1->SetActivePageIndex(9);
        QAbstractButton* next = page.DBNavigator->Button(TNavigateBtn::nbNext);
        QTest::mousePress(next, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page.ADODataSet->RecNo() >= 3, 5000);
        QTest::mouseRelease(next, Qt::LeftButton);
        const std::size_t steps = page.ADODataSet->RecNo();
        QCOMPARE(std::size_t(page.WebBrowser->NavigateCount()), steps);
        QCOMPARE(page.WebBrowser->LocationURL(), contract::photoUrl("S" + std::to_string(steps)));
    }

    void switchingPagesKeepsThePhoto() {
        m_web->addPhoto("101");
        TForm1& window = form();
        app::DepartmentPage& page = window.Page(1);
        clickLink(page.HyperLink);
        QTRY_VERIFY_WITH_TIMEOUT(!page.WebBrowser->Picture().isNull(), 10000);
        const QImage photo = page.WebBrowser->Picture();
        window.PageControl1->SetActivePageIndex(2);
        window.PageControl1->SetActivePageIndex(0);
        QCOMPARE(page.WebBrowser->NavigateCount(), 1);
        QCOMPARE(page.WebBrowser->Picture(), photo);
        QVERIFY(!page.WebBrowser->Engine());
    }

    // A page whose data set failed to open has no record: the click shows the
    // error, stores nothing, opens nothing and loads nothing.
    void closedDataSet() {
        std::filesystem::remove(m_fixture->catalogPath());
        auto& seam = *dialogs::MessageBoxSeam::find();
        seam.setNextAnswer(dialogs::MessageAnswer::Ok, 12 + 1);
        app::DepartmentPage& page = form().Page(1);
        QVERIFY(!page.ADODataSet->Active());
        clickLink(page.HyperLink);
        QCOMPARE(seam.pendingAnswers(), 0);
        QCOMPARE(seam.shown().back().caption, QStringLiteral("Brovix"));
        QCOMPARE(seam.shown().back().text,
                 QStringLiteral("ADODataSet1: Cannot perform this operation on a closed dataset."));
        QCOMPARE(seam.shown().back().icon, QMessageBox::Critical);
        QCOMPARE(page.HyperLink->HREF(), std::string());
        QCOMPARE(page.WebBrowser->NavigateCount(), 0);
        QVERIFY(page.WebBrowser->Settled() && page.WebBrowser->Picture().isNull() &&
                !page.WebBrowser->Engine());
        QCOMPARE(openedSoFar(0), QStringList());
    }

    // An error escaping the handler: shown, and the link does not open the
    // target it has already stored.
    void handlerErrorOpensNothing() {
        TForm1& window = form();
        app::DepartmentPage& page = window.Page(3);
        page.HyperLink->OnClick = [&window, &page] {
            window.HyperLink3Click(page.HyperLink);
            throw std::runtime_error("The photo view failed");
        };
        auto& seam = *dialogs::MessageBoxSeam::find();
        seam.setNextAnswer(dialogs::MessageAnswer::Ok);
        clickLink(page.HyperLink);
        QCOMPARE(seam.shown().size(), std::size_t(1));
        QCOMPARE(seam.shown().front().text, QStringLiteral("The photo view failed."));
        QCOMPARE(page.HyperLink->HREF(), contract::productLink("9clothes2"));
        QCOMPARE(openedSoFar(0), QStringList());
    }
};

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    application.SetTitle("Brovix");
    TestDepartmentLinks test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_department_links.moc"
