// The web view: which addresses it takes and how it hands them on, that it
// makes its web engine view only when first told to load something, and
// what it asks the (local) web for.
#include "platform/forms/TApplication.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/shell/web_test_support.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace brovix;
using platform::NavigateError;
using platform::TWebBrowser;

class TestWebBrowser : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LocalWeb> m_web;

private slots:
    void initTestCase() { m_web = std::make_unique<test::LocalWeb>(); }
    void cleanupTestCase() { m_web.reset(); }

    // The address as the view loads it: verbatim, widened from UTF-8.
    void addressIsHandedOnVerbatim_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("loaded"); // fully encoded
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("fragment");
        const QString base =
            "http://img.retailer.example/f/102/3117/8h/www.retailer.example/images/products/T";
        QTest::newRow("digits") << base + "1000000.jpg" << base + "1000000.jpg"
                                << ""
                                << "";
        QTest::newRow("empty SKU") << base + ".jpg" << base + ".jpg"
                                   << ""
                                   << "";
        QTest::newRow("blank") << base + "12 34.jpg" << base + "12%2034.jpg"
                               << ""
                               << "";
        QTest::newRow("ampersand and %25") << base + "A&B%25.jpg" << base + "A&B%25.jpg"
                                           << ""
                                           << "";
        QTest::newRow("question mark starts the query") << base + "A?B.jpg" << base + "A?B.jpg"
                                                        << "B.jpg"
                                                        << "";
        QTest::newRow("number sign starts the fragment") << base + "A#B.jpg" << base + "A#B.jpg"
                                                         << ""
                                                         << "B.jpg";
        QTest::newRow("non-ASCII") << base + "caf\u00e9.jpg" << base + "caf%C3%A9.jpg"
                                   << ""
                                   << "";
        QTest::newRow("https") << "https://www.retailer.example/"
                               << "https://www.retailer.example/"
                               << ""
                               << "";
        QTest::newRow("empty: the blank page") << ""
                                               << "about:blank"
                                               << ""
                                               << "";
    }
    void addressIsHandedOnVerbatim() {
        QFETCH(QString, address);
        QFETCH(QString, loaded);
        QFETCH(QString, query);
        QFETCH(QString, fragment);
        const QUrl url = platform::webViewUrl(address.toStdString());
        QCOMPARE(QString::fromLatin1(url.toEncoded()), loaded);
        QCOMPARE(url.query(), query);
        QCOMPARE(url.fragment(), fragment);
    }

    void otherSchemesAreRefused_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("javascript") << "javascript:alert(document.cookie)";
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>";
        QTest::newRow("about") << "about:config";
        QTest::newRow("no scheme") << "www.retailer.example/T1.jpg";
        QTest::newRow("path") << "/etc/passwd";
    }
    void otherSchemesAreRefused() {
        QFETCH(QString, address);
        TWebBrowser view;
        try {
            view.Navigate(address.toStdString());
            QFAIL("no error");
        } catch (const NavigateError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), "The web view does not load \"" + address +
                                                          "\": only http and https addresses are shown");
        }
        QVERIFY(!view.View());
        QCOMPARE(view.NavigateCount(), 0);
        QCOMPARE(view.LocationURL(), std::string());
    }

    // No web engine view, and so no renderer process, until one is needed.
    void viewIsMadeAtTheFirstLoad() {
        QWidget window;
        auto* view = new TWebBrowser(&window);
        view->setGeometry(10, 10, 161, 185);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.findChildren<QWebEngineView*>().isEmpty());
        view->Navigate(""); // the blank page: still nothing to make
        QVERIFY(!view->View());
        QCOMPARE(view->NavigateCount(), 1);

        const std::string photo =
            "http://img.retailer.example/f/102/3117/8h/www.retailer.example/images/products/TLazy 1#top";
        view->Navigate(photo);
        QWebEngineView* engine = view->View();
        QVERIFY(engine);
        QCOMPARE(window.findChildren<QWebEngineView*>().size(), 1);
        QCOMPARE(engine->geometry(), QRect(0, 0, 161, 185));
        QCOMPARE(view->LocationURL(), photo);
        QVERIFY(engine->page()->profile()->isOffTheRecord());
        QVERIFY(!engine->page()->settings()->testAttribute(QWebEngineSettings::AutoLoadIconsForPage));
        QCOMPARE(engine->contextMenuPolicy(), Qt::NoContextMenu);

        // Blank sent as %20, the fragment kept back, no icon asked for.
        QVERIFY(m_web->waitForRequest("/f/102/3117/8h/www.retailer.example/images/products/TLazy%201"));
        view->Navigate("");
        QTRY_COMPARE_WITH_TIMEOUT(engine->url(), QUrl("about:blank"), 10000);
        QVERIFY(!m_web->requests().contains("/favicon.ico"));
    }

    void photoIsShown() {
        m_web->addPhoto("Red1");
        QWidget window;
        auto* view = new TWebBrowser(&window);
        view->setGeometry(0, 0, 161, 185);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->Navigate(
            "http://img.retailer.example/f/102/3117/8h/www.retailer.example/images/products/TRed1.jpg");
        QSignalSpy finished(view->View(), &QWebEngineView::loadFinished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(view->View()->title().isEmpty(), false);
    }

    // What the page itself asks for stays on the web.
    void pageCannotTurnToLocalFiles() {
        QWidget window;
        auto* view = new TWebBrowser(&window);
        view->resize(100, 100);
        window.show();
        view->Navigate("http://www.retailer.example/none");
        QSignalSpy finished(view->View(), &QWebEngineView::loadFinished);
        QVERIFY(finished.wait(20000));
        finished.clear();
        view->View()->page()->load(QUrl("file:///etc/passwd"));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(view->View()->url(), QUrl("http://www.retailer.example/none"));
    }
};

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    TestWebBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_browser.moc"
