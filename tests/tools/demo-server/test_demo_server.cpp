// The demo server's pages at the click endpoint: a search URL gets the
// results page naming its keyword, a product link the product page, even
// when the unescaped keyword or SKU holds the other one's key.
#include "common/contract.h"
#include "demo-server/demo_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace brovix;

namespace {

/// The target (path and query) of `address` as a web view sends it.
QByteArray targetOf(const std::string& address) {
    // Parses leniently, then takes the path and query FullyEncoded, so characters that are escaped
    // in the address stay escaped on the request line. The "?" is added even when the query is
    // empty.
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    return url.path(QUrl::FullyEncoded).toUtf8() + "?" + url.query(QUrl::FullyEncoded).toUtf8();
}

} // namespace

class TestDemoServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_photos;
    // Made once in initTestCase and shared by every data row, so requests() grows across rows.
    std::unique_ptr<demo::DemoServer> m_server;

    /// The whole response to GET `target`.
    QByteArray get(const QByteArray& target) {
        // A fresh connection for each request; the full response is only known once the server
        // closes it.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server->port());
        // Written before the connection is up; QTcpSocket buffers the bytes and sends them once it
        // connects.
        socket.write("GET " + target + " HTTP/1.1\r\nHost: track.affiliate.example\r\n\r\n");
        QByteArray response;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { response += socket.readAll(); });
        // QTRY_VERIFY returns from its function on failure, and get() returns a value, so the
        // macro runs inside a void lambda. On timeout the failure is recorded and whatever arrived
        // is returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::UnconnectedState, 5000); }();
        // Picks up any bytes still buffered after the last readyRead.
        return response + socket.readAll();
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<demo::DemoServer>(m_photos.path(), QString());
        // get() connects to whatever port() reports, not to a fixed number.
        m_server->listen(0);
    }

    // An empty heading marks a row that must get a 404.
    void clickEndpointPages_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("heading");
        QTest::newRow("search") << targetOf(contract::searchUrl("shoes"))
                                << QByteArray("<h1>Search results for &ldquo;shoes&rdquo;</h1>");
        QTest::newRow("search, blanks, ampersand and markup")
            << targetOf(contract::searchUrl("red & <b>blue</b>"))
            << QByteArray("<h1>Search results for &ldquo;red &amp; &lt;b&gt;blue&lt;/b&gt;&rdquo;</h1>");
        QTest::newRow("search, empty keyword")
            << targetOf(contract::searchUrl("")) << QByteArray("<h1>Search results for &ldquo;&rdquo;</h1>");
        QTest::newRow("search, non-ASCII")
            << targetOf(contract::searchUrl("caf\xc3\xa9"))
            << QByteArray("<h1>Search results for &ldquo;caf\xc3\xa9&rdquo;</h1>");
        // The keyword carries the product key after an ampersand, yet the page must stay the
        // search results. The heading also shows the HTML escaping the page applies.
        QTest::newRow("search for a SKU key")
            << targetOf(contract::searchUrl("x&OSSKU=1"))
            << QByteArray("<h1>Search results for &ldquo;x&amp;OSSKU=1&rdquo;</h1>");
        QTest::newRow("search, the tail inside the keyword")
            << targetOf(contract::searchUrl("a&CID=92607&FP=F&Go=Go"))
            << QByteArray("<h1>Search results for &ldquo;a&amp;CID=92607&amp;FP=F&amp;Go=Go&rdquo;</h1>");
        QTest::newRow("product") << targetOf(contract::productLink("1000013"))
                                 << QByteArray("<h1>Product 1000013</h1>");
        // The reverse case: search keys inside a SKU must still give the product page.
        QTest::newRow("product with a search key in its SKU")
            << targetOf(contract::productLink("7&PAGE=SEARCH&KEYWORD=z"))
            << QByteArray("<h1>Product 7&amp;PAGE=SEARCH&amp;KEYWORD=z</h1>");
        // PAGE=SEARCHING must not match as PAGE=SEARCH by prefix.
        QTest::newRow("a value that only starts like the key")
            << QByteArray("/fs-bin/statform?PAGE=SEARCHING") << QByteArray();
    }
    void clickEndpointPages() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, heading);
        const QByteArray response = get(target);
        if (heading.isEmpty()) {
            QVERIFY2(response.startsWith("HTTP/1.1 404"), response.constData());
        } else {
            QVERIFY2(response.startsWith("HTTP/1.1 200"), response.constData());
            QVERIFY2(response.contains(heading), response.constData());
        }
        // The server's record of the last target must equal the bytes sent, so the target is not
        // rewritten on the way.
        QCOMPARE(m_server->requests().back(), target);
    }
};

// Sockets need only an event loop, not a GUI.
QTEST_GUILESS_MAIN(TestDemoServer)
#include "test_demo_server.moc"
