// The tray icon and its menu on the main window: the menu as the user sees
// it, each entry's effect on the window, minimizing to the tray, and quitting.

#include "app/tesk1.h"
#include "platform/controls/std_controls.h"
#include "platform/dialogs/message_box_seam.h"
#include "platform/forms/TApplication.h"
#include "platform/tray/TCoolTrayIcon.h"
#include "platform/tray/TPopupMenu.h"
#include "support/catalog_fixture.h"

#include <QSystemTrayIcon>
#include <QTest>

using namespace brovix;
using dialogs::MessageAnswer;
using dialogs::MessageBoxSeam;

class TestTray : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CatalogFixture> m_fixture;
    std::unique_ptr<TForm1> m_form;

    static QStringList entries(const QMenu& menu, QStringList* names = nullptr) {
        QStringList captions;
        for (const QAction* action : menu.actions()) {
            captions << action->text();
            if (names)
                *names << action->objectName();
        }
        return captions;
    }

private slots:
    void initTestCase() {
        // No catalog: the tray does not need one. Each page reports its
        // missing table once.
        m_fixture = std::make_unique<test::CatalogFixture>();
        auto& seam = MessageBoxSeam::install();
        seam.setNextAnswer(MessageAnswer::Ok, 12);
        m_form = std::make_unique<TForm1>();
        QCOMPARE(seam.pendingAnswers(), 0);
        seam.clear();
    }
    void cleanupTestCase() {
        m_form.reset();
        m_fixture.reset();
    }
    void init() { MessageBoxSeam::install().clear(); }

    void iconSettings() {
        const platform::TCoolTrayIcon& icon = *m_form->CoolTrayIcon1;
        QVERIFY(icon.IconVisible());
        QVERIFY(icon.Native().isVisible());
        QVERIFY(icon.MinimizeToTray());
        QVERIFY(!icon.Icon().isNull());
        QVERIFY(icon.Native().toolTip().isEmpty());
        QCOMPARE(icon.PopupMenu(), m_form->PopupMenu1);
        QCOMPARE(icon.Native().contextMenu(), m_form->PopupMenu1);
    }

    void menuEntries() {
        QStringList names;
        QCOMPARE(entries(*m_form->PopupMenu1, &names), (QStringList{"S&how", "Hi&de Me!", "Tesk", "E&xit"}));
        QCOMPARE(names, (QStringList{"Show1", "HideMe1", "Tesk1", "Exit1"}));
        QVERIFY(m_form->Tesk1->menu() != nullptr);
        QCOMPARE(m_form->PopupMenu1->actions().at(2), m_form->Tesk1);
        // Plain entries everywhere: nothing but captions.
        QList<QAction*> all = m_form->PopupMenu1->actions() + m_form->Tesk1->menu()->actions();
        for (const QAction* action : all) {
            QVERIFY2(!action->isSeparator(), qPrintable(action->text()));
            QVERIFY2(!action->isCheckable(), qPrintable(action->text()));
            QVERIFY2(action->icon().isNull(), qPrintable(action->text()));
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
        }
        QCOMPARE(m_form->PopupMenu1->defaultAction(), nullptr);
        QCOMPARE(m_form->Tesk1->menu()->defaultAction(), nullptr);
    }

    // Each department entry shows a hidden window with its page selected;
    // the entries follow the page order, four with captions of their own.
    void departmentEntries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tab");
        const char* rows[12][3] = {
            {"Computers1", "Computers", "Computers"},
            {"BedAndBath1", "Bed And Bath", "Bed And Bath"},
            {"Clothes1", "Clothes", "Clothes"},
            {"GiftAndToys1", "Gift And Toys", "Gift And Toy"},
            {"HomeAppliance1", "Home Appliance", "Home Appliance"},
            {"Houseware1", "Houseware", "House"},
            {"JewellryAndWatch1", "Jewellry And Watch", "Jewelry And Watch"},
            {"Luggage1", "Luggage", "Luggage"},
            {"Health1", "Health", "Health"},
            {"Sport1", "Sport", "Sport"},
            {"Top10Products1", "Top 10 Products", "Top 10"},
            {"Worldstock1", "Worldstock", "Worldstock"},
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << row[0] << row[1] << row[2];
    }
    void departmentEntries() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tab);
        QMenu* departments = m_form->Tesk1->menu();
        const int index = int(departments->actions().indexOf(departments->findChild<QAction*>(name)));
        QVERIFY(index >= 0);
        QAction* entry = departments->actions().at(index);
        QCOMPARE(entry->text(), caption);
        QCOMPARE(m_form->DepartmentItems.at(std::size_t(index)), entry);

        for (const bool shownBefore : {false, true}) {
            m_form->setVisible(shownBefore);
            // Start from another page, so a selection that does nothing shows.
            m_form->PageControl1->SetActivePageIndex((index + 1) % 12);
            entry->trigger();
            QVERIFY(m_form->isVisible());
            QCOMPARE(m_form->PageControl1->ActivePageIndex(), index);
            QCOMPARE(m_form->PageControl1->tabText(index), tab);
        }
    }

    // Show or hide the window from the tray, from either state.
    void showAndHide_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<bool>("shownAfter");
        for (const bool before : {false, true}) {
            const char* state = before ? "shown" : "hidden";
            QTest::addRow("click, %s", state) << "click" << before << true;
            QTest::addRow("double click, %s", state) << "double click" << before << before;
            QTest::addRow("right button, %s", state) << "context" << before << before;
            QTest::addRow("Show, %s", state) << "Show1" << before << true;
            QTest::addRow("Hide Me!, %s", state) << "HideMe1" << before << false;
        }
    }
    void showAndHide() {
        QFETCH(QString, how);
        QFETCH(bool, shownBefore);
        QFETCH(bool, shownAfter);
        m_form->setVisible(shownBefore);
        m_form->PageControl1->SetActivePageIndex(4);
        QSystemTrayIcon& icon = m_form->CoolTrayIcon1->Native();
        if (how == "click")
            emit icon.activated(QSystemTrayIcon::Trigger);
        else if (how == "double click")
            emit icon.activated(QSystemTrayIcon::DoubleClick);
        else if (how == "context")
            emit icon.activated(QSystemTrayIcon::Context);
        else
            m_form->PopupMenu1->findChild<QAction*>(how)->trigger();
        QCOMPARE(m_form->isVisible(), shownAfter);
        QCOMPARE(m_form->PageControl1->ActivePageIndex(), 4);
        QVERIFY(MessageBoxSeam::install().shown().empty());
    }

    // Without a tray to come back from (none runs here), minimizing leaves
    // the window minimized as any window, never withdrawn out of reach; the
    // icon's click still brings it back in its normal state.
    void minimizeWithoutATray() {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        m_form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents(); // where a hide to the tray would run
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->windowState() & Qt::WindowMinimized);
        QVERIFY(!m_form->CoolTrayIcon1->ShownInTray());
        emit m_form->CoolTrayIcon1->Native().activated(QSystemTrayIcon::Trigger);
        QVERIFY(m_form->isVisible());
        QVERIFY(!(m_form->windowState() & Qt::WindowMinimized));
    }

    // Quitting asks first; only Yes thanks the user and ends the loop. (No
    // stands for Esc and the close box too: the box answers No to both.)
    // Yes comes last, as the program cannot be un-terminated.
    void exit_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void exit() {
        QFETCH(bool, yes);
        auto& seam = MessageBoxSeam::install();
        seam.setNextAnswer(yes ? MessageAnswer::Yes : MessageAnswer::No);
        if (yes)
            seam.setNextAnswer(MessageAnswer::Ok);
        m_form->Show();
        m_form->PageControl1->SetActivePageIndex(2);
        m_form->Exit1->trigger();

        QCOMPARE(int(seam.shown().size()), yes ? 2 : 1);
        const dialogs::ShownMessage& confirm = seam.shown().at(0);
        QCOMPARE(confirm.kind, dialogs::MessageKind::Confirmation);
        QCOMPARE(confirm.caption, QStringLiteral("Confirm"));
        QCOMPARE(confirm.text, QStringLiteral("Are you sure to quit Brovix now?"));
        QCOMPARE(confirm.icon, QMessageBox::Question);
        QCOMPARE(confirm.buttons, (QStringList{"&Yes", "&No"}));
        QCOMPARE(confirm.defaultButton, QStringLiteral("&Yes"));
        if (yes) {
            const dialogs::ShownMessage& thanks = seam.shown().at(1);
            QCOMPARE(thanks.kind, dialogs::MessageKind::Information);
            QCOMPARE(thanks.caption, QStringLiteral("Information"));
            QCOMPARE(thanks.text, QStringLiteral("Exiting Brovix! Thank you..."));
            QCOMPARE(thanks.buttons, QStringList{"OK"});
        }
        QCOMPARE(platform::TApplication::Instance()->Terminated(), yes);
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->PageControl1->ActivePageIndex(), 2);
    }
};

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    application.SetTitle("Brovix");
    TestTray test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tray.moc"
