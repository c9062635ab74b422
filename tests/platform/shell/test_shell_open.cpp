// What counts as a web address, and the shell's "open": the address reaches
// the opener as one untouched argument, and nothing else reaches it at all.
#include "platform/shell/shell_open.h"
#include "platform/shell/web_address.h"
#include "support/web_test_support.h"

#include <QTest>

using namespace brovix;

namespace {

// One row of the address table: `name` labels the test row, `scheme` is what schemeOf must return
// (empty when the text does not start with a scheme), and `web` is what isWebAddress must answer.
struct AddressCase {
    const char* name;
    const char* address;
    const char* scheme;
    bool web;
};

// Only the http and HTTPS rows are accepted, even "http:x" with no slashes. Having a scheme is not
// enough: file, javascript, data and httpx are refused. A leading blank, a path, an option or a
// bare host name gives an empty scheme.
const AddressCase kAddresses[] = {
    {"http", "http://www.retailer.example/", "http", true},
    {"https, capitals", "HTTPS://www.retailer.example/", "HTTPS", true},
    {"http without slashes", "http:x", "http", true},
    {"file", "file:///etc/passwd", "file", false},
    {"javascript", "javascript:alert(1)", "javascript", false},
    {"data", "data:text/html,<b>x</b>", "data", false},
    {"httpx", "httpx://a.example/", "httpx", false},
    {"absolute path", "/usr/share/applications/x.desktop", "", false},
    {"relative .desktop", "evil.desktop", "", false},
    {"option", "--help", "", false},
    {"blank before the scheme", " http://a.example/", "", false},
    {"no scheme", "www.retailer.example/x", "", false},
    {"empty", "", "", false},
};

// Shared by two tests. With refusedOnly set, only the rows whose `web` flag is false are added, so
// refusesAnythingElse covers every refused row and none of the accepted ones.
void addressRows(bool refusedOnly) {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("web");
    for (const AddressCase& c : kAddresses)
        if (!refusedOnly || !c.web)
            QTest::newRow(c.name) << QString(c.address) << QString(c.scheme) << c.web;
}

} // namespace

class TestShellOpen : public QObject {
    Q_OBJECT
private slots:
    void webAddresses_data() { addressRows(false); }
    void webAddresses() {
        QFETCH(QString, address);
        QFETCH(QString, scheme);
        QFETCH(bool, web);
        const std::string text = address.toStdString();
        // The result of schemeOf is copied into a std::string and compared as QString, so a
        // mismatch prints as readable text.
        QCOMPARE(QString::fromStdString(std::string(shell::schemeOf(text))), scheme);
        QCOMPARE(shell::isWebAddress(text), web);
    }

    // One argument, byte for byte: blanks, quotes and command syntax included.
    void opensWebAddressVerbatim_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("product link") << "http://track.affiliate.example/fs-bin/"
                                         "statform?id=Mz7q*Rb2nX4&offerid=52439&bnid=889&subid=0&OSSKU=1";
        // Holds a space, command substitution, backticks, a semicolon, both quote kinds, a pipe
        // and a hash; the test passes only if none of them is split off or altered on the way to
        // the opener.
        QTest::newRow("command syntax") << "http://a.example/x y?q=$(touch /tmp/pwned)&z=`id`;'\"|#f";
        QTest::newRow("non-ASCII") << "https://a.example/caf\u00e9";
    }
    void opensWebAddressVerbatim() {
        QFETCH(QString, address);
        test::FakeOpener opener;
        const shell::OpenResult result = shell::open(address.toStdString());
        QVERIFY2(result.started(), result.message.c_str());
        // open can return before the opener has been called, so the test waits for one call before
        // checking that exactly one argument arrived, equal to the address.
        QVERIFY(opener.waitForCalls(1));
        QCOMPARE(opener.opened(), QStringList{address});
    }

    void refusesAnythingElse_data() { addressRows(true); }
    void refusesAnythingElse() {
        QFETCH(QString, address);
        test::FakeOpener opener;
        const shell::OpenResult result = shell::open(address.toStdString());
        QCOMPARE(result.status, shell::OpenResult::Status::NotWebAddress);
        // The refusal message must quote the refused text, checked for every refused row including
        // the empty one.
        QVERIFY(QString::fromStdString(result.message).contains(address));
        // A later good call is the first the opener sees.
        QVERIFY(shell::open("http://a.example/").started());
        // If the refused call had reached the opener, this check would see two calls, or the wrong
        // address first.
        QVERIFY(opener.waitForCalls(1));
        QCOMPARE(opener.opened(), QStringList{"http://a.example/"});
    }

    void missingOpenerIsReported() {
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        // An empty temporary directory as PATH guarantees no xdg-open can be found.
        qputenv("PATH", QFile::encodeName(empty.path()));
        const shell::OpenResult result = shell::open("http://a.example/");
        // PATH is restored before any QCOMPARE, because a failing comparison returns from the slot
        // and would leave later tests with the empty PATH.
        qputenv("PATH", path);
        QCOMPARE(result.status, shell::OpenResult::Status::OpenerMissing);
        QCOMPARE(result.message,
                 std::string("xdg-open was not found on PATH, so \"http://a.example/\" cannot be opened"));
    }
};

QTEST_GUILESS_MAIN(TestShellOpen)
#include "test_shell_open.moc"
