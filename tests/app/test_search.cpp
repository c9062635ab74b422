// The Search button: the prompt it asks with, and what a confirmed or
// cancelled search does to the search window, its web view and the (local)
// web.
#include "app/tesk1.h"
#include "app/tesk_search_query.h"
#include "common/contract.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/std_controls.h"
#include "platform/controls/web_engine.h"
#include "platform/dialogs/input_query_seam.h"
#include "platform/dialogs/message_box_seam.h"
#include "platform/forms/TApplication.h"
#include "support/catalog_fixture.h"
#include "support/web_test_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

using namespace brovix;
using dialogs::QueryAnswer;

Q_DECLARE_METATYPE(brovix::dialogs::QueryAnswer)

namespace {

const QString kPlaceholder = "Enter your item to search here...";

/// The request target a web view sends for `address`.
QByteArray targetOf(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    return url.path(QUrl::FullyEncoded).toUtf8() + "?" + url.query(QUrl::FullyEncoded).toUtf8();
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LocalWeb> m_web;
    std::unique_ptr<test::CatalogFixture> m_fixture;
    std::unique_ptr<TForm1> m_main;
    std::unique_ptr<TForm2> m_search;

    dialogs::InputQuerySeam& prompts() { return *dialogs::InputQuerySeam::find(); }

    /// Clicks Search and answers the prompt with `answer`.
    void search(const QueryAnswer& answer) {
        prompts().setNextAnswer(answer);
        QTest::mouseClick(m_main->BitBtn1, Qt::LeftButton);
        QCOMPARE(prompts().pendingAnswers(), 0);
    }

private slots:
    void initTestCase() {
        m_web = std::make_unique<test::LocalWeb>(); // before the first web view
        dialogs::MessageBoxSeam::install();
        dialogs::InputQuerySeam::install();
    }
    void init() {
        // No catalog: each department's data set reports its failure once.
        m_fixture = std::make_unique<test::CatalogFixture>();
        dialogs::MessageBoxSeam::find()->setNextAnswer(dialogs::MessageAnswer::Ok, 12);
        m_main = std::make_unique<TForm1>();
        m_search = std::make_unique<TForm2>();
        Form2 = m_search.get();
        m_main->show();
    }
    void cleanup() {
        Form2 = nullptr;
        m_search.reset();
        m_main.reset();
        m_fixture.reset();
        dialogs::MessageBoxSeam::find()->clear();
        prompts().clear();
    }
    void cleanupTestCase() { m_web.reset(); }

    void searchWindowLayout() {
        QCOMPARE(m_search->windowTitle(), "Search Query");
        QCOMPARE(m_search->size(), QSize(850, 483));
        QCOMPARE(m_search->minimumSize(), m_search->maximumSize());
        QVERIFY(!m_search->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!m_search->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!m_search->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(m_search->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(m_search->WebBrowser1->geometry(), QRect(0, 8, 849, 473));
        QVERIFY(!m_search->isVisible());
        QCOMPARE(m_search->WebBrowser1->NavigateCount(), 0);
    }

    // Without the web engine module the search says so in the error box,
    // naming the file; the window is shown all the same and the program goes
    // on (the next search, with the module back, shows its page).
    void missingEngineModule() {
        const std::filesystem::path missing = "/nonexistent/brovix";
        platform::web::setModuleFolder(missing);
        auto& boxes = *dialogs::MessageBoxSeam::find();
        boxes.setNextAnswer(dialogs::MessageAnswer::Ok);
        search(QueryAnswer::type("lamp"));
        platform::web::setModuleFolder({});
        QCOMPARE(boxes.pendingAnswers(), 0);
        QCOMPARE(boxes.shown().back().caption, QStringLiteral("Brovix"));
        QCOMPARE(boxes.shown().back().icon, QMessageBox::Critical);
        QCOMPARE(boxes.shown().back().text, "The web view cannot show pages: its web engine module \"" +
                                                QString::fromStdString(missing / "libbrovix-webengine.so") +
                                                "\" is missing.");
        QVERIFY(m_search->isVisible());
        QCOMPARE(m_search->WebBrowser1->NavigateCount(), 0);
        QVERIFY(!m_search->WebBrowser1->Engine());

        search(QueryAnswer::type("lamp"));
        QVERIFY(m_search->WebBrowser1->Engine());
        QVERIFY(m_web->waitForRequest(targetOf(contract::searchUrl("lamp"))));
    }

    // A confirmed search shows the window and loads the search URL, with the
    // keyword verbatim, from the (local) click endpoint.
    void confirmedSearch_data() {
        QTest::addColumn<QueryAnswer>("answer");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("untouched placeholder") << QueryAnswer::ok() << kPlaceholder;
        QTest::newRow("empty") << QueryAnswer::type("") << "";
        QTest::newRow("blanks and ampersand")
            << QueryAnswer::type(" red & blue  shoes ") << " red & blue  shoes ";
        QTest::newRow("equals sign and non-ASCII")
            << QueryAnswer::type(u"a=b caf\u00e9"_qs) << u"a=b caf\u00e9"_qs;
    }
    void confirmedSearch() {
        QFETCH(QueryAnswer, answer);
        QFETCH(QString, keyword);
        search(answer);

        const dialogs::ShownQuery& shown = prompts().shown().back();
        QCOMPARE(shown.caption, "Your Search");
        QCOMPARE(shown.prompt, "Enter Your Search Query :");
        QCOMPARE(shown.text, kPlaceholder);
        QCOMPARE(shown.selectedText, kPlaceholder);

        const std::string url = contract::searchUrl(keyword.toStdString());
        QVERIFY(m_search->isVisible());
        QCOMPARE(m_search->WebBrowser1->LocationURL(), url);
        QCOMPARE(m_search->WebBrowser1->NavigateCount(), 1);
        QVERIFY(m_web->waitForRequest(targetOf(url)));
        if (keyword.isEmpty())
            QVERIFY(QByteArray::fromStdString(url).endsWith("&KEYWORD=&CID=92607&FP=F&Go=Go"));
        QVERIFY(url.find("KEYWORD=" + keyword.toStdString() + "&CID=92607&FP=F&Go=Go") != std::string::npos);
        QCOMPARE(dialogs::MessageBoxSeam::find()->pendingAnswers(), 0); // no error box beyond the 12
    }

    // Cancel shows nothing and loads nothing; an open search window keeps
    // its page, a closed one stays closed.
    void cancelChangesNothing() {
        search(QueryAnswer::cancel());
        QVERIFY(!m_search->isVisible());
        QCOMPARE(m_search->WebBrowser1->NavigateCount(), 0);
        QVERIFY(!m_search->WebBrowser1->Engine());

        search(QueryAnswer::type("lamp"));
        platform::web::EngineView* view = m_search->WebBrowser1->Engine();
        const QUrl lamp(QString::fromStdString(contract::searchUrl("lamp")));
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), lamp, 20000);
        search(QueryAnswer{false, "sofa"}); // typed, then cancelled
        QVERIFY(m_search->isVisible());
        QCOMPARE(m_search->WebBrowser1->NavigateCount(), 1);
        QCOMPARE(m_search->WebBrowser1->LocationURL(), contract::searchUrl("lamp"));
        QCOMPARE(view->url(), lamp);

        m_search->close();
        search(QueryAnswer::cancel());
        QVERIFY(!m_search->isVisible());
        QCOMPARE(m_search->WebBrowser1->NavigateCount(), 1);
    }

    // Esc hides the window as its close box does, from wherever the focus is
    // in it (the results page too); the next search shows it again.
    void escapeHidesTheWindow() {
        search(QueryAnswer::type("lamp"));
        QVERIFY(QTest::qWaitForWindowActive(m_search.get()));
        for (QWidget* focus :
             {static_cast<QWidget*>(m_search.get()),
              m_search->WebBrowser1->Engine() ? m_search->WebBrowser1->Engine()->widget()->focusProxy()
                                              : nullptr}) {
            if (!focus)
                continue;
            if (!m_search->isVisible())
                search(QueryAnswer::ok());
            QVERIFY(QTest::qWaitForWindowActive(m_search.get()));
            QTest::keyClick(focus, Qt::Key_Escape);
            QVERIFY(!m_search->isVisible());
        }
        search(QueryAnswer::ok());
        QVERIFY(m_search->isVisible());
        QCOMPARE(m_search->accessibleDescription(), QStringLiteral("Keys: Esc: close the window."));
    }

    // Every click asks with the placeholder, not the last keyword; all
    // searches use the one window and its one web view; it is centred at its
    // first showing only.
    void severalSearchesOneWindow() {
        search(QueryAnswer::type("lamp"));
        platform::web::EngineView* view = m_search->WebBrowser1->Engine();
        QVERIFY(view);
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((m_search->frameGeometry().center() - centre).manhattanLength() <= 1);

        m_search->move(m_search->pos() + QPoint(-60, 40));
        const QPoint moved = m_search->pos();
        search(QueryAnswer::type("chair"));
        m_search->close();
        QVERIFY(!m_search->isVisible());
        search(QueryAnswer::ok());

        QCOMPARE(prompts().shown().size(), 3u);
        for (const dialogs::ShownQuery& shown : prompts().shown()) {
            QCOMPARE(shown.text, kPlaceholder);
            QCOMPARE(shown.selectedText, kPlaceholder);
        }
        QVERIFY(m_search->isVisible());
        QCOMPARE(m_search->pos(), moved);
        QCOMPARE(m_search->WebBrowser1->Engine(), view);
        QCOMPARE(m_search->WebBrowser1->NavigateCount(), 3);
        QCOMPARE(m_search->WebBrowser1->LocationURL(), contract::searchUrl(kPlaceholder.toStdString()));
        QTRY_COMPARE_WITH_TIMEOUT(
            view->url(), QUrl(QString::fromStdString(contract::searchUrl(kPlaceholder.toStdString()))),
            20000);
    }
};

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    application.SetTitle("Brovix");
    TestSearch test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_search.moc"
