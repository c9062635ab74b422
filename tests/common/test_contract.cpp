// The address templates and the fixed connection string.

#include "common/contract.h"

#include <QTest>

using namespace brovix::contract;

// TestContract checks the address helpers from contract.h by exact string comparison only; no
// window or event loop is involved, so the test runs without an application object.
class TestContract : public QObject {
    Q_OBJECT

private slots:
    // Each row calls a helper with a SKU or keyword and pairs the result with the expected text;
    // composesAddresses then compares the two, so a failure names the row.
    void composesAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("product link, digits")
            << QString::fromStdString(productLink("1000013"))
            << "http://track.affiliate.example/fs-bin/"
               "statform?id=Mz7q*Rb2nX4&offerid=52439&bnid=889&subid=0&OSSKU=1000013";
        // An empty SKU leaves nothing after OSSKU=, so the helper neither rejects nor fills in
        // empty input.
        QTest::newRow("product link, empty SKU")
            << QString::fromStdString(productLink(""))
            << "http://track.affiliate.example/fs-bin/"
               "statform?id=Mz7q*Rb2nX4&offerid=52439&bnid=889&subid=0&OSSKU=";
        QTest::newRow("photo, digits")
            << QString::fromStdString(photoUrl("1000013"))
            << "http://img.retailer.example/f/102/3117/8h/www.retailer.example/images/products/T1000013.jpg";
        QTest::newRow("photo, empty SKU")
            << QString::fromStdString(photoUrl(""))
            << "http://img.retailer.example/f/102/3117/8h/www.retailer.example/images/products/T.jpg";
        // Blanks, ampersand, question mark and hash pass through unescaped: the photo address is
        // the prefix, the SKU and ".jpg" joined as they are, so "1000013" gives
        // ".../T1000013.jpg".
        QTest::newRow("photo, SKU kept verbatim") << QString::fromStdString(photoUrl(" a&b?c#d "))
                                                  << "http://img.retailer.example/f/102/3117/8h/"
                                                     "www.retailer.example/images/products/T a&b?c#d .jpg";
        // These shared prefixes let the later rows build their expectations by appending, so only
        // the varying part is spelled out.
        const QString photoBase =
            "http://img.retailer.example/f/102/3117/8h/www.retailer.example/images/products/T";
        const QString productBase = "http://track.affiliate.example/fs-bin/"
                                    "statform?id=Mz7q*Rb2nX4&offerid=52439&bnid=889&subid=0&OSSKU=";
        QTest::newRow("product link, query characters kept")
            << QString::fromStdString(productLink("a?b=c#d")) << productBase + "a?b=c#d";
        // Non-ASCII survives because fromStdString reads the helper's bytes as UTF-8, the same
        // encoding as the literal.
        QTest::newRow("product link, non-ASCII kept")
            << QString::fromStdString(productLink("Café-中")) << productBase + "Café-中";
        // A 255-character SKU shows nothing is cut short at that length.
        QTest::newRow("photo, 255 characters") << QString::fromStdString(photoUrl(std::string(255, '9')))
                                               << photoBase + QString(255, '9') + ".jpg";
        // The keyword sits between KEYWORD= and the fixed tail starting &CID=, again without
        // percent-encoding.
        QTest::newRow("search, blanks and ampersand unescaped")
            << QString::fromStdString(searchUrl("red shoes & bags"))
            << "http://track.affiliate.example/fs-bin/"
               "statform?id=Mz7q*Rb2nX4&offerid=57189&bnid=154&subid=&PAGE=SEARCH"
               "&KEYWORD=red shoes & bags&CID=92607&FP=F&Go=Go";
        QTest::newRow("search, empty keyword")
            << QString::fromStdString(searchUrl(""))
            << "http://track.affiliate.example/fs-bin/"
               "statform?id=Mz7q*Rb2nX4&offerid=57189&bnid=154&subid=&PAGE=SEARCH"
               "&KEYWORD=&CID=92607&FP=F&Go=Go";
    }
    void composesAddresses() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(address, expected);
    }

    // Each URL is cut at its first "&offerid=", and the parts before it must match, so product
    // links and searches reach the same endpoint with the same id while their offer values differ.
    void productLinkAndSearchShareEndpoint() {
        const std::string product = productLink("1"), search = searchUrl("x");
        // If "&offerid=" were absent, find returns npos and substr keeps the whole string, so the
        // comparison would then cover the full URLs.
        const auto prefix = [](const std::string& url) { return url.substr(0, url.find("&offerid=")); };
        QCOMPARE(prefix(product), prefix(search));
        QCOMPARE(prefix(product),
                 std::string("http://track.affiliate.example/fs-bin/statform?id=Mz7q*Rb2nX4"));
    }

    // The constant is decoded from its data and explicit size, so no terminating null is relied
    // on, then compared with the full expected text.
    void connectionStringIsTheCatalogs() {
        QCOMPARE(
            QString::fromUtf8(kCatalogConnectionString.data(), qsizetype(kCatalogConnectionString.size())),
            QStringLiteral(
                "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DSN=MS Access "
                "Database;DBQ=C:\\Program Files\\Kelvaro\\tesk.mdb;DefaultDir=C:\\Program "
                "Files\\Kelvaro;DriverId=25;FIL=MS Access;MaxBufferSize=2048;PageTimeout=5;UID=admin;"
                "PWD=dumelo58\""));
    }
};

// QTEST_APPLESS_MAIN supplies main and runs each private slot in declaration order without
// creating an application object.
QTEST_APPLESS_MAIN(TestContract)
#include "test_contract.moc"
