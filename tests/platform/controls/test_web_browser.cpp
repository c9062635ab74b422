// The web view: which addresses it takes and how it sends them, the pictures
// it fetches and paints itself, what it hands to the web engine, and that
// the newest address always wins. Every host is mapped to servers of the test
// on 127.0.0.1, for the view's own fetches and the engine alike.
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/web_engine.h"
#include "platform/dialogs/message_box_seam.h"
#include "platform/forms/TApplication.h"
#include "platform/photos/host_rules.h"
#include "platform/photos/photo_fetch.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace brovix;
using platform::NavigateError;
using platform::TWebBrowser;

namespace {

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                    const QByteArray& extra = {}) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
}

QByteArray encoded(const QColor& colour, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray picture(const QColor& colour, const char* format = "PNG", QSize size = {40, 30}) {
    return response("200 OK", format == QByteArray("PNG") ? "image/png" : "image/jpeg",
                    encoded(colour, size, format));
}

// Two frames, 3 x 2: green, then blue.
const QByteArray kAnimatedGif = QByteArray::fromBase64(
    "R0lGODlhAwACAPAAAAD/AAAAACH5BAAKAAAAIf8LTkVUU0NBUEUyLjADAQAAACwAAAAAAwACAAACAoRfACH5BAAKAAAALAAAAAAD"
    "AAIAgAAA/wAAAAIChF8AOw==");

QByteArray page(const QByteArray& status, const QString& title) {
    return response(status, "text/html; charset=utf-8",
                    "<!DOCTYPE html><html><head><title>" + title.toUtf8() + "</title></head><body>" +
                        title.toUtf8() + "</body></html>");
}

/// An HTTP server on 127.0.0.1 that answers each request target with a set
/// answer, or holds it until told to answer; it logs the targets.
class ScriptedServer : public QObject {
public:
    ScriptedServer() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    void answer(const QByteArray& target, const QByteArray& reply) { m_answers[target] = reply; }
    /// Requests for `target` wait until release().
    void hold(const QByteArray& target) { m_held[target] = nullptr; }
    QTcpSocket* held(const QByteArray& target) const { return m_held.at(target); }
    void release(const QByteArray& target) {
        if (QTcpSocket* socket = m_held.at(target);
            socket && socket->state() == QAbstractSocket::ConnectedState)
            socket->write(m_answers.at(target));
    }
    QList<QByteArray> requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    void serve(QTcpSocket* socket) {
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n"))
            return;
        const QByteArray target = head.left(head.indexOf("\r\n")).split(' ').value(1);
        m_requests.append(target);
        if (m_held.count(target)) {
            m_held[target] = socket;
            return;
        }
        const auto found = m_answers.find(target);
        socket->write(found != m_answers.end() ? found->second : page("404 Not Found", "Not here"));
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::map<QByteArray, QByteArray> m_answers;
    std::map<QByteArray, QTcpSocket*> m_held;
    QList<QByteArray> m_requests;
};

/// A server on 127.0.0.1 that answers one request with `head`, then with
/// `piece` over and over: once every `interval`, or as fast as the client
/// takes it. It runs on a thread of its own, as a server elsewhere would,
/// never ahead of what the connection takes, and stops after kMaxSent bytes.
class StreamingServer {
public:
    static constexpr qint64 kMaxSent = 512 * 1024 * 1024;

    StreamingServer(QByteArray head, QByteArray piece, std::chrono::milliseconds interval = {})
        : m_head(std::move(head)), m_piece(std::move(piece)), m_interval(interval) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StreamingServer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    StreamingServer(const StreamingServer&) = delete;
    StreamingServer& operator=(const StreamingServer&) = delete;

    quint16 port() const { return m_port; }
    qint64 sent() const { return m_sent; }
    /// Whether the client has closed the connection.
    bool dropped() const { return m_dropped; }

private:
    // Waits up to `ms` for `events`; false when stopped or on time-out.
    bool ready(int fd, short events, int ms) const {
        pollfd watched{fd, events, 0};
        return !m_stop && ::poll(&watched, 1, ms) > 0;
    }
    void serve() {
        while (!m_stop && !ready(m_listener, POLLIN, 50)) {
        }
        if (m_stop)
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n") && !m_stop) {
            if (!ready(client, POLLIN, 50))
                continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        QByteArray pending = m_head;
        while (!m_stop && m_sent < kMaxSent) {
            if (pending.isEmpty()) {
                // Paced: waits out the interval, unless the client closes first.
                if (m_interval.count() > 0 && ready(client, POLLIN, int(m_interval.count())) &&
                    ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT) == 0)
                    break;
                pending = m_piece;
            }
            if (!ready(client, POLLOUT, 50))
                continue;
            const ssize_t put =
                ::send(client, pending.constData(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put < 0 && errno != EAGAIN)
                break;
            if (put > 0) {
                pending.remove(0, put);
                m_sent += put;
            }
        }
        m_dropped = !m_stop && m_sent < kMaxSent;
        ::close(client);
    }

    QByteArray m_head, m_piece;
    std::chrono::milliseconds m_interval;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false, m_dropped = false;
    std::atomic<qint64> m_sent = 0;
    std::thread m_thread;
};

/// A line of /proc/self/status, in KiB ("VmRSS", "VmHWM").
qint64 memoryKiB(const QByteArray& field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

/// Starts a new peak of resident memory (VmHWM) from what is resident now.
bool resetMemoryPeak() {
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1 && clear.flush();
}

/// Fetches `url` with `limits` straight through the fetch, not the view.
std::optional<platform::web::FetchResult> fetchWithin(const QUrl& url, platform::web::FetchLimits limits,
                                                      int timeoutMs) {
    std::optional<platform::web::FetchResult> result;
    platform::web::PhotoFetch fetch(
        url, [&](platform::web::FetchResult got) { result = std::move(got); }, limits);
    if (!QTest::qWaitFor([&] { return result.has_value(); }, timeoutMs))
        return std::nullopt;
    return result;
}

QColor colourAt(const QImage& image, QPoint at) {
    return image.pixelColor(at);
}

// Alike but for what JPEG compression changes.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

class TestWebBrowser : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    quint16 m_refusedPort = 0;
    QWidget* m_window = nullptr;

    /// A view of `size` in a shown window, deleted with it after the test.
    TWebBrowser* makeView(QSize size = {161, 185}) {
        m_window = new QWidget;
        auto* view = new TWebBrowser(m_window);
        view->setObjectName("WebBrowser1");
        view->setGeometry(QRect(QPoint(0, 0), size));
        m_window->resize(size);
        m_window->show();
        return view;
    }

private slots:
    void initTestCase() {
        dialogs::MessageBoxSeam::install();
        m_server = std::make_unique<ScriptedServer>();
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        m_refusedPort = closed.serverPort();
        closed.close();
        // Before the first engine view: the engine reads its flags once.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-gpu --host-resolver-rules=\"MAP refused.example 127.0.0.1:" +
                    QByteArray::number(m_refusedPort) +
                    ", MAP *.example 127.0.0.1:" + QByteArray::number(m_server->port()) + "\"");
    }
    void cleanup() {
        delete m_window;
        m_window = nullptr;
        m_server->clear();
        dialogs::MessageBoxSeam::find()->clear();
    }

    // What a fetch holds is capped: it takes the body as it arrives and
    // gives up at the cap, however much the server says or sends, and the
    // network layer does not read far ahead of it. The address is then left
    // to the engine. Measured as the process's peak resident memory, with a
    // wide margin over the cap.
    void fetchHoldsNoMoreThanItsCap_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("piece");
        const QByteArray data(256 * 1024, 'x');
        QTest::newRow("Content-Length of 5 GiB")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 5368709120\r\n\r\n")
            << data;
        QTest::newRow("endless chunked body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked\r\n\r\n")
            << "40000\r\n" + data + "\r\n";
        QTest::newRow("endless body, no length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n\r\n") << data;
    }
    void fetchHoldsNoMoreThanItsCap() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, piece);
        if (!resetMemoryPeak())
            QSKIP("the peak of resident memory cannot be reset here (/proc/self/clear_refs)");
        StreamingServer server(head, piece);
        platform::web::FetchLimits limits;
        limits.maxBytes = 2 * 1024 * 1024;
        const qint64 before = memoryKiB("VmRSS");
        QVERIFY(resetMemoryPeak());
        const auto result =
            fetchWithin(QUrl("http://127.0.0.1:" + QString::number(server.port()) + "/p.jpg"), limits, 60000);
        const qint64 growth = memoryKiB("VmHWM") - before;
        QVERIFY(result);
        QCOMPARE(result->kind, platform::web::FetchResult::Kind::Address);
        QTRY_VERIFY_WITH_TIMEOUT(server.dropped(), 10000);
        QVERIFY2(server.sent() < StreamingServer::kMaxSent, "the fetch never gave up");
        constexpr qint64 kMarginKiB = 14 * 1024;
        QVERIFY2(
            growth < limits.maxBytes / 1024 + kMarginKiB,
            qPrintable(QString("peak growth %1 KiB, %2 KiB sent").arg(growth).arg(server.sent() / 1024)));
    }

    // A fetch has a time limit in all: a server that trickles its body
    // (one byte every 100 ms, so it is never silent for long) is given up
    // on when the limit passes, and the address left to the engine.
    void fetchEndsAtItsTimeLimit() {
        StreamingServer server(
            "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 100000\r\n\r\n", "x",
            std::chrono::milliseconds(100));
        platform::web::FetchLimits limits;
        limits.timeLimit = std::chrono::milliseconds(1500);
        const auto result =
            fetchWithin(QUrl("http://127.0.0.1:" + QString::number(server.port()) + "/p.jpg"), limits, 30000);
        QVERIFY2(result, "no end to the fetch");
        QCOMPARE(result->kind, platform::web::FetchResult::Kind::Address);
        QTRY_VERIFY_WITH_TIMEOUT(server.dropped(), 10000);
        QVERIFY(server.sent() > 8); // it did trickle
    }

    // The engine's --host-resolver-rules, as the view's own fetches follow them.
    void hostRules_data() {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("target"); // "-": no rule applies; "": mapped nowhere
        const QString rules = "--disable-gpu --host-resolver-rules=\"MAP *.example 127.0.0.1:8080, "
                              "EXCLUDE skip.example, MAP a.test:443 [::1]:9, MAP b.test b.example\"";
        QTest::newRow("wildcard, port given") << rules << "http://img.retailer.example/x"
                                              << "127.0.0.1:8080";
        QTest::newRow("letter case ignored") << rules << "http://IMG.Retailer.EXAMPLE/x"
                                             << "127.0.0.1:8080";
        QTest::newRow("excluded") << rules << "http://skip.example/"
                                  << "-";
        QTest::newRow("host and port pattern") << rules << "https://a.test/"
                                               << "::1:9";
        QTest::newRow("host and port pattern, other port") << rules << "http://a.test/"
                                                           << "-";
        QTest::newRow("excluded whatever the order")
            << "--host-resolver-rules=\"MAP * 127.0.0.1:1,EXCLUDE *.test\""
            << "http://a.test/"
            << "-";
        QTest::newRow("no port: the address's own") << rules << "http://b.test:81/"
                                                    << "b.example:-1";
        QTest::newRow("no rule") << rules << "http://other.test/"
                                 << "-";
        QTest::newRow("nowhere") << "--host-resolver-rules=\"MAP * ~NOTFOUND\""
                                 << "http://a.example/"
                                 << "";
        QTest::newRow("last switch wins")
            << "--host-resolver-rules=\"MAP * ~NOTFOUND\" --host-resolver-rules=\"MAP x.test 1.2.3.4:5\""
            << "http://a.example/"
            << "-";
        QTest::newRow("no switch") << "--disable-gpu"
                                   << "http://a.example/"
                                   << "-";
    }
    void hostRules() {
        QFETCH(QString, flags);
        QFETCH(QString, url);
        QFETCH(QString, target);
        const auto found = platform::web::HostRules::fromFlags(flags).lookUp(QUrl(url));
        if (target == "-")
            QVERIFY(!found);
        else if (target.isEmpty())
            QVERIFY(found && found->host.isEmpty());
        else
            QCOMPARE(found ? found->host + ':' + QString::number(found->port) : "(none)", target);
    }

    // A request the rules sent somewhere is recognised, so that it goes there
    // directly and not through the system's proxy.
    void hostRulesTargets() {
        const auto rules = platform::web::HostRules::parse("MAP *.example 127.0.0.1:8080, MAP a.test b.test");
        QVERIFY(rules.leadsTo(QUrl("http://127.0.0.1:8080/x")));
        QVERIFY(!rules.leadsTo(QUrl("http://127.0.0.1:8081/x")));
        QVERIFY(rules.leadsTo(QUrl("https://B.test/")));
        QVERIFY(!rules.leadsTo(QUrl("http://img.retailer.example/")));
    }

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
        QVERIFY(!view.Engine());
        QCOMPARE(view.NavigateCount(), 0);
        QCOMPARE(view.LocationURL(), std::string());
    }

    // What an address answers decides who shows it: a picture the view
    // paints itself, anything else the engine shows from what was received,
    // without asking the server again.
    void answers_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QColor>("colour"); // of the picture; invalid: the engine shows a page
        QTest::addColumn<QString>("title"); // of that page
        QTest::addColumn<QList<QByteArray>>("requests");
        QTest::newRow("JPEG") << QByteArray("/p.jpg") << picture(Qt::red, "JPEG") << QColor(Qt::red) << ""
                              << QList<QByteArray>{"/p.jpg"};
        QTest::newRow("PNG, whatever the type says")
            << QByteArray("/p")
            << response("200 OK", "application/octet-stream", encoded(Qt::blue, {9, 9}, "PNG"))
            << QColor(Qt::blue) << "" << QList<QByteArray>{"/p"};
        QTest::newRow("GIF: the first frame")
            << QByteArray("/a.gif") << response("200 OK", "image/gif", kAnimatedGif) << QColor(Qt::green)
            << "" << QList<QByteArray>{"/a.gif"};
        if (QImageReader::supportedImageFormats().contains("webp")) // where its plugin is installed
            QTest::newRow("WebP") << QByteArray("/p.webp")
                                  << response("200 OK", "image/webp", encoded(Qt::blue, {9, 9}, "WEBP"))
                                  << QColor(Qt::blue) << "" << QList<QByteArray>{"/p.webp"};
        QTest::newRow("redirect to a picture")
            << QByteArray("/r?x=1")
            << response("302 Found", "text/plain", "moved", "Location: /img/p.png\r\n") << QColor(Qt::blue)
            << "" << QList<QByteArray>{"/r?x=1", "/img/p.png"};
        QTest::newRow("HTML page") << QByteArray("/page") << page("200 OK", "A page") << QColor() << "A page"
                                   << QList<QByteArray>{"/page"};
        QTest::newRow("404 page") << QByteArray("/gone.jpg") << page("404 Not Found", "No such photo")
                                  << QColor() << "No such photo" << QList<QByteArray>{"/gone.jpg"};
        QTest::newRow("picture with an error status")
            << QByteArray("/e.png") << response("500 Oops", "image/png", encoded(Qt::red, {9, 9}, "PNG"))
            << QColor() << "" << QList<QByteArray>{"/e.png"};
        QTest::newRow("text that is no picture")
            << QByteArray("/t.jpg") << response("200 OK", "image/jpeg", "not a JPEG") << QColor() << ""
            << QList<QByteArray>{"/t.jpg"};
    }
    void answers() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, reply);
        QFETCH(QColor, colour);
        QFETCH(QString, title);
        QFETCH(QList<QByteArray>, requests);
        m_server->answer(target, reply);
        m_server->answer("/img/p.png", picture(Qt::blue));
        TWebBrowser* view = makeView();
        const std::string address = "http://img.retailer.example" + target.toStdString();
        view->Navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(view->Settled(), 10000);
        if (colour.isValid()) {
            QVERIFY(!view->Picture().isNull());
            QVERIFY2(near(view->Picture().pixelColor(0, 0), colour),
                     qPrintable(view->Picture().pixelColor(0, 0).name()));
            QVERIFY(!view->Engine());
        } else {
            QVERIFY(view->Picture().isNull());
            QVERIFY(view->ShowsEngine());
            QTRY_COMPARE_WITH_TIMEOUT(view->Engine()->url(), QUrl(QString::fromStdString(address)), 20000);
            if (!title.isEmpty())
                QTRY_COMPARE_WITH_TIMEOUT(view->Engine()->title(), title, 20000);
            QCOMPARE(view->Engine()->widget()->objectName(), "WebBrowser1View");
            QVERIFY(view->Engine()->keepsNothing());
        }
        QCOMPARE(m_server->requests(), requests);
    }

    // Nothing answers: the engine loads the address itself and shows its own
    // error page; a host mapped nowhere is never looked up.
    void noAnswer_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("connection refused") << "http://refused.example/p.jpg";
        QTest::newRow("redirect to another scheme") << "http://img.retailer.example/to-file";
    }
    void noAnswer() {
        QFETCH(QString, address);
        m_server->answer("/to-file",
                         response("302 Found", "text/plain", "", "Location: file:///etc/passwd\r\n"));
        TWebBrowser* view = makeView();
        view->Navigate(address.toStdString());
        QTRY_VERIFY_WITH_TIMEOUT(view->Settled(), 10000);
        QVERIFY(view->ShowsEngine());
        QVERIFY(view->Picture().isNull());
        bool finished = false, succeeded = true;
        view->Engine()->setLoadFinished([&](bool ok) { finished = true, succeeded = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
        QVERIFY(!succeeded || view->Engine()->url() == QUrl(address));
        QVERIFY(!view->Engine()->url().isLocalFile());
    }

    // A body that did not arrive whole is no picture, even when what came
    // decodes: the engine loads the address itself and shows what it gets,
    // as for an address that gives no answer.
    void incompleteAnswers_data() {
        QTest::addColumn<QByteArray>("reply");
        const QByteArray jpeg = encoded(Qt::red, {200, 150}, "JPEG");
        const QByteArray half = jpeg.left(jpeg.size() / 2);
        QTest::newRow("JPEG cut by a closed connection")
            << "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                   QByteArray::number(jpeg.size()) + "\r\n\r\n" + half;
        // Its first frame, all that is painted, is whole.
        const QByteArray animation = kAnimatedGif.left(kAnimatedGif.size() - 6);
        QTest::newRow("animation cut in its second frame, chunked")
            << "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nTransfer-Encoding: chunked\r\n\r\n" +
                   QByteArray::number(animation.size(), 16) + "\r\n" + animation + "\r\n";
        QTest::newRow("refused by the decompressor")
            << response("200 OK", "image/jpeg", "this is no deflate stream", "Content-Encoding: deflate\r\n");
    }
    void incompleteAnswers() {
        QFETCH(QByteArray, reply);
        m_server->answer("/cut.jpg", reply);
        TWebBrowser* view = makeView();
        const QString address = "http://img.retailer.example/cut.jpg";
        view->Navigate(address.toStdString());
        QTRY_VERIFY_WITH_TIMEOUT(view->Settled(), 10000);
        QVERIFY(view->Picture().isNull());
        QVERIFY(view->ShowsEngine());
        QTRY_COMPARE_WITH_TIMEOUT(view->Engine()->url(), QUrl(address), 20000);
        // Asked again, by the engine.
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requests().count("/cut.jpg") >= 2, 20000);
    }

    // A blank goes out as %20; the "#" and what follows are not sent.
    void blanksAndNumberSign() {
        m_server->answer("/f/T1%202.jpg", picture(Qt::red, "JPEG"));
        TWebBrowser* view = makeView();
        view->Navigate("http://img.retailer.example/f/T1 2.jpg#top");
        QTRY_VERIFY_WITH_TIMEOUT(!view->Picture().isNull(), 10000);
        QCOMPARE(m_server->requests(), QList<QByteArray>{"/f/T1%202.jpg"});
        QCOMPARE(view->LocationURL(), "http://img.retailer.example/f/T1 2.jpg#top");
    }

    // An older answer that comes late never replaces a newer picture: its
    // request is abandoned when the newer address is given.
    void newerNavigateWins() {
        m_server->answer("/slow.png", picture(Qt::red));
        m_server->hold("/slow.png");
        m_server->answer("/fast.png", picture(Qt::blue));
        TWebBrowser* view = makeView();
        view->Navigate("http://img.retailer.example/slow.png");
        QTRY_VERIFY_WITH_TIMEOUT(m_server->held("/slow.png"), 10000);
        QPointer<QTcpSocket> slow = m_server->held("/slow.png");
        view->Navigate("http://img.retailer.example/fast.png");
        QTRY_VERIFY_WITH_TIMEOUT(view->Settled(), 10000);
        QCOMPARE(view->Picture().pixelColor(0, 0).name(), QColor(Qt::blue).name());
        m_server->release("/slow.png");
        QTRY_VERIFY_WITH_TIMEOUT(!slow || slow->state() != QAbstractSocket::ConnectedState, 10000);
        QVERIFY(view->Settled());
        QCOMPARE(view->Picture().pixelColor(0, 0).name(), QColor(Qt::blue).name());
        QCOMPARE(view->LocationURL(), "http://img.retailer.example/fast.png");

        // A page still loading in the engine gives way to a newer picture too.
        m_server->answer("/page", page("200 OK", "A page"));
        view->Navigate("http://img.retailer.example/page");
        QTRY_VERIFY_WITH_TIMEOUT(view->ShowsEngine(), 10000);
        view->Navigate("http://img.retailer.example/fast.png");
        QTRY_VERIFY_WITH_TIMEOUT(view->Settled(), 10000);
        QVERIFY(!view->ShowsEngine());
        QVERIFY(!view->Picture().isNull());

        // The blank page clears the view.
        view->Navigate("");
        QVERIFY(view->Settled() && view->Picture().isNull() && !view->ShowsEngine());
    }

    // A picture as a browser shows one: at the top left on white, whole,
    // scaled down to fit with its aspect kept, never scaled up.
    void paintsLikeAPictureDocument_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("painted");
        QTest::newRow("smaller: as it is") << QSize(40, 30) << QSize(161, 185) << QSize(40, 30);
        QTest::newRow("too wide") << QSize(400, 100) << QSize(200, 185) << QSize(200, 50);
        QTest::newRow("too high") << QSize(100, 400) << QSize(161, 200) << QSize(50, 200);
        QTest::newRow("both") << QSize(800, 600) << QSize(217, 169) << QSize(217, 162);
    }
    void paintsLikeAPictureDocument() {
        QFETCH(QSize, picture);
        QFETCH(QSize, view);
        QFETCH(QSize, painted);
        m_server->answer("/big.jpg", ::picture(Qt::red, "PNG", picture));
        TWebBrowser* browser = makeView(view);
        browser->Navigate("http://img.retailer.example/big.jpg");
        QTRY_VERIFY_WITH_TIMEOUT(!browser->Picture().isNull(), 10000);
        const QImage shot = browser->grab().toImage();
        QCOMPARE(shot.size(), view);
        const auto red = QColor(Qt::red).name(), white = QColor(Qt::white).name();
        QCOMPARE(colourAt(shot, {0, 0}).name(), red);
        QCOMPARE(colourAt(shot, {painted.width() - 1, painted.height() - 1}).name(), red);
        if (painted.width() < view.width())
            QCOMPARE(colourAt(shot, {painted.width(), 0}).name(), white);
        if (painted.height() < view.height())
            QCOMPARE(colourAt(shot, {0, painted.height()}).name(), white);
        QCOMPARE(colourAt(shot, {view.width() - 1, view.height() - 1}).name(), painted == view ? red : white);
    }

    // Without the engine module pictures still show; an answer that needs
    // the engine is reported in the error box, naming the module, and the
    // view stays white. Without the picture fetch module a photo view's
    // navigate call says so itself, as a page view's does without the engine.
    void missingModules() {
        QTemporaryDir onlyPhotos;
        QVERIFY(QFile::link(QString::fromStdString(platform::web::moduleFolder() / "libbrovix-photos.so"),
                            onlyPhotos.filePath("libbrovix-photos.so")));
        const std::filesystem::path folder = onlyPhotos.path().toStdString();
        const QString engine = QString::fromStdString(folder / "libbrovix-webengine.so");
        platform::web::setModuleFolder(folder);
        m_server->answer("/p.jpg", picture(Qt::red, "JPEG"));
        m_server->answer("/page", page("200 OK", "A page"));
        auto& boxes = *dialogs::MessageBoxSeam::find();
        boxes.setNextAnswer(dialogs::MessageAnswer::Ok);
        TWebBrowser* view = makeView();
        view->Navigate("http://img.retailer.example/p.jpg");
        QTRY_VERIFY_WITH_TIMEOUT(!view->Picture().isNull(), 10000);
        view->Navigate("http://img.retailer.example/page");
        QTRY_VERIFY_WITH_TIMEOUT(view->Settled(), 10000);
        QCOMPARE(boxes.pendingAnswers(), 0);
        QCOMPARE(boxes.shown().back().icon, QMessageBox::Critical);
        QCOMPARE(boxes.shown().back().text,
                 "The web view cannot show pages: its web engine module \"" + engine + "\" is missing.");
        QVERIFY(view->Picture().isNull());
        QVERIFY(!view->Engine());

        TWebBrowser pages;
        pages.SetShowsPages(true);
        QVERIFY_THROWS_EXCEPTION(NavigateError, pages.Navigate("http://www.retailer.example/"));
        QCOMPARE(pages.NavigateCount(), 0);

        const std::filesystem::path nothing = folder / "none";
        platform::web::setModuleFolder(nothing);
        TWebBrowser photos;
        try {
            photos.Navigate("http://img.retailer.example/p.jpg");
            QFAIL("no error");
        } catch (const NavigateError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     "The web view cannot fetch photos: its picture fetch module \"" +
                         QString::fromStdString(nothing / "libbrovix-photos.so") + "\" is missing");
        }
        QCOMPARE(photos.NavigateCount(), 0);
        photos.Navigate(""); // the blank page needs no module
        platform::web::setModuleFolder({});
    }
};

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    application.SetTitle("Brovix");
    TestWebBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_browser.moc"
