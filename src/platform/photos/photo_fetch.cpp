#include "platform/photos/photo_fetch.h"

#include "platform/photos/host_rules.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <array>

namespace brovix::platform::web {
namespace {

// The system's proxy for an address, except for one the host rules sent to
// a server of their own: that is reached directly, as the engine does.
class ProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (HostRules::fromEnvironment().leadsTo(query.url()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// The request line keeps the original address's host: the rules only change
// where the connection goes.
class MappedHost {
public:
    explicit MappedHost(const QUrl& url) : m_url(url) {}
    QNetworkRequest request() const {
        const std::optional<HostRules::Target> target = HostRules::fromEnvironment().lookUp(m_url);
        QUrl wire = m_url;
        wire.setFragment({});
        if (target) {
            wire.setHost(target->host);
            if (target->port >= 0)
                wire.setPort(target->port);
        }
        QNetworkRequest request(wire);
        if (target) {
            const int port = m_url.port();
            request.setRawHeader("Host", (m_url.host(QUrl::FullyEncoded) +
                                          (port >= 0 ? ":" + QString::number(port) : QString()))
                                             .toLatin1());
            request.setPeerVerifyName(m_url.host());
        }
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setRawHeader("Accept", "image/webp,image/png,image/*;q=0.8,*/*;q=0.5");
        return request;
    }
    bool unreachable() const {
        const std::optional<HostRules::Target> target = HostRules::fromEnvironment().lookUp(m_url);
        return target && target->host.isEmpty();
    }

private:
    QUrl m_url;
};

bool isWebScheme(const QUrl& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

// How much the network layer reads ahead of this fetch: past it, it stops
// reading from the connection until the fetch has taken what it holds.
constexpr qint64 kReadAhead = 256 * 1024;

// Whether the body arrived whole. An error status (400 and above) is also
// reported as an error, once its body has arrived whole; the connection
// breaking or data that cannot be decoded are errors of the transfer.
bool arrivedWhole(const QNetworkReply& reply, int status) {
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return true;
    const bool transfer =
        error < QNetworkReply::ProxyConnectionRefusedError || error == QNetworkReply::ProtocolFailure;
    return status >= 400 && !transfer;
}

} // namespace

QNetworkAccessManager& photoNetwork() {
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new QNetworkAccessManager(QCoreApplication::instance());
        // Nothing is kept: no cache, and the cookie jar stays empty as no
        // request loads or saves cookies.
        network->setProxyFactory(new ProxyFactory);
    }
    return *network;
}

QImage PhotoFetch::decodePicture(const QByteArray& body) {
    static constexpr std::array<const char*, 5> kPictureFormats{"jpeg", "png", "gif", "webp", "bmp"};
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (std::find(kPictureFormats.begin(), kPictureFormats.end(), format) == kPictureFormats.end())
        return {};
    reader.setAutoTransform(true); // as a browser turns a JPEG by its EXIF orientation
    return reader.read();          // an animation's first frame
}

PhotoFetch::PhotoFetch(const QUrl& url, std::function<void(FetchResult)> done, FetchLimits limits)
    : m_limits(limits), m_url(url), m_done(std::move(done)) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &PhotoFetch::giveUp);
    m_deadline.start(m_limits.timeLimit);
    request(url);
}

PhotoFetch::~PhotoFetch() {
    dropReply();
}

void PhotoFetch::dropReply() {
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void PhotoFetch::giveUp() {
    dropReply();
    m_body = {};
    finish({});
}

void PhotoFetch::request(const QUrl& url) {
    m_url = url;
    m_body = {};
    const MappedHost mapped(url);
    if (mapped.unreachable()) {
        // Looked up nowhere; the engine reports it as it does any unknown name.
        QMetaObject::invokeMethod(
            this, [this] { finish({}); }, Qt::QueuedConnection);
        return;
    }
    m_reply = photoNetwork().get(mapped.request());
    // The body is taken as it arrives, so that the network layer never holds
    // more than its read-ahead, and the fetch never more than its cap.
    m_reply->setReadBufferSize(kReadAhead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PhotoFetch::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &PhotoFetch::take);
    connect(m_reply, &QNetworkReply::finished, this, &PhotoFetch::onFinished);
}

void PhotoFetch::onMetaData() {
    // A body announced larger than the cap is not waited for.
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_limits.maxBytes)
        return giveUp();
    if (known && announced > m_body.size())
        m_body.reserve(announced);
}

bool PhotoFetch::take() {
    if (m_reply->bytesAvailable() > m_limits.maxBytes - m_body.size()) {
        giveUp();
        return false;
    }
    m_body += m_reply->readAll();
    return true;
}

void PhotoFetch::onFinished() {
    if (!take())
        return;
    QNetworkReply* reply = m_reply;
    reply->deleteLater();
    m_reply = nullptr;
    const QByteArray body = std::exchange(m_body, {});
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) // no answer at all: refused, timed out, name not found
        return finish({});

    const QByteArray location = reply->rawHeader("Location");
    if (status >= 300 && status < 400 && status != 304 && !location.isEmpty()) {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
        if (!isWebScheme(next) || ++m_redirects > kMaxRedirects)
            return finish({}); // the engine refuses it and says so
        QUrl target = next;
        if (!target.hasFragment() && m_url.hasFragment())
            target.setFragment(m_url.fragment()); // kept across a redirect, as in a browser
        return request(target);
    }
    if (!arrivedWhole(*reply, status))
        return finish({}); // cut short: the engine loads it and shows what it gets

    FetchResult result;
    if (status >= 200 && status < 300)
        result.picture = decodePicture(body);
    if (!result.picture.isNull()) {
        result.kind = FetchResult::Kind::Picture;
    } else {
        result.kind = FetchResult::Kind::Content;
        result.content = body;
        result.mimeType = QString::fromLatin1(reply->rawHeader("Content-Type"));
        result.url = m_url;
    }
    finish(std::move(result));
}

Fetcher& moduleFetcher() {
    class ModuleFetcher : public Fetcher {
        std::unique_ptr<Fetch> fetch(const QUrl& url, std::function<void(FetchResult)> done) override {
            return std::make_unique<PhotoFetch>(url, std::move(done));
        }
    };
    static ModuleFetcher fetcher;
    return fetcher;
}

void PhotoFetch::finish(FetchResult result) {
    m_deadline.stop();
    // `m_done` may destroy this object: it is moved out first.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(std::move(result));
}

} // namespace brovix::platform::web
