#pragma once

#include "platform/controls/picture_fetch.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace brovix::platform::web {

/// Fetches one address as a browser would for a document: GET, redirects
/// followed (http and https only), proxies of the system honoured, names
/// found as the web engine is told to find them (HostRules), no cookies and
/// no cache. Destroying it abandons the request; `done` is then never called.
class PhotoFetch : public QObject, public Fetch {
public:
    /// The longest a server may stay silent.
    static constexpr int kTimeoutMs = 30'000;
    /// A body larger than this is left to the web engine.
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
    /// As in a browser.
    static constexpr int kMaxRedirects = 20;

    PhotoFetch(const QUrl& url, std::function<void(FetchResult)> done);
    ~PhotoFetch() override;
    PhotoFetch(const PhotoFetch&) = delete;
    PhotoFetch& operator=(const PhotoFetch&) = delete;

    /// The picture in `body`, if it is one of the formats a browser shows as
    /// a picture document and decodes; a null image otherwise.
    [[nodiscard]] static QImage decodePicture(const QByteArray& body);

private:
    void request(const QUrl& url);
    void onFinished();
    void dropReply();
    void finish(FetchResult result);

    QUrl m_url; ///< the address being asked for, before the host rules
    int m_redirects = 0;
    QPointer<QNetworkReply> m_reply;
    std::function<void(FetchResult)> m_done;
};

/// The one network access of the photo views, made at the first fetch and
/// owned by the application object.
QNetworkAccessManager& photoNetwork();

/// The module's fetcher.
[[nodiscard]] Fetcher& moduleFetcher();

} // namespace brovix::platform::web
