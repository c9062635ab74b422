// The main window's more-info links and record navigators over a real
// catalog: what each click stores, opens (through a recording xdg-open) and
// loads (from the demo server on 127.0.0.1), and what an error prevents.
#include "app/tesk1.h"
#include "common/contract.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/TDBText.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/std_controls.h"
#include "platform/controls/web_engine.h"
#include "platform/data/TADODataSet.h"
#include "platform/dialogs/message_box_seam.h"
#include "platform/forms/TApplication.h"
#include "support/catalog_fixture.h"
#include "support/window_test_base.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace brovix;
using platform::TNavigateBtn;

namespace {

const std::string kOddSku = "10 2&x#y"; // a blank, an ampersand and a number sign

catalog::Table department(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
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

class TestDepartmentLinks : public test::WindowTestBase {
    Q_OBJECT

    std::unique_ptr<TForm1> m_form;

    TForm1& form() {
        if (!m_form) {
            m_form = std::make_unique<TForm1>();
            m_form->show();
        }
        return *m_form;
    }

protected:
    void closeWindows() override { m_form.reset(); }

public:
    TestDepartmentLinks() : WindowTestBase(linkCatalog) {}

private slots:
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
        QVERIFY(opener().waitForCalls(1));
        QCOMPARE(opener().opened(), QStringList{QString::fromStdString(link)});
        QVERIFY(web().waitForRequest(photoPath(sku.toStdString())));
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
        QVERIFY(web().waitForRequest(photoPath(kOddSku))); // ".../T10%202&x": the fragment is not sent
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

    // Space on the focused link is the keyboard's click: the current record's
    // link is composed and opened and its photo loads, where Enter only
    // reopens the earlier target.
    void spaceClicksTheLink() {
        app::DepartmentPage& page = form().Page(1);
        clickButton(page.DBNavigator, TNavigateBtn::nbNext);
        QTest::keyClick(page.HyperLink, Qt::Key_Space);
        QCOMPARE(page.HyperLink->HREF(), contract::productLink(kOddSku));
        QCOMPARE(page.WebBrowser->LocationURL(), contract::photoUrl(kOddSku));
        QCOMPARE(page.WebBrowser->NavigateCount(), 2);
        QCOMPARE(openedSoFar(1), QStringList{QString::fromStdString(contract::productLink(kOddSku))});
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
        web().addPhoto("101");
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

    // The window-wide keys move the shown page's record as the navigator's
    // buttons do, move then the click's photo, wherever the focus is; a key
    // whose button is disabled does nothing; the link's target stays.
    void keysMoveTheShownPage_data() {
        QTest::addColumn<QString>("focus"); // the control holding the focus
        QTest::newRow("focus on the link") << "HyperLink10";
        QTest::newRow("focus on the Search button") << "BitBtn1";
        QTest::newRow("focus on the description") << "DBMemo9";
    }
    void keysMoveTheShownPage() {
        QFETCH(QString, focus);
        TForm1& window = form();
        window.PageControl1->SetActivePageIndex(9); // Sport: twelve records
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* focused = window.findChild<QWidget*>(focus);
        QVERIFY(focused);
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        app::DepartmentPage& page = window.Page(10);
        app::DepartmentPage& hidden = window.Page(1);
        struct Step {
            Qt::Key key;
            const char* sku; // the record after the key
            int loads;       // photo loads so far
        };
        const Step steps[] = {
            {Qt::Key_PageUp, "S0", 0}, // Prior disabled at the first record
            {Qt::Key_Home, "S0", 0},   // First too
            {Qt::Key_End, "S11", 1},   {Qt::Key_Right, "S11", 1},   {Qt::Key_PageDown, "S11", 1},
            {Qt::Key_Left, "S10", 2},  {Qt::Key_PageUp, "S9", 3},   {Qt::Key_Home, "S0", 4},
            {Qt::Key_Right, "S1", 5},  {Qt::Key_PageDown, "S2", 6},
        };
        for (const Step& step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key, Qt::AltModifier);
            const QString at = QString("after Alt+%1").arg(QKeySequence(step.key).toString());
            QVERIFY2(page.skuControl->FieldText() == step.sku, qPrintable(at));
            QVERIFY2(page.WebBrowser->NavigateCount() == step.loads, qPrintable(at));
            if (step.loads)
                QCOMPARE(page.WebBrowser->LocationURL(), contract::photoUrl(step.sku));
        }
        QCOMPARE(QApplication::focusWidget(), focused); // the navigator takes no focus
        QCOMPARE(page.HyperLink->HREF(), std::string());
        QCOMPARE(hidden.skuControl->FieldText(), std::string("101")); // only the shown page moves
        QCOMPARE(hidden.WebBrowser->NavigateCount(), 0);
        QCOMPARE(openedSoFar(0), QStringList());
    }

    // Screen readers learn the keys: each navigator button's press names its
    // first key, and the window's description lists them all.
    void keysAreAnnounced() {
        TForm1& window = form();
        const QList<std::pair<TNavigateBtn, QString>> buttons{{TNavigateBtn::nbFirst, "Alt+Home"},
                                                              {TNavigateBtn::nbPrior, "Alt+PgUp"},
                                                              {TNavigateBtn::nbNext, "Alt+PgDown"},
                                                              {TNavigateBtn::nbLast, "Alt+End"}};
        for (const auto& [button, key] : buttons) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(window.Page(1).DBNavigator->Button(button));
            QVERIFY(accessible && accessible->actionInterface());
            QCOMPARE(accessible->actionInterface()->keyBindingsForAction(
                         QAccessibleActionInterface::pressAction()),
                     QStringList{key});
        }
        QCOMPARE(window.accessibleDescription(),
                 QStringLiteral(
                     "Keys: Alt+Home: first record; Alt+PgUp or Alt+Left: prior record; "
                     "Alt+PgDown or Alt+Right: next record; Alt+End: last record; "
                     "Ctrl+Tab or Ctrl+PgDown: next page; Ctrl+Shift+Tab or Ctrl+PgUp: previous page."));
    }

    // A page whose data set failed to open has no record: the click shows the
    // error, stores nothing, opens nothing and loads nothing.
    void closedDataSet() {
        std::filesystem::remove(fixture().catalogPath());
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
